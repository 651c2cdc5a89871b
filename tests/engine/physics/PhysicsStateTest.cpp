// The physics component's definition keys and its saved state: the round
// trip of every key, partial records, and damaged records.
#include "PhysicsTestSupport.h"

#include "entities/EZNodeAccessors.h"

using namespace physicstest;

namespace
{
// Drives VPhysicsComponent::Load and Save with node trees built in memory and checks the members
// afterwards. The last argument of Load picks the mode: false reads a definition such as
// RunnerPhysics, true restores a saved record, which sets the members it names and derives nothing
// from them. The tests of partial and damaged records load the runner first, so a key that is
// missing or refused shows up as the runner's value still standing. Saved and Restore build such a
// record and feed it in.
class PhysicsStateTest : public PhysicsFixture
{
protected:
    // Puts the keys one level down, in an "EZNode" child of the "Physics" node, because that is
    // where Save writes them and where a restore looks for them.
    static EZNode Saved(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        EZNode node;
        node.SetName(Id("Physics"));
        EZNode& state = node.GetOrAddChild(Id("EZNode"));
        for (const auto& [key, value] : values)
        {
            state.SetText(Id(key), value);
        }
        return node;
    }
    static void Restore(VPhysicsComponent& p, const EZNode& node)
    {
        VArray<VString> strings;
        p.Load(node, strings, true);
    }
};

// The second component never sees the definition, so whatever it holds after Restore came from the
// record alone. Saving it again and comparing whole trees also covers keys that have no check of
// their own.
TEST_F(PhysicsStateTest, SaveAndLoadGiveBackEveryMember)
{
    VPhysicsComponent a;
    VArray<VString> strings;
    a.Load(RunnerPhysics(), strings, false);
    a.BouncesRemaining = -3;
    a.BounceDampening = 0.25f;
    a.BounceThreshold = 7.5f;
    a.MyConstants.bHasAirFriction = true;
    a.MyConstants.AirFriction = 0.125f;
    // The definition gave this list two heights, so the restored one must have three. MyConstants
    // keeps its two, which shows that the lists are saved apart.
    a.DefConstants.JumpHeights.Add(5.5f);
    a.bGrounded = true;
    a.bSliding = true;
    a.GroundNormal = VVec3(0.6f, -0.8f, 0);
    a.WallHugNormal = VVec3(1, 0, 0);
    a.WallGripTimer = 0.05f;
    a.MaxJumps = 3;
    a.JumpsRemaining = 2;
    a.GravityAlpha = 0.5f;
    a.bCanWallJump = true;
    a.THIS_JUMP_START_TIME = 12.25f;
    a.WallJumpNormal = VVec3(-1, 0, 0);
    a.CANON_JUMP_UP = 999.0f; // not what the constants give: restored as saved
    a.bStickyWalking = true;
    a.StickyWalkingScalar = 3.0f;
    a.bAllowRejump = true;
    a.bSkipInitialGrounding = true;
    a.LiveSetName = Id("Swim");
    EZNode saved;
    a.Save(saved, strings);
    EXPECT_EQ(saved.FindChild(0, Id("EZNode")).GetValue(Id("MyConstants.JumpHeights[1]")), "20.000000");

    VPhysicsComponent b;
    Restore(b, saved);
    EZNode again;
    b.Save(again, strings);
    EXPECT_EQ(again, saved) << "every key restored as written";
    EXPECT_FLOAT_EQ(b.CANON_JUMP_UP, 999.0f);
    EXPECT_EQ(b.LiveSetName, Id("Swim"));
    EXPECT_EQ(b.ConstantSets.GetCount(), 0) << "restoring applies no set";
    EXPECT_EQ(b.DefConstants.JumpHeights.count, 3u);
    EXPECT_EQ(b.JumpsRemaining, 2);
    EXPECT_EQ(b.BouncesRemaining, -3);
}

TEST_F(PhysicsStateTest, ASavedSizeWithOnlySomeItemsKeepsTheOthers)
{
    VPhysicsComponent p;
    VArray<VString> strings;
    p.Load(RunnerPhysics(), strings, false);
    // The size is applied before the items: 40, 20 grows to 40, 20, 0, then only index 1 is
    // overwritten, giving 40, 25, 0. NUM_JUMPS stays at the 2 of the definition although there are
    // now three heights.
    Restore(p, Saved({{"MyConstants.JumpHeights.size", "3"}, {"MyConstants.JumpHeights[1]", "25"}}));
    ASSERT_EQ(p.MyConstants.JumpHeights.count, 3u);
    EXPECT_FLOAT_EQ(p.MyConstants.JumpHeights[0], 40.0f);
    EXPECT_FLOAT_EQ(p.MyConstants.JumpHeights[1], 25.0f);
    EXPECT_FLOAT_EQ(p.MyConstants.JumpHeights[2], 0.0f) << "new items are 0";
    EXPECT_EQ(p.NUM_JUMPS, 2) << "nothing is derived";

    // This record names only the DefConstants list, so the MyConstants list must keep the three
    // items of the restore before.
    Restore(p, Saved({{"DefConstants.JumpHeights.size", "2"},
                      {"DefConstants.JumpHeights[0]", "1"},
                      {"DefConstants.JumpHeights[1]", "2"}}));
    ASSERT_EQ(p.DefConstants.JumpHeights.count, 2u);
    EXPECT_FLOAT_EQ(p.DefConstants.JumpHeights[1], 2.0f);
    EXPECT_EQ(p.MyConstants.JumpHeights.count, 3u);
}

TEST_F(PhysicsStateTest, DamagedRecordsAreRefusedKeyByKey)
{
    VPhysicsComponent p;
    VArray<VString> strings;
    p.Load(RunnerPhysics(), strings, false);
    // A refused size takes its items with it: the "3" for index 0 must not replace the 40. The
    // same component goes through all four sizes, so each refusal has to leave the list whole for
    // the next.
    for (const char* size : {"-1", "65", "2147483647", "-2147483648"})
    {
        SCOPED_TRACE(size);
        Restore(p, Saved({{"MyConstants.JumpHeights.size", size}, {"MyConstants.JumpHeights[0]", "3"}}));
        ASSERT_EQ(p.MyConstants.JumpHeights.count, 2u) << "the list stays as it was";
        EXPECT_FLOAT_EQ(p.MyConstants.JumpHeights[0], 40.0f);
    }
    // Each bad value is dropped alone and the member keeps what the runner gave it. One nan
    // component is enough to refuse the whole GroundNormal. The size of 1 is valid and cuts the
    // list from two items to one, while the -inf meant for that item is refused, so 40 remains.
    Restore(p, Saved({{"TERMINAL_VELOCITY", "nan"},
                      {"CANON_GRAV_DOWN", "inf"},
                      {"CANON_JUMP_UP", "1e30"},
                      {"GroundNormal", "nan 0 0"},
                      {"MaxJumps", "2147483647"},
                      {"JumpsRemaining", "-2147483648"},
                      {"MyConstants.JumpHeights.size", "1"},
                      {"MyConstants.JumpHeights[0]", "-inf"},
                      {"BounceDampening", "0.5"}}));
    EXPECT_NEAR(p.TERMINAL_VELOCITY, 195.96f, 0.01f);
    // The runner's height of 40 and jump time of 0.5 fit these values: 2 * 40 / (0.5 * 0.5) = 320,
    // and 320 * 0.5 = 160.
    EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN, 320.0f);
    EXPECT_FLOAT_EQ(p.CANON_JUMP_UP, 160.0f);
    ExpectNear(p.GroundNormal, gWorldUp);
    EXPECT_EQ(p.MaxJumps, 1);
    EXPECT_EQ(p.JumpsRemaining, 1);
    ASSERT_EQ(p.MyConstants.JumpHeights.count, 1u) << "a sane size still applies";
    EXPECT_FLOAT_EQ(p.MyConstants.JumpHeights[0], 40.0f);
    EXPECT_FLOAT_EQ(p.BounceDampening, 0.5f) << "sane keys of the same record still load";
}

