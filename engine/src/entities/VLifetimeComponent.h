// VLifetimeComponent ("Lifetime"): a limited life that ends in a kill.
//
// The remaining time counts down in the fixed step; at 0 or less the entity's
// delete component kills it permanently (every step until it is removed).
// Below "Slow" seconds left it blinks 10 times a second, below "Fast" 20
// times, in a phase of its own (FlickerStagger) so that entities made
// together do not blink in step. The blink rate is scaled by the player's
// Accessibility.Flashing setting; at 0 the entity stays shown. Above both
// limits the visibility is left to other code. The remaining time and the
// phase are saved, so a reloaded entity continues in the same phase.
//
// Showing and hiding goes through the visibility hook, which the renderable
// component installs; without one nothing blinks. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

class VEntity;

// Sine of x >= 0 from a 256-entry table, linearly interpolated; the one the
// console blinks by (shell/VConsole.h), declared here for the lifetime's users.
float FastSin(float x);

class VLifetimeComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VLifetimeComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr float kSlowOmega = 62.831856f; // 10 blinks per second
    static constexpr float kFastOmega = 125.66371f; // 20 blinks per second

    // Shows or hides the entity's renderable; nothing for an entity without one.
    using VisibilityFn = void (*)(VEntity* entity, bool visible);
    static void SetVisibilityHook(VisibilityFn fn);

    VLifetimeComponent();
    ~VLifetimeComponent() override;

    // Plain "Lifetime", "Slow", "Fast", then the saved "LifetimeRemaining"
    // and "FlickerStagger".
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // Fixed step: the countdown and the kill.
    void Tick(float dt, uint8_t groupBits) override;
    // Once per frame: the blink, at the base game's interpolated time.
    void PostTick(float dt, uint8_t groupBits) override;
    // The blink at game time t (seconds).
    void UpdateFlicker(float t);

    float LifetimeRemaining = 10.0f;
    float FlickerStagger = 0.0f; // radians, 0 to 2 pi
    float Slow = 3.0f;
    float Fast = 1.0f;
};
