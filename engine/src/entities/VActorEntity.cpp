// VActorEntity: registration with the tick manager.
#include "entities/VActorEntity.h"

#include "foundation/VTickMgr.h"

VActorEntity::VActorEntity()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VActorEntity::~VActorEntity()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0; // nothing left for the tickable part to leave
}
