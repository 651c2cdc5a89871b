// The dialog consumer's panes: layout, contents, transitions and the
// rectangles given to the dialog backdrop.
#include "behaviours/VDialogConsumerComponent.h"

#include "behaviours/DialogText.h"
#include "behaviours/VDialogNode.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/VDialogBackdrop.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "renderer/VFont.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VTextDrawArgs.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct Names
{
    HashedString dialog = Id("Dialog");
    HashedString itemDesc = Id("ItemDesc");
    HashedString optDesc = Id("OptDesc");
    HashedString dialogPanel = Id("DialogPanel");
    HashedString optDescPanel = Id("OptDescPanel");
    HashedString inputPrompt = Id("InputPrompt");
};

// The names are hashed once, on first use, and not on every pane and frame.
const Names& N()
{
    static const Names names;
    return names;
}

const char kMarker[] = "\xC2\xBB ";

int32_t CharCount(const VString& text)
{
    return text.GetCharCount() >= 0 ? text.GetCharCount() : text.CountChars(-1);
}

// Bytes of the first n characters.
int32_t BytesOfChars(const VString& text, int32_t n)
{
    if (text.GetCharCount() >= 0)
    {
        return text.ByteOffsetOfChar(n);
    }
    // A slice has no character count, so the offset is taken from a string built anew from its
    // bytes.
    return VString(text.GetText(), text.GetLength()).ByteOffsetOfChar(n);
}

VBaseGame* Game()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

// Rounds to the nearest multiple of 8, halves upwards: 11 gives 8, 12 gives 16, and -12 gives -8.
float Snap(float v)
{
    return std::floor(v * 0.125f + 0.5f) * 8.0f;
}

float Lerp(float from, float to, float f)
{
    return from + (to - from) * f;
}

float LineHeightOf(const VFont* font)
{
    return font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f;
}

void Queue(VFont* font, const VString& text, int32_t bytes, float x, float y, float boxWidth, float boxHeight)
{
    // A page with nothing typed yet arrives with 0 bytes and queues no draw.
    if (font == nullptr || bytes <= 0)
    {
        return;
    }
    VTextDrawArgs args;
    args.text = text;
    args.count = std::min(bytes, text.GetLength());
    args.x = x;
    args.y = y;
    args.colour = VDialogConsumerComponent::kTextColour;
    args.bottomColour = VDialogConsumerComponent::kTextColour;
    args.boxWidth = boxWidth;
    args.boxHeight = boxHeight;
    args.Draw(font);
}

bool HasOptDescElements(const VDialogNode* node)
{
    if (node == nullptr)
    {
        return false;
    }
    for (const EZNode& child : node->OptDesc.GetChildren())
    {
        if (child.GetName() == N().optDesc)
        {
            return true;
        }
    }
    return false;
}

// Edges are compared, not sizes: a pane going from x 0, width 100 to x 20, width 60 moves both
// sides by 20, so the answer is 20 although the width changed by 40.
float LargestEdgeMove(const VDialogPaneRect& from, const VDialogPaneRect& to)
{
    return std::max({std::fabs(from.X - to.X), std::fabs((from.X + from.W) - (to.X + to.W)),
                     std::fabs(from.Y - to.Y), std::fabs((from.Y + from.H) - (to.Y + to.H))});
}
} // namespace

void RunDialogPaneStep(VDialogConsumerComponent& consumer, VDialogProviderComponent& provider)
{
    consumer.PaneStep(provider);
}

void SetDialogEntityVisible(VEntity* entity, bool visible)
{
    if (entity == nullptr)
    {
        return;
    }
    if (VRenderableComponent* renderables = entity->GetComponent<VRenderableComponent>())
    {
        renderables->SetVisible(visible);
    }
}

void HideAllDialogPanes()
{
    if (VCoreApp::IsExiting())
    {
        return;
    }
    if (VDialogBackdrop* backdrop = VDialogBackdrop::FindInGame())
    {
        SetDialogEntityVisible(backdrop, false);
    }
}

