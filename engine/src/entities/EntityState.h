// Entity state in the save data.
//
// Each entity with a GUID keeps one record in the save manager's working set:
// one child per serial component, named by its data name. The state is
// written when the entity is destroyed and when the game saves all live
// entities, and read back when an entity with that GUID spawns again. A
// permanently dead entity with a fixed GUID keeps its record (only the
// components that save when dead write, the delete component its "Dead"
// mark); one with a run-time GUID has its record erased. Main thread only.
#pragma once

#include <cstdint>

class VEntity;

// Saves every live entity, in the order of the game's CompareEntities.
void SaveAllEntityStates();
// Writes one entity's record; nothing for an entity without GUID.
void SaveEntityState(VEntity* entity);
// False without GUID and for a permanently dead entity with a run-time GUID.
bool KeepEntityRecord(VEntity* entity);

class SaveRecord;
// The save manager's loaded-record hook: the record of a live entity whose
// GUID is the key goes to the game (VBaseGame::OnEntityEvent).
void HandEntityRecordToGame(uint32_t key, const SaveRecord& record);
