// VEntity: the component map, its lookups and its teardown.
#include "entities/VEntity.h"

#include "entities/EntityDefinitions.h"
#include "entities/EntityHookLists.h"
#include "entities/VEngineEntityServices.h"
#include "entities/VSerialComponent.h"
#include "foundation/SortWithCallback.h"

namespace
{
// The base game reaches the entities through these answers from the start
// of every program that has entities at all.
[[maybe_unused]] const bool kEntityServicesInstalled = VEngineEntityServices::Install();
} // namespace

// Runs after the destructors of derived classes, so a component deleted here can no longer reach
// their members through its owner. Derived entities that need their components for cleanup must
// use them in their own destructor.
VEntity::~VEntity()
{
    DestroyComponents();
}

// Looks under the exact type id first, then walks the map for a component derived from that type.
// A hit from the walk is stored under the requested id, so one component may stand under several
// keys. If several components match, the first in map order wins and stays the answer.
VComponent* VEntity::FindComponent(uint32_t typeId)
{
    if (ComponentMap::Node* entry = components.Find(typeId))
    {
        VComponent* component = entry->value;
        return component != nullptr && component->IsA(typeId) ? component : nullptr;
    }
    for (auto it = components.Begin(); it.IsValid(); it.Next())
    {
        VComponent* component = it.node->value;
        if (component != nullptr && component->IsA(typeId))
        {
            // Changes the map during a walk, which is fine only because the function returns at
            // once and does not use the iterator again.
            components.Set(typeId, component);
            return component;
        }
    }
    return nullptr;
}

void VEntity::AttachComponent(VComponent* component, uint32_t typeId)
{
    if (component == nullptr)
    {
        return;
    }
    component->owner = this;
    // The owner is already set here, but the map entry follows afterwards: OnAttached cannot yet
    // find this component through the entity.
    component->OnAttached();
    components.Set(typeId, component);
}

void VEntity::DestroyComponents()
{
    for (auto it = components.Begin(); it.IsValid(); it.Next())
    {
        VComponent* component = it.node->value;
        if (component == nullptr)
        {
            continue;
        }
        // Clears every alias before the delete. Otherwise the outer loop would delete the
        // component again under its next key, and a lookup from its destructor would return a
        // freed object. Nodes stay in place until Clear, which keeps the outer iterator valid.
        for (auto same = components.Begin(); same.IsValid(); same.Next())
        {
            if (same.node->value == component)
            {
                same.node->value = nullptr;
            }
        }
        delete component;
    }
    components.Clear();
}

void VEntity::LoadComponents(HashedString definitionId)
{
    const EZNode& document = GetEntityDefinition(definitionId);
    if (document.IsNull())
    {
        return;
    }
    // A Load may spawn or change entities, never this document: the cache
    // keeps it until teardown. Children are read by index all the same.
    const uint32_t n = document.GetChildCount();
    // Two passes: all components are created before the first one loads, so a Load can find a
    // sibling that stands later in the document.
    for (uint32_t i = 0; i < n; ++i)
    {
        ComponentFactoryList::Create(this, document.GetChild(i).GetName());
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const EZNode& element = document.GetChild(i);
        VComponent* component = ComponentFactoryList::Create(this, element.GetName());
        // Components that are not VDefinedComponents have no Load and are only created. The test
        // also makes the cast below valid.
        if (component != nullptr && component->IsA(VDefinedComponent::StaticTypeId()))
        {
            VArray<VString> strings;
            static_cast<VDefinedComponent*>(component)->Load(element, strings, false);
        }
    }
}

// Appends to the list without emptying it, and lists a component once per key it stands under.
// Callers that need each one once must filter, as CollectSerialComponents does.
void CollectComponents(const VEntity* entity, VArray<VComponent*>& out)
{
    if (entity == nullptr)
    {
        return;
    }
    for (auto it = entity->GetComponents().Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value != nullptr)
        {
            out.Add(it.node->value);
        }
    }
}

namespace
{
int CompareSerial(const void* a, const void* b, void*)
{
    // The sort passes pointers to array elements, which are themselves pointers, hence the double
    // indirection.
    return CompareComponentOrder(*static_cast<VSerialComponent* const*>(a),
                                 *static_cast<VSerialComponent* const*>(b));
}
} // namespace

void CollectSerialComponents(const VEntity* entity, VArray<VSerialComponent*>& out)
{
    // Unlike CollectComponents, this starts from an empty list, so a caller can reuse its array.
    out.count = 0;
    VArray<VComponent*> all;
    CollectComponents(entity, all);
    for (VComponent* component : all)
    {
        // Aliases list a component twice; each pass visits it once.
        if (component->IsA(VSerialComponent::StaticTypeId()))
        {
            auto* serial = static_cast<VSerialComponent*>(component);
            if (!out.Contains(serial))
            {
                out.Add(serial);
            }
        }
    }
    if (out.count >= 2)
    {
        // Map order says nothing about the order components should be handled in; the sort puts
        // them in the one CompareComponentOrder defines.
        SortWithCallback(out.items, out.count, &CompareSerial, nullptr);
    }
}