VFont* VDialogConsumerComponent::GetTextFont()
{
    const VBaseGame* game = Game();
    return game != nullptr ? game->GetDialogFont() : nullptr;
}

// Every pane is first laid out at its resting place. While a transition runs, those rectangles are
// replaced by positions between start and end, and the result goes to the backdrop. The first tick
// of a transition also fixes its length.
void VDialogConsumerComponent::PaneStep(VDialogProviderComponent& provider)
{
    VDialogBackdrop* backdrop = VDialogBackdrop::FindInGame();
    // Copied: filling a pane runs the text's expressions.
    std::vector<VDialogPanel> panels;
    if (backdrop != nullptr)
    {
        for (auto it = provider.Panels.Begin(); it.IsValid(); it.Next())
        {
            if (backdrop->FindPane(it.node->value.Name) != nullptr)
            {
                panels.push_back(it.node->value);
            }
        }
    }
    std::vector<VDialogPaneRect> rects;
    rects.reserve(panels.size());
    for (const VDialogPanel& panel : panels)
    {
        // Must come before the transition below, which reads the PaneTargets recorded here. The
        // contents are drawn for the resting rectangle, not for the moving one.
        rects.push_back(LayoutPane(provider, panel));
    }
    if (TransitionRemaining > 0.0f)
    {
        float shrink = 0.0f;
        for (size_t i = 0; i < panels.size(); ++i)
        {
            VDialogPaneRect r = rects[i];
            // On closing the text is already gone and a fresh layout would be too small, so the
            // last shown rectangles count.
            if (Closing)
            {
                if (const auto* previous = PreviousPaneRects.Find(panels[i].Name))
                {
                    r = previous->value;
                }
            }
            // One amount serves all panes: the largest of their shorter sides. A 200 x 64 pane
            // alone gives 64 and collapses to 136 x 0 about its centre. A smaller pane beside it
            // may go below 0, which is cut off when the rectangle is built.
            shrink = std::max(shrink, std::min(r.W, r.H));
        }
        std::vector<VDialogPaneRect> from(panels.size());
        std::vector<VDialogPaneRect> to(panels.size());
        float distance = 0.0f;
        for (size_t i = 0; i < panels.size(); ++i)
        {
            const HashedString name = panels[i].Name;
            const auto* target = PaneTargets.Find(name);
            // While closing no targets are recorded, so the rectangle comes from the previous
            // ones.
            const VDialogPaneRect r = target != nullptr ? target->value : PreviousPaneRects[name];
            const VDialogPaneRect collapsed{r.W - shrink, r.H - shrink, r.X + shrink * 0.5f,
                                            r.Y + shrink * 0.5f};
            from[i] = Closing ? r : collapsed;
            to[i] = Closing ? collapsed : r;
            // A pane known from the page before starts where it stood. One without a previous
            // rectangle grows out of its collapsed form, as on opening, when the map is empty.
            if (const auto* previous = PreviousPaneRects.Find(name))
            {
                from[i] = previous->value;
            }
            distance = std::max(distance, LargestEdgeMove(from[i], to[i]));
        }
        // An infinite or undefined distance would give a transition that never ends, with input
        // and game time held.
        if (!std::isfinite(distance))
        {
            distance = 0.0f;
        }
        if (TransitionDuration < 0.0f)
        {
            // The time already spent waiting counts towards the move: a distance of 120 gives 0.5
            // s, and with 59.98 of the pending 60 left, 0.48 s remain. Later ticks find the
            // duration set and leave it alone.
            const float elapsed = kTransitionPending - TransitionRemaining;
            TransitionDuration = distance / kPaneSpeed;
            TransitionRemaining = TransitionDuration - elapsed;
        }
        // Without a length the panes stand at their end, and the division is avoided. With 0.125 s
        // left of 0.5 the fraction is 0.75.
        float f = 1.0f;
        if (TransitionDuration > 0.0f)
        {
            f = std::clamp(1.0f - TransitionRemaining / TransitionDuration, 0.0f, 1.0f);
        }
        for (size_t i = 0; i < panels.size(); ++i)
        {
            const VDialogPaneRect& a = from[i];
            const VDialogPaneRect& b = to[i];
            // Each edge is snapped by itself and the size taken from the difference, so all four
            // edges lie on the 8-unit grid. Snapping position and size apart could let the far
            // edge jitter.
            const float x = Snap(Lerp(a.X, b.X, f));
            const float y = Snap(Lerp(a.Y, b.Y, f));
            const float right = Snap(Lerp(a.X + a.W, b.X + b.W, f));
            const float bottom = Snap(Lerp(a.Y + a.H, b.Y + b.H, f));
            rects[i] = {std::max(right - x, 0.0f), std::max(bottom - y, 0.0f), x, y};
        }
    }
    for (size_t i = 0; i < panels.size(); ++i)
    {
        const VDialogPaneRect& r = rects[i];
        // The backdrop takes fractions of the screen, not layout units. Without a backdrop no
        // panels were collected, so this loop never runs on a null pointer.
        backdrop->PaneRects[panels[i].Name] = {
            r.W / VDialogBackdrop::kScreenWidth, r.H / VDialogBackdrop::kScreenHeight,
            r.X / VDialogBackdrop::kScreenWidth, r.Y / VDialogBackdrop::kScreenHeight};
    }
}

