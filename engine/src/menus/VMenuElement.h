// VMenuElement: a line of text on the menu screen that can be selected, with
// a quad behind it drawn in its state colour.
//
// Elements hang from an anchor point by an anchor mode and are laid out in
// whole units of the 1024 x 768 menu screen; text is measured with the
// element's font and scale (no font: 0 by 0, nothing drawn). Each element
// draws its quad through its own instance of one shared menu quad, which the
// first element builds and the last one frees, and answers that instance's
// parameters itself. The kind says what a pointer press does: 0 accepts,
// 1 sends left or right by the half pressed, 2 up or down, 3 drags.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "foundation/VVec2.h"
#include "menus/MenuCommand.h"
#include "renderer/VParamProvider.h"

#include <cstdint>

class VFont;
class VMenu;
class VMeshInstance;

class VMenuElement : public VParamProvider
{
public:
    static constexpr int32_t kButton = 0;
    static constexpr int32_t kSpinner = 1;
    static constexpr int32_t kUpDown = 2;
    static constexpr int32_t kDragSlider = 3;

    VMenuElement();
    ~VMenuElement() override;

    virtual void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer);
    virtual void SetText(const VString& value);
    virtual void GrowBounds(VVec2& min, VVec2& max) const;
    virtual bool IsDisabled() const { return !selectable; }
    virtual bool IsSelectable() const { return selectable; }
    virtual bool CapturesInput() const { return false; }
    virtual bool AdjustsHorizontally() const { return false; }
    virtual bool AdjustsVertically() const { return false; }
    virtual void Adjust(int32_t step) {}
    virtual void AdjustBy(float delta) {}
    virtual void SetFromPointer(float x) {}
    virtual void EndDrag() {}
    // Queues the text with its shadow; colours are ARGB.
    virtual void Draw(uint32_t colour, uint32_t altColour, bool useAlt);
    virtual void SetPressed(bool value);
    virtual void OnSelected() {}
    virtual bool IsDrawable() const { return true; }
    virtual void Layout();
    virtual void Measure();
    virtual void MeasureText(float& outWidth, float& outHeight, float atScale) const;

    // The quad's own parameters: "wvpMat", "SelectionColor", "elemTex".
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    HashedString GetId() const { return id; }
    VString GetText() const { return text; }
    // Shows or hides this element's quad.
    void SetQuadVisible(bool show);
    bool IsQuadVisible() const;
    VMeshInstance* GetQuad() const { return quad; }

    // Places (left, top) for a size hanging from an anchor, floored.
    static void PlaceByAnchor(int32_t mode, float ax, float ay, float w, float h, float& outLeft, float& outTop);
    // Living elements (the shared quad exists while this is above 0).
    static int32_t GetLivingCount();

    VMenu* owner = nullptr;
    int32_t kind = kButton;
    int32_t neighbourUp = -1;
    int32_t neighbourDown = -1;
    int32_t neighbourLeft = -1;
    int32_t neighbourRight = -1;
    int32_t neighbourNext = -1;
    bool selectable = true;
    VString text;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t anchorMode = 0;
    VFont* font = nullptr;
    float scale = 1.0f;
    HashedString id;
    bool pressed = false;

protected:
    // Queues text at a place in menu units with the menu screen's scaling
    // to pixels; the shadow sits 2 units down and right.
    void QueueMenuText(const VString& value, float x, float y, uint32_t colour, uint32_t altColour,
                       bool useAlt) const;

private:
    VMeshInstance* quad = nullptr;
};
