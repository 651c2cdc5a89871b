// The dialog consumer: typing, paging, selection, input timing, the time
// stop and the end of a dialog.
#include "behaviours/VDialogConsumerComponent.h"

#include "audio/VAudioMgr.h"
#include "audio/VSound.h"
#include "behaviours/VDialogNode.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ComponentMessages.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "input/VInputHandler.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cmath>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The list lives for the whole run, so GetOptionList can return it by reference.
const VArray<VDialogOption>& EmptyOptions()
{
    static const VArray<VDialogOption> none;
    return none;
}

// Slices of a text carry no count; every text the consumer measures is counted here.
int32_t CharCount(const VString& text)
{
    return text.GetCharCount() >= 0 ? text.GetCharCount() : text.CountChars(-1);
}

// A page holding just one space shows no words. ResetTyping treats it as already typed.
bool IsBlankPage(const VString& text)
{
    return text.EqualsNoCase(" ");
}

void SetDialogTimeScale(float factor)
{
    if (VCoreApp::IsExiting())
    {
        return;
    }
    if (VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->SetTimeScaleFactor(Id("DialogTimeDilation"), factor);
    }
}

void HidePanes()
{
    if (auto fn = VDialogConsumerComponent::GetPresentationHooks().HideAllPanes)
    {
        fn();
    }
}
} // namespace

// One table serves all consumers, so replacing an entry changes every dialog. An entry may be
// null; the callers here test for that before the call.
DialogPresentationHooks& VDialogConsumerComponent::GetPresentationHooks()
{
    static DialogPresentationHooks hooks;
    return hooks;
}

// A consumer destroyed in mid-dialog would otherwise leave its panes on screen and the time factor
// at 0, since no later Update would set it back to 1.
VDialogConsumerComponent::~VDialogConsumerComponent()
{
    HidePanes();
    SetDialogTimeScale(1.0f);
}

HashedString VDialogConsumerComponent::GetDataName() const
{
    static const HashedString name = Id("DialogConsumer");
    return name;
}

// Resolved anew on every call and never cached, because the provider can be destroyed while a
// dialog is open. The result is then null, and callers must allow for it.
VDialogProviderComponent* VDialogConsumerComponent::ResolveProvider() const
{
    return CheckedCast<VDialogProviderComponent>(ProviderHandle.Resolve());
}

void VDialogConsumerComponent::PlayCue(int32_t cue)
{
    if (VCoreApp::IsExiting())
    {
        return;
    }
    if (VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->PlayDialogSound(cue);
    }
}

int32_t VDialogConsumerComponent::GetVisibleOptionCount() const
{
    const VDialogProviderComponent* provider = ResolveProvider();
    return provider != nullptr ? provider->CountVisibleOptions() : 0;
}

// The list reads as empty while overflow is waiting or the dialog is closing, which holds the
// options back until the last part of the text. GetVisibleOptionCount does not apply this gate, so
// the two can disagree.
const VArray<VDialogOption>& VDialogConsumerComponent::GetOptionList() const
{
    const VDialogProviderComponent* provider = ResolveProvider();
    if (provider == nullptr || !OverflowText.IsEmpty() || Closing)
    {
        return EmptyOptions();
    }
    return provider->Options;
}

int32_t VDialogConsumerComponent::GetDefaultOption() const
{
    const VDialogProviderComponent* provider = ResolveProvider();
    return provider != nullptr ? provider->DefaultOption : 0;
}

// Works because the overflow is the tail of Text: 100 characters with an overflow of 30 leave 70
// to type. The floor of 0 covers an overflow longer than the text.
int32_t VDialogConsumerComponent::GetVisibleCharCount() const
{
    return std::max(CharCount(Text) - CharCount(OverflowText), 0);
}

// Kind 1 opens, 2 changes the page, 3 closes. A negative duration marks the length as unknown
// until Update or the pane step works it out. Input is held off meanwhile by the remaining time,
// not by the cooldown, which is cleared here.
void VDialogConsumerComponent::StartTransition(int32_t kind)
{
    InputCooldown = -1.0f;
    TransitionKind = kind;
    TransitionRemaining = kTransitionPending;
    TransitionDuration = -1.0f;
}

