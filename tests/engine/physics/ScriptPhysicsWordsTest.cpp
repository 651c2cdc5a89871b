// The script words and values that reach the physics component:
// "initphysics", "setphysconsts", "suppressphysics", "rejump", "rest", the
// conditions "canmove" and "grounded", and the value footspeed. The shadow
// lock of "rest" is recorded by a stand-in here; the real hook forwards to
// the shadow component's SetLocked.
#include "PhysicsTestSupport.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptWorldHooks.h"
#include "physics/ScriptSpatialHooks.h"

#include <vector>

using namespace physicstest;

namespace
{
// Receives the objects that "rest" asks to lock. It is global because the hook that fills it
// captures nothing.
std::vector<VRTTIBase*> gLockedShadows;

class ScriptPhysicsWordsTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        InstallScriptSpatialHooks();
        ExpressionLexer::InitOperatorTable();
        // As the base game's preinit does.
        if (!ConditionHandlerList::GetEntries().Contains(&DispatchEngineCondition))
        {
            // The handler list can outlast a test, so the handler is added only if it is not there
            // yet.
            ConditionHandlerList::Register(&DispatchEngineCondition);
        }
        gLockedShadows.clear();
        GetScriptWorldHooks().SetShadowLocked = [](VRTTIBase* object, bool locked)
        {
            // Calls that unlock are left out, so the size of the list is the number of locks asked
            // for.
            if (locked)
            {
                gLockedShadows.push_back(object);
            }
        };
    }
    void TearDown() override
    {
        InstallScriptSpatialHooks();
        PhysicsFixture::TearDown();
    }

    // A line counts as handled even if it finds no target or no component. The tests depend on
    // this: they send lines that should do nothing and then compare the state.
    static void Run(const char* line, Handle context, Handle other = Handle())
    {
        VArray<VString> tokens;
        ExpressionLexer::Tokenize(VString(line), tokens);
        ASSERT_NE(tokens.count, 0u);
        const HashedString word = tokens[0].ToHashedId();
        EXPECT_TRUE(DispatchEngineCommand(&word, tokens, context, other)) << line;
    }

    // Evaluates a full condition with no other, so the result depends on the context alone.
    static bool Holds(const char* text, Handle context)
    {
        return EvaluateScriptCondition(VString(text), context, Handle());
    }

    // The result keeps type kNone if the context cannot supply the value.
    static VDatum Value(const char* token, Handle context)
    {
        VDatum out;
        EvaluateCondition(context, Handle(), VString(token), out);
        return out;
    }

    // The runner (the nameless default set) with a second set "Fast".
    Body Runner(VVec3 at = VVec3())
    {
        // The two sets differ in what the tests read back. The nameless one has two jump heights
        // and foot speed 60, "Fast" has one height and 120, so speed and jump count show which set
        // is live.
        const EZNode def = PhysicsElement(
            {ConstantsElement({40.0f, 20.0f},
                              {{"JumpTime", "0.5"}, {"ShortJumpScalar", "0.5"}, {"FootSpeed", "60"}}),
             ConstantsElement({10.0f}, {{"Name", "Fast"}, {"JumpTime", "0.25"}, {"FootSpeed", "120"}})});
        return MakeBody(at, &def);
    }
};

TEST_F(ScriptPhysicsWordsTest, InitPhysicsGivesTheTargetAStandingOneHeightJump)
{
    Body self = Runner();
    Body other = Runner(VVec3(50, 0, 0));
    // The other is a full runner as well, so a word that picked the wrong target would change its
    // speed and be caught below.
    Run("initphysics Self", self.Spatial()->GetHandle(), other.Entity()->GetHandle());
    const VPhysicsComponent& p = *self.physics;
    EXPECT_FLOAT_EQ(p.MOVEMENT_SPEED, 0.0f);
    EXPECT_EQ(p.NUM_JUMPS, 1);
    // The expected jump is 32 high with 0.3 s to the top. Launch speed is twice the height over
    // the time: 64 / 0.3, about 213.3.
    EXPECT_FLOAT_EQ(p.CANON_JUMP_HEIGHT, 32.0f);
    EXPECT_FLOAT_EQ(p.CANON_JUMP_TIME, 0.3f);
    EXPECT_FLOAT_EQ(p.SHORT_JUMP_SCALAR, 1.0f);
    EXPECT_NEAR(p.CANON_JUMP_UP, 64.0f / 0.3f, 0.01f);
    // With a short-jump scalar of 1 a short jump is no lower than a full one, so both gravities
    // are equal.
    EXPECT_FLOAT_EQ(p.CANON_GRAV_DOWN_SHORT, p.CANON_GRAV_DOWN);
    EXPECT_FLOAT_EQ(p.EFFECTS_THRESHOLD, 0.0f);
    // Only the live constants: the baseline, the sets and the live name stay.
    EXPECT_EQ(p.DefConstants.JumpHeights.count, 2u);
    // The baseline keeps the runner's 60 while the live speed above is 0, which shows that the two
    // are stored apart.
    EXPECT_FLOAT_EQ(p.DefConstants.FootSpeed, 60.0f);
    EXPECT_TRUE(p.LiveSetName.IsNone());
    EXPECT_EQ(p.ConstantSets.GetCount(), 2);
    EXPECT_FLOAT_EQ(other.physics->MOVEMENT_SPEED, 60.0f) << "the other was not the target";

    // Now the other is the target and must change, with the word in upper case.
    Run("INITPHYSICS Other", self.Spatial()->GetHandle(), other.Entity()->GetHandle());
    EXPECT_FLOAT_EQ(other.physics->CANON_JUMP_HEIGHT, 32.0f);
    // No target, a target that names nothing, a target without physics.
    Body third = Runner();
    Run("initphysics", third.Entity()->GetHandle());
    Run("initphysics Nobody", third.Entity()->GetHandle());
    // None of the lines above may fall back on the context, so its speed is still that of its own
    // set.
    EXPECT_FLOAT_EQ(third.physics->MOVEMENT_SPEED, 60.0f);
    VEntity bare;
    // There is nothing to compare here; the line must be handled without a physics component.
    Run("initphysics Self", bare.GetHandle());
}

