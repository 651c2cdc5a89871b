// LiveEntityMap: every entity built from a definition and not yet destroyed,
// with its GUID (0xFFFFFFFF for an entity without one). Walks visit the
// entities in ascending address order, which is no meaningful order.
//
// A GUID index beside the map answers "the live entity of this GUID" with one
// search instead of a walk, which keeps loading saved handles linear in the
// number of handles. Main thread only.
#pragma once

#include "foundation/VMap.h"

#include <cstdint>

class VEntity;

class LiveEntityMap
{
public:
    using Map = VMap<VEntity*, uint32_t>;

    // Lists the entity (or changes its GUID when it is listed).
    static void Insert(VEntity* entity, uint32_t guid);
    // Nothing when the entity is not listed.
    static void Erase(VEntity* entity);
    static bool Contains(const VEntity* entity);
    // Of the live entities with the GUID, the one last in address order.
    static VEntity* FindByGuid(uint32_t guid);
    static const Map& Get();
    static int32_t GetCount();
};
