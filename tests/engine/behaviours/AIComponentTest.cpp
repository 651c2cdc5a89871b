// The AI component: the weighted choice, the step loop with its waits, the
// one-shot behaviour set, suppression until seen, the move attempt and its
// distance, turning, killing, facing the player and the wall callback.
#include "HealthTestSupport.h"

#include "entities/VRNGComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>

using namespace healthtest;

namespace
{
// The tests build their definitions as nodes in memory and drive the component by hand. What the
// behaviours do is seen through the text that their "note" actions leave in Notes().
class AIComponentTest : public HealthFixture
{
protected:
    // The entity owns the component, so ai is valid only while the entity and its components live.
    // Returning a Bot by value is fine, since the entity stays at the same heap address.
    struct Bot
    {
        std::unique_ptr<VEntity> entity = std::make_unique<VEntity>();
        VAIComponent* ai = nullptr;
        Handle handle() const { return entity->GetHandle(); }
    };

    // Follows the spawn order: the definition is loaded first, then PostSpawn runs. The values
    // become attributes of the AI node and the children its sets and events.
    static Bot MakeBot(NodeValues values, std::initializer_list<EZNode> children)
    {
        Bot b;
        b.ai = b.entity->GetOrAddComponent<VAIComponent>();
        VArray<VString> strings;
        b.ai->Load(MakeNode("AI", values, children), strings, false);
        b.ai->PostSpawn(Handle(), false);
        return b;
    }

    // The steps run in the order given. The weight is relative to the other behaviours of the same
    // set, not a probability.
    static EZNode Behavior(const char* name, const char* weight, std::initializer_list<EZNode> steps)
    {
        EZNode node = MakeNode("Behavior", {{"Name", name}, {"Weight", weight}}, steps);
        return node;
    }

    static EZNode Set(std::initializer_list<EZNode> behaviors)
    {
        return MakeNode("BehaviorSet", {}, behaviors);
    }

    static EZNode Wait(const char* time)
    {
        return MakeNode("Wait", {{"Time", time}});
    }
};

// Weights 1 and 3 add up to 4, so the running fractions are 1/4 = 0.25 and 4/4 = 1. Both are exact
// in a float, so they can be compared for equality.
TEST_F(AIComponentTest, WeightsGiveCumulativeFractionsAndTheDrawPicksTheFirstAtOrAbove)
{
    Bot b = MakeBot({}, {Set({Behavior("A", "1", {Action("note a")}), Behavior("B", "3", {Action("note b")})})});
    b.ai->ChooseNextBehavior(); // no random component: draw 0
    ASSERT_EQ(b.ai->ActiveSet.Behaviors.count, 2u);
    EXPECT_EQ(b.ai->ActiveSet.Behaviors[0].Fraction, 0.25f);
    EXPECT_EQ(b.ai->ActiveSet.Behaviors[1].Fraction, 1.0f);
    EXPECT_EQ(b.ai->ActiveSet.MyBehaviorIndex, 0);
    struct Case
    {
        float draw;
        int32_t picked;
    };
    // A draw equal to a fraction still belongs to that behaviour: 0.25 picks A, the slightly
    // larger 0.2500001 picks B, and the highest draw, 1, still finds the last one.
    for (const Case c : {Case{0.25f, 0}, Case{0.2500001f, 1}, Case{1.0f, 1}})
    {
        b.ai->PickBehavior(c.draw);
        EXPECT_EQ(b.ai->ActiveSet.MyBehaviorIndex, c.picked) << c.draw;
        // Every pick starts the behaviour afresh, with no wait left over and at its first step.
        EXPECT_EQ(b.ai->ActiveSet.WaitTime, 0.0f);
        EXPECT_EQ(b.ai->ActiveSet.MyBehaviorTagIndex, 0);
    }
}

TEST_F(AIComponentTest, TheNamedStreamDrivesTheChoice)
{
    // The same seed chooses the same sequence of behaviours.
    std::vector<int32_t> runs[2];
    for (std::vector<int32_t>& picks : runs)
    {
        Bot b = MakeBot({{"RNG", "Moves"}}, {Set({Behavior("A", "1", {}), Behavior("B", "1", {})})});
        VRNGComponent* rng = b.entity->GetOrAddComponent<VRNGComponent>();
        // The stream has the name given in the RNG attribute and is seeded before the first
        // choice. Each run builds a new bot, so nothing but the seed links the two runs.
        rng->GetOrCreateStream(Id("Moves")).generator = VMersenneTwister(1234u);
        for (int i = 0; i < 40; ++i)
        {
            b.ai->ChooseNextBehavior();
            picks.push_back(b.ai->ActiveSet.MyBehaviorIndex);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Equal runs alone would also pass if the stream were ignored, because a constant draw picks
    // the same behaviour each time. Both indices must therefore turn up.
    EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), 0), 0);
    EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), 1), 0);
}

