// Fuzz target: one element (as XML) read by the facing, basing, attachment,
// renderable, camera, shadow and melee components of two entities, as a
// definition and as saved state; then the entities base on each other,
// attach, draw, save, die and go. Whatever the text, the attached entity's
// place stays finite and its facing one of the five values.
#include "entities/ObjectCast.h"
#include "entities/VCameraComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VMeleeComponent.h"
#include "physics/VShadowComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/WorldComponents.h"
#include "renderer/VRenderableInterface.h"

#include "ExactCopy.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// One NaN or infinite coordinate is enough to fail the whole vector.
bool Finite(const VVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Prepares an entity for the run: the spatial and delete components are only added, while the
// seven serial ones are also loaded from the element. Both entities go through here with the same
// element, so they differ only in what is done to them afterwards.
void LoadAll(VEntity& entity, const EZNode& root, VArray<VString>& strings)
{
    entity.GetOrAddComponent<VSpatialComponent>();
    entity.GetOrAddComponent<VDeleteComponent>();
    VSerialComponent* parts[] = {
        entity.GetOrAddComponent<VFacingComponent>(),     entity.GetOrAddComponent<VBasingComponent>(),
        entity.GetOrAddComponent<VAttachmentComponent>(), entity.GetOrAddComponent<VRenderableComponent>(),
        entity.GetOrAddComponent<VCameraComponent>(),     entity.GetOrAddComponent<VShadowComponent>(),
        entity.GetOrAddComponent<VMeleeComponent>()};
    for (VSerialComponent* part : parts)
    {
        part->Load(root, strings, false);
        // The second load runs on the same component, so saved state lands on top of the
        // definition.
        part->Load(root, strings, true);
    }
    VRenderableComponent* render = entity.GetComponent<VRenderableComponent>();
    // A reference to the map's slot, so the assignment below stores the new object in the map. If
    // the text already supplied a "Body", it is kept.
    VRenderableInterface*& body = render->Renderables[HashedString::FromText("Body")];
    if (body == nullptr)
    {
        body = new VRenderableInterface();
    }
    render->PostSpawn(Handle(), true);
}

// Saves each component that is a serial one; the cast gives null for the others, which are passed
// over. Each saved tree is dropped at once, as only the saving is under test.
void SaveAll(VEntity& entity, VArray<VString>& strings)
{
    for (auto it = entity.GetComponents().Begin(); it.IsValid(); it.Next())
    {
        if (auto* serial = CheckedCast<VSerialComponent>(it.node->value))
        {
            EZNode saved;
            serial->Save(saved, strings);
        }
    }
}
} // namespace

// Loads two entities from one text, ties them together, moves the ties along, then checks the item
// before saving and tearing down. The checks come before Kill, while both entities are still
// whole.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    static bool registered = false;
    if (!registered)
    {
        RegisterWorldComponents();
        registered = true;
    }
    // The run needs a collision world; without one the input is skipped.
    if (VCollisionWorld::GetInstance() == nullptr)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);

    VArray<VString> strings;
    auto holder = std::make_unique<VEntity>();
    auto item = std::make_unique<VEntity>();
    LoadAll(*holder, root, strings);
    LoadAll(*item, root, strings);
    // The spatial component was not loaded from the text, so the holder gets a fixed, finite place
    // here. A bad number found in the item below therefore comes from what the other components
    // did with the text.
    holder->GetComponent<VSpatialComponent>()->Current.position = VVec3(10, 20, 5);

    VBasingComponent* itemBasing = item->GetComponent<VBasingComponent>();
    itemBasing->BaseOn(holder->GetHandle());
    // The item is already based on the holder, so this asks for a loop of two. Neither the offset
    // capture nor the propagation below may run round it forever.
    holder->GetComponent<VBasingComponent>()->BaseOn(item->GetHandle());
    itemBasing->CaptureBaseOffset();
    for (uint8_t group : {uint8_t(2), uint8_t(4)})
    {
        item->GetComponent<VAttachmentComponent>()->PropagateToChildren(group);
        holder->GetComponent<VAttachmentComponent>()->PropagateToChildren(group);
    }
    VSpatialComponent* spatial = item->GetComponent<VSpatialComponent>();
    // All four transforms are checked, because a bad value could sit in a previous or interpolated
    // one while Current looks right.
    const SpatialTransform* all[] = {&spatial->Current, &spatial->Previous, &spatial->Interpolated,
                                     &spatial->InterpPrevious};
    for (const SpatialTransform* t : all)
    {
        if (!Finite(t->position))
        {
            __builtin_trap(); // a damaged depth got in
        }
    }
    const int32_t facing = item->GetComponent<VFacingComponent>()->Facing;
    // A range test is enough only while kNone is the lowest facing value and kDown the highest,
    // with no gaps between them.
    if (facing < VFacingComponent::kNone || facing > VFacingComponent::kDown)
    {
        __builtin_trap();
    }
    item->GetComponent<VShadowComponent>()->SetLocked(true);
    item->GetComponent<VMeleeComponent>()->ComputeWorldMatrix();
    item->GetComponent<VCameraComponent>()->BuildViewProjection();
    SaveAll(*holder, strings);
    SaveAll(*item, strings);
    // The holder is killed and freed first, so the item outlives the entity it was told to base on
    // and has to go with that handle stale.
    holder->GetComponent<VDeleteComponent>()->Kill(true);
    holder.reset();
    item.reset();
    return 0;
}
