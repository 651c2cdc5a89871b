// Spawners: the timer and limits, spawning through the template path,
// launch velocity and placement, spawn-point scoring, the lists and the
// saved state.
#include "ComponentsTestSupport.h"

#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDeleteComponent.h"
#include "entities/VHandlerComponent.h"
#include "entities/VRNGComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpawnComponent.h"

#include <cmath>

using namespace componenttest;

namespace
{
// Exercises the spawn component on entities built from named definitions, mostly by ticking it
// directly and watching NumEver. A tick runs the timer down and checks the limits, after which a
// spawn is built from the template, placed, given its velocity and recorded in the Spawned list.
// Other tests enter that path further along, by calling Spawn, PlaceAndRecord, AutoSpawn or a
// script word, which shows which steps depend on the timer. Run turns a stretch of simulated time
// into a list of spawn times. Tests that need path resolution or a player call UseGame first.
class SpawnComponentTest : public ComponentFixture
{
protected:
    // Null when the definition cannot be built or has no spawn component, so callers assert on the
    // result before using it.
    VSpawnComponent* Spawner(const char* def)
    {
        VEntity* e = SpawnDef(def);
        return e != nullptr ? e->GetComponent<VSpawnComponent>() : nullptr;
    }

    // Ticks in fixed steps of dt; the times (s) at which spawns came.
    std::vector<float> Run(VSpawnComponent* s, float seconds, float dt)
    {
        std::vector<float> at;
        // The added half rounds to the nearest whole step; a quotient falling just under a whole
        // number would otherwise lose its last tick.
        const int steps = static_cast<int>(seconds / dt + 0.5f);
        // Counts from 1, so i * dt is the time at the end of the tick.
        for (int i = 1; i <= steps; ++i)
        {
            // Compares the running total and not the live list, which can also shrink. Several
            // spawns in one tick would give a single entry.
            const int32_t before = s->NumEver;
            s->Tick(dt, 2);
            if (s->NumEver != before)
            {
                at.push_back(static_cast<float>(i) * dt);
            }
        }
        return at;
    }
};

VSpatialComponent* SpatialOf(VEntity* e)
{
    return e != nullptr ? e->GetComponent<VSpatialComponent>() : nullptr;
}

// Stands for a regular death: the followers are released while the component still exists, and
// only then is the entity destroyed. The entity must have a delete component.
void KillAndRemove(VEntity* e)
{
    e->GetComponent<VDeleteComponent>()->ReleaseFollowers();
    DestroyEntity(e);
}

TEST_F(SpawnComponentTest, WithoutMaxSpawnItNeverSpawnsByItselfButTheWordStillSpawns)
{
    VSpawnComponent* s = Spawner("spawn_nomax");
    ASSERT_NE(s, nullptr);
    // Zero here means that the timer spawns nothing, unlike MaxEver, where zero lifts the limit.
    EXPECT_EQ(s->MaxSpawn, 0);
    EXPECT_TRUE(Run(s, 10.0f, 0.5f).empty());
    EXPECT_EQ(s->NumEver, 0);
    // The script word goes past the timer and the zero limit, yet its spawn counts like any other.
    ExecuteScriptCommand("spawn Self", s->GetOwner()->GetHandle(), Handle());
    EXPECT_EQ(s->NumEver, 1);
    EXPECT_EQ(s->GetLiveCount(), 1);
}

TEST_F(SpawnComponentTest, FirstAndNextSpawnGiveTwoSevenTwelveAndMaxEverStopsTheFourth)
{
    VSpawnComponent* s = Spawner("spawn_timed");
    ASSERT_NE(s, nullptr);
    // The definition allows 2 live spawns, which would stop the timer before MaxEver does.
    s->MaxSpawn = 10;
    const std::vector<float> at = Run(s, 30.0f, 0.25f);
    // The first spawn comes after 2 s and the next ones 5 s apart. A fourth would be due at 17 s,
    // well within the 30 s, so only the limit of 3 can have held it back.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_FLOAT_EQ(at[0], 2.0f);
    EXPECT_FLOAT_EQ(at[1], 7.0f);
    EXPECT_FLOAT_EQ(at[2], 12.0f);
    EXPECT_EQ(CountNotes("spawned"), 3);
    // "OnSpawned": context the spawner component, other the spawn.
    EXPECT_EQ(Notes()[0].context, s->GetHandle());
    EXPECT_EQ(Notes()[0].other, s->Spawned[0]);
    const Handle owner = s->GetOwner()->GetHandle();
    EXPECT_FALSE(EvaluateScriptCondition("canspawn", owner, Handle()));
    s->MaxEver = 4;
    // With the timer at zero only the limit decides: 3 spawns are made and 4 allowed, so one more
    // fits and two do not.
    s->SpawnTimer = 0.0f;
    EXPECT_TRUE(EvaluateScriptCondition("canspawn 1", owner, Handle()));
    EXPECT_FALSE(EvaluateScriptCondition("canspawn 2", owner, Handle()));
}

TEST_F(SpawnComponentTest, AFullListFreezesTheTimerUntilAPlaceFrees)
{
    VSpawnComponent* s = Spawner("spawn_timed"); // MaxSpawn 2
    ASSERT_NE(s, nullptr);
    s->MaxEver = 0;
    // Spawns at 2 s and 7 s fill both places.
    EXPECT_EQ(Run(s, 7.0f, 0.25f).size(), 2u);
    const float frozen = s->SpawnTimer;
    EXPECT_TRUE(Run(s, 20.0f, 0.25f).empty());
    // The wait does not run on in the background, so no spawn is due the moment a place frees; the
    // interval still has to pass.
    EXPECT_FLOAT_EQ(s->SpawnTimer, frozen);
    // A spawn that dies and is removed frees its place through the follower link.
    VEntity* first = ObjectCast<VEntity>(s->Spawned[0]);
    ASSERT_NE(first, nullptr);
    KillAndRemove(first);
    EXPECT_EQ(s->GetLiveCount(), 1);
    // Five seconds are one full interval, enough for exactly one spawn.
    EXPECT_EQ(Run(s, 5.0f, 0.25f).size(), 1u);
}

TEST_F(SpawnComponentTest, HandlesThatNoLongerResolveArePrunedBeforeTheLimits)
{
    VSpawnComponent* s = Spawner("spawn_timed");
    ASSERT_NE(s, nullptr);
    s->MaxEver = 0;
    EXPECT_EQ(Run(s, 7.0f, 0.25f).size(), 2u);
    // Destroyed without the follower link (no death): the handles go stale.
    for (Handle h : VArray<Handle>(s->Spawned))
    {
        // The loop runs over a copy of the list, so changes to the original during destruction
        // cannot upset it.
        DestroyEntity(ObjectCast<VEntity>(h));
    }
    s->SpawnTimer = 0.0f;
    // Room for two means that both dead entries were dropped while the condition was evaluated,
    // since MaxSpawn is 2. No tick has run in between.
    EXPECT_TRUE(EvaluateScriptCondition("canspawn 2", s->GetOwner()->GetHandle(), Handle()));
    EXPECT_EQ(s->GetLiveCount(), 0);
    // One second left on the timer and one second of ticks: the spawn comes only if the list no
    // longer counts as full.
    s->SpawnTimer = 1.0f;
    EXPECT_EQ(Run(s, 1.0f, 0.25f).size(), 1u);
}

TEST_F(SpawnComponentTest, TheTemplateGoesThroughTheGamesPathResolutionWithVddAppended)
{
    TestGame& game = UseGame();
    VSpawnComponent* s = Spawner("spawn_nomax");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->Template.GetText(), "spawn_child.vdd");
    VEntity* child = s->Spawn();
    ASSERT_NE(child, nullptr);
    // The template was resolved once, and with the suffix already on it.
    ASSERT_EQ(game.resolved.size(), 1u);
    EXPECT_EQ(game.resolved[0], "spawn_child.vdd");
    EXPECT_EQ(game.GetEntities().count, 1u);
    EXPECT_EQ(game.GetEntities()[0], child);
    // The spawn's handler is the spawner's entity.
    EXPECT_EQ(child->GetComponent<VHandlerComponent>()->MyHandler, s->GetOwner()->GetHandle());
    // A path the factory cannot build gives none and counts nothing.
    game.templatePrefix = "missing/";
    // The count is checked after the failure because a failed spawn must not use up part of
    // MaxEver.
    EXPECT_EQ(s->Spawn(), nullptr);
    EXPECT_EQ(s->NumEver, 1);
    s->Template = VString();
    EXPECT_EQ(s->Spawn(), nullptr);
}