TEST_F(AIComponentTest, AWaitHoldsTheBehaviourInGameTime)
{
    Bot b = MakeBot({}, {Set({Behavior("A", "1",
                                       {Action("note one"), Wait("0.5"), Action("note two"), Action("note three")})})});
    const float dt = 1.0f / 60.0f;
    b.ai->Update(dt); // chooses
    // The second update runs the first note and then stops at the wait, so "two" must not be there
    // yet.
    b.ai->Update(dt);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"one"}));
    int steps = 0;
    // The limit of 100 steps only keeps a wait that never ends from hanging the test.
    while (std::find(Notes().begin(), Notes().end(), "two") == Notes().end() && steps < 100)
    {
        b.ai->Update(dt);
        ++steps;
    }
    // Half a second at 60 updates a second is 30 updates. One either way is allowed, since 1/60 is
    // not exact in a float.
    EXPECT_GE(steps, 29);
    EXPECT_LE(steps, 31);
}

TEST_F(AIComponentTest, ADeliveredSetRunsForOneBehaviourThenTheDefinitionReturns)
{
    // With no random component the draw is 0, so X is chosen from the delivered set although Y
    // weighs the same.
    EZNode incoming = MakeNode("BehaviorSet", {}, {Behavior("X", "1", {Action("note x")}), Behavior("Y", "1", {})});
    Bot b = MakeBot({}, {Set({Behavior("A", "1", {Action("note a1"), incoming, Action("note a2")})})});
    const float dt = 1.0f / 60.0f;
    // Six updates leave room for choosing, running a1, switching sets, running x and returning to
    // A. The checks below look at the order of the notes, not at the update each one falls in.
    for (int i = 0; i < 6; ++i)
    {
        b.ai->Update(dt);
    }
    // a1, the set arrives and "a2" never runs, x runs once, then A again.
    ASSERT_GE(Notes().size(), 3u);
    EXPECT_EQ(Notes()[0], "a1");
    EXPECT_EQ(Notes()[1], "x");
    EXPECT_EQ(Notes()[2], "a1");
    EXPECT_EQ(std::count(Notes().begin(), Notes().end(), "a2"), 0);
}

TEST_F(AIComponentTest, SuppressedUntilFirstSeen)
{
    Bot b = MakeBot({{"SuppressUntilVisible", "true"}}, {Set({Behavior("A", "1", {Action("note a")})})});
    VSpatialComponent* spatial = b.entity->GetOrAddComponent<VSpatialComponent>();
    VCollisionComponent* collision = b.entity->GetOrAddComponent<VCollisionComponent>();
    EZNode extents = MakeNode("Extents", {}, {MakeNode("Vector", {{"X", "4"}, {"Y", "4"}, {"Z", "4"}})});
    EZNode prim = MakeNode("Primitive", {{"Name", "Body"}, {"Type", "Box"}, {"Default", "true"}}, {extents});
    VArray<VString> strings;
    collision->Load(MakeNode("Collision", {}, {prim}), strings, false);
    ASSERT_NE(collision->GetActivePrimitive(), nullptr);
    // This hook stands in for the anim component's frame. Its result says whether the entity has a
    // frame at all, taken here from the companion flag that the test sets below.
    GetHealthCompanionHooks().FrameRect = [](VEntity* e, float& cx, float& cy, float& sx, float& sy)
    {
        cx = 20.0f; // the frame lies to the right of the body
        cy = 0.0f;
        sx = sy = 16.0f;
        return Of(e).anim;
    };
    Of(b.entity.get()).anim = true;
    // At x = 500 both the body and the frame lie well outside the view used below, which is 256
    // wide.
    spatial->Current.position = VVec3(500.0f, 0.0f, 0.0f);
    EXPECT_TRUE(b.ai->IsSuppressed()); // no camera
    ViewKnown() = true;
    View() = HealthViewRect{0.0f, 256.0f, 0.0f, 208.0f};
    EXPECT_TRUE(b.ai->IsSuppressed());
    // Two updates are enough for an active AI to choose a behaviour and run its first note, so an
    // empty list shows that suppression holds the whole update back.
    b.ai->Update(1.0f / 60.0f);
    b.ai->Update(1.0f / 60.0f);
    EXPECT_TRUE(Notes().empty());
    // The body reaches at most x = -25 + 4 = -21 and stays outside. The frame is centred on -25 +
    // 20 = -5, and its size of 16 carries it past 0 into the view.
    spatial->Current.position = VVec3(-25.0f, 10.0f, 0.0f); // only the frame reaches the view
    EXPECT_FALSE(b.ai->IsSuppressed());
    // Back at the position that was suppressed before: having been seen once must outweigh where
    // the entity is now.
    spatial->Current.position = VVec3(500.0f, 0.0f, 0.0f);
    EXPECT_FALSE(b.ai->IsSuppressed()); // for good
    collision->DestroyPrimitives();

    // With nothing that could ever come into view, suppression would last for good, so it must not
    // apply, even at x = 900.
    Bot bare = MakeBot({{"SuppressUntilVisible", "true"}}, {});
    bare.entity->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(900.0f, 0.0f, 0.0f);
    EXPECT_FALSE(bare.ai->IsSuppressed()); // neither primitive nor anim
}

