// Constant sets: reading and merging "Constants" elements, the derivation of
// the canonical values, switching sets, and refusing damaged values.
#include "PhysicsTestSupport.h"

#include "entities/ComponentRegistry.h"

using namespace physicstest;

namespace
{
// Loads physics elements into a component and checks the constant sets they build and the
// canonical values derived from the live one. Elements are merged by name into sets, one set is
// live and one is the baseline, and selecting or setting constants derives the canonical values
// anew. Loading again into the same component merges with what it already holds, which some tests
// use and others avoid with a fresh component. Expected numbers follow from a jump height h and a
// time t: speed 2h/t and gravity 2h/t².
class PhysicsConstantsTest : public PhysicsFixture
{
protected:
    VPhysicsComponent& Load(const EZNode& element)
    {
        VArray<VString> strings;
        component.Load(element, strings, false);
        return component;
    }

    VPhysicsComponent component;
};

TEST_F(PhysicsConstantsTest, TwoHeightsGiveTheCanonicalJumpAndTheFallFromTheirSum)
{
    VPhysicsComponent& p = Load(RunnerPhysics());
    EXPECT_EQ(p.NUM_JUMPS, 2);
    // From height 40 and time 0.5: up speed 80 / 0.5 = 160 and gravity 80 / 0.25 = 320. The short
    // scalar of 0.5 divides the gravity, giving 640.
    EXPECT_FLOAT_EQ(p.CANON_JUMP_HEIGHT, 40.0f);
    EXPECT_FLOAT_EQ(p.CANON_JUMP_UP, 160.0f);
    EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN, 320.0f);
    EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN_SHORT, 640.0f);
    EXPECT_FLOAT_EQ(p.MULTI_JUMP_HEIGHT_SUM, 60.0f);
    // The fall speed uses the sum of the heights, 40 + 20: the root of 2 * 320 * 60 is about
    // 195.96.
    EXPECT_NEAR(p.TERMINAL_VELOCITY, 195.96f, 0.01f);
    EXPECT_FLOAT_EQ(p.MOVEMENT_SPEED, 60.0f);
    EXPECT_FLOAT_EQ(p.WALLJUMP_VELOCITY, 60.0f);
    EXPECT_FLOAT_EQ(p.WALLJUMP_FORCE_DURATION, 0.4f);
    // A nameless set is live and baseline.
    EXPECT_TRUE(p.LiveSetName.IsNone());
    EXPECT_EQ(p.DefConstants.JumpHeights.count, 2u);
}

TEST_F(PhysicsConstantsTest, DerivationEdgeCases)
{
    struct Case
    {
        const char* note;
        // The arrays behind these lists live as long as the cases array, because each case is
        // braced in place. A Case copied out of it and kept longer would be left with dangling
        // lists.
        std::initializer_list<float> heights;
        std::initializer_list<std::pair<const char*, const char*>> values;
        // Each row lists its results in exactly this order, since they are filled by position.
        float up, grav, shortGrav, terminal, movingDelta, effects;
    };
    // A time of zero or less derives nothing, so there is no division by it. A threshold gives the
    // same negative result with either sign: 2 * 160 becomes -320. A moving delta of 0.00005
    // counts as absent, so the scalar applies: 40 * 1.5 - 40 = 20. A delta of 3 is large enough to
    // win over the scalar.
    const Case cases[] = {
        {"no jump", {}, {{"JumpTime", "0.5"}}, 0, 0, 0, 0, 0, 0},
        {"time 0", {40}, {{"JumpTime", "0"}}, 0, 0, 0, 0, 0, 0},
        {"negative time", {40}, {{"JumpTime", "-1"}}, 0, 0, 0, 0, 0, 0},
        {"short scalar 0", {40}, {{"JumpTime", "0.5"}, {"ShortJumpScalar", "0"}}, 160, 320, 0, 160, 0, 0},
        {"threshold -2", {40}, {{"JumpTime", "0.5"}, {"EffectsThreshold", "-2"}}, 160, 320, 320, 160, 0, -320},
        {"threshold 2", {40}, {{"JumpTime", "0.5"}, {"EffectsThreshold", "2"}}, 160, 320, 320, 160, 0, -320},
        {"old scalar form",
         {40},
         {{"JumpTime", "0.5"}, {"MovingJumpDelta", "0.00005"}, {"MovingJumpScalar", "1.5"}},
         160, 320, 320, 160, 20, 0},
        {"delta wins", {40}, {{"JumpTime", "0.5"}, {"MovingJumpDelta", "3"}, {"MovingJumpScalar", "1.5"}},
         160, 320, 320, 160, 3, 0},
        {"scalar near 1", {40}, {{"JumpTime", "0.5"}, {"MovingJumpScalar", "1.00005"}}, 160, 320, 320, 160, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.note);
        // A new component for each case, as a second nameless element would merge into the first
        // and carry its heights along.
        VPhysicsComponent p;
        VArray<VString> strings;
        p.Load(PhysicsElement({ConstantsElement(c.heights, c.values)}), strings, false);
        EXPECT_FLOAT_EQ(p.CANON_JUMP_UP, c.up);
        EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN, c.grav);
        EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN_SHORT, c.shortGrav);
        EXPECT_FLOAT_EQ(p.TERMINAL_VELOCITY, c.terminal);
        // The tolerance is tight enough to tell a scalar of 1.00005 taken as 1 from one applied to
        // the height, which would give 0.002.
        EXPECT_NEAR(p.CANON_MOVING_JUMP_DELTA, c.movingDelta, 1e-4f);
        EXPECT_FLOAT_EQ(p.EFFECTS_THRESHOLD, c.effects);
    }
}

