// The credits' content and layout.
#include "game/flow/CreditsRoll.h"

#include <algorithm>

namespace
{
// Turns the credits document into sections and lays them out as one tall column whose top edge is
// mScrollY. Load fills the sections and Reset puts the column below the visible area. Then, frame
// by frame, Layout walks the column and returns its bottom edge, which goes into Advance to scroll
// and to learn when to close. Layout changes no member, so it can run repeatedly between two
// scrolls.
constexpr float kWideAspect = 1.3333334f;

HashedString RollId(const char* text)
{
    return HashedString::FromText(text);
}

VString TextOf(const EZNode& node)
{
    // A title or credit without "Text" becomes an empty string and still takes up its line in the
    // roll.
    return node.HasValue(RollId("Text")) ? node.GetValue(RollId("Text")) : VString();
}

// The extra height a screen narrower than 4:3 shows, split above and below.
float ExtraHalfHeight(float aspect)
{
    if (aspect <= 0.0f || aspect >= kWideAspect)
    {
        return 0.0f;
    }
    // At an aspect of 1.25 the height is 1.3333334 / 1.25 * 768 = 819.2, so 25.6 units are added
    // on each side and the visible area runs from -25.6 to 793.6.
    return ((kWideAspect / aspect) * 768.0f - 768.0f) * 0.5f;
}
} // namespace

void CreditsRoll::Load(const EZNode& root)
{
    mSections.RemoveAll();
    const EZNode& credits = root.IsNull() ? root : root.FindChild(0, RollId("Credits"));
    if (credits.IsNull())
    {
        return;
    }
    // Children are gathered by kind, so a footer written before a credit in the document still
    // comes after it in the roll.
    for (EZNode::ChildIterator s(RollId("Section"), credits); s.IsValid(); s.Next())
    {
        const EZNode& node = s.Get();
        CreditSection section;
        section.title = TextOf(node);
        for (EZNode::ChildIterator c(RollId("Credit"), node); c.IsValid(); c.Next())
        {
            section.credits.Add(TextOf(c.Get()));
        }
        for (EZNode::ChildIterator c(RollId("TwoColumn"), node); c.IsValid(); c.Next())
        {
            CreditColumns columns;
            for (EZNode::ChildIterator l(RollId("Left"), c.Get()); l.IsValid(); l.Next())
            {
                columns.left.Add(TextOf(l.Get()));
            }
            for (EZNode::ChildIterator r(RollId("Right"), c.Get()); r.IsValid(); r.Next())
            {
                columns.right.Add(TextOf(r.Get()));
            }
            section.columns.Add(columns);
        }
        for (EZNode::ChildIterator f(RollId("Footer"), node); f.IsValid(); f.Next())
        {
            section.footers.Add(TextOf(f.Get()));
        }
        mSections.Add(section);
    }
}

float CreditsRoll::VisibleTop(float aspect)
{
    return -ExtraHalfHeight(aspect);
}

float CreditsRoll::VisibleBottom(float aspect)
{
    return 768.0f + ExtraHalfHeight(aspect);
}

void CreditsRoll::Reset(float aspect)
{
    mScrollY = VisibleBottom(aspect) + kStartBelow;
    mClosing = false;
}

float CreditsRoll::Layout(float aspect, FooterMeasure measure, void* context, VArray<Line>* visible) const
{
    const float top = VisibleTop(aspect);
    const float bottom = VisibleBottom(aspect);
    float y = mScrollY;
    auto emit = [&](const VString& text, float x, float height, Kind kind)
    {
        // Tests the line at the current y but leaves y alone: the callers advance it, for hidden
        // lines too, or the returned bottom would be short.
        if (visible != nullptr && y + height >= top && y <= bottom)
        {
            Line line;
            // Points into mSections, so the handed-out lines must not outlive the next Load.
            line.text = &text;
            line.x = x;
            line.y = y;
            line.kind = kind;
            visible->Add(line);
        }
    };
    for (const CreditSection& section : mSections)
    {
        emit(section.title, 24.0f, kLineHeight, Kind::Title);
        y += kLineHeight;
        for (const VString& credit : section.credits)
        {
            emit(credit, 48.0f, kLineHeight, Kind::Line);
            y += kLineHeight;
        }
        for (const CreditColumns& columns : section.columns)
        {
            const float y0 = y;
            for (const VString& left : columns.left)
            {
                emit(left, 48.0f, kLineHeight, Kind::Line);
                y += kLineHeight;
            }
            const float yLeft = y;
            y = y0;
            for (const VString& right : columns.right)
            {
                emit(right, 448.0f, kLineHeight, Kind::Line);
                y += kLineHeight;
            }
            // The block is as tall as its longer column. From y0 = 100, three left lines end at
            // 268 and one right line at 156, so the roll goes on at 268.
            y = std::max(y, yLeft);
        }
        for (const VString& footer : section.footers)
        {
            const float height = measure != nullptr ? measure(footer, context) : kLineHeight;
            emit(footer, 48.0f, height, Kind::Footer);
            y += height;
        }
        y += kLineHeight;
    }
    return y;
}

bool CreditsRoll::Advance(float dt, float bottom, float aspect)
{
    mScrollY -= dt * kSpeed;
    // The roll's bottom includes the blank line after the last section. mClosing holds the answer
    // to a single true until Reset clears it.
    if (VisibleTop(aspect) > bottom && !mClosing)
    {
        mClosing = true;
        return true;
    }
    return false;
}
