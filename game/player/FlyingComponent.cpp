// FlyingComponent: the chase and the bob.
#include "game/player/FlyingComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VRNGComponent.h"
#include "foundation/EZNode.h"
#include "foundation/VTickMgr.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint8_t kFixedStep = 2;
// 2 pi as the float the phase draw scales by.
constexpr float kTwoPi = 6.2831855f;

// A missing key leaves out untouched, so the default member values stand unless the node overrides
// them.
void ReadFloat(const EZNode& node, const char* key, float& out)
{
    const HashedString id = HashedString::FromText(key);
    if (node.HasValue(id))
    {
        out = node.GetValue(id).ToFloat();
    }
}

float GameTime()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    return game != nullptr ? game->GetTiming().fixedTime : 0.0f;
}

const HashedString& NeedsInitKey()
{
    static const HashedString key = HashedString::FromText("bNeedsPhaseShiftInit");
    return key;
}

const HashedString& PhaseKey()
{
    static const HashedString key = HashedString::FromText("PhaseShift");
    return key;
}

const HashedString& ActiveKey()
{
    static const HashedString key = HashedString::FromText("bActive");
    return key;
}
} // namespace

FlyingComponent::FlyingComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

FlyingComponent::~FlyingComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

// The tuning values and the three saved ones are read alike, whatever fromSave says. A node saved
// after the draw holds a false init flag beside the phase, which keeps PostSpawn from drawing a
// new one.
void FlyingComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString rng = HashedString::FromText("RNG");
    if (node.HasValue(rng))
    {
        RNGStream = node.GetValue(rng).ToHashedId();
    }
    ReadFloat(node, "AccRate", AccRate);
    ReadFloat(node, "VelCap", VelCap);
    ReadFloat(node, "MinDist", MinDist);
    EZNodeReadBool(node, NeedsInitKey(), NeedsPhaseInit);
    EZNodeReadFloat(node, PhaseKey(), PhaseShift);
    EZNodeReadBool(node, ActiveKey(), Active);
}

void FlyingComponent::PostSpawn(Handle, bool)
{
    if (NeedsPhaseInit)
    {
        // The flag is cleared before the draw, so an owner without a random-number component is
        // not tried again and keeps the PhaseShift it has.
        NeedsPhaseInit = false;
        InitPhase();
    }
}

HashedString FlyingComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Flying");
    return name;
}

void FlyingComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteBool(node, NeedsInitKey(), NeedsPhaseInit);
    EZNodeWriteFloat(node, PhaseKey(), PhaseShift);
    EZNodeWriteBool(node, ActiveKey(), Active);
}

void FlyingComponent::InitPhase()
{
    VEntity* owner = GetOwner();
    VRNGComponent* rng = owner != nullptr ? owner->GetComponent<VRNGComponent>() : nullptr;
    if (rng == nullptr)
    {
        return;
    }
    const uint32_t u = rng->GetOrCreateStream(RNGStream).generator.Next();
    // Scales the 32-bit draw to a fraction of one turn: 0x80000000 becomes 0.5 and so a phase of
    // about 3.14. The product is formed in double because a float cannot hold every 32-bit value.
    PhaseShift = static_cast<float>(static_cast<double>(u) * 0x1p-32) * kTwoPi;
    if (VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>())
    {
        // Tick sets only the bob's velocity and acceleration, never its height. Starting the
        // entity at the wave's present offset makes the integrated motion swing about the spawn
        // height instead of a shifted one.
        spatial->Current.position.y += kBobAmplitude * std::sin(kBobRate * GameTime() + PhaseShift);
    }
}

// Sets velocity and acceleration for the integration to use. When the flyer is inactive or there
// is no player, it returns before touching them, so the last values stay in force.
void FlyingComponent::Tick(float, uint8_t groupBits)
{
    if ((groupBits & kFixedStep) == 0 || !Active)
    {
        return;
    }
    VEntity* owner = GetOwner();
    VSpatialComponent* own = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    const VBaseGame* game = VBaseGame::GetInstance();
    const VSpatialComponent* player =
        game != nullptr ? ObjectCast<VSpatialComponent>(game->GetPlayerHandle()) : nullptr;
    if (own == nullptr || player == nullptr)
    {
        return;
    }
    SpatialTransform& now = own->Current;
    const float dx = player->Current.position.x - now.position.x;
    // Within MinDist the old acceleration goes on, so the flyer overshoots the player and turns
    // only once it is farther than that on the other side. With the default 48, a dx of -40
    // changes nothing and -50 reverses a rightward push.
    if (std::fabs(dx) > MinDist)
    {
        now.acceleration.x = dx > 0.0f ? AccRate : -AccRate;
    }
    // Caps the size and puts the sign back: -150 with a cap of 128 becomes -128.
    const float speed = std::min(std::fabs(now.velocity.x), VelCap);
    now.velocity.x = now.velocity.x > 0.0f ? speed : (now.velocity.x < 0.0f ? -speed : 0.0f);
    if (VFacingComponent* facing = owner->GetComponent<VFacingComponent>())
    {
        // A sideways velocity of exactly 0 counts as left, so a flyer at rest turns left.
        const int32_t wanted = now.velocity.x > 0.0f ? VFacingComponent::kRight : VFacingComponent::kLeft;
        if (facing->Facing != wanted)
        {
            facing->Facing = wanted;
            static const HashedString event = HashedString::FromText("OnSetFacing");
            FireComponentEvent(this, event, GetHandle(), Handle());
        }
    }
    const float a = kBobRate * GameTime() + PhaseShift;
    // These are the first and second derivatives of 12 * sin(3t + phase), the same wave InitPhase
    // placed the entity on. They peak at 36 units/s and 108 units/s squared. Amplitude, rate and
    // phase must match in both places.
    now.velocity.y = kBobAmplitude * kBobRate * std::cos(a);
    now.acceleration.y = -kBobAmplitude * kBobRate * kBobRate * std::sin(a);
}