TEST_F(AIComponentTest, MoveAttemptDistanceCountsOnlyMovementAlongTheAttempt)
{
    Bot b = MakeBot({}, {});
    VSpatialComponent* spatial = b.entity->GetOrAddComponent<VSpatialComponent>();
    b.ai->SetMoveAttempt(1.0f, 0.0f, 0.0f, false, 32.0f);
    // Each tick moves 1 along the attempt and 5 across it. After 31 ticks 31 of the 32 units are
    // used and the attempt still stands. If the full path of about 5.1 a tick counted, it would
    // end on the seventh.
    for (int i = 0; i < 31; ++i)
    {
        // PostTick measures the step from Previous to Current, so the old position has to be
        // stored before the new one is set.
        spatial->Previous.position = spatial->Current.position;
        spatial->Current.position.x += 1.0f;
        spatial->Current.position.y += 5.0f;
        b.ai->PostTick(1.0f / 60.0f, 2);
    }
    EXPECT_EQ(b.ai->MoveAttempt.x, 1.0f);
    spatial->Previous.position = spatial->Current.position;
    spatial->Current.position.x += 1.0f;
    // The 32nd unit uses up the distance: the attempt is cleared and its distance goes back to -1,
    // the value other tests pass when they set no distance.
    b.ai->PostTick(1.0f / 60.0f, 2);
    EXPECT_EQ(b.ai->MoveAttempt.x, 0.0f);
    EXPECT_EQ(b.ai->MoveAttemptDist, -1.0f);
}

TEST_F(AIComponentTest, KillDuringAWaitEndsEverything)
{
    Bot b = MakeBot({}, {Set({Behavior("A", "1", {Wait("1"), Action("note late")})})});
    // The first update chooses the behaviour and the second enters its one-second wait, so the
    // kill comes in the middle of it.
    b.ai->Update(0.1f);
    b.ai->Update(0.1f);
    b.ai->SetMoveAttempt(1.0f, 0.0f, 0.0f, true, -1.0f);
    b.ai->Kill();
    // Three seconds pass, well beyond the wait, so "late" would have been noted if the step loop
    // were still alive.
    for (int i = 0; i < 30; ++i)
    {
        b.ai->Update(0.1f);
    }
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(b.ai->MoveAttempt.x, 0.0f);
    EXPECT_FALSE(b.ai->bJumpAttempt);
    EXPECT_TRUE(b.ai->bDead);
}

TEST_F(AIComponentTest, TurnAroundKeepsTheSpeed)
{
    Bot b = MakeBot({}, {});
    // Facing 2 looks towards larger x and 1 towards smaller x. Turning swaps them and flips the
    // sign of the attempt, so 3 becomes -3.
    Of(b.entity.get()).facing = 2;
    b.ai->SetMoveAttempt(3.0f, 0.0f, 0.0f, false, -1.0f);
    b.ai->TurnAround();
    EXPECT_EQ(Of(b.entity.get()).facing, 1);
    EXPECT_EQ(b.ai->MoveAttempt.x, -3.0f);
}

