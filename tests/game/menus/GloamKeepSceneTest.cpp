// Gloam Keep and what follows it, played in the whole program on the null
// platform (CampaignScene): each scene is recorded once with keys chosen
// from what the game shows, then played back from that recording, and the
// two runs must note the same events on the same frames. Each scene runs in
// a child process.
// - The Warden's Hall: the drop into the trigger wakes the Warden with its
//   intro and locks the hall; a hook held over its core, struck again and
//   again, takes its health to 0; its death frees the hall, and the east
//   exit's final outro starts the ending, which runs to the credits, which
//   roll to their end and leave the title.
#include "CampaignScene.h"
#include "EventChecks.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/world/StateComponents.h"

#include "behaviours/VHealthComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace campaignscene;

using menustest::ExpectInOrder;
using menustest::Joined;

namespace
{
constexpr uint32_t kWardenGuid = 0x00030202u;

bool Has(const std::vector<std::string>& events, const std::string& line)
{
    return std::find(events.begin(), events.end(), line) != events.end();
}

float WardenHealth()
{
    VEntity* warden = FindByGuid(kWardenGuid);
    const VHealthComponent* health = warden != nullptr ? warden->GetComponent<VHealthComponent>() : nullptr;
    return health != nullptr ? health->Health : -1.0f;
}

float WardenWait()
{
    VEntity* warden = FindByGuid(kWardenGuid);
    VDataComponent* data = warden != nullptr ? warden->GetComponent<VDataComponent>() : nullptr;
    VDatum wait;
    return data != nullptr && data->GetDatum(HashedString::FromText("PhaseWait"), wait) ? wait.AsFloat() : -1.0f;
}

bool HallLocked(HolmakGame& game)
{
    VEntity* world = game.GetWorldEntity();
    const EventLockComponent* lock = world != nullptr ? world->GetComponent<EventLockComponent>() : nullptr;
    return lock != nullptr && lock->IsLocked();
}

// Records the scene, plays the recording back, and hands back the playback
// after checking that both runs noted the same.
Result RecordAndPlay(const Scene& scene)
{
    platformtest::TempFolder folder;
    const std::string recording = folder.Path("scene.vir");
    const Result recorded = Run(scene, recording, true);
    EXPECT_FALSE(recorded.startupFailed);
    EXPECT_TRUE(recorded.started) << "the player never stood in the room";
    EXPECT_TRUE(recorded.finished) << "the record run did not reach its end\n" << Joined(recorded.timed);
    EXPECT_TRUE(recorded.recordingSaved);
    const Result played = Run(scene, recording, false);
    EXPECT_TRUE(played.recordingRead);
    EXPECT_TRUE(played.finished) << "the playback did not reach its end\n" << Joined(played.timed);
    EXPECT_EQ(Joined(played.timed), Joined(recorded.timed)) << "the playback went another way";
    return played;
}

void PlayTheWardensHall()
{
    Scene scene;
    scene.start = "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 1 -1";
    // The entry ledge, where the Bell Shaft's passage comes in.
    scene.prepare = [](HolmakGame& game) { PlacePlayer(game, 16.0f, 56.0f); };
    scene.steer = [](HolmakGame& game, int32_t frame) -> uint32_t {
        if (frame <= 30)
        {
            return Hold::kRight; // off the entry ledge into the trigger
        }
        if (WardenHealth() > 0.0f || SequenceRunning("Level Complete Outro") || SequenceRunning("Ending Sequence"))
        {
            return 0u;
        }
        // East over the floor, a running jump over the spike traps (held
        // through the flight: one let go early is short) and on to the open
        // east edge.
        const float x = PlayerX(game);
        const bool jump = x > 97.0f && x < 160.0f;
        return Hold::kRight | (jump ? Hold::kJump : 0u);
    };
    int32_t lastStrike = 0;
    scene.begin = [&lastStrike] { lastStrike = -1000; };
    scene.act = [&lastStrike](HolmakGame&, int32_t frame) {
        // The player's strike stands in: a hook over the core each half second
        // once the Warden is awake and its intro is over.
        VEntity* core = FindByDefinition("HM_WardenCore");
        if (core == nullptr || WardenHealth() <= 0.0f || WardenWait() > 100.0f ||
            SequenceRunning("The Boss Intro") || frame - lastStrike < 30)
        {
            return;
        }
        lastStrike = frame;
        StrikeWithHook(EntityX(core), EntityY(core));
    };
    scene.watch = [](HolmakGame& game, Fields& fields) {
        const float health = WardenHealth();
        fields.emplace_back("boss health", health < 0.0f ? "gone" : std::to_string(static_cast<int>(std::ceil(health))));
        const float wait = WardenWait();
        fields.emplace_back("boss wait", wait < 0.0f ? "gone" : std::to_string(wait));
        fields.emplace_back("hall", HallLocked(game) ? "locked" : "open");
    };
    scene.endAtTitle = true;
    scene.frameLimit = 60 * 180;
    const Result played = RecordAndPlay(scene);
    ExpectInOrder(played.events, {"room Basil 1,-1", "player side-view",
                                  // The trigger: the intro, the lock, the Warden awake.
                                  "The Boss Intro running", "boss wait 1.600000", "hall locked",
                                  "The Boss Intro off", "boss health 11",
                                  // From half health it waits half as long.
                                  "boss health 6", "boss wait 0.800000", "boss health 0",
                                  // Its dying time over, it is gone for good and the hall is free.
                                  "boss health gone", "hall open",
                                  // The east exit: the final outro, the ending, the credits over the title.
                                  "Level Complete Outro running", "Ending Sequence running",
                                  "Ending Sequence off", "credits rolling", "title open", "credits off"});
    EXPECT_FALSE(Has(played.events, "Death and Dying running")) << Joined(played.timed);
}

// The ending and the credits leave the process's singletons (the palette,
// the menus' and the title's state) as a finished game leaves them, which
// other whole-program tests in the same process do not expect: the scene
// runs in a child process of its own.
TEST(GloamKeepSceneTest, TheWardenFallsToTheHookAndTheHallsExitLeadsThroughTheEndingAndCreditsToTheTitle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayTheWardensHall();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