// A blank page starts with its one character typed, so UpdateTalky finds it complete and plays
// neither cue nor blip.
void VDialogConsumerComponent::ResetTyping()
{
    const bool blank = IsBlankPage(Text);
    TypedCount = blank ? 1 : 0;
    TypedProgress = blank ? 1.0f : 0.0f;
}

void VDialogConsumerComponent::SetPortraitVisible(bool visible)
{
    VDialogProviderComponent* provider = ResolveProvider();
    auto fn = GetPresentationHooks().SetEntityVisible;
    if (provider != nullptr && provider->PortraitEntity != nullptr && fn != nullptr)
    {
        fn(provider->PortraitEntity, visible);
    }
}

bool VDialogConsumerComponent::MoveSelection(int32_t delta)
{
    // Measured against the whole Text, overflow included, so the selection stays put while typing
    // runs or another part is still to come.
    if (TypedCount < CharCount(Text))
    {
        return false;
    }
    const int32_t n = GetVisibleOptionCount();
    if (n <= 0)
    {
        return false;
    }
    // Wrapped with a remainder, so any delta lands inside the list.
    int64_t s = (static_cast<int64_t>(Selection) + delta) % n;
    // The remainder keeps the sign of the dividend: with 3 options, moving up from 0 gives -1,
    // which becomes 2.
    if (s < 0)
    {
        s += n;
    }
    Selection = static_cast<int32_t>(s);
    ClampScroll();
    return true;
}

void VDialogConsumerComponent::ClampScroll()
{
    const int32_t n = GetVisibleOptionCount();
    // Keeps the selection on the third row where the list allows it. With 8 options, selection 4
    // puts row 2 on top; selection 7 asks for 5 but is held at 3, so the last five rows fill the
    // pane.
    FirstVisibleRow = std::min(std::max(Selection - 2, 0), std::max(n - kOptionRows, 0));
}

void VDialogConsumerComponent::AttachProvider(VRTTIBase* object)
{
    ProviderHandle = Handle::FromObject(object);
    VDialogProviderComponent* provider = ResolveProvider();
    if (provider == nullptr)
    {
        return;
    }
    Text = provider->Text;
    OptDescText = provider->OptDescText;
    // The speaker's name is put before the opening page alone; Continue copies later texts without
    // it.
    if (!provider->CharacterName.IsEmpty())
    {
        Text = provider->CharacterName + VString(":\n") + Text;
    }
    ResetTyping();
    StartTransition(1);
    // The link back to this consumer, cleared again by CloseDialog.
    provider->Consumer = GetHandle();
    if (HasOptions())
    {
        Selection = FirstVisibleRow = GetDefaultOption();
        ClampScroll();
    }
}

void VDialogConsumerComponent::UpdateTalky()
{
    VBaseGame* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    UpdateTalky(game != nullptr ? game->GetTiming().frameDelta : 0.0f);
}

// Order matters: the timers run first, a running transition then blocks everything else, and a
// finished close ends the dialog before any typing. An idle consumer returns before its timers
// move.
void VDialogConsumerComponent::UpdateTalky(float dt)
{
    if (Text.IsEmpty() && !Closing)
    {
        return;
    }
    InputCooldown -= dt;
    TransitionRemaining -= dt;
    if (TransitionRemaining > 0.0f)
    {
        return;
    }
    if (Closing)
    {
        CloseDialog();
        return;
    }
    SetPortraitVisible(true);
    const int32_t visible = GetVisibleCharCount();
    if (TypedCount >= visible)
    {
        return;
    }
    // The fraction is carried between ticks. At 0.05 s a tick, progress goes 3.2, 6.4, 9.6 and the
    // count 3, 6, 9, so the rate holds at any frame time.
    TypedProgress += dt * kTypingRate;
    const float whole = std::floor(TypedProgress);
    // Compared as floats before the cast, so a very long frame cannot push an oversized value into
    // the integer.
    TypedCount = whole >= static_cast<float>(visible) ? visible : static_cast<int32_t>(whole);
    if (TypedCount < visible)
    {
        PlayCue(kDialogCueTyping);
    }
    else
    {
        PlayCue(kDialogCueComplete);
        // Keeps a press aimed at finishing the text from also accepting the page that has just
        // completed.
        InputCooldown = kInputCooldown;
    }
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        if (VSound* play = audio->PlaySound(Id("Talky")))
        {
            play->SetVolume(0.65f);
        }
    }
}