VDialogPaneRect VDialogConsumerComponent::LayoutPane(VDialogProviderComponent& provider,
                                                     const VDialogPanel& panel)
{
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    const float content = ComputePaneSize(panel, textWidth, textHeight);
    const VDialogPaneRect rect = GetPaneRect(panel, content);
    DrawPaneContents(provider, panel, textWidth, textHeight, rect);
    // The first layout of a page fixes the target until Continue or a close clears it, so the end
    // point does not shift during a move. None is recorded while closing, where the panes head for
    // their collapsed form.
    if (PaneTargets.Find(panel.Name) == nullptr && !Closing)
    {
        PaneTargets.Set(panel.Name, rect);
    }
    if (VDialogBackdrop* backdrop = VDialogBackdrop::FindInGame())
    {
        if (VRenderableInterface* pane = backdrop->FindPane(panel.Name))
        {
            // IsBusy includes closing, so the pane stays visible while it shrinks.
            pane->visible = IsBusy();
        }
    }
    return rect;
}

// Besides measuring, this rewrites Text and OverflowText for a busy dialog pane, so it has to run
// before the contents are drawn. Other panes keep the height their panel states.
float VDialogConsumerComponent::ComputePaneSize(const VDialogPanel& panel, float& textWidth,
                                                float& textHeight)
{
    textWidth = 0.0f;
    textHeight = 0.0f;
    if (panel.UsageHint != N().dialog || !IsBusy())
    {
        return panel.H;
    }
    VFont* font = GetTextFont();
    const float line = LineHeightOf(font);
    // A panel without a height gets room for five and a half lines plus the margins of 16 above
    // and below: a line of 12 gives 98.
    const float height = panel.H > 0.0f ? panel.H : line * 5.5f + 32.0f;
    VString rest;
    if (font != nullptr)
    {
        // Measuring writes line feeds into the buffer at the wrap points, so it works on a copy
        // that ends in a zero byte.
        std::vector<char> bytes(Text.GetText(), Text.GetText() + Text.GetLength());
        bytes.push_back('\0');
        const int32_t length = Text.GetLength();
        int32_t stop = font->MeasureText(bytes.data(), length, INT_MAX, textWidth, textHeight, 1.0f, 1.0f,
                                         panel.W - 32.0f, height - 32.0f, 0.0f, 1.0f, true);
        // A pane too small for the first word would page the same text for
        // ever: the text is then shown whole (and cut off by the box).
        if (stop <= 0)
        {
            stop = length;
        }
        // The wrapped text is kept, so that typing and drawing break lines where the measurement
        // did. Its byte length is unchanged, which keeps stop valid as an offset into it.
        const VString wrapped(bytes.data(), length);
        if (wrapped != Text)
        {
            Text = wrapped;
        }
        if (stop < length)
        {
            rest = VString(bytes.data() + stop, length - stop);
        }
    }
    // Also reached with an empty rest, which removes an overflow left from an earlier layout once
    // everything fits.
    SetOverflowText(rest);
    // Lets the options move up into the place of the missing text. If the space measures one line
    // of 12, the height becomes -12; two options add 36, leaving 24, exactly their two rows.
    if (Text.EqualsNoCase(" "))
    {
        textWidth -= 2.0f * line;
        textHeight -= 2.0f * line;
    }
    float content = textHeight;
    const int32_t n = GetVisibleOptionCount();
    if (n > 0)
    {
        // The extra line is the gap between text and options: 8 options show 5 rows and take 6
        // lines.
        content += line * static_cast<float>(std::min(n, kOptionRows) + 1);
    }
    return std::min(height, content);
}

