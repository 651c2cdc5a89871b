// The script words and values that reach the spatial and collision
// components: "zeromovement", "collision", the player proximity values and
// the forward sweeps "disttowall" and "playeraware" along the facing
// component's vector.
#include "SpatialTestSupport.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VDataComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VFacingComponent.h"

using namespace spatialtest;

namespace
{
// Supplies the player for the proximity and awareness values. Until a handle is set, the game has
// no player.
class PlayerGame : public VBaseGame
{
public:
    Handle GetPlayerHandle() const override { return player; }
    Handle player;
};

class ScriptSpatialWordsTest : public SpatialFixture
{
protected:
    void SetUp() override
    {
        SpatialFixture::SetUp();
        RegisterPhysicsComponents();
        ExpressionLexer::InitOperatorTable();
    }

    // Splits the line into tokens and dispatches it under the hash of its first token. It must be
    // accepted even where the target lacks the component.
    static void Run(const char* line, Handle context, Handle other = Handle())
    {
        VArray<VString> tokens;
        ExpressionLexer::Tokenize(VString(line), tokens);
        ASSERT_NE(tokens.count, 0u);
        const HashedString word = tokens[0].ToHashedId();
        EXPECT_TRUE(DispatchEngineCommand(&word, tokens, context, other)) << line;
    }

    // Callers check the type before the number: kNone means that the context could not answer,
    // which is different from a distance of 0.
    static VDatum Value(const char* token, Handle context)
    {
        VDatum out;
        EvaluateCondition(context, Handle(), VString(token), out);
        return out;
    }

    // Makes a game current with this player; null gives a game without one. The player is held by
    // handle, so the game does not keep the entity alive.
    PlayerGame& UsePlayerGame(VEntity* player)
    {
        auto* g = new PlayerGame();
        g->player = player != nullptr ? player->GetHandle() : Handle();
        VCoreApp::SetStored(g);
        return *g;
    }

    // An actor with a blocking box of half size 8 whose primitive answers
    // the filter bits.
    static Actor Boxed(VVec3 at, uint32_t filter)
    {
        // The half size of 8 enters all the distances below: two such boxes touch when their
        // centres are 16 apart.
        const EZNode def = BoxDefinition(VVec3(8, 8, 8), true);
        Actor a = MakeActor(at, &def);
        a.collision->GetActivePrimitive()->SetFilter(filter);
        return a;
    }

    static VFacingComponent* Face(const Actor& a, int32_t facing)
    {
        // Reuses a facing component that is already there, so calling this again just changes the
        // direction.
        VFacingComponent* f = a.entity->GetOrAddComponent<VFacingComponent>();
        f->Facing = facing;
        return f;
    }

