// Fuzz target: a spatial component's element (as XML), read once as a
// definition and once as a saved record, then moved through a small world,
// interpolated, drawn and saved. Whatever the text, what was loaded is
// finite.
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/CollisionQueries.h"
#include "physics/SpatialMotion.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"

#include "ExactCopy.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
bool Finite(const VVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A box body whose response is "bounce", unlike a plain body that names no response.
EZNode BodyDefinition()
{
    EZNode vec;
    vec.SetName(HashedString::FromText("Vector"));
    vec.SetText(HashedString::FromText("X"), "1");
    vec.SetText(HashedString::FromText("Y"), "1");
    EZNode extents;
    extents.SetName(HashedString::FromText("Extents"));
    extents.AddChild(vec);
    EZNode prim;
    prim.SetName(HashedString::FromText("Primitive"));
    prim.SetText(HashedString::FromText("Name"), "Body");
    prim.SetText(HashedString::FromText("Type"), "Box");
    prim.SetText(HashedString::FromText("Default"), "true");
    prim.SetText(HashedString::FromText("Response"), "bounce");
    prim.AddChild(extents);
    EZNode node;
    node.SetName(HashedString::FromText("Collision"));
    node.AddChild(prim);
    return node;
}

// Ignores its arguments and says yes, so it can serve as both the blocking and the contact
// callback of the wall.
bool Solid(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)
{
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    // The pointer is used for this check alone; the calls below are not handed the world. Unlike
    // the entities, it is not destroyed at the end of an input.
    if (world == nullptr)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);

    // Declared outside the block, so it outlives the anchor that owns it. Centred on the anchor at
    // x = 20, half extents of 2 and 50 span x 18 to 22 and y -50 to 50.
    VCollisionBox wall;
    wall.HalfExtents = VVec3(2, 50, 1);
    wall.BlocksCallbacks.Add(&Solid);
    wall.ReportsContactCallbacks.Add(&Solid);
    {
        VEntity anchor;
        VSpatialComponent* anchorSpatial = anchor.GetOrAddComponent<VSpatialComponent>();
        anchorSpatial->Current.position = VVec3(20, 0, 0);
        wall.SetOwner(anchorSpatial);

        VEntity entity;
        VSpatialComponent* spatial = entity.GetOrAddComponent<VSpatialComponent>();
        VArray<VString> strings;
        // The same element is read twice into one component, so the record lands on values the
        // definition has already set.
        spatial->Load(root, strings, false);
        spatial->Load(root, strings, true);
        const SpatialTransform* all[] = {&spatial->Current, &spatial->Previous, &spatial->Interpolated,
                                         &spatial->InterpPrevious};
        // Runs before any motion, so a trap here points at the reading and not at the integration.
        // Four vectors in each of four transforms are checked, as they stand after the second
        // load.
        for (const SpatialTransform* t : all)
        {
            if (!Finite(t->position) || !Finite(t->velocity) || !Finite(t->scale) || !Finite(t->acceleration))
            {
                __builtin_trap(); // a damaged value got in
            }
        }
        entity.GetOrAddComponent<VCollisionComponent>()->Load(BodyDefinition(), strings, false);
        // Four steps cover 4/60 of a second. From the origin, a steady speed of about 270 units a
        // second brings the centre to the wall's near face at x = 18; slower bodies meet it only
        // if loaded closer.
        for (int i = 0; i < 4; ++i)
        {
            IntegrateSpatial(spatial, 1.0f / 60.0f);
            spatial->Interpolate(0.5f);
        }
        spatial->SnapToPixels();
        VMatrix m;
        // Both builders get the same matrix and neither result is read; from the loop on, the
        // calls are run without checking what they give.
        spatial->BuildWorldMatrix(m, 0.25f, -0.75f);
        spatial->BuildTranslationScale(m);
        EZNode saved;
        spatial->Save(saved, strings);
        // The anchor dies at the end of this block while the wall lives on, so the owner pointer
        // has to be cleared first or it would dangle.
        wall.SetOwner(nullptr);
    }
    return 0;
}