VDialogPaneRect VDialogConsumerComponent::GetPaneRect(const VDialogPanel& panel, float contentHeight) const
{
    VDialogPaneRect rect{panel.W, panel.H, panel.X, panel.Y};
    if (panel.UsageHint == N().dialog)
    {
        // Adds the upper and lower margins to the content: 60 becomes 92.
        rect.H = contentHeight + 32.0f;
    }
    return rect;
}

void VDialogConsumerComponent::DrawPaneContents(VDialogProviderComponent& provider, const VDialogPanel& panel,
                                                float, float textHeight, const VDialogPaneRect& rect)
{
    // Nothing is shown without a page (a walk that found none).
    if (!IsBusy())
    {
        return;
    }
    const Names& n = N();
    VFont* font = GetTextFont();
    const float line = LineHeightOf(font);
    const float textX = std::floor(rect.X + 16.0f);
    const float textY = std::floor(rect.Y + 16.0f) + kTextTop;
    // Counts the whole Text, while typing stops at the overflow. A page with more to come is
    // therefore never complete here, and shows neither options nor prompt.
    const bool complete = TypedCount >= CharCount(Text);
    if (panel.UsageHint == n.dialog)
    {
        if (!SkipPaneText(n.dialogPanel, false, Text))
        {
            Queue(font, Text, BytesOfChars(Text, TypedCount), textX, textY, rect.W - 32.0f, rect.H - 32.0f);
        }
        const VArray<VDialogOption>& options = GetOptionList();
        if (TransitionRemaining <= 0.0f && options.count > 0 && complete && font != nullptr)
        {
            float markerWidth = 0.0f;
            float markerHeight = 0.0f;
            // Every option is indented by the marker's width, selected or not, so the texts line
            // up and do not jump as the selection moves.
            font->MeasureText(kMarker, -1, INT_MAX, markerWidth, markerHeight);
            const int32_t visible = GetVisibleOptionCount();
            // The 48 is the margin of 16 plus the 32 between layout and text height. With the pane
            // at y 100, a text height of 24 and a line of 12, the base is 172 and the first
            // options stand at 184 and 196.
            const float base = textHeight + rect.Y + 48.0f;
            const int32_t rows = std::min(visible, kOptionRows);
            for (int32_t k = 0; k < rows; ++k)
            {
                const int32_t i = FirstVisibleRow + k;
                // A scroll row restored by a return can stand past the list.
                if (i < 0 || i >= visible || i >= static_cast<int32_t>(options.count))
                {
                    continue;
                }
                const float y = std::floor(static_cast<float>(k + 1) * line + base);
                if (i == Selection)
                {
                    const VString marker(kMarker);
                    Queue(font, marker, marker.GetLength(), textX, y, 0.0f, 0.0f);
                }
                const VString& text = options[static_cast<uint32_t>(i)].text;
                Queue(font, text, text.GetLength(), std::floor(rect.X + 16.0f + markerWidth), y, rect.W,
                      1.5f * line);
            }
        }
        VBaseGame* game = Game();
        bool changed = false;
        const VString prompt = game != nullptr ? game->GetBindingText(AcceptPromptCache, changed) : VString();
        // The key joins pane height and prompt text, so a change of either counts as a prompt not
        // drawn before.
        const VString key =
            VString(std::to_string(static_cast<long long>(std::floor(rect.H))).c_str()) + prompt;
        bool mayDraw = false;
        if (TransitionRemaining <= 0.0f)
        {
            DrawnTexts.Set(n.inputPrompt, key);
            mayDraw = true;
        }
        else if (TransitionDuration <= 0.0f)
        {
            // Reached on the first tick of a transition, before its length is known. A prompt that
            // has not changed stays for that tick, so a page change without movement does not make
            // it flicker.
            const auto* drawn = DrawnTexts.Find(n.inputPrompt);
            mayDraw = drawn != nullptr && drawn->value == key;
        }
        // Closing, the text is gone and there is nothing left to accept.
        if (mayDraw && complete && !Closing && font != nullptr && !prompt.IsEmpty())
        {
            float w = 0.0f;
            float h = 0.0f;
            font->MeasureText(prompt.GetText(), prompt.GetLength(), INT_MAX, w, h);
            // Right-aligned, 4 units in from the pane's lower right corner.
            Queue(font, prompt, prompt.GetLength(), std::floor(rect.X + rect.W - w - 4.0f),
                  std::floor(rect.Y + rect.H - h - 4.0f) + kTextTop, 0.0f, 0.0f);
        }
        return;
    }
    if (panel.UsageHint != n.itemDesc)
    {
        return;
    }
    const VArray<VDialogOption>& options = GetOptionList();
    bool described = false;
    for (const VDialogOption& option : options)
    {
        // One option with a description is enough to give the pane to the options. Otherwise it
        // shows the description of the page itself.
        described = described || HasOptDescElements(option.node);
    }
    if (options.count > 0 && described)
    {
        if (!complete)
        {
            return;
        }
        VString description;
        // With no selection, or one outside the list, the description stays empty and the pane
        // shows no text.
        if (Selection >= 0 && Selection < static_cast<int32_t>(options.count))
        {
            if (const VDialogNode* node = options[static_cast<uint32_t>(Selection)].node)
            {
                for (const EZNode& element : node->OptDesc.GetChildren())
                {
                    if (element.GetName() == n.optDesc)
                    {
                        // Each match overwrites the one before, so the last matching element is
                        // the one shown.
                        description = ResolveDialogText(element);
                        FormatDialogText(&provider, description);
                    }
                }
            }
        }
        if (!SkipPaneText(n.optDescPanel, true, description))
        {
            Queue(font, description, description.GetLength(), textX, textY, rect.W - 32.0f, rect.H - 32.0f);
        }
        return;
    }
    // Unlike an option's description, the page's own does not wait for the text to be typed out.
    if (!SkipPaneText(n.optDescPanel, true, OptDescText))
    {
        Queue(font, OptDescText, OptDescText.GetLength(), textX, textY, rect.W - 32.0f, rect.H - 32.0f);
    }
}

bool VDialogConsumerComponent::SkipPaneText(HashedString key, bool allowOnPageChange, const VString& text)
{
    if (TransitionRemaining <= 0.0f)
    {
        // Remembers what was last shown at rest; the test at the end compares against it during
        // the next transition.
        DrawnTexts.Set(key, text);
        return false;
    }
    // Text is hidden while panes move. The description panes are excepted on a page change, where
    // unchanged text may stay; opening and closing hide it in any case.
    if (TransitionDuration > 0.0f && !(allowOnPageChange && TransitionKind == 2))
    {
        return true;
    }
    const auto* drawn = DrawnTexts.Find(key);
    // Only text identical to what was last drawn under this key may stay. If nothing was drawn
    // yet, only an empty text passes, so new text never appears before its pane has settled.
    return !(drawn != nullptr ? drawn->value == text : text.IsEmpty());
}
