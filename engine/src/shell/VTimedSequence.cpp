// VTimedSequence: the timed update with its skip and confirmation prompt.
#include "shell/VTimedSequence.h"

#include "shell/VLocMgr.h"
#include "shell/VSkipPromptHost.h"

#include <cmath>

namespace
{
// Runs a sequence's clock and lets a press cut it short. Each Update runs the prompt timer down,
// then TestSkip either sets done or starts that timer, and DrawPrompt shows the prompt while the
// timer is above 0. The prompt action is shared by all timed sequences: TestSkip stores the menu
// action it found pressed, and DrawPrompt reads it to pick the binding.
HashedString gPromptAction;

struct SkipActions
{
    HashedString gameTimeSubs = HashedString::FromText("GameTimeSubs");
    HashedString menus = HashedString::FromText("Menus");
    HashedString actions[3] = {HashedString::FromText("Accept"), HashedString::FromText("Cancel"),
                               HashedString::FromText("Click")};
};

const SkipActions& Names()
{
    // Hashed once, on the first call.
    static const SkipActions names;
    return names;
}

// The first of the skip actions pressed in the set, or null when none is.
const HashedString* FirstPressed(VSkipPromptHost& host, HashedString actionSet)
{
    for (const HashedString& action : Names().actions)
    {
        if (host.IsPressed(actionSet, action, 0.5f))
        {
            return &action;
        }
    }
    return nullptr;
}
} // namespace

HashedString VTimedSequence::GetPromptAction()
{
    return gPromptAction;
}

void VTimedSequence::SetPromptAction(HashedString action)
{
    gPromptAction = action;
}

void VTimedSequence::Begin()
{
    elapsed = 0.0f;
}

void VTimedSequence::End(bool)
{
}

float VTimedSequence::GetElapsed() const
{
    return elapsed;
}

bool VTimedSequence::IsRunnable() const
{
    // The default of -1 passes, as only the size of the value counts; 0 does not.
    return std::fabs(duration) > 0.0001f;
}

float VTimedSequence::GetDuration() const
{
    return duration;
}

void VTimedSequence::TestSkip()
{
    VSkipPromptHost* host = VSkipPromptHost::Get();
    // A negative skipDelay turns skipping off altogether.
    if (host == nullptr || skipDelay < 0.0f || elapsed < skipDelay || host->IsMenuModal())
    {
        return;
    }
    const HashedString actionSet = (updateMask & kFixedStep) != 0 ? Names().gameTimeSubs : Names().menus;
    if (FirstPressed(*host, actionSet) == nullptr || host->IsAltHeld())
    {
        return;
    }
    // With a window of 3, the first press sets the timer to 3 and a second one before it runs out
    // sets done; with a window of 0 the first press is enough.
    if (skipConfirmWindow <= 0.0f || promptTimer > 0.0f)
    {
        done = true;
        return;
    }
    promptTimer = skipConfirmWindow;
    // Looked up again in the menus set, because DrawPrompt takes its binding from there; when
    // nothing in it is pressed, the earlier action stays.
    if (const HashedString* shown = FirstPressed(*host, Names().menus))
    {
        gPromptAction = *shown;
    }
}

void VTimedSequence::DrawPrompt()
{
    VSkipPromptHost* host = VSkipPromptHost::Get();
    if (host == nullptr)
    {
        return;
    }
    promptBinding.actionSet = Names().menus;
    promptBinding.action = gPromptAction;
    bool changed = false;
    const VString binding = host->GetBindingText(promptBinding, changed);
    // The text is kept between passes. Without a localisation manager it stays empty, so it is
    // built again on the next draw.
    if (changed || promptText.IsEmpty())
    {
        VString confirm;
        if (VLocMgr* loc = VLocMgr::GetInstance())
        {
            confirm = loc->GetString(HashedString::FromText("General"), HashedString(),
                                     HashedString::FromText("Confirm"));
        }
        // The localised text is a template, never a format.
        promptText = confirm.Replace(VString("%s"), binding);
    }
    const float fontHeight = host->GetPromptFontHeight();
    // Written as a negation so that a NaN height is refused too.
    if (!(fontHeight > 0.0f))
    {
        return;
    }
    // A font height of 28 gives 56 / 28 * 0.65 = 1.3, so a line comes out 36.4 high whatever the
    // font.
    const float scale = 56.0f / fontHeight * 0.65f;
    float width = 0.0f;
    float height = 0.0f;
    host->MeasurePromptText(promptText, scale, width, height);
    host->QueuePromptText(promptText, kPromptRight - width, kPromptBottom - height, scale);
}

bool VTimedSequence::Update(float, float delta)
{
    // Runs before TestSkip, so a prompt started in this pass is drawn at least once, even when its
    // window is shorter than delta.
    if (promptTimer >= 0.0f)
    {
        promptTimer -= delta;
    }
    TestSkip();
    if (promptTimer > 0.0f)
    {
        DrawPrompt();
    }
    elapsed += delta;
    if (duration >= 0.0f && elapsed >= duration)
    {
        done = true;
    }
    return !done;
}