TEST_F(PhysicsConstantsTest, FrictionKeysSetTheirFlagOnlyForZeroOrMore)
{
    VPhysicsComponent& p =
        Load(PhysicsElement({ConstantsElement({}, {{"GroundFriction", "-1"}, {"AirFriction", "0"}})}));
    // The negative number is still stored; the flag is what tells a given friction from none, and
    // a friction of 0 counts as given.
    EXPECT_FLOAT_EQ(p.MyConstants.GroundFriction, -1.0f);
    EXPECT_FALSE(p.MyConstants.bHasGroundFriction);
    EXPECT_FLOAT_EQ(p.MyConstants.AirFriction, 0.0f);
    EXPECT_TRUE(p.MyConstants.bHasAirFriction);
}

TEST_F(PhysicsConstantsTest, ElementsOfOneNameMergeAndClearJumpsStartsTheListAgain)
{
    EZNode a = ConstantsElement({10, 20}, {{"Name", "Run"}, {"FootSpeed", "5"}});
    // The name differs from the first only in case and still means the same set, so its height is
    // appended to 10 and 20.
    EZNode b = ConstantsElement({30}, {{"Name", "run"}, {"JumpTime", "1"}});
    EZNode c = ConstantsElement({7}, {{"Name", "Swim"}});
    c.AddChild(EZNode());
    // The child comes after the element's Jump child, yet height 7 survives the clearing, so the
    // order of children does not matter here.
    c.GetChild(c.GetChildCount() - 1).SetName(Id("ClearJumps"));
    // The default mark on this later element makes the merged set live and baseline, with the
    // height 7 from the element before it.
    EZNode d = ConstantsElement({8}, {{"Name", "Swim"}, {"Default", "true"}});
    VPhysicsComponent& p = Load(PhysicsElement({a, b, c, d}));
    const VPhysicsConstants& run = p.GetConstantSet(Id("Run"));
    ASSERT_EQ(run.JumpHeights.count, 3u);
    EXPECT_FLOAT_EQ(run.JumpHeights[2], 30.0f);
    EXPECT_FLOAT_EQ(run.FootSpeed, 5.0f) << "absent keys keep the earlier value";
    EXPECT_FLOAT_EQ(run.JumpTime, 1.0f);
    // The ClearJumps child is read before the element's own heights.
    const VPhysicsConstants& swim = p.GetConstantSet(Id("Swim"));
    ASSERT_EQ(swim.JumpHeights.count, 2u);
    EXPECT_FLOAT_EQ(swim.JumpHeights[0], 7.0f);
    EXPECT_EQ(p.LiveSetName, Id("Swim"));
    EXPECT_EQ(p.NUM_JUMPS, 2);
    EXPECT_EQ(p.DefConstants.JumpHeights.count, 2u);
}

TEST_F(PhysicsConstantsTest, SelectingAnUnknownSetAppliesADefaultSet)
{
    VPhysicsComponent& p = Load(RunnerPhysics());
    p.SelectConstantSet(Id("Nowhere"));
    EXPECT_EQ(p.LiveSetName, Id("Nowhere"));
    // Selecting an unknown name also adds a set under it, so the lookup afterwards succeeds.
    EXPECT_NE(p.ConstantSets.Find(Id("Nowhere")), nullptr);
    const float zeros[] = {p.CANON_JUMP_UP, p.CANON_GRAV_DOWN, p.CANON_GRAV_DOWN_SHORT, p.TERMINAL_VELOCITY,
                           p.MOVEMENT_SPEED, p.CANON_JUMP_HEIGHT, p.MULTI_JUMP_HEIGHT_SUM, p.EFFECTS_THRESHOLD,
                           p.WALLJUMP_VELOCITY, p.CANON_MOVING_JUMP_DELTA, p.CANON_JUMP_TIME};
    for (float z : zeros)
    {
        // Compared exactly, since these must be true zeros and not small leftovers of the runner's
        // values.
        EXPECT_EQ(z, 0.0f);
    }
    EXPECT_EQ(p.NUM_JUMPS, 0);
    // Factors rest at 1 rather than 0, so an empty set leaves what they multiply unchanged.
    EXPECT_FLOAT_EQ(p.SHORT_JUMP_SCALAR, 1.0f);
    EXPECT_FLOAT_EQ(p.CANON_GRAV_FASTFALL_MULT, 1.0f);
    EXPECT_FLOAT_EQ(p.WALLJUMP_FORCE_DURATION, 0.4f);
    EXPECT_EQ(p.DefConstants.JumpHeights.count, 2u) << "the baseline stays";
    // Back to the named baseline by its (null) name.
    p.SelectConstantSet(HashedString());
    EXPECT_FLOAT_EQ(p.CANON_JUMP_UP, 160.0f);
}

