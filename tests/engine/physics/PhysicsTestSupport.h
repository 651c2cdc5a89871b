// Shared set-up of the physics component tests: a fresh collision world with
// the side view's up (0, -1, 0, so y grows downwards), the real physics
// hooks, a game whose clock the tests move, entities with spatial, collision
// and physics components, and the owners' order of one fixed step.
#pragma once

#include "SpatialTestSupport.h"
#include "entities/EntityHookLists.h"
#include "physics/PhysicsEntityHooks.h"
#include "physics/VCollisionInstance.h"
#include "physics/VPhysicsComponent.h"

#include <cmath>
#include <string>

namespace physicstest
{
using spatialtest::Id;
using collisiontest::ExpectNear;

constexpr float kStep = 1.0f / 60.0f;

// A game whose fixed-step clock the test moves.
class ClockGame : public VBaseGame
{
public:
    void Advance(float dt)
    {
        mTiming.fixedTime += dt;
        mTiming.stepDelta = dt;
    }
};

// One straight edge, seen by a mover's centre, whose surface normal is
// (-cos, -sin, 0) for the angle whose sine is alongUp: a slope or wall
// facing -x that leans towards up by alongUp.
class EdgeObject : public VCollisionInstance
{
public:
    EdgeObject(VVec3 centre, float alongUp)
    {
        const float c = std::sqrt(1.0f - alongUp * alongUp);
        const VVec3 e(alongUp, -c, 0.0f);
        p0 = VVec3(centre.x - 50 * e.x, centre.y - 50 * e.y, 0);
        p1 = VVec3(centre.x + 50 * e.x, centre.y + 50 * e.y, 0);
        SetOwner(&owner);
    }
    ~EdgeObject() override { SetOwner(nullptr); }

    bool GenerateShapes(const VArray<VCollisionResult>&, VArray<VCollisionShape>& shapes, VCollisionInterface*,
                        VCollisionInterface*, const VBounds&) override
    {
        shapes.Add(VCollisionShape::Edge(p0, p1));
        return true;
    }
    bool Overlap(VCollisionInterface*, const VVec3&, VCollisionInterface*, VArray<VCollisionResult>&) override
    {
        return false;
    }
    void LocalBounds(VBounds& out) override
    {
        out.min = VVec3(-10000, -10000, -10000);
        out.max = VVec3(10000, 10000, 10000);
    }
    bool ReportsContact(VCollisionInterface*, const VCollisionResult*) override { return true; }
    bool Blocks(VCollisionInterface*, const VCollisionResult*) override { return true; }
    bool BlocksContact(VCollisionInterface*, const VCollisionResult*) override { return true; }

    collisiontest::TestOwner owner;
    VVec3 p0;
    VVec3 p1;
};

struct Body
{
    spatialtest::Actor actor;
    VPhysicsComponent* physics = nullptr;

