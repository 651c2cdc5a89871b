// The background music's tune changes and delayed start, and the pickups'
// scatter.
#include "PlayerTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/ScriptCommands.h"
#include "entities/VEntity.h"
#include "game/player/AutoCollectComponent.h"
#include "game/player/BGMusicComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// "" for a stop, else the file started.
std::vector<std::string> gPlayed;

// Replaces the step that would play a file with one that logs its name, so each test reads the
// component's decisions as a list of strings. The log is a global because the callback captures
// nothing.
class BGMusicTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        gPlayed.clear();
        BGMusicComponent::SetTunePlayer([](const VString& file) { gPlayed.push_back(file.GetText()); });
        music = SpawnEntity<VEntity>(HashedString())->GetOrAddComponent<BGMusicComponent>();
    }

    void TearDown() override
    {
        // The tune player is static and outlives the test, so it is taken out here and later tests
        // do not write to this log.
        BGMusicComponent::SetTunePlayer(nullptr);
        PlayerTest::TearDown();
    }

    // Frames of dt real seconds at the game's time scale.
    void Frames(int count, float dt)
    {
        // Group 4 gets the scaled time, as a frame would, and group 2 the unscaled time. If the
        // component also counted group 2, the waits measured below would come out too short.
        for (int i = 0; i < count; ++i)
        {
            music->PostTick(dt * game->GetTimeScale(), 4);
            music->PostTick(dt, 2); // the fixed step starts nothing
        }
    }

    // Borrowed from the entity spawned in SetUp, which owns it; the tests do not delete it.
    BGMusicComponent* music = nullptr;
};

using Played = std::vector<std::string>;

TEST_F(BGMusicTest, ADifferentTuneStopsTheMusicAndStartsAfterADelayOfRealTime)
{
    // The stop is logged at once, even though nothing was playing yet. Five frames make 0.3125 s
    // and start nothing; the sixth makes 0.375 s and does, so the delay ends between the two.
    music->SetTune(VString("cave"));
    EXPECT_EQ(gPlayed, Played{""});
    Frames(5, 0.0625f); // 0.3125 s
    EXPECT_EQ(gPlayed, Played{""});
    Frames(1, 0.0625f);
    EXPECT_EQ(gPlayed, (Played{"", "cave.vm2"}));
    Frames(20, 0.0625f);
    EXPECT_EQ(gPlayed.size(), 2u) << "started once";

    // The same tune again changes nothing; the case counts.
    music->SetTune(VString("cave"));
    EXPECT_EQ(gPlayed.size(), 2u);
    // Differs from the current name only in case and still counts as a new tune: the third entry
    // is its stop, and its start is left pending for the slow-motion part.
    music->SetTune(VString("Cave"));
    EXPECT_EQ(gPlayed.size(), 3u);

    // Slow motion does not stretch the wait; a time scale of 0 holds it.
    game->SetTimeScaleFactor(HashedString::FromText("test"), 0.25f);
    // Each frame passes 0.0625 * 0.25 = 0.015625 s, so six add up to only 0.09375 s of game time.
    // The tune starts all the same, because the wait is counted in real time.
    Frames(6, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "Cave.vm2");
    music->SetTune(VString("sea"));
    game->SetTimeScaleFactor(HashedString::FromText("test"), 0.0f);
    // The frames now pass 0 s, so 2.5 s of real time leave the wait where it was, and "sea" needs
    // six more frames once the scale is back at 1.
    Frames(40, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "");
    game->SetTimeScaleFactor(HashedString::FromText("test"), 1.0f);
    Frames(6, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "sea.vm2");
}

TEST_F(BGMusicTest, AnOverrideKeepsPlayingWhileTheRoomTuneChangesSilently)
{
    music->SetTune(VString("cave"));
    Frames(6, 0.0625f);
    gPlayed.clear();
    // Immediate: at once, with the suffix test ignoring case.
    music->SetOverride(VString("boss"), true);
    EXPECT_EQ(gPlayed, Played{"boss.vm2"});
    // Not the same name as "boss", so it is played again; the suffix is already there in capitals,
    // and no second ".vm2" is added.
    music->SetOverride(VString("boss.VM2"), true);
    EXPECT_EQ(gPlayed, (Played{"boss.vm2", "boss.VM2"}));
    music->SetTune(VString("sea"));
    Frames(10, 0.0625f);
    EXPECT_EQ(gPlayed.size(), 2u) << "the room tune changed silently";
    EXPECT_EQ(music->Tune, VString("sea"));
    // Clearing the override restarts the room tune after the delay.
    music->SetOverride(VString(), false);
    EXPECT_EQ(gPlayed.back(), "");
    Frames(6, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "sea.vm2");
    // Clearing none while the room tune plays restarts it too.
    music->SetOverride(VString(), false);
    // Two overrides, the stop and "sea.vm2" make four entries; the fifth is the stop from this
    // second clearing.
    EXPECT_EQ(gPlayed.size(), 5u) << "the empty name is not the current tune";
    Frames(6, 0.0625f);
    EXPECT_EQ(gPlayed, (Played{"boss.vm2", "boss.VM2", "", "sea.vm2", "", "sea.vm2"}));
}