TEST_F(SpawnComponentTest, AMirroredSpawnerLaunchesToTheLeft)
{
    VEntity* e = SpawnDef("spawn_launch");
    ASSERT_NE(e, nullptr);
    VSpawnComponent* s = e->GetComponent<VSpawnComponent>();
    SpatialOf(e)->Current.position = VVec3(40, 50, 3);
    // Facing 1 turns the launch round in x only: 100 becomes -100, while the y speed of -50 stays.
    SetFacing(e, 1);
    VEntity* child = s->Spawn();
    ASSERT_NE(child, nullptr);
    EXPECT_FLOAT_EQ(SpatialOf(child)->Current.velocity.x, -100.0f);
    EXPECT_FLOAT_EQ(SpatialOf(child)->Current.velocity.y, -50.0f);
    // Radius 0: exactly at the centre; the history is reset there.
    EXPECT_FLOAT_EQ(SpatialOf(child)->Current.position.x, 40.0f);
    EXPECT_FLOAT_EQ(SpatialOf(child)->Current.position.y, 50.0f);
    // Previous has to match too, or the new entity would be drawn sliding in from the origin on
    // its first frame.
    EXPECT_FLOAT_EQ(SpatialOf(child)->Previous.position.x, 40.0f);
    SetFacing(e, 2);
    EXPECT_FLOAT_EQ(SpatialOf(s->Spawn())->Current.velocity.x, 100.0f);
}

