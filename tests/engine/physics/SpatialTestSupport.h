// Shared set-up of the spatial tests: stand-ins for the physics and basing
// components reached through the spatial step's hooks, entities with real
// spatial and collision components, and a fixture with a fresh collision
// world whose up is the side view's (0, -1, 0).
#pragma once

#include "CollisionTestSupport.h"
#include "entities/VSerialComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "physics/SpatialEntityHooks.h"
#include "physics/SpatialMotion.h"
#include "physics/VCollisionComponent.h"
#include "physics/VPusherComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VBaseGame.h"

#include <memory>
#include <string>
#include <vector>

namespace spatialtest
{
inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// What the physics component would be asked.
class PhysicsStandIn : public VSerialComponent
{
    VOST_RTTI(PhysicsStandIn, VSerialComponent)

public:
    HashedString GetDataName() const override { return Id("Physics"); }
    void Save(EZNode&, VArray<VString>&) override {}

    // One list for several hooks, so tests can check the order between them and not just that they
    // were called.
    std::vector<std::string> calls;
    // Copies of the contacts, so they can be read after the step that produced them.
    std::vector<VCollisionResult> landed;
    std::vector<VCollisionResult> walls;
    bool suppress = false;
    bool walking = false;
    bool allowContact = true;
    // Bounces still to be dampened; the step counts down through a pointer to this field. Negative
    // means no limit.
    int32_t remaining = 0;
    // Factor on the speed after a bounce; 1 keeps it whole.
    float dampening = 1.0f;
};

// What the basing component would hold.
class BasingStandIn : public VSerialComponent
{
    VOST_RTTI(BasingStandIn, VSerialComponent)

public:
    HashedString GetDataName() const override { return Id("Basing"); }
    void Save(EZNode&, VArray<VString>&) override {}

    // A bit mask of the kBasingRole values; 0 takes no part in basing.
    uint32_t roles = 0;
    bool hardAttach = false;
    // Null until the BaseOn hook sets it.
    Handle base;
    // Filled by the BaseOn hook, or directly by a test that wants a rider without a landing.
    std::vector<Handle> carried;
    int carryCallbacks = 0;
};

inline PhysicsStandIn* PhysicsOf(VEntity* e)
{
    return e != nullptr ? e->GetComponent<PhysicsStandIn>() : nullptr;
}

inline BasingStandIn* BasingOf(VEntity* e)
{
    return e != nullptr ? e->GetComponent<BasingStandIn>() : nullptr;
}

inline void InstallStandInHooks()
{
    SpatialEntityHooks& h = GetSpatialEntityHooks();
    // Starts from an empty table, so no hook of an earlier test survives.
    h = SpatialEntityHooks();
    h.HasPhysics = [](VEntity* e) { return PhysicsOf(e) != nullptr; };
    h.BeginTick = [](VEntity* e) { PhysicsOf(e)->calls.push_back("begin"); };
    h.UpdateGrounding = [](VEntity* e) { PhysicsOf(e)->calls.push_back("grounding"); };
    h.Land = [](VEntity* e, const VCollisionResult& c)
    {
        PhysicsOf(e)->calls.push_back("land");
        PhysicsOf(e)->landed.push_back(c);
    };
    h.HitWall = [](VEntity* e, const VCollisionResult& c)
    {
        PhysicsOf(e)->calls.push_back("wall");
        PhysicsOf(e)->walls.push_back(c);
    };
    h.AllowContact = [](VEntity*, VEntity* other) { return PhysicsOf(other)->allowContact; };
    h.SuppressesPhysics = [](VEntity* e) { return PhysicsOf(e)->suppress; };
    h.WalksOnGround = [](VEntity* e) { return PhysicsOf(e)->walking; };
    // A pointer rather than a value, so the step can lower the count in place; null stands for an
    // entity without a count.
    h.BounceRemaining = [](VEntity* e) { return PhysicsOf(e) != nullptr ? &PhysicsOf(e)->remaining : nullptr; };
    h.BounceDampening = [](VEntity* e) { return PhysicsOf(e)->dampening; };
    h.BasingRoles = [](VEntity* e) { return BasingOf(e) != nullptr ? BasingOf(e)->roles : 0u; };
    h.BaseOn = [](VEntity* child, VEntity* base)
    {
        BasingOf(child)->base = base->GetHandle();
        BasingOf(base)->carried.push_back(child->GetHandle());
    };
    h.IsHardAttached = [](VEntity* e) { return BasingOf(e) != nullptr && BasingOf(e)->hardAttach; };
    // Copies the handles out, so the caller walks its own array while the carried entities move.
    // Null and stale handles are passed on as they are, for the caller to sort out.
    h.CollectCarried = [](VEntity* e, VArray<Handle>& out)
    {
        if (BasingStandIn* b = BasingOf(e))
        {
            for (Handle h2 : b->carried)
            {
                out.Add(h2);
            }
        }
    };
    h.InvokeCarryCallbacks = [](VEntity* e) { ++BasingOf(e)->carryCallbacks; };
}

// A "Collision" definition with one default box.
inline EZNode BoxDefinition(VVec3 half, bool blocker, const char* response = nullptr)
{
    // Builds the nesting the loader reads: a node of the given name holding a "Vector" node with
    // the three coordinates as text.
    auto vectorChild = [](const char* name, const VVec3& v)
    {
        EZNode holder;
        holder.SetName(Id(name));
        EZNode vec;
        vec.SetName(Id("Vector"));
        // std::to_string writes six decimals, so a half extent of 1 becomes "1.000000"; finer
        // values would be rounded.
        vec.SetText(Id("X"), std::to_string(v.x).c_str());
        vec.SetText(Id("Y"), std::to_string(v.y).c_str());
        vec.SetText(Id("Z"), std::to_string(v.z).c_str());
        holder.AddChild(vec);
        return holder;
    };
    EZNode node;
    node.SetName(Id("Collision"));
    node.SetText(Id("Blocker"), blocker ? "true" : "false");
    EZNode prim;
    prim.SetName(Id("Primitive"));
    prim.SetText(Id("Name"), "Body");
    prim.SetText(Id("Type"), "Box");
    prim.SetText(Id("Default"), "true");
    // Without a response the attribute is left out altogether, which leaves the choice to the
    // collision component's own default.
    if (response != nullptr)
    {
        prim.SetText(Id("Response"), response);
    }
    prim.AddChild(vectorChild("Extents", half));
    node.AddChild(prim);
    return node;
}

// Owns the entity; the two component pointers lead into it and are valid only as long as it lives.
// The struct can be moved but not copied, and a move keeps the pointers good because the entity
// stays at its address.
struct Actor
{
    std::unique_ptr<VEntity> entity = std::make_unique<VEntity>();
    VSpatialComponent* spatial = nullptr;
    // Stays null when the actor was made without a definition.
    VCollisionComponent* collision = nullptr;

