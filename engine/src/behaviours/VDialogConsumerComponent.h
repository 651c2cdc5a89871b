// VDialogConsumerComponent ("DialogConsumer"): the entity that talks. While
// bound to a provider it shows the provider's pages one after the other: the
// text types out at 64 characters a second with a blip, the options follow
// the last part of a paged text, input moves the selection and accepts or
// cancels, and game time stands still (the time-scale factor
// "DialogTimeDilation") while a dialog is shown or closing. When the dialog
// ends it fires the provider's "OnClosed", runs the deferred actions and
// calls its close callbacks.
//
// Dialog cues go to the game object's PlayDialogSound: 5 while typing, 6
// when a page's visible text is complete (0 to 4 are given by the callers).
//
// The panes (VDialogConsumerPanes.cpp) are the provider's panels drawn on the
// game's "Dialog Backdrop" (VDialogBackdrop) in the 256 x 208 layout space,
// with text in the game's dialog font 32 units lower (below the HUD strip).
// They grow out of their centres when a dialog opens, move from page to page
// and shrink away on close, at 240 units a second along their largest edge
// move, snapped to 8. The dialog pane's height follows its text and options;
// what does not fit becomes the overflow, shown after the next continue.
// Panels without a backdrop pane are left out, so without a backdrop every
// transition ends on the next tick and nothing overflows.
// Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VCallbackList.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "shell/VLocStringRef.h"

#include <cstdint>

class VDialogProviderComponent;
class VEntity;
class VFont;
struct VDialogOption;
struct VDialogPanel;

struct VDialogPaneRect
{
    float W = 0.0f;
    float H = 0.0f;
    float X = 0.0f;
    float Y = 0.0f;
};

class VDialogConsumerComponent;

// The pane step, the portrait's visibility and the hiding of every pane of
// the game's dialog backdrop.
void RunDialogPaneStep(VDialogConsumerComponent& consumer, VDialogProviderComponent& provider);
void SetDialogEntityVisible(VEntity* entity, bool visible);
void HideAllDialogPanes();

// What the consumer asks of the drawing side; tests put stand-ins here.
struct DialogPresentationHooks
{
    // The pane step of Update while a provider is bound.
    void (*PaneStep)(VDialogConsumerComponent& consumer,
                     VDialogProviderComponent& provider) = &RunDialogPaneStep;
    // Shows or hides an entity's renderables (the speaker's portrait).
    void (*SetEntityVisible)(VEntity* entity, bool visible) = &SetDialogEntityVisible;
    // Hides every pane of the dialog backdrop.
    void (*HideAllPanes)() = &HideAllDialogPanes;
};

class VDialogConsumerComponent : public VSerialComponent
{
    VOST_RTTI(VDialogConsumerComponent, VSerialComponent)

public:
    using CloseCallbackList = VCallbackList<bool(VEntity*, bool, bool, bool, bool)>;

    static constexpr float kTypingRate = 64.0f;        // characters a second
    static constexpr float kInputCooldown = 0.1f;      // seconds after a page completes
    static constexpr float kTransitionPending = 60.0f; // a transition whose length is still unknown
    static constexpr int32_t kOptionRows = 5;
    static constexpr float kPaneSpeed = 240.0f; // layout units a second
    static constexpr float kTextTop = 32.0f;    // layout y to text y
    static constexpr uint32_t kTextColour = 0xFFF8F8F8u;

    ~VDialogConsumerComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    Handle GetProviderHandle() const { return ProviderHandle; }
    bool IsBusy() const { return !Text.IsEmpty() || Closing; }
    int32_t GetVisibleOptionCount() const;
    const VArray<VDialogOption>& GetOptionList() const;
    bool HasOptions() const { return GetOptionList().count > 0; }
    int32_t GetDefaultOption() const;
    void SetOverflowText(const VString& text) { OverflowText = text; }
    void AddDeferredAction(const VString& command) { DeferredActions.Add(command); }
    // Characters of Text shown before the overflow.
    int32_t GetVisibleCharCount() const;

    bool MoveSelection(int32_t delta);
    void ClampScroll();
    void AttachProvider(VRTTIBase* provider);
    bool CanContinue() const;
    // True while the dialog goes on.
    bool Continue(bool rememberReturn);
    bool CanCancel() const;
    void Cancel();
    void BeginClose();
    // Per tick on the engine's unscaled frame delta: timers, typing, blips,
    // the end of a close.
    void UpdateTalky();
    void UpdateTalky(float dt);
    // Per tick: time stop and panes.
    void Update();
    void CloseDialog();

    static DialogPresentationHooks& GetPresentationHooks();

    // --- the panes (VDialogConsumerPanes.cpp) ---
    // Every pane of the provider's panels that the backdrop has: layout,
    // contents, the transition, and the rectangles handed to the backdrop.
    void PaneStep(VDialogProviderComponent& provider);
    // Lays out, fills and shows one pane; its rectangle in layout units.
    VDialogPaneRect LayoutPane(VDialogProviderComponent& provider, const VDialogPanel& panel);
    // The content height; for a busy "Dialog" pane also the measured size of
    // the text (whose wrap points become line feeds) and the overflow.
    float ComputePaneSize(const VDialogPanel& panel, float& textWidth, float& textHeight);
    VDialogPaneRect GetPaneRect(const VDialogPanel& panel, float contentHeight) const;
    void DrawPaneContents(VDialogProviderComponent& provider, const VDialogPanel& panel, float textWidth,
                          float textHeight, const VDialogPaneRect& rect);
    // True when the text must not be drawn this frame (a transition runs).
    bool SkipPaneText(HashedString key, bool allowOnPageChange, const VString& text);

    VMap<HashedString, VString> DrawnTexts;
    CloseCallbackList CloseCallbacks;
    Handle ProviderHandle;
    VString Text;
    VString OptDescText;
    float TypedProgress = 0.0f;
    int32_t TypedCount = 0;
    VString OverflowText;
    int32_t Selection = -1;
    int32_t FirstVisibleRow = 0;
    bool Closing = false;
    VArray<VString> DeferredActions;
    VLocStringRef AcceptPromptCache{HashedString::FromText("Menus"), HashedString::FromText("Accept")};
    float InputCooldown = -1.0f;
    float TransitionRemaining = -1.0f;
    float TransitionDuration = -1.0f;
    int32_t TransitionKind = 0;
    VMap<HashedString, VDialogPaneRect> PreviousPaneRects;
    VMap<HashedString, VDialogPaneRect> PaneTargets;

private:
    VDialogProviderComponent* ResolveProvider() const;
    void StartTransition(int32_t kind);
    void ResetTyping();
    void SetPortraitVisible(bool visible);
    static void PlayCue(int32_t cue);
    static VFont* GetTextFont();
};

// Cue codes given to the game object's PlayDialogSound.
enum DialogCue : int32_t
{
    kDialogCueStart = 0,
    kDialogCueEnd = 1,
    kDialogCueAdvance = 2,
    kDialogCueUp = 3,
    kDialogCueDown = 4,
    kDialogCueTyping = 5,
    kDialogCueComplete = 6,
};