TEST_F(SpawnComponentTest, SpreadAndOffsetRepeatForTheSameSeedAndStayInRange)
{
    std::vector<float> first;
    // Both passes use a new spawner from the same definition, so they start from the same seed.
    for (int run = 0; run < 2; ++run)
    {
        VEntity* e = SpawnDef("spawn_spread");
        ASSERT_NE(e, nullptr);
        VSpawnComponent* s = e->GetComponent<VSpawnComponent>();
        std::vector<float> values;
        for (int i = 0; i < 20; ++i)
        {
            const VVec2 at = s->RandomOffset(100.0f, 200.0f);
            // The offset is returned as a position around the given centre, so the centre is taken
            // off to get the distance, at most 16 here.
            const float r = std::hypot(at.x - 100.0f, at.y - 200.0f);
            EXPECT_GT(r, 0.0f);
            EXPECT_LE(r, 16.0f + 1e-3f);
            // Offset and velocity draws alternate on purpose: an extra or reordered draw in either
            // one would shift the values after it and show up in the comparison. The limits are 0
            // plus or minus 20 in x and -200 plus or minus 10 in y.
            const VVec2 v = s->SpawnVelocity();
            EXPECT_GE(v.x, -20.0f);
            EXPECT_LE(v.x, 20.0f);
            EXPECT_GE(v.y, -210.0f);
            EXPECT_LE(v.y, -190.0f);
            values.insert(values.end(), {at.x, at.y, v.x, v.y});
        }
        if (run == 0)
        {
            first = values;
        }
        else
        {
            // Exact equality is right here, since the same draws go through the same arithmetic.
            EXPECT_EQ(values, first);
        }
        DestroyEntity(e);
    }
}

