// A scripted scene from one definition document (a floor, a wall, a raised
// ledge, a one-way platform, a runner and a bouncing ball) run for 600 fixed
// steps: it ends in exactly the same positions every run.
#include "PhysicsTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "foundation/XmlNode.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace physicstest;

namespace
{
// Loads a small level from text, plays a fixed input script over it for 600 steps and compares the
// end positions of repeated runs bit for bit. BuildScene turns each element into a component and
// then spawns the bodies; Run starts from an empty collision world and a rewound clock, so that no
// run inherits state from another. The first run also records the runner's path, which is checked
// against the geometry to show that the script really used it. Positions are box centres, extents
// are half sizes, and y points down.
const char* const kScene = R"(<Scene>
  <Entity Name="floor">
    <Spatial><Position><Vector X="0" Y="40"/></Position></Spatial>
    <Collision Blocker="true"><Primitive Name="Body" Type="Box" Default="true">
      <Extents><Vector X="200" Y="5" Z="1"/></Extents></Primitive></Collision>
  </Entity>
  <Entity Name="wall">
    <Spatial><Position><Vector X="80" Y="0"/></Position></Spatial>
    <Collision Blocker="true"><Primitive Name="Body" Type="Box" Default="true">
      <Extents><Vector X="5" Y="60" Z="1"/></Extents></Primitive></Collision>
  </Entity>
  <Entity Name="ledge">
    <Spatial><Position><Vector X="-40" Y="30"/></Position></Spatial>
    <Collision Blocker="true"><Primitive Name="Body" Type="Box" Default="true">
      <Extents><Vector X="15" Y="5" Z="1"/></Extents></Primitive></Collision>
  </Entity>
  <Entity Name="oneway">
    <Spatial><Position><Vector X="30" Y="14"/></Position></Spatial>
    <Collision Blocker="true" ShallowLedge="true"><Primitive Name="Body" Type="Box" Default="true">
      <Extents><Vector X="20" Y="1" Z="1"/></Extents></Primitive></Collision>
  </Entity>
  <Entity Name="runner">
    <Spatial><Position><Vector X="-80" Y="33"/></Position></Spatial>
    <Collision><Primitive Name="Body" Type="Box" Default="true">
      <Extents><Vector X="2" Y="2" Z="1"/></Extents></Primitive></Collision>
    <Physics>
      <Constants FootSpeed="50" JumpTime="0.4" ShortJumpScalar="0.5" GroundFriction="6" AirFriction="3"
                 MovingJumpDelta="6" FastFallGravMult="1.5" EffectsThreshold="0.8">
        <Jump Height="24"/><Jump Height="12"/>
      </Constants>
      <Inertia NumTaps="4" MinFriction="1" MaxFriction="12"/>
      <EZNode bCanWallJump="true" bStickyWalking="true" MaxJumps="2" JumpsRemaining="2"/>
    </Physics>
  </Entity>
  <Entity Name="ball">
    <Spatial><Position><Vector X="10" Y="-10"/></Position><Velocity><Vector X="35" Y="0"/></Velocity></Spatial>
    <Collision><Primitive Name="Body" Type="Box" Default="true" Response="bounce">
      <Extents><Vector X="1" Y="1" Z="1"/></Extents></Primitive></Collision>
    <Physics>
      <Constants JumpTime="0.5"><Jump Height="30"/></Constants>
      <Bounce Remaining="-1" Dampening="0.8" Threshold="8"/>
    </Physics>
  </Entity>
</Scene>)";

// The vector owns the entities; the two pointers borrow from it and are valid as long as the scene
// lives. The order is that of the document, which makes the ball number 5.
struct Scene
{
    std::vector<std::unique_ptr<VEntity>> entities;
    VEntity* runner = nullptr;
    VEntity* ball = nullptr;
};

// Builds every entity through the component registry, as spawning does.
Scene BuildScene()
{
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, kScene, static_cast<int32_t>(std::strlen(kScene)), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    // The parsed root may be the scene itself or a node around it. The reference points into root,
    // which therefore has to live until the loops are done.
    const EZNode& scene = root.GetName() == Id("Scene") ? root : root.FindChild(0, Id("Scene"));
    Scene out;
    VArray<VString> strings;
    for (const EZNode& def : scene.GetChildren())
    {
        auto entity = std::make_unique<VEntity>();
        for (const EZNode& element : def.GetChildren())
        {
            VComponent* c = AddComponentByName(entity.get(), element.GetName());
            // A failed expectation does not end the function, so the null check below is still
            // needed before loading.
            EXPECT_NE(c, nullptr) << element.GetName().GetText();
            if (c != nullptr)
            {
                // The cast is unchecked: it relies on the elements used in the scene naming
                // components of this base.
                static_cast<VDefinedComponent*>(c)->Load(element, strings, false);
            }
        }
        if (def.GetValue(Id("Name")) == "runner")
        {
            out.runner = entity.get();
        }
        if (def.GetValue(Id("Name")) == "ball")
        {
            out.ball = entity.get();
        }
        // Moving the pointer does not move the entity on the heap, so runner and ball stay valid.
        out.entities.push_back(std::move(entity));
    }
    // A second pass, because PostSpawn looks for ground and the solids have to exist by then,
    // wherever they stand in the document.
    for (auto& entity : out.entities)
    {
        if (VPhysicsComponent* p = entity->GetComponent<VPhysicsComponent>())
        {
            p->PostSpawn(Handle(), false);
        }
    }
    return out;
}

