// VFrobComponent ("Frob"): interacting with a thing in front of an actor.
//
// On the actor it finds the frobbable entity ahead (a sweep of its
// PrimitiveName primitive, then an overlap at its position), frobs it, and
// lays out the interact prompt above it. On the thing it answers whether it
// may be frobbed and fires "OnFrobbed" (context = this component, other = the
// frobber). The prompt is measured and queued through PromptHooks, whose
// entries (installed with the physics components) use the game object's
// font (VBaseGame::GetGameFont); tests may stand in for them. Without a
// font, or with an entry null, the prompt is laid out and nothing is drawn.
// Only "Offset" and "bFrobbable" come from data; only a false "bFrobbable"
// is saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VCallbackList.h"
#include "shell/VLocStringRef.h"

#include <cstdint>

class VFrobComponent : public VSerialComponent
{
    VOST_RTTI(VFrobComponent, VSerialComponent)

public:
    // (owner entity, the other side's handle, 0, 0, 0).
    using FrobCallbackList = VCallbackList<bool(VEntity*, Handle, int32_t, int32_t, int32_t)>;

    struct PromptLayout
    {
        VString text;
        // Where the text goes, its top left in screen pixels.
        float x = 0.0f;
        float y = 0.0f;
    };
    struct PromptHooks
    {
        // The text's size at scale 1 with the game font; false without a font.
        bool (*Measure)(const VString& text, float& width, float& height) = nullptr;
        // Queues the text shadowed by (1, 1) in colour (248, 248, 248, 255).
        void (*QueueShadowed)(const VString& text, float x, float y) = nullptr;
    };
    static PromptHooks& GetPromptHooks();
    // Sets both entries to the game font's (RegisterPhysicsComponents).
    static void InstallPromptHooks();

    static constexpr uint32_t kDefaultFilterMask = ~0x812u;

    VFrobComponent();

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    Handle FindTarget();
    // Frobs Target; whether it still resolves afterwards.
    bool Frob();
    void OnFrobbed(Handle frobber);
    bool IsFrobbableBy(Handle frobber);
    bool CanFrob(Handle candidate);
    // Lays out and draws the prompt for Target.
    void UpdatePrompt();
    // The prompt's text and place; false when none would be drawn (no
    // target, thing, camera, target spatial component or font).
    bool LayOutPrompt(PromptLayout& out);
    Handle GetTarget() const { return Target; }

    float ProbeDistance = 1.0f;
    HashedString PrimitiveName;
    float Offset = 0.0f;
    FrobCallbackList CanFrobCallbacks;
    FrobCallbackList FrobbableCallbacks;
    FrobCallbackList FrobbedCallbacks;
    Handle Target;
    VLocStringRef PromptText;
    uint32_t FilterMask = kDefaultFilterMask;
    bool bFrobbable = true;
};