TEST_F(SpawnComponentTest, SpawnPointScoringPrefersOffscreenPointsAndDropsMissingTerms)
{
    TestGame& game = UseGame();
    VEntity* player = SpawnDef("spawn_point"); // a spatial entity (its tag is not looked at here)
    VEntity* near = SpawnDef("spawn_point");
    VEntity* far = SpawnDef("spawn_point");
    ASSERT_NE(far, nullptr);
    game.player = player->GetHandle();
    SpatialOf(player)->Current.position = VVec3(0, 0, 0);
    SpatialOf(near)->Current.position = VVec3(100, 0, 0);
    SpatialOf(far)->Current.position = VVec3(200, 0, 0);
    const Handle a = near->GetHandle();
    const Handle b = far->GetHandle();
    // Camera only: +10000 beyond 136 units, -10000 within.
    SetEye(player, VVec3(0, 0, 0));
    // A result of 1 means that the second point is the better one. The near point, at 100, scores
    // -10000 and the far one, at 200, scores +10000.
    EXPECT_EQ(VSpawnComponent::CompareSpawnPoints(a, b, nullptr), 1);
    EXPECT_EQ(VSpawnComponent::CompareSpawnPoints(b, a, nullptr), -1);
    // With the player terms: near 100 * -1 + 128 facing; far 200 * -1 + 128 + 20000 ahead.
    SetFacing(player, 2);
    // In total the near point has -10000 - 100 + 128 = -9972 and the far one 10000 - 200 + 128 +
    // 20000 = 29928.
    EXPECT_EQ(VSpawnComponent::CompareSpawnPoints(a, b, nullptr), 1);
    // No camera: only the player terms count, and the nearer point wins.
    ClearEye(player);
    // The near point scores -100 + 128 = 28 and the far one -200 + 128 = -72. The 20000 has to
    // drop out together with the camera, or the far point would still win.
    EXPECT_EQ(VSpawnComponent::CompareSpawnPoints(a, b, nullptr), -1);
    // Neither (a player without facing or camera): equal scores (either order may come).
    VEntity* bare = SpawnDef("spawn_point");
    SpatialOf(bare)->Current.position = VVec3(0, 0, 0);
    game.player = bare->GetHandle();
    EXPECT_EQ(VSpawnComponent::CompareSpawnPoints(a, b, nullptr), -1);
    // A tie gives -1 in both orders, so callers cannot read the result as proof that the first
    // point scores higher.
    EXPECT_EQ(VSpawnComponent::CompareSpawnPoints(b, a, nullptr), -1);
    // Weights from data that overflow the int range do not upset the cast.
    VSpawnComponent::Weights huge;
    huge.OnscreenWeight = 3e38f;
    huge.OffscreenWeight = -3e38f;
    SetEye(bare, VVec3(0, 0, 0));
    EXPECT_EQ(VSpawnComponent::CompareSpawnPoints(a, b, &huge), 1);
}

TEST_F(SpawnComponentTest, ASpawnGoesToTheBestTaggedPointAndFacesThePlayer)
{
    TestGame& game = UseGame();
    VEntity* player = SpawnDef("spawn_child");
    game.player = player->GetHandle();
    SpatialOf(player)->Current.position = VVec3(0, 0, 0);
    SetEye(player, VVec3(0, 0, 0));
    VEntity* near = SpawnDef("spawn_point");
    VEntity* far = SpawnDef("spawn_point");
    // With the eye at the origin this point is within 136 units and the other, at -300, beyond, so
    // the far one wins. The different y values also show that the whole position is taken over.
    SpatialOf(near)->Current.position = VVec3(-50, 10, 0);
    SpatialOf(far)->Current.position = VVec3(-300, 20, 0);
    VEntity* e = SpawnDef("spawn_tagged");
    ASSERT_NE(e, nullptr);
    // Spawn points are found by tag; a spawn with a facing component faces the player.
    VSpawnComponent* s = e->GetComponent<VSpawnComponent>();
    VEntity* child = s->Spawn();
    ASSERT_NE(child, nullptr);
    EXPECT_FLOAT_EQ(SpatialOf(child)->Current.position.x, -300.0f);
    EXPECT_FLOAT_EQ(SpatialOf(child)->Current.position.y, 20.0f);
    SetFacing(child, 1);
    VEntity* second = s->Spawn();
    // Turned to the left first, so the final check cannot pass on a facing left over from the
    // spawn itself.
    SetFacing(second, 1);
    s->PlaceAndRecord(second);
    // The spawn stands at x = -300 and the player at 0, so facing the player means facing right.
    EXPECT_EQ(second->GetComponent<VFacingComponent>()->Facing, VFacingComponent::kRight);
}

