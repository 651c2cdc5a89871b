// Spawning and destroying entities built from definitions.
//
// Spawning turns a definition document into a live entity: an object
// factory creates the object of the named class, the component factories
// create every component the document lists, each component loads its
// element, and FinishEntitySpawn restores saved state, runs the post-spawn
// steps and fires the script's load event. The entity is then listed in
// LiveEntityMap until DestroyEntity saves its state and deletes it.
//
// GUIDs: a GUID in the working set's record marked permanently dead is never
// spawned; a GUID seen before takes over the handle serial of its destroyed
// predecessor, so handles held elsewhere (or read from saves) reach the new
// entity. Main thread only.
#pragma once

#include "entities/EntityDefinitions.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"

#include <cstdint>

class VEntity;
class VRTTIBase;

// The engine's object factory: a VEntity for VEntity's type id; null for any
// other id (the engine's other entity classes register as they come).
VRTTIBase* CreateObjectByTypeId(uint32_t classTypeId);

// Null (nothing created) when the definition cannot be spawned or no factory
// answers the class; the none class id asks for VEntity.
VEntity* CreateEntityFromDefinition(HashedString definitionId, HashedString classId, Handle spawner,
                                    uint32_t guid = kNoEntityGuid);

// The class of the definition's last "Class" with a "Name" (else typeId),
// spawned; when the entity is no typeId it is destroyed again and null is
// returned, so no entity lives that its caller does not know of.
VEntity* SpawnEntityOfType(HashedString definitionId, uint32_t typeId, Handle spawner, uint32_t guid);

template <typename T>
T* SpawnEntity(HashedString definitionId, Handle spawner = Handle(), uint32_t guid = kNoEntityGuid)
{
    return static_cast<T*>(SpawnEntityOfType(definitionId, T::StaticTypeId(), spawner, guid));
}

// Restores the GUID's record into the serial components (sorted by order
// key), tells the game, fires "OnFullyLoaded", stores the definition in the
// respawn component, post-spawns the components and ends with
// OnSpawnFinished.
void FinishEntitySpawn(VEntity* entity, HashedString definitionId, Handle spawner);

// Unlists the entity, saves its state and deletes it. Its GUID keeps the
// entity's handle serial for a later spawn, unless it died permanently.
void DestroyEntity(VEntity* entity);