bool VDialogConsumerComponent::CanContinue() const
{
    // The cooldown must be below 0; exactly 0 still blocks. During typing it is already negative,
    // so input can reach Continue and complete the text early.
    if (!(InputCooldown < 0.0f) || TransitionRemaining > 0.0f)
    {
        return false;
    }
    const VInputHandler* input = VInputHandler::GetExisting();
    return input == nullptr || (!input->IsKeyDown(0x38) && !input->IsKeyDown(0xB8));
}

// A page marked NoClose refuses to be cancelled. Without a provider or a current page nothing
// refuses it.
bool VDialogConsumerComponent::CanCancel() const
{
    if (TransitionRemaining > 0.0f || !(InputCooldown < 0.0f) || Closing)
    {
        return false;
    }
    const VDialogProviderComponent* provider = ResolveProvider();
    return !(provider != nullptr && provider->CurrentPage != nullptr && provider->CurrentPage->NoClose);
}

// Each call does the first thing that applies: finish the typing, show the overflow, or move the
// provider on. When the provider has nowhere to go the dialog begins to close, the one case that
// returns false.
bool VDialogConsumerComponent::Continue(bool rememberReturn)
{
    const int32_t visible = GetVisibleCharCount();
    if (TypedCount < visible)
    {
        TypedCount = visible;
        TypedProgress = static_cast<float>(visible);
        PlayCue(kDialogCueComplete);
        InputCooldown = kInputCooldown;
        return true;
    }
    if (!OverflowText.IsEmpty())
    {
        // The rest becomes a page of its own. The next layout measures it again and may split off
        // a further overflow.
        Text = OverflowText;
        TypedCount = 0;
        TypedProgress = 0.0f;
        OverflowText = VString();
        StartTransition(2);
        PreviousPaneRects = PaneTargets;
        PaneTargets.Clear();
        return true;
    }
    // The old targets become the starting rectangles of the next move. Emptying the targets lets
    // the next layout record new ones.
    PreviousPaneRects = PaneTargets;
    PaneTargets.Clear();
    VDialogProviderComponent* provider = ResolveProvider();
    bool restored = false;
    VDialogReturnPoint record;
    if (provider != nullptr && provider->Advance(Selection, rememberReturn, restored, record, false, false))
    {
        Text = provider->Text;
        OptDescText = provider->OptDescText;
        ResetTyping();
        StartTransition(2);
        if (restored)
        {
            Selection = record.selection;
            FirstVisibleRow = record.scrollRow;
            const int32_t n = GetVisibleOptionCount();
            if (Selection > n - 1)
            {
                // The restored list may be shorter than when it was left. With selection 6, top
                // row 3 and now 5 options, the top row becomes 1 and the selection 4, so the
                // cursor stays on the same screen row.
                FirstVisibleRow = std::max(FirstVisibleRow + (n - 1 - Selection), 0);
                Selection = n - 1;
            }
            else if (FirstVisibleRow > n - kOptionRows)
            {
                FirstVisibleRow = std::max(n - kOptionRows, 0);
            }
        }
        else if (HasOptions())
        {
            Selection = FirstVisibleRow = GetDefaultOption();
            ClampScroll();
        }
        else
        {
            Selection = -1;
            FirstVisibleRow = 0;
        }
        return true;
    }
    BeginClose();
    return false;
}

