// GroupManager: the one entity that holds the values groups share, as datums
// of its data component. It carries the fixed GUID 0x80000003, so the store
// is saved and restored with the run and spans rooms. The game makes one at
// start-up (object factory name "GroupManager") and keeps it.
#pragma once

#include "entities/VEntity.h"

#include <cstdint>

class VDataComponent;

class GroupManager : public VEntity
{
    VOST_RTTI(GroupManager, VEntity)

public:
    static constexpr uint32_t kGuid = 0x80000003u;

    GroupManager();
    ~GroupManager() override;

    VDataComponent* GetStore();

    // The game's manager; made through the game object factory when there is
    // none yet and kept by the game (also as its named entity "GroupManager",
    // destroyed at shutdown). Null without a game.
    static GroupManager* GetOrCreate();
};