TEST_F(PhysicsStateTest, DefinitionKeys)
{
    EZNode def = RunnerPhysics();
    def.SetText(Id("SuppressPhysics"), "false");
    // Either key can suppress physics: the "false" under SuppressPhysics just above does not
    // cancel this "true".
    def.SetText(Id("Suppress"), "true");
    def.SetText(Id("SuppressTerminal"), "true");
    EZNode bounce;
    bounce.SetName(Id("Bounce"));
    bounce.SetText(Id("Remaining"), "3");
    bounce.SetText(Id("Dampening"), "0.5");
    def.AddChild(bounce);
    // A copy keeps the name "Bounce", so the node has two such children that differ only in
    // Remaining. Reading the last one, or both in turn, would give 9 instead of 3.
    EZNode second = bounce;
    second.SetText(Id("Remaining"), "9");
    def.AddChild(second);
    // MaxFriction is left out on purpose. The complete copy added after it must not be used in its
    // place, so the single entry that a component starts with stays.
    EZNode partial;
    partial.SetName(Id("Inertia"));
    partial.SetText(Id("NumTaps"), "3");
    partial.SetText(Id("MinFriction"), "2");
    def.AddChild(partial);
    EZNode full = partial;
    full.SetText(Id("MaxFriction"), "8");
    def.AddChild(full);
    // The "EZNode" child counts in a definition too: its keys are applied even though Load is
    // called with false.
    def.GetOrAddChild(Id("EZNode")).SetText(Id("bCanWallJump"), "true");

    VPhysicsComponent p;
    VArray<VString> strings;
    p.Load(def, strings, false);
    EXPECT_TRUE(p.bSuppressPhysics);
    EXPECT_TRUE(p.bSuppressTerminalVelocity);
    EXPECT_EQ(p.BouncesRemaining, 3) << "only the first Bounce";
    EXPECT_FLOAT_EQ(p.BounceDampening, 0.5f);
    EXPECT_EQ(p.InertiaTaps.count, 1u) << "the first Inertia lacks a value, later ones are not read";
    EXPECT_TRUE(p.bCanWallJump);
}

