// The run's progress components: what a definition and a saved state give,
// damaged saved values refused one key at a time, the splits record rule,
// the new-game-plus commit, the event lock's count and rebuild requests,
// hidden entities and the new-game-plus health scaling.
#include "WorldTestSupport.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGameHooks.h"
#include "game/world/ProgressComponents.h"
#include "game/world/StateComponents.h"
#include "game/world/WorldMap.h"

#include <gtest/gtest.h>

namespace
{
using namespace worldtest;

// A saved state: the typed values in the "EZNode" child.
EZNode Saved(std::initializer_list<std::pair<const char*, const char*>> values)
{
    EZNode node = Node("KVPs");
    // The values go one level down, in a child of the returned node. Load tells a saved state from
    // a definition by this shape: definitions carry attributes such as Default on the node itself.
    EZNode values_ = Node("EZNode", values);
    node.AddChild(values_);
    return node;
}

// The string array is handed to both Save and Load, so whatever Save may put there is still
// available when the same test loads the node back.
class ProgressTest : public WorldTest
{
protected:
    VArray<VString> strings;
};

// Load takes definitions and saved states through the same call. A value that can't be read leaves
// its own field alone and does not stop the other keys from loading.
TEST_F(ProgressTest, LivesComeFromTheDefinitionThenTheSavedStateKeyByKey)
{
    struct Case
    {
        const char* name;
        EZNode node;
        int32_t lives;
        int32_t starting;
    };
    EZNode withDefault = Node("Lives", {{"Default", "3"}});
    EZNode damagedDefault = Node("Lives", {{"Default", "three"}});
    // "1e9x" is refused as a whole and not read up to its first bad character, and 99999999999
    // does not fit in 32 bits. A negative count of lives is a valid saved value and is kept.
    const Case cases[] = {
        {"definition default", withDefault, 3, 3},
        {"no default", Node("Lives"), 0, 0},
        {"damaged default", damagedDefault, 0, 0},
        {"saved below zero", Saved({{"Lives", "-1"}, {"StartingLives", "4"}}), -1, 4},
        {"damaged lives only", Saved({{"Lives", "1e9x"}, {"StartingLives", "5"}}), 0, 5},
        {"out of range", Saved({{"Lives", "99999999999"}, {"StartingLives", ""}}), 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new component for each row means a refused value shows up as the initial 0, not as a
        // leftover from the row before.
        LivesComponent lives;
        lives.Load(c.node, strings, true);
        EXPECT_EQ(lives.Lives, c.lives) << c.name;
        EXPECT_EQ(lives.StartingLives, c.starting) << c.name;
    }
    // A saved state overrides the definition's default and comes back as written.
    LivesComponent lives;
    lives.Load(withDefault, strings, false);
    // The saved state names Lives alone, so StartingLives must keep the 3 that the definition's
    // default gave to both fields.
    lives.Load(Saved({{"Lives", "1"}}), strings, true);
    EXPECT_EQ(lives.Lives, 1);
    EXPECT_EQ(lives.StartingLives, 3);
    EZNode out;
    lives.Save(out, strings);
    // Loading into a fresh component proves that both numbers were written by Save.
    LivesComponent back;
    back.Load(out, strings, true);
    EXPECT_EQ(back.Lives, 1);
    EXPECT_EQ(back.StartingLives, 3);
}

TEST_F(ProgressTest, SplitsLoadOnlyWhatACountAnnouncesAndRefuseDamagedTimes)
{
    SplitsComponent splits;
    // The 9s and 7s mark entries that Load did not touch. With arrays of zeros, a skipped entry
    // would look the same as one loaded as 0.
    splits.CurrentTimes = {9, 9, 9, 9, 9, 9};
    splits.RecordTimes = {7, 7, 7, 7, 7, 7};
    // A count of 3 makes entries 0 to 2 eligible, and "nan" in entry 2 is refused, so its 9 stays.
    // RecordTimes[0] has a good value but is not read, because its count is 0. "inf" is refused
    // for PlayTime, while RecordTime beside it still loads.
    splits.Load(Saved({{"NumCurrentTimes", "3"},
                       {"CurrentTimes[0]", "1.5"},
                       {"CurrentTimes[1]", "2.5"},
                       {"CurrentTimes[2]", "nan"},
                       {"NumRecordTimes", "0"},
                       {"RecordTimes[0]", "1"},
                       {"PlayTime", "inf"},
                       {"RecordTime", "100"},
                       {"bEnabled", "TRUE"}}),
                strings, true);
    const std::array<float, 6> current = {1.5f, 2.5f, 9, 9, 9, 9};
    const std::array<float, 6> record = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(splits.CurrentTimes, current) << "entries past the saved keys, and a damaged one, stay";
    EXPECT_EQ(splits.RecordTimes, record) << "a count of 0 loads none";
    EXPECT_EQ(splits.PlayTime, 0.0f);
    EXPECT_EQ(splits.RecordTime, 100.0f);
    EXPECT_TRUE(splits.Enabled);

    EZNode out;
    splits.Save(out, strings);
    SplitsComponent back;
    back.Load(out, strings, true);
    EXPECT_EQ(back.CurrentTimes, current);
    EXPECT_EQ(back.RecordTime, 100.0f);
    EXPECT_TRUE(back.Enabled);
    // Save writes all six entries and a count to match, whatever count the state was loaded with.
    // A lower count would make the next Load skip the entries after it.
    int32_t count = 0;
    EXPECT_TRUE(EZNodeReadInt(out, Id("NumCurrentTimes"), count));
    EXPECT_EQ(count, 6);
}

// A record of zero or below means that none has been set, so the first run is taken whatever its
// time. An equal time is not faster: 500 against 500 keeps the old record.
TEST_F(ProgressTest, ARunBecomesTheRecordOnlyWhenFasterOrFirst)
{
    struct Case
    {
        float record;
        float play;
        bool taken;
    };
    const Case cases[] = {{0.0f, 500.0f, true}, {-1.0f, 500.0f, true}, {600.0f, 500.0f, true},
                          {500.0f, 500.0f, false}, {400.0f, 500.0f, false}};
    for (const Case& c : cases)
    {
        SplitsComponent splits;
        splits.RecordTime = c.record;
        splits.PlayTime = c.play;
        // The 1s and 2s show which array survives. Checking the last entry, index 5, shows that
        // the level times are copied together with the total and that the copy reaches the end of
        // the array.
        splits.RecordTimes = {1, 1, 1, 1, 1, 1};
        splits.CurrentTimes = {2, 2, 2, 2, 2, 2};
        splits.UpdateRecord();
        EXPECT_EQ(splits.RecordTime, c.taken ? c.play : c.record) << c.record;
        EXPECT_EQ(splits.RecordTimes[5], c.taken ? 2.0f : 1.0f) << c.record;
    }
}

// Commit writes the larger of the two levels into both fields. With potential 0 and actual 2 both
// become 2, so finishing a run can't lower the level already reached.
TEST_F(ProgressTest, TheEndingCommitsTheLargerNewGamePlusLevel)
{
    struct Case
    {
        int32_t potential;
        int32_t actual;
        int32_t after;
    };
    // Two "incngp" from equal levels 1, a potential below the actual.
    const Case cases[] = {{3, 1, 3}, {0, 2, 2}, {4, 4, 4}};
    for (const Case& c : cases)
    {
        NewGamePlusComponent plus;
        plus.PotentialLevel = c.potential;
        plus.ActualLevel = c.actual;
        plus.Commit();
        EXPECT_EQ(plus.PotentialLevel, c.after);
        EXPECT_EQ(plus.ActualLevel, c.after);
    }
}

// Locks are counted, so nested events must all unlock before the world opens again. A rebuild is
// requested when the count goes from 0 to 1 or from 1 to 0, not at the steps between.
TEST_F(ProgressTest, TheEventLockCountsFromZeroAndAsksForARebuildOnlyWhenItFlips)
{
    struct Step
    {
        bool lock;
        bool locked;
        bool rebuild;
    };
    // Unlocking an unlocked world stays at 0, so the next lock locks.
    const Step steps[] = {{false, false, false}, {true, true, true},  {true, true, false},
                          {false, true, false},  {false, false, true}, {false, false, false}};
    EventLockComponent lock;
    for (const Step& step : steps)
    {
        // The request flag lives in the loaded map and stays set once raised. It is cleared before
        // each step so that the check sees that step's own request.
        world->GetLoadedMap().RebuildRequested = false;
        lock.AdjustLock(step.lock);
        EXPECT_EQ(lock.IsLocked(), step.locked);
        EXPECT_EQ(world->GetLoadedMap().RebuildRequested, step.rebuild);
        EXPECT_GE(lock.GetLockCount(), 0);
    }

    // A world loaded holding two locks rebuilds when spawned; a damaged or
    // negative saved count is no lock.
    struct Loaded
    {
        const char* count;
        int32_t locks;
    };
    const Loaded loads[] = {{"2", 2}, {"-3", 0}, {"x", 0}};
    for (const Loaded& l : loads)
    {
        EventLockComponent saved;
        saved.Load(Saved({{"LockCounter", l.count}}), strings, true);
        // Clearing the flag between Load and PostSpawn shows that the request comes from the
        // spawn. A count of 0 must not ask for one.
        world->GetLoadedMap().RebuildRequested = false;
        saved.PostSpawn(Handle(), true);
        EXPECT_EQ(saved.GetLockCount(), l.locks) << l.count;
        EXPECT_EQ(world->GetLoadedMap().RebuildRequested, l.locks > 0) << l.count;
    }
}

// Load reads the attribute and PostSpawn acts on it by marking the entity's VDeleteComponent dead.
// "yes" and "1" don't count as true, while "TrUe" does.
TEST_F(ProgressTest, AFullyHiddenEntityIsRemovedOnlyForTrueInAnyCase)
{
    struct Case
    {
        const char* fully;
        bool removed;
    };
    const Case cases[] = {{"true", true}, {"TrUe", true}, {"yes", false}, {"1", false}, {"", false}};
    for (const Case& c : cases)
    {
        VEntity entity;
        // The delete component is added by hand because it is where the result appears: Dead for
        // the removal, Permanent for whether the entity may return.
        VDeleteComponent* life = entity.GetOrAddComponent<VDeleteComponent>();
        HiddenComponent* hidden = entity.GetOrAddComponent<HiddenComponent>();
        hidden->Load(Node("Hidden", {{"Fully", c.fully}}), strings, false);
        hidden->PostSpawn(Handle(), false);
        EXPECT_EQ(life->Dead, c.removed) << c.fully;
        EXPECT_FALSE(life->Permanent) << "it comes back with its room";
    }
}

// Level 2 triples the maximum: 4 * (1 + 2) = 12. An enemy at full health is raised to the new
// maximum, while one that starts at 3 of 4 keeps its 3.
TEST_F(ProgressTest, AnUnmadeEnemyScalesWithTheNewGamePlusLevelOnItsFirstSpawnOnly)
{
    VEntity player;
    player.GetOrAddComponent<NewGamePlusComponent>()->ActualLevel = 2;
    // The level is read from the game's player entity and not from the enemy, so the player must
    // be set before the enemies spawn.
    game->SetPlayerEntity(&player);
    struct Case
    {
        float health;
        bool restored;
        float maxAfter;
        float healthAfter;
    };
    // In the last row the enemy is restored from a saved state and its maximum stays 4. Scaling at
    // every restore would multiply the maximum again each time.
    const Case cases[] = {{4.0f, false, 12.0f, 12.0f}, {3.0f, false, 12.0f, 3.0f}, {3.0f, true, 4.0f, 3.0f}};
    for (const Case& c : cases)
    {
        VEntity enemy;
        VHealthComponent* health = enemy.GetOrAddComponent<VHealthComponent>();
        health->MaxHealth = 4.0f;
        health->Health = c.health;
        enemy.GetOrAddComponent<UnmadeComponent>()->PostSpawn(Handle(), c.restored);
        EXPECT_FLOAT_EQ(health->MaxHealth, c.maxAfter) << c.health << c.restored;
        EXPECT_FLOAT_EQ(health->Health, c.healthAfter) << c.health << c.restored;
    }
    // The player is a local of this test, so the game's pointer to it is cleared before it goes
    // out of scope.
    game->SetPlayerEntity(nullptr);
}
} // namespace

// The hooks take an entity and look up the component they need on it. They return false when it is
// missing, and the ones with output arguments then leave those as they were.
TEST_F(ProgressTest, TheScriptHooksReadAndChangeTheRealComponentsAndRefuseAnEntityWithout)
{
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    // The 7s are markers: they are still there after the refused calls, so a script's own default
    // survives a failed read.
    int32_t lives = 7;
    float seconds = 7.0f;
    bool speedrun = false;
    VEntity bare;
    EXPECT_FALSE(hooks.addLives(bare, 1));
    EXPECT_FALSE(hooks.livesOf(bare, lives));
    EXPECT_FALSE(hooks.playTimeOf(bare, seconds));
    EXPECT_FALSE(hooks.addPotentialLevel(bare, 1));
    EXPECT_FALSE(hooks.resetSplits(bare));
    EXPECT_FALSE(hooks.splitsRun(bare, seconds, speedrun));
    EXPECT_FALSE(hooks.updateSplitsRecord(bare));
    EXPECT_EQ(lives, 7);
    EXPECT_EQ(seconds, 7.0f);

    VEntity player;
    player.GetOrAddComponent<LivesComponent>()->Lives = 1;
    player.GetOrAddComponent<PlayTimeComponent>()->Time = 42.5f;
    player.GetOrAddComponent<NewGamePlusComponent>()->PotentialLevel = 1;
    SplitsComponent* splits = player.GetOrAddComponent<SplitsComponent>();
    splits->Enabled = true;
    splits->PlayTime = 300.0f;
    // "oneup" has no bound either way: a negative count can leave the lives below zero.
    ASSERT_TRUE(hooks.addLives(player, -3));
    ASSERT_TRUE(hooks.livesOf(player, lives));
    EXPECT_EQ(lives, -2);
    ASSERT_TRUE(hooks.playTimeOf(player, seconds));
    EXPECT_EQ(seconds, 42.5f);
    ASSERT_TRUE(hooks.addPotentialLevel(player, 1));
    EXPECT_EQ(player.GetComponent<NewGamePlusComponent>()->PotentialLevel, 2);
    // This hook fills two outputs from one component: the seconds come from PlayTime and the
    // speedrun flag from Enabled.
    ASSERT_TRUE(hooks.splitsRun(player, seconds, speedrun));
    EXPECT_EQ(seconds, 300.0f);
    EXPECT_TRUE(speedrun);
    // The record is updated before the reset, because the reset sets PlayTime to 0 and the 300
    // seconds would be lost. With no record yet, the run is taken as the first.
    ASSERT_TRUE(hooks.updateSplitsRecord(player));
    EXPECT_EQ(splits->RecordTime, 300.0f);
    ASSERT_TRUE(hooks.resetSplits(player));
    EXPECT_EQ(splits->PlayTime, 0.0f);
    EXPECT_EQ(splits->RecordTime, 300.0f) << "a new run keeps the record";
}

// The overlay gets copies of the values in a plain struct. Both hooks refuse an entity without the
// component and leave the output alone, which the -1 shows.
TEST_F(ProgressTest, TheOverlayHooksPublishTheRealSplitsAndPlayTime)
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    // These are function pointers that may be unset, so the test stops here and does not call
    // through null.
    ASSERT_NE(hooks.readSplits, nullptr);
    ASSERT_NE(hooks.readPlayTime, nullptr);
    HolmakSplitTimes times;
    float seconds = -1.0f;
    VEntity bare;
    EXPECT_FALSE(hooks.readSplits(bare, times));
    EXPECT_FALSE(hooks.readPlayTime(bare, seconds));
    EXPECT_EQ(seconds, -1.0f);

