// VMenuSlider: a bar of glyph images with a knob, dragged, clicked or stepped.
//
// The knob's place is kept in units from the bar's left edge: `target` is
// where it was asked to go, `knob` where it went after clamping to the bar
// and snapping to the nearest snap point within 0.02 of the travel (a step
// snaps only to points ahead of it). Values map onto the travel through a
// response curve: the knob sits at the curve-th root of the value's share of
// the range. A bar with no travel (no wider than its knob) or an empty range
// shows the minimum and moves nothing.
#pragma once

#include "foundation/VArray.h"
#include "menus/VMenuElement.h"

class VMenuSlider : public VMenuElement
{
public:
    static constexpr int32_t kSnapFree = 0;
    static constexpr int32_t kSnapDown = 1;
    static constexpr int32_t kSnapUp = 2;

    VMenuSlider();
    ~VMenuSlider() override;

    // Events do not travel through a slider.
    void HandleCommand(const VMenuCommand&, const MenuPointerState*) override {}
    void SetText(const VString&) override {}
    bool AdjustsHorizontally() const override { return true; }
    void Adjust(int32_t step) override;
    void AdjustBy(float delta) override;
    void SetFromPointer(float x) override;
    void EndDrag() override;
    void Draw(uint32_t colour, uint32_t altColour, bool useAlt) override;
    // Measures the bar.
    void MeasureText(float& outWidth, float& outHeight, float atScale) const override;
    virtual void SnapKnob(int32_t mode);
    virtual void MeasureKnob(float& outWidth, float& outHeight) const;

    void SetValue(float x);
    float GetValue() const;
    void AddSnapValue(float x);
    // The bar has travel and the range is not empty.
    bool HasTravel() const;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    float stepFraction = 0.05f;
    VArray<float> snapPoints;
    float curve = 1.0f;
    VString trackText;
    VString knobText;
    float target = 0.0f;
    float knob = 0.0f;

protected:
    float KnobWidth() const;
};
