// ElevatorComponent: steering by the riders' crouch state.
#include "game/player/ElevatorComponent.h"

#include "entities/VEntity.h"
#include "foundation/VTickMgr.h"
#include "foundation/WorldUp.h"
#include "game/player/CrouchComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"

namespace
{
bool ElevatorNeverBlocks(VEntity*, VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*)
{
    return false;
}

// Snaps only after a move that changed something. The answer is false whether or not it snapped.
bool ElevatorSnapAfterMove(VEntity* entity, const VVec3*, bool changed, bool, bool)
{
    if (changed && entity != nullptr)
    {
        if (VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>())
        {
            spatial->SnapToPixels();
        }
    }
    return false;
}

// Position and box of an entity; false without both.
bool ElevatorSpanOf(VEntity& entity, float& x, float& halfWidth)
{
    const VSpatialComponent* spatial = entity.GetComponent<VSpatialComponent>();
    const VCollisionComponent* collision = entity.GetComponent<VCollisionComponent>();
    VCollisionInstance* active = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
    // A primitive of another shape fails the cast and counts as having no box; a null primitive
    // passes through the cast as null, so one test below covers both.
    const VCollisionBox* box = dynamic_cast<const VCollisionBox*>(active);
    if (spatial == nullptr || box == nullptr)
    {
        return false;
    }
    x = spatial->Current.position.x;
    halfWidth = box->HalfExtents.x;
    return true;
}
} // namespace

ElevatorComponent::ElevatorComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

ElevatorComponent::~ElevatorComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

// Both callbacks hang on sibling components of the owner, so they are added here and not in the
// constructor. A missing component just goes without its callback.
void ElevatorComponent::PostSpawn(Handle, bool)
{
    if (owner == nullptr)
    {
        return;
    }
    if (VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>())
    {
        collision->TouchListeners.Add(&ElevatorNeverBlocks);
    }
    if (VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>())
    {
        spatial->MoveCallbacks.Add(&ElevatorSnapAfterMove);
    }
}

HashedString ElevatorComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Elevator");
    return name;
}

void ElevatorComponent::Tick(float, uint8_t groupBits)
{
    // kTickMask is 6, bits 2 and 4, but steering acts on bit 2 alone, so a tick with only bit 4
    // changes nothing.
    if ((groupBits & 2) == 0 || owner == nullptr)
    {
        return;
    }
    VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
    const VBasingComponent* basing = owner->GetComponent<VBasingComponent>();
    if (spatial == nullptr || basing == nullptr)
    {
        return;
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < basing->Carried.count; ++i)
    {
        VEntity* rider = basing->Carried[i];
        const CrouchComponent* stance = rider != nullptr ? rider->GetComponent<CrouchComponent>() : nullptr;
        float nudge = 0.0f;
        // The nudge is dropped here: a rider over the edge simply has no vote. NeedsCentering is
        // the way to obtain it.
        if (stance == nullptr || !IsRiderWithin(*rider, *owner, nudge))
        {
            continue;
        }
        const int32_t state = stance->Stance;
        // Stance 1 votes down, 2 votes up and other values abstain. Two riders at 2 and one at 1
        // give a sum of 1, which is 96 units/s up.
        sum += state == 1 ? -1.0f : state == 2 ? 1.0f : 0.0f;
    }
    VVec3 velocity = gWorldUp;
    // The whole velocity is overwritten each fixed step, sideways parts included. With no votes or
    // a tie the sum is 0 and the lift stops, so it never coasts after its riders leave.
    spatial->Current.velocity = VVec3::Scale(velocity, sum * kSpeed);
}

// Compares the two boxes along x only. A lift at 100 with half width 32 spans 67 to 133 after
// widening. A rider at 100 with half width 8 covers 92 to 108 and is within; at 70 it covers 62 to
// 78, so the answer is false with out 1. The tests are strict: a rider edge exactly on 67 or 133
// counts as sticking out.
bool ElevatorComponent::IsRiderWithin(VEntity& rider, VEntity& lift, float& out)
{
    out = 0.0f;
    float riderX = 0.0f;
    float riderW = 0.0f;
    float liftX = 0.0f;
    float liftW = 0.0f;
    if (!ElevatorSpanOf(rider, riderX, riderW) || !ElevatorSpanOf(lift, liftX, liftW))
    {
        return false;
    }
    const float left = liftX - liftW - 1.0f;
    const float right = liftX + liftW + 1.0f;
    const float riderLeft = riderX - riderW;
    const float riderRight = riderX + riderW;
    if (left < riderLeft && riderRight < right)
    {
        return true;
    }
    // This case must come before the choice of a side below, which would otherwise push a rider
    // that overhangs both edges to the right.
    if (left >= riderLeft && riderRight >= right)
    {
        return false;
    }
    out = left >= riderLeft ? 1.0f : -1.0f;
    return false;
}

// Looks the rider up among the carried entities by address. True can come with out 0, when the
// rider overhangs both edges or a box is missing, so callers must not take a true answer as a
// direction.
bool ElevatorComponent::NeedsCentering(VEntity& lift, VEntity& rider, float& out)
{
    out = 0.0f;
    const VBasingComponent* basing = lift.GetComponent<VBasingComponent>();
    if (basing == nullptr)
    {
        return false;
    }
    for (uint32_t i = 0; i < basing->Carried.count; ++i)
    {
        if (basing->Carried[i] == &rider)
        {
            return !IsRiderWithin(rider, lift, out);
        }
    }
    return false;
}
