// VActorEntity: an entity that ticks.
//
// Its tickable part is registered for the fixed-step and frame groups (mask
// 6) while it lives; concrete actor classes supply Tick, PostTick and the
// callback's call.
#pragma once

#include "entities/VCallbackInterface.h"
#include "entities/VEntity.h"
#include "foundation/VTickable.h"

class VActorEntity : public VEntity, public VTickable, public VCallbackInterface
{
    VOST_RTTI(VActorEntity, VEntity)

public:
    static constexpr uint8_t kTickMask = 6;

    VActorEntity();
    // Leaves the tick manager before the entity part goes.
    ~VActorEntity() override;
};
