// Fuzz target: a "Collision" definition element (as XML) loaded into a
// collision component, enabled, switched between its bodies and traced and
// overlapped against a small world and against itself.
#include "entities/VComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionWorld.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// The least an entity needs to take part in collision: it is both the component and the owner,
// with a fixed rotation and unit scale. Only position varies, and contacts are ignored.
class FuzzSpatial : public VComponent, public VCollisionOwner
{
    VOST_RTTI(FuzzSpatial, VComponent)

public:
    VVec3 GetPosition() override { return position; }
    VQuat GetRotation() override { return VQuat(); }
    VVec3 GetScale() override { return VVec3(1, 1, 1); }
    VComponent* GetSpatialComponent() override { return this; }
    void OnContact(VCollisionResult&) override {}
    void AdjustRedirectWeights(float&, float&, bool) override {}
    VVec3 position;
};

// Installed as the collision owner hook; it leads from an entity to its FuzzSpatial.
VCollisionOwner* OwnerOf(VEntity* entity)
{
    return entity->GetComponent<FuzzSpatial>();
}

// Says yes to every pair, so the wall that registers it both blocks and reports contact whatever
// it meets.
bool Solid(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)
{
    return true;
}

// Makes each loaded primitive active in turn, then traces and overlaps it under three flag sets:
// none, stop at contact, and solid only. Collision is enabled first, and disabled again only after
// the last primitive.
void Exercise(VCollisionComponent* collision, FuzzSpatial* spatial, VCollisionWorld* world)
{
    collision->SetEnabled(true);
    const uint32_t flagSets[] = {0u, TraceStopAtContact, TraceSolidOnly};
    for (auto it = collision->Primitives.Begin(); it.IsValid(); it.Next())
    {
        const HashedString name = it.node->key;
        collision->SetActivePrimitive(name);
        collision->RetryQueuedPrimitive();
        VCollisionInstance* active = collision->GetActivePrimitive();
        if (active == nullptr)
        {
            // Asking for a primitive does not guarantee an active one, and the queries below need
            // a body.
            continue;
        }
        for (uint32_t flags : flagSets)
        {
            VArray<VCollisionResult> out;
            TraceWorld(spatial->position, VVec3(7, -3, 0), active, world, out, &flags, &collision->Sweep);
            // Empties the list between the two queries, so the overlap does not add to the trace's
            // results.
            out.count = 0;
            OverlapWorld(spatial->position, active, world, out, &flags, &collision->Sweep);
        }
        collision->IsPrimitiveObstructed(name);
    }
    collision->SetCurrentResponse(3);
    collision->SetEnabled(false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    // Set before any component is created, since collision code reaches an entity's owner through
    // this hook.
    GetCollisionEntityHooks().GetCollisionOwner = &OwnerOf;
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    if (world == nullptr)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    const EZNode* definition = &root;
    const HashedString collisionName = HashedString::FromText("Collision");
    // The definition may be the root element or a child of it.
    if (root.GetName() != collisionName)
    {
        definition = &root.FindChild(0, collisionName);
    }

    // A wall and a floor to run into, and a second copy of the definition
    // to touch.
    VCollisionBox wall;
    wall.HalfExtents = VVec3(1, 4, 1);
    // With half extents of 1 the wall spans x from 3 to 5 around its owner. A trace of (7, -3, 0)
    // starting at the owner's position reaches x = 3 at y of about -1.3, inside the wall's -4 to
    // 4, so it has something to hit.
    wall.SetOffset(VVec3(4, 0, 0));
    wall.BlocksCallbacks.Add(&Solid);
    wall.ReportsContactCallbacks.Add(&Solid);
    FuzzSpatial wallOwner;
    wall.SetOwner(&wallOwner);
    world->SetStatic(&wall, true);
    {
        // The inner block ends the lives of both entities before the world's list is counted.
        VEntity other;
        FuzzSpatial* otherSpatial = other.GetOrAddComponent<FuzzSpatial>();
        // Set one unit along x, in the direction of the trace, so the second copy lies between the
        // start and the wall.
        otherSpatial->position = VVec3(1, 0, 0);
        VArray<VString> strings;
        other.GetOrAddComponent<VCollisionComponent>()->Load(*definition, strings, false);
        other.GetComponent<VCollisionComponent>()->SetEnabled(true);

        VEntity entity;
        FuzzSpatial* spatial = entity.GetOrAddComponent<FuzzSpatial>();
        VCollisionComponent* collision = entity.GetOrAddComponent<VCollisionComponent>();
        collision->Load(*definition, strings, false);
        // A second load replaces every named primitive.
        collision->Load(*definition, strings, false);
        Exercise(collision, spatial, world);
        // Primitives are destroyed explicitly here, while the other entity leaves its own to its
        // destructor, so both ways of teardown feed the count below.
        collision->DestroyPrimitives();
    }
    // The wall is the one interface that may be left at this point; two would mean that a body of
    // either entity is still listed.
    if (world->Interfaces.count != 1)
    {
        __builtin_trap(); // a primitive outlived its component
    }
    return 0;
}