TEST_F(ScriptPhysicsWordsTest, SetPhysConstsMakesTheNamedSetLiveWithoutTouchingTheBaseline)
{
    Body self = Runner();
    const Handle context = self.Spatial()->GetHandle();
    VPhysicsComponent& p = *self.physics;
    struct Case
    {
        const char* line;
        // When this is false, set is null and must not be turned into an id. The loop then checks
        // for an empty name instead.
        bool named; // LiveSetName is the id of the set named below
        const char* set;
        float footSpeed;
        int32_t jumps;
    };
    // The lines run in order on one body, and each starts from what the last one left. The final
    // line names no target, so it expects the "Swim" set that the line before made live.
    const Case cases[] = {
        {"setphysconsts Self Fast", true, "Fast", 120.0f, 1},
        {"setphysconsts Self", false, nullptr, 60.0f, 2}, // the nameless set
        {"setphysconsts Self fast", true, "Fast", 120.0f, 1},
        {"setphysconsts Self Swim", true, "Swim", 0.0f, 0}, // unknown: a default set, made
        {"setphysconsts Nobody Fast", true, "Swim", 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        Run(c.line, context);
        if (c.named)
        {
            EXPECT_EQ(p.LiveSetName, Id(c.set)) << c.line;
        }
        else
        {
            EXPECT_TRUE(p.LiveSetName.IsNone()) << c.line;
        }
        // The live speed and the constants it comes from must change together; the baseline
        // checked below stays at 60 with two heights for every line.
        EXPECT_FLOAT_EQ(p.MOVEMENT_SPEED, c.footSpeed) << c.line;
        EXPECT_FLOAT_EQ(p.MyConstants.FootSpeed, c.footSpeed) << c.line;
        EXPECT_EQ(p.NUM_JUMPS, c.jumps) << c.line;
        EXPECT_FLOAT_EQ(p.DefConstants.FootSpeed, 60.0f) << c.line;
        EXPECT_EQ(p.DefConstants.JumpHeights.count, 2u) << c.line;
    }
    // Three sets: the nameless one, "Fast" and the "Swim" made on demand. The lower-case "fast"
    // found the existing set and added none.
    EXPECT_EQ(p.ConstantSets.GetCount(), 3);
    // The one-token line does nothing.
    Run("setphysconsts", context);
    // A missing target is not read as Self. If it were, the nameless set would be live and the
    // name empty, as after "setphysconsts Self".
    EXPECT_EQ(p.LiveSetName, Id("Swim"));
}

TEST_F(ScriptPhysicsWordsTest, SuppressPhysicsSetsTheContextsFlagAndCanMoveReadsIt)
{
    Body self = Runner();
    const Handle context = self.Spatial()->GetHandle();
    struct Case
    {
        const char* line;
        bool suppressed;
    };
    // The argument may be a word or a digit, in either case, and the bare word is expected to
    // leave physics suppressed.
    const Case cases[] = {
        {"suppressphysics true", true}, {"suppressphysics false", false}, {"SuppressPhysics 1", true},
        {"suppressphysics", true},      {"suppressphysics 0", false},     {"suppressphysics TRUE", true},
    };
    for (const Case& c : cases)
    {
        Run(c.line, context);
        EXPECT_EQ(self.physics->bSuppressPhysics, c.suppressed) << c.line;
        // "canmove" is the inverse of the flag, and it must give the same answer through the
        // component's handle and the entity's.
        EXPECT_EQ(Holds("canmove", context), !c.suppressed) << c.line;
        EXPECT_EQ(Holds("canmove", self.Entity()->GetHandle()), !c.suppressed) << c.line;
    }
    // Without a physics component nothing can move.
    VEntity bare;
    Run("suppressphysics false", bare.GetHandle());
    // Clearing the flag cannot help an entity that has no physics, and an empty handle gives the
    // same answer.
    EXPECT_FALSE(Holds("canmove", bare.GetHandle()));
    EXPECT_FALSE(Holds("canmove", Handle()));
}

TEST_F(ScriptPhysicsWordsTest, RejumpAllowsTheOthersRejumpOnly)
{
    Body self = Runner();
    Body other = Runner(VVec3(50, 0, 0));
    // Unlike "suppressphysics", this word acts on the other and leaves the context's own flag
    // alone.
    Run("rejump", self.Spatial()->GetHandle(), other.Spatial()->GetHandle());
    EXPECT_TRUE(other.physics->bAllowRejump);
    EXPECT_FALSE(self.physics->bAllowRejump);
    // Without an other, or an other without physics, nothing changes.
    Body third = Runner();
    VEntity bare;
    Run("rejump", third.Entity()->GetHandle());
    Run("rejump", third.Entity()->GetHandle(), bare.GetHandle());
    // With no usable other, the word must not turn to the context instead.
    EXPECT_FALSE(third.physics->bAllowRejump);
}

TEST_F(ScriptPhysicsWordsTest, RestStopsTheContextUnlessAnUnmarkedPrimitiveAsks)
{
    struct Case
    {
        const char* note;
        int other; // 0 none, 1 an entity, 2 a primitive with the filter below
        uint32_t filter;
        bool rests;
    };
    // Bit 0x80 decides for primitives: 0x80 and 0x81 contain it, while 0x7F has every lower bit
    // set and still fails. An entity, or no other at all, is not asked for the bit.
    const Case cases[] = {
        {"no other", 0, 0, true},
        {"an entity", 1, 0, true},
        {"a primitive marked 0x80", 2, 0x80, true},
        {"a primitive marked 0x81", 2, 0x81, true},
        {"an unmarked primitive", 2, 0x7F, false},
        {"a primitive without filter", 2, 0, false},
    };
    // Resting disables physics, so each case gets new bodies and an empty list.
    for (const Case& c : cases)
    {
        gLockedShadows.clear();
        Body self = Runner();
        Body toucher = Runner(VVec3(50, 0, 0));
        VCollisionInstance* primitive = toucher.actor.collision->GetActivePrimitive();
        ASSERT_NE(primitive, nullptr);
        primitive->SetFilter(c.filter);
        // The three kinds of other are an empty handle, the toucher's entity and its primitive.
        // The filter set above plays a part in the last kind only.
        const Handle other = c.other == 0   ? Handle()
                             : c.other == 1 ? toucher.Entity()->GetHandle()
                                            : primitive->GetHandle();
        Run("rest", self.Spatial()->GetHandle(), other);
        EXPECT_EQ(self.physics->bPhysicsDisabled, c.rests) << c.note;
        EXPECT_FALSE(toucher.physics->bPhysicsDisabled) << c.note;
        // The lock must follow the same decision as the physics flag: one call if the context
        // rests, none otherwise. The size is asserted before the element is read.
        ASSERT_EQ(gLockedShadows.size(), c.rests ? 1u : 0u) << c.note;
        if (c.rests)
        {
            // The hook is given the context's spatial component, not its entity.
            EXPECT_EQ(gLockedShadows[0], self.Spatial()) << c.note;
        }
    }
    // A context without physics still has its shadow locked.
    gLockedShadows.clear();
    VEntity bare;
    Run("rest", bare.GetHandle());
    // The lock does not depend on finding a physics component; with an entity this empty, the call
    // itself is all there is to count.
    EXPECT_EQ(gLockedShadows.size(), 1u);
}

TEST_F(ScriptPhysicsWordsTest, GroundedAndFootSpeedReadTheContextsPhysics)
{
    Body self = Runner();
    const Handle context = self.Spatial()->GetHandle();
    EXPECT_FALSE(Holds("grounded", context));
    // The flag is set by hand, as no physics step runs here that could ground the body.
    self.physics->bGrounded = true;
    EXPECT_TRUE(Holds("GROUNDED", context));
    EXPECT_TRUE(Holds("grounded", self.Entity()->GetHandle()));

    VDatum d = Value("footspeed", context);
    ASSERT_EQ(d.type, VDatum::kFloat);
    EXPECT_FLOAT_EQ(d.value.Float, 60.0f);
    EXPECT_TRUE(Holds("footspeed gt 59.5", context));
    // The value follows the live set: 60 before this line and 120 after it.
    Run("setphysconsts Self Fast", context);
    EXPECT_FLOAT_EQ(Value("footspeed", context).value.Float, 120.0f);
    EXPECT_TRUE(Holds("footspeed eq 120", context));

    // Without a physics component: not grounded, and the value stays empty.
    VEntity bare;
    EXPECT_FALSE(Holds("grounded", bare.GetHandle()));
    EXPECT_EQ(Value("footspeed", bare.GetHandle()).type, VDatum::kNone);
    // An empty value does not count as 0, so the comparison fails instead of matching.
    EXPECT_FALSE(Holds("footspeed eq 0", bare.GetHandle()));
}
} // namespace
