// VEntity: an object of the game world, a bag of components.
//
// The entity owns its components, at most one reachable per class type id.
// One component may stand under several ids: the id it was added with and
// the id of every base class through which GetComponent<T> once found it
// (the alias makes the next lookup through that base a single search).
// Walks of the map visit the ids in ascending order, once per entry, so a
// component under two ids is visited twice; it is still deleted once.
//
// Entities built from a definition live in LiveEntityMap and end in
// DestroyEntity (EntitySpawning.h). Main thread only.
#pragma once

#include "entities/VComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VRTTIBase.h"

#include <cstdint>

class VEntity : public VRTTIBase
{
    VOST_RTTI(VEntity, VRTTIBase)

public:
    using ComponentMap = VMap<uint32_t, VComponent*>;

    VEntity() = default;
    VEntity(const VEntity&) = delete;
    VEntity& operator=(const VEntity&) = delete;
    // Deletes the components, then unregisters the entity.
    ~VEntity() override;

    // The very last step of FinishEntitySpawn.
    virtual void OnSpawnFinished() {}

    // The component of class T or of a class derived from it; null when the
    // entity has none. A find through a base class is remembered under T's id.
    template <typename T>
    T* GetComponent()
    {
        return static_cast<T*>(FindComponent(T::StaticTypeId()));
    }

    // GetComponent<T>, or a new T attached under T's id (never null). A new
    // component's OnAttached runs before the entity lists it.
    template <typename T>
    T* GetOrAddComponent()
    {
        if (T* found = GetComponent<T>())
        {
            return found;
        }
        T* fresh = new T();
        AttachComponent(fresh, T::StaticTypeId());
        return fresh;
    }

    // The lookup under GetComponent: the entry of the id when its component
    // passes IsA, no fallback then; without an entry the first component in
    // id order that passes IsA, entered under the id as well.
    VComponent* FindComponent(uint32_t typeId);
    // Sets the owner, calls OnAttached and enters the component under the id
    // (replacing that entry). The entity owns it from then on.
    void AttachComponent(VComponent* component, uint32_t typeId);

    // Deletes every component once (aliases are cleared before the delete)
    // and empties the map.
    void DestroyComponents();

    // Builds the components the definition names: every root child is offered
    // to the component factories once to create, then again to load its
    // element (fromSave false), so that each Load may find its siblings.
    void LoadComponents(HashedString definitionId);

    const ComponentMap& GetComponents() const { return components; }
    HashedString GetDefinitionId() const { return definitionId; }
    void SetDefinitionId(HashedString id) { definitionId = id; }
    HashedString GetTemplateId() const { return templateId; }
    void SetTemplateId(HashedString id) { templateId = id; }

private:
    ComponentMap components;
    HashedString definitionId;
    HashedString templateId;
};

// Appends the component of every map entry in ascending id order (twice for a
// component under two ids); the array is not emptied first.
void CollectComponents(const VEntity* entity, VArray<VComponent*>& out);

// The entity's serial components in ascending order key (ties in no fixed
// order), each once. Replaces the array's contents and keeps its storage.
class VSerialComponent;
void CollectSerialComponents(const VEntity* entity, VArray<VSerialComponent*>& out);