TEST_F(SpawnComponentTest, TheSavedListsCountAndActiveComeBack)
{
    VSpawnComponent* s = Spawner("spawn_nomax");
    ASSERT_NE(s, nullptr);
    VEntity* child = s->Spawn();
    ASSERT_NE(child, nullptr);
    // Set to the opposite of how the spawner started, so a load that ignored the saved value would
    // be noticed.
    s->Active = false;
    EXPECT_EQ(s->Spawned.count, 1u) << "a spawn with a GUID is saved";
    EZNode node;
    VArray<VString> strings;
    s->Save(node, strings);

    // A component without an entity, filled from the node alone.
    VSpawnComponent restored;
    restored.Load(node, strings, true);
    ASSERT_EQ(restored.Spawned.count, 1u);
    EXPECT_EQ(restored.Spawned[0], child->GetHandle());
    EXPECT_EQ(restored.NumEver, 1);
    EXPECT_FALSE(restored.Active);

    // A damaged count is refused: no list of millions, nothing else lost.
    const char* counts[] = {"-5", "999999999"};
    for (const char* count : counts)
    {
        // A fresh copy for each count, so the damage of one pass does not reach the next.
        EZNode bad = node;
        bad.GetOrAddChild(Id("EZNode")).SetText(Id("NumSpawnedHandles"), count);
        VSpawnComponent damaged;
        damaged.Load(bad, strings, true);
        EXPECT_EQ(damaged.Spawned.count, 0u) << count;
        // The damaged list is dropped by itself; the fields saved beside it still load.
        EXPECT_EQ(damaged.NumEver, 1) << count;
    }
}

TEST_F(SpawnComponentTest, AnAnimationSpawnUnderATrapNameBecomesTheSpawnersOwn)
{
    VSpawnComponent* s = Spawner("spawn_timed");
    ASSERT_NE(s, nullptr);
    s->TrapNames.Add(Id("Shell"));
    VEntity* made = SpawnDef("spawn_child");
    ASSERT_NE(made, nullptr);
    // A name that is not in TrapNames leaves the count and the timer alone.
    s->AutoSpawn(Id("Other"), made);
    EXPECT_EQ(s->NumEver, 0);
    // Matches "Shell" despite the lower case.
    s->AutoSpawn(Id("shell"), made);
    EXPECT_EQ(s->NumEver, 1);
    // The adopted entity restarts the wait just as a timed spawn does.
    EXPECT_FLOAT_EQ(s->SpawnTimer, 5.0f) << "NextSpawn";
    ASSERT_EQ(s->Spawned.count, 1u);
    EXPECT_EQ(s->Spawned[0], made->GetHandle());
    EXPECT_EQ(CountNotes("spawned"), 1);
}

TEST_F(SpawnComponentTest, TheSpawnerWordSwitchesActiveOnlyForItsTwoKeywords)
{
    VSpawnComponent* s = Spawner("spawn_nomax");
    ASSERT_NE(s, nullptr);
    const Handle h = s->GetOwner()->GetHandle();
    ExecuteScriptCommand("spawner Self disable", h, Handle());
    EXPECT_FALSE(s->Active);
    // An unknown keyword is tried while the spawner is off, which shows that it does not switch it
    // on.
    ExecuteScriptCommand("spawner Self sideways", h, Handle());
    EXPECT_FALSE(s->Active);
    // The keyword is matched without regard to case.
    ExecuteScriptCommand("spawner Self ENABLE", h, Handle());
    EXPECT_TRUE(s->Active);
    // Without a keyword the word changes nothing, so it is no toggle.
    ExecuteScriptCommand("spawner Self", h, Handle());
    EXPECT_TRUE(s->Active);
}
} // namespace
