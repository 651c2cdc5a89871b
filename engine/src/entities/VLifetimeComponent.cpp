// VLifetimeComponent: countdown, kill and the end-of-life blink.
#include "entities/VLifetimeComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VDeleteComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Counts an entity's life down, kills it at the end and blinks it beforehand. The constructor
// registers with the tick manager for two groups: Tick lowers LifetimeRemaining and asks for the
// kill, and PostTick hands the game's time to UpdateFlicker, which compares that same remaining
// time with Slow and Fast. Showing and hiding goes through one hook shared by all lifetimes, null
// until SetVisibilityHook is called.
constexpr float kTwoPi = 6.28318530717958647692f;

HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

VLifetimeComponent::VisibilityFn& VisibilityHook()
{
    static VLifetimeComponent::VisibilityFn fn = nullptr;
    return fn;
}
} // namespace

void VLifetimeComponent::SetVisibilityHook(VisibilityFn fn)
{
    VisibilityHook() = fn;
}

VLifetimeComponent::VLifetimeComponent()
{
    // The C library's generator: 15 bits of it, as on every platform, so the
    // phase stays within one period.
    FlickerStagger = static_cast<float>(std::rand() % 32768) * (1.0f / 32767.0f) * kTwoPi;
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VLifetimeComponent::~VLifetimeComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void VLifetimeComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString lifetime = Name("Lifetime");
    static const HashedString slow = Name("Slow");
    static const HashedString fast = Name("Fast");
    if (node.HasValue(lifetime))
    {
        LifetimeRemaining = node.GetValue(lifetime).ToFloat();
    }
    if (node.HasValue(slow))
    {
        Slow = node.GetValue(slow).ToFloat();
    }
    if (node.HasValue(fast))
    {
        Fast = node.GetValue(fast).ToFloat();
    }
    // Must follow the plain values: a saved LifetimeRemaining then replaces the full Lifetime read
    // above, and a node without one keeps it.
    EZNodeReadFloat(node, Name("LifetimeRemaining"), LifetimeRemaining);
    EZNodeReadFloat(node, Name("FlickerStagger"), FlickerStagger);
}

HashedString VLifetimeComponent::GetDataName() const
{
    static const HashedString name = Name("Lifetime");
    return name;
}

void VLifetimeComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteFloat(node, Name("LifetimeRemaining"), LifetimeRemaining);
    EZNodeWriteFloat(node, Name("FlickerStagger"), FlickerStagger);
}

void VLifetimeComponent::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & 2) == 0)
    {
        return;
    }
    LifetimeRemaining -= dt;
    if (LifetimeRemaining <= 0.0f)
    {
        // Without a delete component nothing is killed and the count goes on below zero.
        if (VDeleteComponent* del = ObjectCast<VDeleteComponent>(this))
        {
            del->Kill(true);
        }
    }
}

void VLifetimeComponent::PostTick(float, uint8_t groupBits)
{
    if ((groupBits & 4) == 0)
    {
        return;
    }
    const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored());
    UpdateFlicker(game != nullptr ? game->GetTiming().interpolatedTime : 0.0f);
}

void VLifetimeComponent::UpdateFlicker(float t)
{
    VisibilityFn hook = VisibilityHook();
    if (hook == nullptr || owner == nullptr)
    {
        return;
    }
    float omega = 0.0f;
    // Fast is tested first because a time below Fast is normally below Slow too: with the default
    // limits 0.5 s left blinks fast, 2 s slow and 3 s not at all.
    if (Fast > LifetimeRemaining)
    {
        omega = kFastOmega;
    }
    else if (Slow > LifetimeRemaining)
    {
        omega = kSlowOmega;
    }
    else
    {
        return;
    }
    static const HashedString section = Name("Accessibility");
    static const HashedString key = Name("Flashing");
    const float flashing = ReadConfigFloat(section, key, 1.0f);
    // Written as a negation so that NaN also ends here; the entity is shown because the last blink
    // may have left it hidden.
    if (!(flashing > 0.0f))
    {
        hook(owner, true);
        return;
    }
    // Above 1 the setting has no further effect; 0.5 halves the slow rate from 10 to 5 blinks a
    // second.
    omega *= flashing < 1.0f ? flashing : 1.0f;
    // The sine is non-negative for half of each period, so at the full slow rate the entity is
    // shown for 0.05 s and hidden for 0.05 s.
    hook(owner, FastSin(FlickerStagger + t * omega) >= 0.0f);
}
