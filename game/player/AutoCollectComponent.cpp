// AutoCollectComponent: the one kick.
#include "game/player/AutoCollectComponent.h"

#include "entities/VEntity.h"
#include "foundation/VTickMgr.h"
#include "game/application/SessionChance.h"
#include "physics/VSpatialComponent.h"

#include <cmath>
#include <cstdlib>

// Adds one random kick to the entity's velocity on the first fixed step, with Kicked as the latch
// that Rearm opens again. The constructor and the destructor register and remove the component
// under the same tick mask.
AutoCollectComponent::AutoCollectComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

AutoCollectComponent::~AutoCollectComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

HashedString AutoCollectComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("AutoCollect");
    return name;
}

void AutoCollectComponent::Tick(float, uint8_t groupBits)
{
    if ((groupBits & 2) == 0 || Kicked)
    {
        return;
    }
    // Set before the spatial lookup, so an entity without a spatial component uses up its kick
    // too.
    Kicked = true;
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr)
    {
        return;
    }
    // From the session's stream: where a drop flies is play, so a replay
    // from a save must scatter it the same way.
    const float angle = static_cast<float>(SessionChance::Draw15()) / 32768.0f * 6.2831855f;
    // A draw of 8192 is a quarter turn: 100 goes to y and about nothing to x. The kick adds to the
    // velocity already there.
    spatial->Current.velocity.x += kKickSpeed * std::cos(angle);
    spatial->Current.velocity.y += kKickSpeed * std::sin(angle);
    spatial->ResetHistory();
}

void AutoCollectComponent::Rearm(Handle)
{
    Kicked = false;
}
