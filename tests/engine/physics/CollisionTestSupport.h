// Shared set-up of the collision tests: owners that stand in for the spatial
// component, solid and soft boxes, and a fixture that gives every test a
// fresh collision world and the default up direction.
#pragma once

#include "entities/VComponent.h"
#include "entities/VEntity.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionPoint.h"
#include "physics/VCollisionSphere.h"
#include "physics/VCollisionWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace collisiontest
{
// An owner of its own, or (as TestSpatial) the spatial component of an entity.
class TestOwner : public VCollisionOwner
{
public:
    explicit TestOwner(VVec3 p = VVec3()) : position(p) {}
    VVec3 GetPosition() override { return position; }
    VQuat GetRotation() override { return VQuat(); }
    VVec3 GetScale() override { return scale; }
    VComponent* GetSpatialComponent() override { return spatial; }
    void OnContact(VCollisionResult&) override { ++contacts; }
    void AdjustRedirectWeights(float&, float&, bool) override {}

    VVec3 position;
    VVec3 scale{1.0f, 1.0f, 1.0f};
    VComponent* spatial = nullptr;
    int contacts = 0;
};

class TestSpatial : public VComponent
{
    VOST_RTTI(TestSpatial, VComponent)

public:
    TestOwner owner;
    TestSpatial() { owner.spatial = this; }
};

inline VCollisionOwner* OwnerOfEntity(VEntity* entity)
{
    TestSpatial* spatial = entity->GetComponent<TestSpatial>();
    return spatial != nullptr ? &spatial->owner : nullptr;
}

inline bool AlwaysTrue(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)
{
    return true;
}

// A box that always reports and, when solid, blocks.
inline std::unique_ptr<VCollisionBox> MakeBox(TestOwner* owner, VVec3 half, bool solid)
{
    auto box = std::make_unique<VCollisionBox>();
    box->HalfExtents = half;
    box->SetOwner(owner);
    box->ReportsContactCallbacks.Add(&AlwaysTrue);
    if (solid)
    {
        box->BlocksCallbacks.Add(&AlwaysTrue);
    }
    return box;
}

class CollisionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VCollisionWorld::DestroyInstance();
        world = VCollisionWorld::GetInstance();
        gWorldUp = VVec3(0.0f, 0.0f, 1.0f);
        GetCollisionEntityHooks() = CollisionEntityHooks();
        GetCollisionEntityHooks().GetCollisionOwner = &OwnerOfEntity;
    }
    void TearDown() override
    {
        GetCollisionEntityHooks() = CollisionEntityHooks();
        gWorldUp = VVec3(0.0f, 0.0f, 1.0f);
    }

    // A trace with flags and an all-bits mask.
    bool Trace(VVec3 from, VVec3 to, VCollisionInterface* mover, VArray<VCollisionResult>& out,
               uint32_t flags = 0)
    {
        const uint32_t mask = 0xFFFFFFFFu;
        return TraceWorld(from, to, mover, world, out, &flags, &mask);
    }

    VCollisionWorld* world = nullptr;
};

inline void ExpectNear(const VVec3& got, const VVec3& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}
} // namespace collisiontest