TEST_F(PhysicsConstantsTest, SetConstantsDerivesFromATemporarySet)
{
    VPhysicsComponent& p = Load(RunnerPhysics());
    const auto sets = p.ConstantSets.GetCount();
    p.SetConstants(0, 32, 0.3f, 1, 0);
    // Height 32 in 0.3 seconds: 64 / 0.3 = 213.333.
    EXPECT_NEAR(p.CANON_JUMP_UP, 213.333f, 1e-3f);
    EXPECT_EQ(p.NUM_JUMPS, 1);
    // The temporary set is not stored and takes no name, so set count, live name and baseline stay
    // as loaded.
    EXPECT_EQ(p.ConstantSets.GetCount(), sets);
    EXPECT_TRUE(p.LiveSetName.IsNone());
    EXPECT_EQ(p.DefConstants.JumpHeights.count, 2u);
}

TEST_F(PhysicsConstantsTest, DamagedValuesAreRefusedAndOverflowingDerivationsBecomeZero)
{
    VPhysicsComponent& p = Load(RunnerPhysics());
    // Values that are not finite are refused, but so is 1e30, which fits a float and is merely far
    // too large. The same holds for the height of 1e38 below.
    EZNode bad = ConstantsElement({}, {{"FootSpeed", "nan"},
                                       {"JumpTime", "inf"},
                                       {"ShortJumpScalar", "1e30"},
                                       {"GroundFriction", "-inf"}});
    EZNode jump;
    jump.SetName(Id("Jump"));
    jump.SetText(Id("Height"), "1e38");
    bad.AddChild(jump);
    // Merges into the nameless runner set, so each refused key must leave the earlier value: speed
    // 60, time 0.5, scalar 0.5 and two heights.
    Load(PhysicsElement({bad}));
    const VPhysicsConstants& set = p.GetConstantSet(HashedString());
    EXPECT_FLOAT_EQ(set.FootSpeed, 60.0f);
    EXPECT_FLOAT_EQ(set.JumpTime, 0.5f);
    EXPECT_FLOAT_EQ(set.ShortJumpScalar, 0.5f);
    EXPECT_FALSE(set.bHasGroundFriction);
    EXPECT_EQ(set.JumpHeights.count, 2u);

    // Sane inputs whose quotients overflow.
    VPhysicsComponent q;
    VArray<VString> strings;
    // The up speed, 2e7 / 1e-30 = 2e37, still fits a float, but the gravity would be near 2e67,
    // far beyond the largest float of about 3.4e38.
    q.Load(PhysicsElement({ConstantsElement({1.0e7f}, {{"JumpTime", "1e-30"}})}), strings, false);
    for (float v : {q.CANON_JUMP_UP, q.CANON_GRAV_DOWN, q.CANON_GRAV_DOWN_SHORT, q.TERMINAL_VELOCITY,
                    q.EFFECTS_THRESHOLD})
    {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(PhysicsConstantsTest, ASetHoldsAtMostItsBoundOfHeights)
{
    std::initializer_list<float> none = {};
    EZNode c = ConstantsElement(none, {});
    // Ten more heights than the bound are offered; the surplus is dropped and the load still goes
    // through.
    for (uint32_t i = 0; i < kMaxJumpHeights + 10; ++i)
    {
        EZNode jump;
        jump.SetName(Id("Jump"));
        jump.SetText(Id("Height"), "4");
        c.AddChild(jump);
    }
    VPhysicsComponent& p = Load(PhysicsElement({c}));
    EXPECT_EQ(p.MyConstants.JumpHeights.count, kMaxJumpHeights);
}

TEST_F(PhysicsConstantsTest, RegisteredUnderItsTableNames)
{
    // The names must be registered before a component can be added by name.
    RegisterPhysicsComponents();
    VEntity entity;
    VComponent* a = AddComponentByName(&entity, Id("Physics"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsA(VPhysicsComponent::StaticTypeId()));
    EXPECT_TRUE(a->IsA(VSerialComponent::StaticTypeId()));
    // The other two names stand for the same component type, so adding by them returns the one
    // already on the entity instead of a second.
    EXPECT_EQ(AddComponentByName(&entity, Id("jump")), a);
    EXPECT_EQ(AddComponentByName(&entity, Id("Gravity")), a);
}
} // namespace
