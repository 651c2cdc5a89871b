// The three attract recordings the game ships, played from the packages the
// build made through the attract mode, each from the title as its idle
// plays them: each runs 30 to 40 s to its end without a death, reaches the
// places it is there to show, and gives the title back.
//
// With VOST_REMAKE_ATTRACT set to a folder (data/campaign/ to ship them), the
// maker test first plays the scripts of AttractPlans.cpp with the console's
// attract recording, plays each back, and writes each recording and save
// there as hex text when the playback took the same places.
#include "AttractPlans.h"

#include "engine/platform/TempFolder.h"
#include "game/menus/HolmakTitleMenu.h"
#include "hex/HexTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using namespace attractrun;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

bool Reached(const std::vector<Sample>& samples, const char* map, int32_t roomX, int32_t roomY)
{
    return std::any_of(samples.begin(), samples.end(), [&](const Sample& s)
                       { return s.map == Id(map) && s.roomX == roomX && s.roomY == roomY; });
}

TEST(ShippedAttractTest, TheMakerWritesEachScriptedRecordingAsText)
{
    const char* out = std::getenv("VOST_REMAKE_ATTRACT");
    if (out == nullptr || *out == '\0')
    {
        GTEST_SKIP() << "VOST_REMAKE_ATTRACT names no folder to write the recordings to";
    }
    platformtest::TempFolder work;
    for (const Plan& plan : ShippedPlans())
    {
        const Result made = Record(plan, work.Path("made"));
        ASSERT_TRUE(made.ok) << plan.name << ": " << made.problem;
        // A recording counts only when its playback takes the same places.
        const Result played = PlayAttract(work.Path("made"), plan.name, 60 * 45);
        ASSERT_TRUE(played.ok) << plan.name << ": " << played.problem;
        const std::string departure = Departure(made, played);
        ASSERT_TRUE(departure.empty()) << plan.name << " leaves its recording:\n" << departure;
        for (const char* kind : {".vir", ".vsd"})
        {
            const std::string file = plan.name + kind;
            std::string errors;
            std::string text;
            const int code = hextool::RunHex({"--dump", work.Path("made/" + file),
                                              (std::filesystem::path(out) / (file + ".hex")).string()},
                                             text, errors);
            ASSERT_EQ(code, 0) << errors;
        }
        for (size_t i = 0; i < made.samples.size(); i += 60)
        {
            std::printf("%s %s\n", plan.name.c_str(), Describe(made.samples[i]).c_str());
        }
    }
}

TEST(ShippedAttractTest, EachShippedRecordingPlaysToItsEndWithoutADeathThroughItsPlaces)
{
    const std::vector<std::string> names = {"SHIP_attr_fennel1", "SHIP_attr_vs1", "SHIP_attr_basil1"};
    std::vector<std::string> rotation;
    for (const VString& name : HolmakTitleMenu::AttractRecordings())
    {
        rotation.push_back(name.GetText());
    }
    EXPECT_EQ(rotation, names) << "the title plays the shipped recordings";

    for (const std::string& name : names)
    {
        const Result played = PlayAttract("", name, 60 * 45);
        ASSERT_TRUE(played.ok) << name << ": " << played.problem;
        EXPECT_TRUE(played.attractEnded) << name << ": " << played.problem;
        EXPECT_TRUE(played.titleBack) << name << ": " << played.problem;
        ASSERT_FALSE(played.samples.empty()) << name;
        const float seconds = static_cast<float>(played.samples.back().tick) / 60.0f;
        EXPECT_GE(seconds, 30.0f) << name;
        EXPECT_LE(seconds, 40.0f) << name;
        for (const Sample& s : played.samples)
        {
            ASSERT_GT(s.health, 0.0f) << name << " died: " << Describe(s);
        }
        const Sample& first = played.samples.front();
        if (name == "SHIP_attr_fennel1")
        {
            EXPECT_TRUE(first.map == Id("Lane") && first.roomX == 0 && first.roomY == 0) << Describe(first);
            EXPECT_LT(first.x, 40.0f) << "at the entry from the hills";
            EXPECT_TRUE(Reached(played.samples, "Lane", 1, 0)) << "into Market Row";
            // Up on the timber ledge.
            EXPECT_TRUE(std::any_of(played.samples.begin(), played.samples.end(), [](const Sample& s)
                                    { return s.roomX == 0 && s.x > 112.0f && s.x < 160.0f && s.y < 132.0f; }));
        }
        else if (name == "SHIP_attr_vs1")
        {
            EXPECT_TRUE(first.map == Id("Basil") && first.roomX == 0 && first.roomY == -1) << Describe(first);
            EXPECT_EQ(first.keys, 1) << "saved with one key";
            // On the post's ledge all through.
            for (const Sample& s : played.samples)
            {
                ASSERT_TRUE(s.roomY == -1 && s.y < 56.0f) << Describe(s);
            }
        }
        else
        {
            EXPECT_TRUE(first.map == Id("Basil") && first.roomX == 0 && first.roomY == 0) << Describe(first);
            EXPECT_LT(first.x, 40.0f) << "at the entry from the hills";
            // Past the pit, up the ladder onto the ice shelf to the iron wall.
            EXPECT_TRUE(std::any_of(played.samples.begin(), played.samples.end(), [](const Sample& s)
                                    { return s.roomY == 0 && s.x > 112.0f && s.x < 160.0f && s.y > 170.0f; }))
                << "past the pit";
            EXPECT_TRUE(std::any_of(played.samples.begin(), played.samples.end(), [](const Sample& s)
                                    { return s.roomY == 0 && s.x > 210.0f && s.y < 80.0f; }))
                << "at the iron wall on the ice shelf";
        }
    }
}
} // namespace