    VEntity player;
    // The total play time and the run's time are separate clocks: 61.5 here and 300 in the splits.
    // The different values show which component a hook reads.
    player.GetOrAddComponent<PlayTimeComponent>()->Time = 61.5f;
    SplitsComponent* splits = player.GetOrAddComponent<SplitsComponent>();
    splits->PlayTime = 300.0f;
    splits->RecordTime = 280.0f;
    splits->CurrentTimes = {10.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // No record time equals the current time at the same index, so swapped arrays would fail in
    // the loop below.
    splits->RecordTimes = {9.0f, 19.0f, 29.0f, 39.0f, 49.0f, 59.0f};
    ASSERT_TRUE(hooks.readSplits(player, times));
    EXPECT_EQ(times.playTime, 300.0f);
    EXPECT_EQ(times.recordTime, 280.0f);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(times.current[i], splits->CurrentTimes[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(times.record[i], splits->RecordTimes[static_cast<size_t>(i)]) << i;
    }
    ASSERT_TRUE(hooks.readPlayTime(player, seconds));
    EXPECT_EQ(seconds, 61.5f);
}

// A split is the run's PlayTime at the moment a level is first finished. An entry of 0 means not
// finished yet, and the first mark replaces it.
TEST_F(ProgressTest, ALevelsSplitIsTheRunTimeOfItsFirstFinishAndOnlyTheSixLevelsHaveOne)
{
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    ASSERT_NE(hooks.markLevelSplit, nullptr);
    VEntity bare;
    EXPECT_FALSE(hooks.markLevelSplit(bare, 0));

    VEntity player;
    SplitsComponent* splits = player.GetOrAddComponent<SplitsComponent>();
    splits->PlayTime = 120.0f;
    ASSERT_TRUE(hooks.markLevelSplit(player, 1));
    EXPECT_EQ(splits->CurrentTimes[1], 120.0f);
    splits->PlayTime = 400.0f;
    // Finishing the level again is not an error, so the hook still returns true, but the 120 from
    // the first time is kept over the 400.
    ASSERT_TRUE(hooks.markLevelSplit(player, 1));
    EXPECT_EQ(splits->CurrentTimes[1], 120.0f) << "the earlier time stays";
    ASSERT_TRUE(hooks.markLevelSplit(player, 5));
    EXPECT_EQ(splits->CurrentTimes[5], 400.0f);
    EXPECT_FALSE(hooks.markLevelSplit(player, -1));
    // kLevels is one past the last valid index. Both bad indices must be refused without writing,
    // and entry 0 is checked afterwards for a stray write.
    EXPECT_FALSE(hooks.markLevelSplit(player, SplitsComponent::kLevels));
    EXPECT_EQ(splits->CurrentTimes[0], 0.0f);
}