    VEntity* Entity() { return actor.entity.get(); }
    VSpatialComponent* Spatial() { return actor.spatial; }
    VVec3& Position() { return actor.Position(); }
    VVec3& Velocity() { return actor.Velocity(); }
};

// "Constants" with the heights (a Jump child each) and the plain values.
inline EZNode ConstantsElement(std::initializer_list<float> heights,
                               std::initializer_list<std::pair<const char*, const char*>> values)
{
    EZNode c;
    c.SetName(Id("Constants"));
    for (float h : heights)
    {
        EZNode jump;
        jump.SetName(Id("Jump"));
        jump.SetText(Id("Height"), std::to_string(h).c_str());
        c.AddChild(jump);
    }
    for (const auto& [key, value] : values)
    {
        c.SetText(Id(key), value);
    }
    return c;
}

inline EZNode PhysicsElement(std::initializer_list<EZNode> children)
{
    EZNode node;
    node.SetName(Id("Physics"));
    for (const EZNode& child : children)
    {
        node.AddChild(child);
    }
    return node;
}

// The standard runner: heights 40 and 20, jump time 0.5, short scalar 0.5,
// foot speed 60.
inline EZNode RunnerPhysics()
{
    return PhysicsElement({ConstantsElement({40.0f, 20.0f}, {{"JumpTime", "0.5"},
                                                             {"ShortJumpScalar", "0.5"},
                                                             {"FootSpeed", "60"}})});
}

// What the scripts of the tests ran: "physnote X" records X with its handles.
struct Note
{
    std::string text;
    Handle context;
    Handle other;
};
inline std::vector<Note>& Notes()
{
    static std::vector<Note> notes;
    return notes;
}
inline bool NoteCommand(const HashedString* word, const VArray<VString>& tokens, Handle context, Handle other)
{
    if (word == nullptr || *word != Id("physnote"))
    {
        return false;
    }
    Notes().push_back({tokens.count > 1 ? tokens[1].GetText() : "", context, other});
    return true;
}
inline void RegisterNoteCommand()
{
    static bool done = false;
    if (!done)
    {
        CommandHandlerList::Register(&NoteCommand);
        done = true;
    }
}

class PhysicsFixture : public spatialtest::SpatialFixture
{
protected:
    void SetUp() override
    {
        SpatialFixture::SetUp();
        GetSpatialEntityHooks() = SpatialEntityHooks();
        GetPhysicsEntityHooks() = PhysicsEntityHooks();
        InstallPhysicsHooks();
        RegisterNoteCommand();
        Notes().clear();
        // An application a log line of an earlier test may have made.
        VCoreApp::DestroyInstance();
        clock = new ClockGame();
        VCoreApp::SetStored(clock);
        clock->ApplyFrameRates(0.0f, 60.0f, 0.0f, 0.0f);
        game = clock;
    }
    void TearDown() override
    {
        GetPhysicsEntityHooks() = PhysicsEntityHooks();
        SpatialFixture::TearDown();
    }

    // A 2x2 body at the position with a physics component loaded from the
    // element (none: a never-loaded component).
    Body MakeBody(VVec3 at, const EZNode* physics = nullptr, const char* response = nullptr)
    {
        const EZNode box = spatialtest::BoxDefinition(VVec3(1, 1, 1), false, response);
        Body b{spatialtest::MakeActor(at, &box)};
        b.physics = b.actor.entity->GetOrAddComponent<VPhysicsComponent>();
        if (physics != nullptr)
        {
            VArray<VString> strings;
            b.physics->Load(*physics, strings, false);
        }
        return b;
    }
    // A solid box of the half sizes centred at the position.
    spatialtest::Actor Solid(VVec3 at, VVec3 half)
    {
        const EZNode box = spatialtest::BoxDefinition(half, true);
        return spatialtest::MakeActor(at, &box);
    }

    // One fixed step in the order of a game entity with AI: the tick
    // (release, steering, jump) and the post-tick (wall push, motion,
    // terminal speed, timers).
    void Step(Body& b, VVec3 move = VVec3(), bool jump = false, bool held = false)
    {
        clock->Advance(kStep);
        VPhysicsComponent* p = b.physics;
        p->SetJumpHeld(held);
        p->ApplyLateralControl(move, jump, false, false, kStep, false);
        p->TryJump(move, jump, false);
        p->UpdateWallJumpForce(kStep);
        p->Integrate(kStep);
        p->ClampTerminalVelocity();
        p->TickTimers(kStep);
    }
    // The same for an object without AI (bounce control instead of steering).
    void StepObject(Body& b)
    {
        clock->Advance(kStep);
        VPhysicsComponent* p = b.physics;
        p->SetJumpHeld(false);
        p->PrepareCollisionResponse();
        p->TryJump(VVec3(), false, false);
        p->UpdateWallJumpForce(kStep);
        p->Integrate(kStep);
        p->ClampTerminalVelocity();
        p->TickTimers(kStep);
    }

    ClockGame* clock = nullptr;
};

// A contact record with the surface normal (also as response normal).
inline VCollisionResult Contact(VVec3 normal, VVec3 position = VVec3())
{
    VCollisionResult c;
    c.Normal = normal;
    c.ShapeNormal = normal;
    c.Position = position;
    c.Time = 0.5f;
    return c;
}

// The unit normal (-cos, -sin, 0) leaning towards up (0, -1, 0) by s.
inline VVec3 Leaning(float s)
{
    return VVec3(-std::sqrt(1.0f - s * s), -s, 0.0f);
}
} // namespace physicstest