TEST_F(AIComponentTest, FacingThePlayer)
{
    Bot b = MakeBot({}, {});
    Of(b.entity.get()).facing = 2;
    b.entity->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(10.0f, 0.0f, 0.0f);
    std::unique_ptr<VEntity> player = std::make_unique<VEntity>();
    player->GetOrAddComponent<VSpatialComponent>()->Current.position = VVec3(20.0f, 0.0f, 0.0f);
    // Without a player the answer is false, not an error.
    EXPECT_FALSE(b.ai->IsFacingPlayer()); // no player yet
    PlayerHandle() = player->GetHandle();
    // The player at 20 is to the right of the bot at 10, which faces right. The script condition
    // must give the same answer as the method, and turn false when the facing changes.
    EXPECT_TRUE(b.ai->IsFacingPlayer());
    EXPECT_TRUE(RunCondition("facingplayer", b.handle()));
    Of(b.entity.get()).facing = 1;
    EXPECT_FALSE(RunCondition("facingplayer", b.handle()));
}

TEST_F(AIComponentTest, TheWallCallbackLooksTheAIUpOnEveryCall)
{
    Bot b = MakeBot({}, {MakeNode("Event", {{"Name", "OnHitWall"}}, {Action("note wall")})});
    Companions& c = Of(b.entity.get());
    // MakeBot has already loaded and spawned the AI, and that must have registered its callbacks
    // with the companions.
    ASSERT_NE(c.hitWall, nullptr);
    b.ai->bJumpAttempt = true;
    // Leaving the ground uses up a pending jump attempt.
    c.unground(b.entity.get());
    EXPECT_FALSE(b.ai->bJumpAttempt);
    c.hitWall(b.entity.get(), Handle());
    EXPECT_EQ(Notes(), (std::vector<std::string>{"wall"}));
    // The AI is gone but the registered callbacks remain. They get the entity and must find no AI
    // on it, so a callback that kept a component pointer would touch freed memory here. From now
    // on b.ai must not be used.
    b.entity->DestroyComponents();
    c.hitWall(b.entity.get(), Handle());
    c.unground(b.entity.get());
    EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(AIComponentTest, SavedStateRoundTrips)
{
    Bot b = MakeBot({{"RNG", "Moves"}}, {Set({Behavior("A", "1", {Wait("2")})})});
    // One update chooses, the next enters the wait. The step index is then already 1, past the
    // wait, and the time left is held separately.
    b.ai->Update(0.1f);
    b.ai->Update(0.1f);
    b.ai->SetMoveAttempt(2.0f, 0.0f, 0.0f, true, 12.0f);
    b.ai->bFakingNonSentience = true;
    EZNode state;
    VArray<VString> strings;
    b.ai->Save(state, strings);
    // The copy's definition names no RNG stream, so the "Moves" checked at the end can only have
    // come from the saved state.
    Bot copy = MakeBot({}, {Set({Behavior("A", "1", {Wait("2")})})});
    copy.ai->Load(state, strings, true);
    EXPECT_EQ(copy.ai->ActiveSet.MyBehaviorIndex, 0);
    EXPECT_EQ(copy.ai->ActiveSet.MyBehaviorTagIndex, 1);
    EXPECT_FLOAT_EQ(copy.ai->ActiveSet.WaitTime, b.ai->ActiveSet.WaitTime);
    EXPECT_EQ(copy.ai->MoveAttempt.x, 2.0f);
    EXPECT_EQ(copy.ai->MoveAttemptDist, 12.0f);
    EXPECT_TRUE(copy.ai->bJumpAttempt);
    EXPECT_TRUE(copy.ai->bFakingNonSentience);
    EXPECT_EQ(copy.ai->MyRNGName, Id("Moves"));
}
} // namespace

namespace
{
class AIStepLimitTest : public ::healthtest::HealthFixture
{
};

TEST_F(AIStepLimitTest, ABehaviourThatSelectsItselfWithoutWaitingEndsTheUpdate)
{
    // The behaviour selects itself again as its last step and never waits, so without a limit on
    // steps the update would never return.
    std::unique_ptr<VEntity> e = std::make_unique<VEntity>();
    VAIComponent* ai = e->GetOrAddComponent<VAIComponent>();
    VArray<VString> strings;
    ai->Load(MakeNode("AI", {},
                      {MakeNode("BehaviorSet", {},
                                {MakeNode("Behavior", {{"Name", "Idle"}, {"Weight", "1"}},
                                          {Action("note idle"), Action("ai Self runbehavior Idle")})})}),
             strings, false);
    ai->Update(1.0f / 60.0f);
    ai->Update(1.0f / 60.0f);
    // More than 100 notes show that the behaviour really restarts within an update, and the upper
    // bound shows that each update gives up after a limited number of steps.
    EXPECT_GT(Notes().size(), 100u);
    EXPECT_LE(Notes().size(), 4096u);
}
} // namespace