    // A reference to the live state: writing through it teleports the entity without a sweep and
    // leaves the history as it was.
    VVec3& Position() { return spatial->Current.position; }
    VVec3& Velocity() { return spatial->Current.velocity; }
};

// An entity with a spatial component at the position and, given a
// definition, a collision component loaded after it.
inline Actor MakeActor(VVec3 at, const EZNode* collision = nullptr)
{
    Actor a;
    a.spatial = a.entity->GetOrAddComponent<VSpatialComponent>();
    a.spatial->Current.position = at;
    // Comes after the position is set; otherwise the first step would see a jump from the origin.
    a.spatial->ResetHistory();
    if (collision != nullptr)
    {
        a.collision = a.entity->GetOrAddComponent<VCollisionComponent>();
        VArray<VString> strings;
        a.collision->Load(*collision, strings, false);
    }
    return a;
}

class SpatialFixture : public collisiontest::CollisionFixture
{
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        // Set after the base set-up; landing and basing take their sense of top and side from this
        // global.
        gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
        InstallStandInHooks();
    }
    void TearDown() override
    {
        GetSpatialEntityHooks() = SpatialEntityHooks();
        // Also the application a log line may have made.
        VCoreApp::DestroyInstance();
        // The stored application has just been destroyed, so the pointer must not outlive it.
        game = nullptr;
        VTickMgr::DestroyInstance();
        CollisionFixture::TearDown();
    }

    // A stored game running fixed steps of 1/60 s.
    void UseGame()
    {
        // Handed over to VCoreApp by SetStored and destroyed through it in TearDown; a test must
        // not delete it.
        game = new VBaseGame();
        VCoreApp::SetStored(game);
        game->ApplyFrameRates(0.0f, 60.0f, 0.0f, 0.0f);
    }

    // Null unless the test called UseGame.
    VBaseGame* game = nullptr;
};

// Compares part by part, so a failure names the axis that is off.
inline void ExpectVec(const VVec3& got, const VVec3& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

inline void ExpectVec(const VVec3& got, const VVec3& want, const std::string& note)
{
    // Adds the note to the failures reported within this scope.
    SCOPED_TRACE(note);
    // Two arguments pick the overload with the default tolerance, not this one.
    ExpectVec(got, want);
}
} // namespace spatialtest