    // A sweeper facing right: a box whose datum "TracePrimitive" names it.
    static Actor Sweeper(VVec3 at)
    {
        Actor a = Boxed(at, 1);
        Face(a, VFacingComponent::kRight);
        VDataComponent* data = a.entity->GetOrAddComponent<VDataComponent>();
        // The datum is added before it is set. "Body" is the name the box primitive answers to,
        // which the naming test below confirms.
        data->AddDatum(HashedString::FromText("TracePrimitive"));
        data->SetDatum(HashedString::FromText("TracePrimitive"), VDatum(VString("Body")));
        return a;
    }
};

TEST_F(ScriptSpatialWordsTest, ZeroMovementStopsTheContextAndDropsItsHistory)
{
    Actor a = MakeActor(VVec3(5, 6, 7));
    // Every value starts different from its expected result, and the three older transforms have
    // different positions, so one that was skipped would show.
    a.spatial->Current.velocity = VVec3(1, 2, 3);
    a.spatial->Current.acceleration = VVec3(0, -9, 0);
    a.spatial->Previous.position = VVec3(-4, 0, 0);
    a.spatial->Interpolated.position = VVec3(-2, 0, 0);
    a.spatial->InterpPrevious.position = VVec3(-3, 0, 0);
    Run("zeromovement", a.spatial->GetHandle());
    ExpectVec(a.spatial->Current.position, VVec3(5, 6, 7));
    ExpectVec(a.spatial->Current.velocity, VVec3(0, 0, 0));
    ExpectVec(a.spatial->Current.acceleration, VVec3(0, 0, 0));
    // The history moves to the current position rather than to zero. Nothing is then left between
    // the old and new places that could still look like movement.
    for (const SpatialTransform* t :
         {&a.spatial->Previous, &a.spatial->Interpolated, &a.spatial->InterpPrevious})
    {
        ExpectVec(t->position, VVec3(5, 6, 7));
        ExpectVec(t->velocity, VVec3(0, 0, 0));
    }
    // The entity's handle reaches the same component; one without does nothing.
    a.spatial->Current.velocity = VVec3(1, 0, 0);
    // The velocity was set again just before, so this checks the route through the entity's handle
    // and not the effect of the first call.
    Run("ZEROMOVEMENT", a.entity->GetHandle());
    ExpectVec(a.spatial->Current.velocity, VVec3(0, 0, 0));
    VEntity bare;
    Run("zeromovement", bare.GetHandle());
    Run("zeromovement", Handle());
}

TEST_F(ScriptSpatialWordsTest, CollisionEnablesAndDisablesTheTargetsPrimitives)
{
    Actor a = Boxed(VVec3(0, 0, 0), 1);
    VCollisionInstance* body = a.collision->GetActivePrimitive();
    const Handle self = a.spatial->GetHandle();
    struct Case
    {
        const char* line;
        bool enabled;
    };
    // The lines share one primitive, so some expect the state left by the line before. "toggle" is
    // no way to switch it on and it stays off; a missing argument and an unknown target both leave
    // it on.
    const Case cases[] = {
        {"collision Self disable", false},  {"collision Self toggle", false},
        {"collision Self ENABLE", true},    {"collision Self", true},
        {"collision Nobody disable", true}, {"Collision self Disable", false},
    };
    for (const Case& c : cases)
    {
        Run(c.line, self);
        EXPECT_EQ(body->IsEnabled(), c.enabled) << c.line;
    }
    // The other's collision through its target word.
    Actor b = Boxed(VVec3(100, 0, 0), 1);
    // The context has a primitive of its own, so the target word decides which of the two is
    // disabled.
    Run("collision Other disable", self, b.entity->GetHandle());
    EXPECT_FALSE(b.collision->GetActivePrimitive()->IsEnabled());
    VEntity bare;
    Run("collision Self enable", bare.GetHandle());
}

TEST_F(ScriptSpatialWordsTest, PlayerProximityComesFromTheCurrentPositions)
{
    Actor self = MakeActor(VVec3(10, 20, 0));
    Actor player = MakeActor(VVec3(4, 30, 0));
    const Handle context = self.spatial->GetHandle();
    const char* words[] = {"playerxprox", "playeryprox", "playerxdiff", "playerydiff"};
    for (const char* word : words)
    {
        // Without a game there is no player to measure, so the value is missing rather than 0.
        EXPECT_EQ(Value(word, context).type, VDatum::kNone) << word << " without a game";
    }
    UsePlayerGame(player.entity.get());
    // With the context at 10, 20 and the player at 4, 30, the differences are context minus
    // player: 6 and -10. The proximities are their sizes, 6 and 10.
    const float want[] = {6.0f, 10.0f, 6.0f, -10.0f};
    for (int i = 0; i < 4; ++i)
    {
        const VDatum d = Value(words[i], context);
        ASSERT_EQ(d.type, VDatum::kFloat) << words[i];
        EXPECT_FLOAT_EQ(d.value.Float, want[i]) << words[i];
    }
    // 6 is below 64, so the first condition holds; -10 is not above 0, so the second does not. The
    // sign survives the trip through a condition.
    EXPECT_TRUE(EvaluateScriptCondition(VString("playerxprox lt 64"), context, Handle()));
    EXPECT_FALSE(EvaluateScriptCondition(VString("playerydiff gt 0"), context, Handle()));
    // A context without a spatial component leaves the value empty.
    VEntity bare;
    EXPECT_EQ(Value("playerxprox", bare.GetHandle()).type, VDatum::kNone);
}

TEST_F(ScriptSpatialWordsTest, DistToWallSweepsAlongTheFacing)
{
    Actor self = Sweeper(VVec3(0, 0, 0));
    const Handle context = self.spatial->GetHandle();
    // Nothing ahead: the full reach.
    VDatum d = Value("disttowall", context);
    ASSERT_EQ(d.type, VDatum::kFloat);
    // An unobstructed sweep gives the full reach as a value, so a script can compare it like any
    // other distance.
    EXPECT_FLOAT_EQ(d.value.Float, 256.0f);

    // A solid wall 100 ahead whose filter answers the mask: the boxes meet after 84.
    Actor wall = Boxed(VVec3(100, 0, 0), 2);
    d = Value("disttowall", context);
    ASSERT_EQ(d.type, VDatum::kFloat);
    // The centres are 100 apart and each box takes up 8 of that, so the sweep stops after 84. The
    // tolerance leaves room for an inexact contact point.
    EXPECT_NEAR(d.value.Float, 84.0f, 0.05f);
    EXPECT_TRUE(EvaluateScriptCondition(VString("disttowall lt 90"), context, Handle()));
    // Facing away from it, or up past it.
    VFacingComponent* facing = self.entity->GetComponent<VFacingComponent>();
    // The wall lies to the right. Going left leads away from it, and going up the box stays within
    // 8 of x 0 while the wall starts at 92.
    for (int32_t away : {VFacingComponent::kLeft, VFacingComponent::kUp})
    {
        facing->Facing = away;
        EXPECT_FLOAT_EQ(Value("disttowall", context).value.Float, 256.0f) << away;
    }
    // Faces the wall again, so that the last check depends on the filter alone.
    facing->Facing = VFacingComponent::kRight;
    // A wall whose filter misses the mask is no wall.
    wall.collision->GetActivePrimitive()->SetFilter(1);
    EXPECT_FLOAT_EQ(Value("disttowall", context).value.Float, 256.0f);
}

TEST_F(ScriptSpatialWordsTest, TheSweptPrimitiveIsNamedByTracePrimitive)
{
    // Built without Sweeper, because this test needs the datum missing at first and then sets it
    // itself.
    Actor self = Boxed(VVec3(0, 0, 0), 1);
    Face(self, VFacingComponent::kRight);
    Actor wall = Boxed(VVec3(100, 0, 0), 2);
    const Handle context = self.spatial->GetHandle();
    // Without the datum the word names itself, and no primitive is called so.
    EXPECT_EQ(Value("disttowall", context).type, VDatum::kNone);
    VDataComponent* data = self.entity->GetOrAddComponent<VDataComponent>();
    data->AddDatum(HashedString::FromText("TracePrimitive"));
    struct Case
    {
        VDatum name;
        bool swept;
    };
    // The name may be text or a hashed id, and letter case does not matter in text. A name that
    // matches nothing gives no value, but a datum that is no name falls back to the active
    // primitive, here the same box, hence the same 84.
    const Case cases[] = {
        {VDatum(VString("Body")), true},
        {VDatum(VString("body")), true},
        {VDatum(VString("Missing")), false},
        {VDatum(HashedString::FromText("Missing")), false},
        {VDatum(HashedString::FromText("Body")), true},
        {VDatum(7), true}, // not a name: the active primitive
    };
    for (const Case& c : cases)
    {
        data->SetDatum(HashedString::FromText("TracePrimitive"), c.name);
        const VDatum d = Value("disttowall", context);
        EXPECT_EQ(d.type, c.swept ? VDatum::kFloat : VDatum::kNone);
        if (c.swept)
        {
            EXPECT_NEAR(d.value.Float, 84.0f, 0.05f);
        }
    }
    data->SetDatum(HashedString::FromText("TracePrimitive"), VDatum(VString("Missing")));
    // Both a hit at 84 and the full reach of 256 would be below 1000, so false here can only come
    // from the missing value.
    EXPECT_FALSE(EvaluateScriptCondition(VString("disttowall lt 1000"), context, Handle()));
}

TEST_F(ScriptSpatialWordsTest, SweepsNeedSpatialFacingAndCollision)
{
    Actor plain = MakeActor(VVec3(0, 0, 0)); // no collision component
    EXPECT_EQ(Value("disttowall", plain.spatial->GetHandle()).type, VDatum::kNone);
    EXPECT_EQ(Value("playeraware", plain.spatial->GetHandle()).type, VDatum::kNone);
    Actor self = Sweeper(VVec3(0, 0, 0));
    // A complete sweeper does give a value, so the empty results around it come from the missing
    // component.
    ASSERT_EQ(Value("disttowall", self.spatial->GetHandle()).type, VDatum::kFloat);
    // Set up like a Sweeper, datum included, except that it has no facing. The missing direction
    // is then the one reason for no answer.
    Actor blind = Boxed(VVec3(0, 50, 0), 1); // no facing component
    VDataComponent* data = blind.entity->GetOrAddComponent<VDataComponent>();
    data->AddDatum(HashedString::FromText("TracePrimitive"));
    data->SetDatum(HashedString::FromText("TracePrimitive"), VDatum(VString("Body")));
    EXPECT_EQ(Value("disttowall", blind.spatial->GetHandle()).type, VDatum::kNone);
    EXPECT_EQ(Value("playeraware", blind.spatial->GetHandle()).type, VDatum::kNone);
}

TEST_F(ScriptSpatialWordsTest, PlayerAwareSeesThePlayerFirstInItsReach)
{
    Actor self = Sweeper(VVec3(0, 0, 0));
    const Handle context = self.spatial->GetHandle();
    Actor player = Boxed(VVec3(60, 0, 0), 0x100);
    // A complete sweeper must answer with a bool even when it sees nobody, unlike the kNone of an
    // incomplete one. EXPECT is used because ASSERT cannot return from a lambda that gives a
    // value.
    auto aware = [&]
    {
        const VDatum d = Value("playeraware", context);
        EXPECT_EQ(d.type, VDatum::kBool);
        return d.value.Bool;
    };
    EXPECT_FALSE(aware()) << "no game, no player";
    UsePlayerGame(player.entity.get());
    // The player at 60 is met after 44, well within the reach.
    EXPECT_TRUE(aware());
    // Out of reach (128).
    player.spatial->Current.position = VVec3(200, 0, 0);
    // At 200 the boxes would meet after 184, beyond the 128 that the sweep covers.
    EXPECT_FALSE(aware());
    // Something else in between is seen first.
    player.spatial->Current.position = VVec3(90, 0, 0);
    // The crate is met after 24 and the player, now at 90, after 74. Both are in reach, so the
    // order along the sweep decides.
    Actor crate = Boxed(VVec3(40, 0, 0), 2);
    EXPECT_FALSE(aware());
    // With no filter bits the crate no longer answers the sweep, which goes on to the player
    // behind it.
    crate.collision->GetActivePrimitive()->SetFilter(0);
    EXPECT_TRUE(aware());
    // The player is still at 90 with nothing in the way, so the turn alone makes the answer false.
    self.entity->GetComponent<VFacingComponent>()->Facing = VFacingComponent::kLeft;
    EXPECT_FALSE(aware());
}
} // namespace
