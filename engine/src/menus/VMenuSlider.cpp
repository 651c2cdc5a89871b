// Slider maths and drawing.
#include "menus/VMenuSlider.h"

#include "renderer/VFont.h"

#include <cmath>

namespace
{
// Measure every character of a text.
constexpr int32_t kAllCharacters = 0x7FFFFFFF;
// A share of the travel, not menu units: with a travel of 200 a point attracts the knob from less
// than 4 units away.
constexpr float kSnapDistance = 0.02f;
constexpr float kCurveEpsilon = 0.0001f;

float Clamp(float x, float lo, float hi)
{
    // NaN becomes the lower end.
    if (!(x >= lo))
    {
        return lo;
    }
    return x > hi ? hi : x;
}

// A curve within 0.0001 of 1 counts as linear and spares the pow calls.
bool Curved(float curve)
{
    return std::fabs(curve - 1.0f) > kCurveEpsilon;
}
} // namespace

VMenuSlider::VMenuSlider()
{
    kind = kDragSlider;
    trackText = VString("<img>ui:s_l:no<img><img>ui:s_m:no<img><img>ui:s_m:no<img><img>ui:s_m:no<img>"
                        "<img>ui:s_m:no<img><img>ui:s_m:no<img><img>ui:s_m:no<img><img>ui:s_r:no<img>")
                    .ExpandImageTokens();
    knobText = VString("<img>ui:s_b:no<img>").ExpandImageTokens();
}

VMenuSlider::~VMenuSlider() = default;

void VMenuSlider::MeasureText(float& outWidth, float& outHeight, float atScale) const
{
    outWidth = 0.0f;
    outHeight = 0.0f;
    if (font != nullptr)
    {
        font->MeasureText(trackText.GetText(), trackText.GetLength(), kAllCharacters, outWidth, outHeight, atScale, atScale);
    }
}

// Measures at the element's own scale, where MeasureText takes the scale from its caller.
void VMenuSlider::MeasureKnob(float& outWidth, float& outHeight) const
{
    outWidth = 0.0f;
    outHeight = 0.0f;
    if (font != nullptr)
    {
        font->MeasureText(knobText.GetText(), knobText.GetLength(), kAllCharacters, outWidth, outHeight, scale, scale);
    }
}

float VMenuSlider::KnobWidth() const
{
    float w = 0.0f;
    float h = 0.0f;
    MeasureKnob(w, h);
    return w;
}

bool VMenuSlider::HasTravel() const
{
    return width - KnobWidth() > 0.0f && maxValue > minValue;
}

// Derives knob from target and leaves target alone. With width 220 and a knob 20 wide, half is 10
// and travel 200; target 112 gives t = 0.51, and a snap point at 0.5 puts the knob at 110.
void VMenuSlider::SnapKnob(int32_t mode)
{
    const float knobWidth = KnobWidth();
    const float half = knobWidth / 2.0f;
    const float travel = width - knobWidth;
    if (!(travel > 0.0f))
    {
        // Nowhere to go: the knob rests at the left end.
        knob = half;
        return;
    }
    // An infinite or NaN target goes to the left end instead of spreading into the knob's place.
    float pos = std::isfinite(target) ? target : half;
    pos = pos < half ? half : pos;
    pos = pos > width - half ? width - half : pos;
    const float t = (pos - half) / travel;
    int32_t nearest = -1;
    float best = 0.0f;
    for (uint32_t i = 0; i < snapPoints.count; ++i)
    {
        const float d = std::fabs(t - snapPoints[i]);
        if (nearest < 0 || d < best)
        {
            nearest = static_cast<int32_t>(i);
            best = d;
        }
    }
    // Just the nearest point is considered: if a step rules it out, a farther one ahead is not
    // tried.
    if (nearest >= 0)
    {
        const float s = snapPoints[static_cast<uint32_t>(nearest)];
        // A step upwards from 0.5 to 0.51 must not be pulled back to the point at 0.5 it has just
        // left; the 0.0001 margin absorbs rounding.
        if (best < kSnapDistance && (mode == kSnapFree || (mode == kSnapDown && s < t - 0.0001f) ||
                                     (mode == kSnapUp && s > t + 0.0001f)))
        {
            knob = half + travel * s;
            return;
        }
    }
    knob = half + travel * t;
}

// A step is a share of the whole width, not of the travel: width 220 at 0.05 moves 11 units.
// EndDrag makes the next step start from the place shown.
void VMenuSlider::Adjust(int32_t step)
{
    target += static_cast<float>(step) * stepFraction * width;
    SnapKnob(step < 0 ? kSnapDown : kSnapUp);
    EndDrag();
}

// Target stays unsnapped, so small movements add up until they pull the knob off a snap point.
void VMenuSlider::AdjustBy(float delta)
{
    target += delta;
    SnapKnob(kSnapFree);
}

void VMenuSlider::SetFromPointer(float x)
{
    target = x - left;
    SnapKnob(kSnapFree);
}

// Drops what the drag asked for beyond an end or a snap point.
void VMenuSlider::EndDrag()
{
    target = knob;
}

// Reads the knob, not the value field. Knob 110 on a travel of 200 gives t = 0.5; curve 2 makes
// that 0.25, which is 25 in a range of 0 to 100.
float VMenuSlider::GetValue() const
{
    const float knobWidth = KnobWidth();
    const float travel = width - knobWidth;
    if (!(travel > 0.0f) || !(maxValue > minValue))
    {
        return minValue;
    }
    float t = Clamp((knob - knobWidth / 2.0f) / travel, 0.0f, 1.0f);
    if (Curved(curve))
    {
        t = Clamp(std::pow(t, curve), 0.0f, 1.0f);
    }
    return Clamp(minValue + (maxValue - minValue) * t, minValue, maxValue);
}

// The inverse of GetValue: 25 of 100 with curve 2 has the root 0.5 and lands at 110. Snapping may
// still move the knob, so GetValue can differ from x.
void VMenuSlider::SetValue(float x)
{
    value = x;
    const float knobWidth = KnobWidth();
    float t = 0.0f;
    if (maxValue > minValue)
    {
        // Outside the range the knob rests at an end; the clamp also keeps
        // the curve's root away from negative shares.
        t = Clamp((x - minValue) / (maxValue - minValue), 0.0f, 1.0f);
        if (Curved(curve))
        {
            t = std::pow(t, 1.0f / curve);
        }
    }
    target = (width - knobWidth) * t + knobWidth / 2.0f;
    SnapKnob(kSnapFree);
    EndDrag();
}

// The point is stored as a share of the travel, so set the range and curve first; changing them
// later does not move it.
void VMenuSlider::AddSnapValue(float x)
{
    if (!(maxValue > minValue))
    {
        return;
    }
    float t = Clamp((x - minValue) / (maxValue - minValue), 0.0f, 1.0f);
    if (Curved(curve))
    {
        t = std::pow(t, 1.0f / curve);
    }
    snapPoints.Add(t);
}

void VMenuSlider::Draw(uint32_t colour, uint32_t altColour, bool useAlt)
{
    QueueMenuText(trackText, left, top, colour, altColour, useAlt);
    // knob is the centre of the knob image, hence half its width back to the left edge.
    QueueMenuText(knobText, left + knob - KnobWidth() / 2.0f, top, colour, altColour, useAlt);
}