void VDialogConsumerComponent::Cancel()
{
    const VArray<VDialogOption>& options = GetOptionList();
    // A hidden last option stands for the answer "cancel": it is chosen and followed like any
    // other instead of closing at once.
    if (options.count > 0 && options[options.count - 1].node != nullptr && options[options.count - 1].node->Hidden)
    {
        Selection = static_cast<int32_t>(options.count) - 1;
        Continue(false);
        return;
    }
    BeginClose();
}

// The texts go now, but Closing keeps IsBusy true, so game time stays stopped while the panes
// shrink. UpdateTalky calls CloseDialog once the transition has run out.
void VDialogConsumerComponent::BeginClose()
{
    Closing = true;
    Text = VString();
    OptDescText = VString();
    OverflowText = VString();
    TypedCount = 0;
    TypedProgress = 0.0f;
    StartTransition(3);
    // Continue has already moved the targets when it ends a dialog. Copying the empty map then
    // would lose the rectangles the panes shrink from.
    if (PaneTargets.GetCount() > 0)
    {
        PreviousPaneRects = PaneTargets;
        PaneTargets.Clear();
    }
    SetPortraitVisible(false);
}

// All state is reset before any event, command or callback runs, so that code meets an idle
// consumer and can start a new dialog. The two handles are copied beforehand because
// ProviderHandle is cleared here.
void VDialogConsumerComponent::CloseDialog()
{
    Closing = false;
    VDialogProviderComponent* provider = ResolveProvider();
    const Handle providerHandle = ProviderHandle;
    const Handle consumerHandle = GetHandle();
    HidePanes();
    ProviderHandle = Handle();
    Text = VString();
    OptDescText = VString();
    OverflowText = VString();
    TypedCount = 0;
    TypedProgress = 0.0f;
    Selection = -1;
    FirstVisibleRow = 0;
    InputCooldown = -1.0f;
    TransitionKind = 0;
    TransitionRemaining = kTransitionPending;
    TransitionDuration = -1.0f;
    DrawnTexts.Clear();
    PreviousPaneRects.Clear();
    PaneTargets.Clear();
    if (provider != nullptr)
    {
        provider->ClearReturnStack();
        FireComponentEvent(provider, Id("OnClosed"), providerHandle, consumerHandle);
        // The event may have destroyed the provider.
        if (VDialogProviderComponent* still = CheckedCast<VDialogProviderComponent>(providerHandle.Resolve()))
        {
            still->Consumer = Handle();
        }
    }
    // Taken out first: a command may start a new dialog that defers again.
    const VArray<VString> actions = DeferredActions;
    DeferredActions.RemoveAll();
    for (const VString& action : actions)
    {
        ExecuteScriptCommand(action, providerHandle, consumerHandle);
    }
    // The pointer is only compared with null, as a sign that a provider was bound; by now it may
    // no longer be valid to use.
    if (provider != nullptr && CloseCallbacks.callbacks.count > 0)
    {
        CloseCallbacks.Invoke(GetOwner(), false, false, false, false);
    }
}

void VDialogConsumerComponent::Update()
{
    // Set on every tick from the current state, so opening and closing need no time-scale calls of
    // their own.
    SetDialogTimeScale(IsBusy() ? 0.0f : 1.0f);
    VDialogProviderComponent* provider = ResolveProvider();
    if (provider == nullptr)
    {
        // No panes to move without a provider: the transition ends at once,
        // so a close under way finishes instead of holding game time.
        if (TransitionRemaining > 0.0f && IsBusy())
        {
            TransitionRemaining = 0.0f;
            TransitionDuration = 0.0f;
        }
        return;
    }
    if (auto fn = GetPresentationHooks().PaneStep)
    {
        fn(*this, *provider);
    }
    else if (TransitionRemaining > 0.0f && TransitionDuration < 0.0f)
    {
        // Panes without size: the transition has length 0.
        const float elapsed = kTransitionPending - TransitionRemaining;
        TransitionDuration = 0.0f;
        // With 59.98 left of the pending 60, 0.02 s have passed and the remainder becomes -0.02,
        // so the next UpdateTalky goes straight on.
        TransitionRemaining = TransitionDuration - elapsed;
    }
}