TEST_F(BGMusicTest, WhileTheMusicIsOffARoomChangeStopsAndTheNewTuneWaitsForTheFlag)
{
    music->SetTune(VString("cave"));
    Frames(6, 0.0625f);
    music->bMusicEnabled = false;
    // With the flag off the old tune still stops at once, but the 2.5 s of frames that follow do
    // not start the new one.
    music->SetTune(VString("sea"));
    EXPECT_EQ(gPlayed.back(), "");
    Frames(40, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "");
    music->bMusicEnabled = true;
    // The wait is set anew together with the flag, so the next frames measure a full delay:
    // silence after five, the tune on the sixth.
    music->StartDelay = BGMusicComponent::kStartDelay;
    Frames(5, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "");
    Frames(1, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "sea.vm2");

    // A death clears both names.
    music->SetOverride(VString("boss"), true);
    // Drops the override and the room tune together, so there is nothing to fall back on, and ten
    // frames, well past the delay, start nothing.
    music->Clear();
    EXPECT_TRUE(music->CurrentTune().IsEmpty());
    Frames(10, 0.0625f);
    EXPECT_EQ(gPlayed.back(), "");
}

TEST_F(BGMusicTest, TheScriptWordSetsThePlayersOverride)
{
    ExecuteScriptCommand(VString("setbgmusic boss suppresspause"), Handle(), Handle());
    EXPECT_TRUE(gPlayed.empty()) << "no player: nothing";
    // The script word finds the component through the player entity, so the component's owner has
    // to be made the player first.
    game->SetPlayerEntity(music->GetOwner());
    struct Case
    {
        const char* line;
        Played played;
    } const cases[] = {
        {"setbgmusic boss suppresspause", {"boss.vm2"}},
        {"setbgmusicoverride \"boss.VM2\" SUPPRESSPAUSE", {"boss.VM2"}},
        {"setbgmusic", {""}}, // clears the override: stop, the room tune later
        {"setbgmusic boss", {""}},
    };
    // The cases share one component and build on each other: the third clears the override the
    // second set. No frames run between them, so a start that waits for the delay shows only as
    // its stop, as in the last case.
    for (const Case& c : cases)
    {
        gPlayed.clear();
        ExecuteScriptCommand(VString(c.line), Handle(), Handle());
        EXPECT_EQ(gPlayed, c.played) << c.line;
    }
    // The override keeps the name as the script gave it; the suffix is added only to the file that
    // is played.
    EXPECT_EQ(music->Override, VString("boss"));
    game->SetPlayerEntity(nullptr);
}

TEST_F(BGMusicTest, APickupScattersAt100OnItsFirstFixedStepOnlyUntilRearmed)
{
    VEntity* pickup = SpawnEntity<VEntity>(HashedString());
    VSpatialComponent* spatial = pickup->GetOrAddComponent<VSpatialComponent>();
    spatial->Current.position = VVec3(10.0f, 20.0f, 0.0f);
    auto* scatter = pickup->GetOrAddComponent<AutoCollectComponent>();
    // The kick belongs to the fixed step, group 2. A tick of group 4 must leave the velocity at
    // zero and must not use up the one kick.
    scatter->Tick(1.0f / 60.0f, 4);
    EXPECT_FLOAT_EQ(VVec3::Length(spatial->Current.velocity), 0.0f) << "the frame group kicks nothing";
    scatter->Tick(1.0f / 60.0f, 2);
    const VVec3 kicked = spatial->Current.velocity;
    EXPECT_NEAR(VVec3::Length(kicked), 100.0f, 1e-3f);
    // Only the current position was written above, so the 10 here comes from the kicking step,
    // which brings the previous position into line.
    EXPECT_FLOAT_EQ(spatial->Previous.position.x, 10.0f);
    for (int i = 0; i < 10; ++i)
    {
        scatter->Tick(1.0f / 60.0f, 2);
    }
    EXPECT_FLOAT_EQ(spatial->Current.velocity.x, kicked.x);
    EXPECT_FLOAT_EQ(spatial->Current.velocity.y, kicked.y);
    scatter->Rearm(Handle());
    // Zeroed so that the speed of 100 checked next can come only from a second kick, not from what
    // the first one left.
    spatial->Current.velocity = VVec3();
    scatter->Tick(1.0f / 60.0f, 2);
    EXPECT_NEAR(VVec3::Length(spatial->Current.velocity), 100.0f, 1e-3f);
}
} // namespace
