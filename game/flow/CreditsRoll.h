// CreditsRoll: the content and layout of the credits, a roll of sections
// (a bold title, single lines, two-column blocks, wrapped footers) that
// scrolls up the 1024 x 768 menu space at 64 units a second from 16 units
// below the visible bottom, and asks to close once, when its bottom has
// passed the visible top.
//
// Only the lines that touch the visible area are handed out each frame, so
// the length of "Credits.vdd" never bears on a font's per-frame text limit.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

struct CreditColumns
{
    VArray<VString> left;
    VArray<VString> right;
};

struct CreditSection
{
    VString title;
    VArray<VString> credits;
    VArray<CreditColumns> columns;
    VArray<VString> footers;
};

class CreditsRoll
{
public:
    static constexpr float kLineHeight = 56.0f;
    static constexpr float kSpeed = 64.0f;
    static constexpr float kStartBelow = 16.0f;
    static constexpr float kFooterWrapWidth = 928.0f;

    enum class Kind : uint8_t
    {
        Title,
        Line,
        Footer,
    };
    struct Line
    {
        const VString* text = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        Kind kind = Kind::Line;
    };
    // The height a footer takes once wrapped; null counts one line.
    using FooterMeasure = float (*)(const VString& text, void* context);

    // Reads the sections of the document's root (its "Credits" child).
    void Load(const EZNode& root);
    // Starts at the bottom of the visible area of a screen of that aspect.
    void Reset(float aspect);

    // The visible area's top and bottom edges in menu space (narrower
    // screens than 4:3 show more height).
    static float VisibleTop(float aspect);
    static float VisibleBottom(float aspect);

    // Lays the roll out from its current top: the lines touching the
    // visible area go to visible (when given); returns the bottom of the roll.
    float Layout(float aspect, FooterMeasure measure, void* context, VArray<Line>* visible) const;
    // Scrolls by dt; true once, on the frame the roll's bottom (as laid out
    // before the scroll) has passed the visible top.
    bool Advance(float dt, float bottom, float aspect);

    const VArray<CreditSection>& GetSections() const { return mSections; }
    float GetScrollY() const { return mScrollY; }
    bool IsClosing() const { return mClosing; }

private:
    VArray<CreditSection> mSections;
    float mScrollY = 768.0f + kStartBelow;
    bool mClosing = false;
};