class PhysicsSceneTest : public PhysicsFixture
{
protected:
    // The runner as the side-view player drives it, the ball as an object.
    std::vector<VVec3> Run(std::vector<VVec3>* runnerTrack = nullptr)
    {
        // Has to come before the scene is built, or the new colliders would go into the old world.
        VCollisionWorld::DestroyInstance();
        // Takes the clock back by the time it has reached, so each run sees the same times.
        clock->Advance(-clock->GetTiming().fixedTime);
        Scene scene = BuildScene();
        VPhysicsComponent* runner = scene.runner->GetComponent<VPhysicsComponent>();
        VPhysicsComponent* ball = scene.ball->GetComponent<VPhysicsComponent>();
        for (int i = 0; i < 600; ++i)
        {
            clock->Advance(kStep);
            // Right into the wall, jumps on the way, back left dropping
            // through the platform, then right again.
            float x = i < 260 ? 1.0f : (i < 420 ? -1.0f : 1.0f);
            // A press at steps 20, 90, 160 and so on, each lasting a single step.
            const bool jump = i % 70 == 20;
            // The button is held for 12 steps in one period of 70 and for 3 in the next, so full
            // and short jumps take turns.
            const bool held = i % 70 >= 20 && i % 70 < 20 + (i % 140 < 70 ? 12 : 3);
            const bool drop = i >= 350 && i < 356;
            // The grip may change x, so the move vector is built after it.
            runner->ApplyWallGrip(x, kStep);
            runner->SetJumpHeld(held);
            const VVec3 move(x, 0, 0);
            runner->ApplyLateralControl(move, jump, false, drop, kStep, false);
            // Called on each step, pressed or not, because a buffered jump takes off without a new
            // press.
            runner->TryJump(move, jump, false);
            runner->UpdateWallJumpForce(kStep);
            runner->Integrate(kStep);
            runner->ClampTerminalVelocity();
            // The timers run last, so one started in this step is available to its own step in
            // full.
            runner->TickTimers(kStep);

            ball->SetJumpHeld(false);
            ball->PrepareCollisionResponse();
            ball->TryJump(VVec3(), false, false);
            ball->Integrate(kStep);
            ball->ClampTerminalVelocity();
            ball->TickTimers(kStep);
            if (runnerTrack != nullptr)
            {
                // One entry per step, so an index into the track is a step number.
                runnerTrack->push_back(scene.runner->GetComponent<VSpatialComponent>()->Current.position);
            }
        }
        std::vector<VVec3> positions;
        for (auto& entity : scene.entities)
        {
            positions.push_back(entity->GetComponent<VSpatialComponent>()->Current.position);
        }
        return positions;
    }
};

TEST_F(PhysicsSceneTest, SixHundredStepsEndInTheSamePlacesEveryRun)
{
    RegisterPhysicsComponents();
    std::vector<VVec3> track;
    const std::vector<VVec3> first = Run(&track);
    for (int run = 0; run < 2; ++run)
    {
        const std::vector<VVec3> again = Run();
        ASSERT_EQ(again.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
        {
            // Compares the bytes, with no tolerance: even a difference in the last bit of a
            // coordinate fails.
            EXPECT_EQ(std::memcmp(&again[i], &first[i], sizeof(VVec3)), 0) << "entity " << i;
        }
    }
    // The run did what it was scripted to: it reached the wall without
    // passing it, stood on the ledge or platform at some point, and never
    // fell through the floor.
    auto stoodOn = [&](float minX, float maxX, float y, int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            if (track[i].x > minX && track[i].x < maxX && std::fabs(track[i].y - y) < 0.02f)
            {
                return true;
            }
        }
        return false;
    };
    // The ledge's top is at 30 - 5 = 25 and the runner's half height is 2, so it stands at 23. The
    // x range is -40 plus and minus 15.
    EXPECT_TRUE(stoodOn(-55, -25, 23, 0, 600)) << "the ledge";
    // The platform's top is at 14 - 1 = 13, so standing on it is y 11. The window ends at step
    // 350, where the drop request begins.
    EXPECT_TRUE(stoodOn(10, 50, 11, 300, 350)) << "the one-way platform, landed on from above";
    EXPECT_FALSE(stoodOn(10, 50, 11, 360, 420)) << "and dropped through";
    float right = -1000;
    float top = 1000;
    ASSERT_EQ(track.size(), 600u);
    for (const VVec3& p : track)
    {
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        // Standing on the floor is 40 - 5 - 2 = 33; the 0.1 allows for the contact.
        ASSERT_LT(p.y, 33.1f);
    }
    // The wall's near face is at 80 - 5 = 75, so a runner of half width 2 cannot get its centre
    // past 73.
    EXPECT_GT(right, 70.0f);
    EXPECT_LT(right, 73.0f);
    // Standing on the platform is y 11, so a value under 10 needs a jump.
    EXPECT_LT(top, 10.0f) << "it jumped";
    const VVec3 ball = first[5];
    // The floor's top is at 35 and the ball's half height is 1, so 34 is where it would touch.
    EXPECT_LT(ball.y, 34.0f);
    EXPECT_GT(ball.x, -200.0f);
    EXPECT_LT(ball.x, 73.0f);
}
} // namespace
