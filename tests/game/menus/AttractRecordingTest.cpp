// An attract recording made the way a developer makes one: a first run of the
// whole game quick-starts into Lane Gate and records with the console's
// "attract record" and "attract stop" while keys are pressed; its recording
// and save are copied into a folder as <name>.vir and <name>.vsd. A second
// run serves that folder first and plays the name through the attract mode
// from the title: the player takes the same places tick by tick, and the
// title comes back when the recording ends.
#include "AttractRun.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <vector>

namespace
{
using namespace attractrun;

void ExpectSameSamples(const std::vector<Sample>& first, const std::vector<Sample>& second)
{
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        ASSERT_TRUE(first[i].SamePlace(second[i])) << "first  " << Describe(first[i]) << "\nsecond "
                                                   << Describe(second[i]);
    }
}

// The room's foes walk and a struck one drops its loot, so the set-up the save
// leaves out (foes without a GUID, the player's passing physics state) and
// every draw of chance show here.
TEST(AttractRecordingTest, AConsoleRecordingCopiedToAFolderPlaysBackThroughTheAttractModeInTheSamePlaces)
{
    platformtest::TempFolder work;
    Plan plan;
    plan.name = "lanegate";
    plan.commandLine = "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 0 0";
    plan.prepare = [](HolmakGame& game) { PlacePlayer(game, 40.0f, 160.0f); };
    // Up the steps, a jump, a strike, back west.
    plan.presses = {{10, 150, kRight}, {60, 80, kJump}, {150, 156, kStrike}, {170, 230, kLeft}};
    plan.frames = 260;
    const Result recorded = Record(plan, work.Path("streams"));
    ASSERT_TRUE(recorded.ok) << recorded.problem << "\n" << recorded.log;
    for (const char* file : {"lanegate.vir", "lanegate.vsd"})
    {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(work.Path("streams")) / file)) << file;
    }
    ASSERT_GT(recorded.samples.size(), 200u);

    const Result played = PlayAttract(work.Path("streams"), "lanegate", 1200);
    ASSERT_TRUE(played.ok) << played.problem << "\n" << played.log;
    EXPECT_TRUE(played.attractEnded) << played.problem;
    EXPECT_TRUE(played.titleBack) << played.problem;

    std::map<int32_t, Sample> byTick;
    for (const Sample& s : played.samples)
    {
        byTick.emplace(s.tick, s);
    }
    size_t compared = 0;
    for (const Sample& r : recorded.samples)
    {
        const auto it = byTick.find(r.tick);
        if (it == byTick.end())
        {
            continue;
        }
        ++compared;
        ASSERT_TRUE(r.SamePlace(it->second)) << "recorded " << Describe(r) << "\nplayed   " << Describe(it->second);
    }
    EXPECT_GE(compared + 2, recorded.samples.size()) << "the playback covered the recording";
    // The recording went somewhere: up the steps and back.
    float furthest = 0.0f;
    for (const Sample& r : recorded.samples)
    {
        furthest = std::max(furthest, r.x);
    }
    EXPECT_GT(furthest, recorded.samples.front().x + 60.0f);
    EXPECT_GT(recorded.samples.front().others, 0) << "the room's foes were there";

    // A second whole program playing the same files goes the same way.
    const Result again = PlayAttract(work.Path("streams"), "lanegate", 1200);
    ASSERT_TRUE(again.ok) << again.problem;
    ExpectSameSamples(played.samples, again.samples);
}
} // namespace

// The Bell Shaft's Cinder Bats bob on the game's clock and steer toward the
// player as they tick: a recording started long after the quick start (its
// clock far from the one playback starts with, its tick lists holding all
// that came and went before) still plays back bat for bat.
TEST(AttractRecordingTest, ARecordingAmongCinderBatsStartedLatePlaysBackInTheSamePlaces)
{
    platformtest::TempFolder work;
    Plan plan;
    plan.name = "bellshaft";
    plan.commandLine = "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 -1";
    plan.prepare = [](HolmakGame& game) { PlacePlayer(game, 24.0f, 40.0f); };
    plan.settleFrames = 400;
    plan.presses = {{20, 26, kStrike}, {60, 66, kStrike}, {100, 106, kStrike}, {140, 146, kStrike}};
    plan.frames = 180;
    const Result recorded = Record(plan, work.Path("streams"));
    ASSERT_TRUE(recorded.ok) << recorded.problem << "\n" << recorded.log;
    ASSERT_GT(recorded.samples.size(), 140u);
    // The bats moved: the things of the room did not stand still.
    const Sample& first = recorded.samples.front();
    const Sample& last = recorded.samples.back();
    EXPECT_GT(first.others, 0);
    EXPECT_TRUE(first.othersX != last.othersX || first.othersY != last.othersY) << Describe(last);

    const Result played = PlayAttract(work.Path("streams"), "bellshaft", 900);
    ASSERT_TRUE(played.ok) << played.problem << "\n" << played.log;
    EXPECT_TRUE(played.attractEnded) << played.problem;
    const std::string departure = Departure(recorded, played);
    EXPECT_TRUE(departure.empty()) << departure;
    EXPECT_GE(played.samples.back().tick, 140);
}