TEST_F(PhysicsStateTest, HostileDefinitionCountsAreRefused)
{
    EZNode def = RunnerPhysics();
    EZNode inertia;
    inertia.SetName(Id("Inertia"));
    // Both friction values are present and valid, so the count alone is the reason for refusal,
    // and the one default entry stays.
    inertia.SetText(Id("NumTaps"), "2000000000");
    inertia.SetText(Id("MinFriction"), "1");
    inertia.SetText(Id("MaxFriction"), "2");
    def.AddChild(inertia);
    EZNode bounce;
    bounce.SetName(Id("Bounce"));
    bounce.SetText(Id("Dampening"), "nan");
    bounce.SetText(Id("Threshold"), "inf");
    def.AddChild(bounce);
    VPhysicsComponent p;
    VArray<VString> strings;
    p.Load(def, strings, false);
    EXPECT_EQ(p.InertiaTaps.count, 1u);
    // The nan and the inf leave the starting values of 1 and 0 in place.
    EXPECT_FLOAT_EQ(p.BounceDampening, 1.0f);
    EXPECT_FLOAT_EQ(p.BounceThreshold, 0.0f);
}

// Pins the values that hold before any Load. One jump is allowed even with an empty height list,
// and the ground normal already points up, which is -y here.
TEST_F(PhysicsStateTest, ANeverLoadedComponentHasTheDefaultSet)
{
    VPhysicsComponent p;
    EXPECT_EQ(p.MyConstants.JumpHeights.count, 0u);
    EXPECT_EQ(p.CANON_GRAV_DOWN, 0.0f);
    EXPECT_EQ(p.MaxJumps, 1);
    EXPECT_EQ(p.JumpsRemaining, 1);
    EXPECT_FLOAT_EQ(p.WallGripTimer, 0.15f);
    EXPECT_FLOAT_EQ(p.THIS_JUMP_START_TIME, -1.0f);
    ExpectNear(p.GroundNormal, VVec3(0, -1, 0));
    ASSERT_EQ(p.InertiaTaps.count, 1u);
    EXPECT_EQ(p.InertiaTaps[0].Rate, 0.0f);
}
} // namespace
