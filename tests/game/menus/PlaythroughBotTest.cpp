// The route reader's includes: a named route beside the including file is
// read in place of its line, nested includes work, and what would reach
// outside the route's folder or include itself round a loop is refused
// with an error that names it. The duel's step: its refusals, a strike at
// a foe in the hook's reach, a step off a shot's line, its end.
#include "PlaythroughBot.h"

#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
void Write(const platformtest::TempFolder& folder, const std::string& name, const std::string& text)
{
    std::ofstream out(folder.Path(name), std::ios::binary);
    out << text;
}

std::vector<std::string> Names(const PlaythroughBot& bot)
{
    std::vector<std::string> names;
    for (const PlaythroughBot::Stage& stage : bot.mSteps)
    {
        names.push_back(stage.name);
    }
    return names;
}

TEST(PlaythroughBotTest, AnIncludeOfAnIncludeIsReadInPlaceOfItsLine)
{
    platformtest::TempFolder folder;
    Write(folder, "main.route", "pause 1\ninclude keep.route\npause 4\n");
    Write(folder, "keep.route", "# the keep\npause 2\n  include hall.route   # the hall\n");
    Write(folder, "hall.route", "pause 3 limit=20\n");
    PlaythroughBot bot;
    std::string error;
    ASSERT_TRUE(PlaythroughBot::ParseFile(folder.Path("main.route"), bot, error)) << error;
    EXPECT_EQ(Names(bot), (std::vector<std::string>{"1: pause 1", "keep.route 2: pause 2", "hall.route 1: pause 3 limit=20",
                                                    "3: pause 4"}));
    // Each pause takes its frames in turn; the last call finds the route done.
    int32_t frames = 0;
    while (!bot.Finished() && bot.Stuck().empty() && frames < 100)
    {
        bot.Step(BotState{});
        ++frames;
    }
    EXPECT_TRUE(bot.Finished()) << bot.Stuck();
    EXPECT_EQ(frames, 1 + 2 + 3 + 4 + 1);
}

TEST(PlaythroughBotTest, AnIncludeThatReachesElsewhereLoopsOrCannotBeReadIsRefused)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"include /etc/passwd", "without a path: /etc/passwd"},
        {"include ../up.route", "without a path: ../up.route"},
        {"include sub/side.route", "without a path: sub/side.route"},
        {"include ..", "without a path: .."},
        {"include main.route", "include loop: main.route -> main.route"},
        {"include a.route", "include loop: main.route -> a.route -> b.route -> a.route"},
        {"include missing.route", "cannot read included route missing.route"},
        {"include", "cannot read route line 2: include"},
        {"include a.route b.route", "cannot read route line 2: include a.route b.route"},
        {"include side.route limit=5", "cannot read route line 2: include side.route limit=5"},
        {"include bad.route", "cannot read route line bad.route 1: fly 3"},
    };
    for (const auto& [line, expected] : cases)
    {
        platformtest::TempFolder folder;
        Write(folder, "a.route", "pause 1\ninclude b.route\n");
        Write(folder, "b.route", "include a.route\n");
        Write(folder, "side.route", "pause 1\n");
        Write(folder, "bad.route", "fly 3\n");
        Write(folder, "main.route", "pause 1\n" + line + "\n");
        PlaythroughBot bot;
        std::string error;
        EXPECT_FALSE(PlaythroughBot::ParseFile(folder.Path("main.route"), bot, error)) << line;
        EXPECT_NE(error.find(expected), std::string::npos) << line << " gave: " << error;
        EXPECT_TRUE(bot.mSteps.empty()) << line;
    }
}

TEST(PlaythroughBotTest, ARouteGivenAsTextCannotInclude)
{
    PlaythroughBot bot;
    std::string error;
    EXPECT_FALSE(PlaythroughBot::Parse("pause 1\ninclude side.route\n", bot, error));
    EXPECT_NE(error.find("include needs a route read from a file"), std::string::npos) << error;
}

TEST(PlaythroughBotTest, ADuelNeedsARadiusAndAStretchFromLeftToRight)
{
    for (const char* line : {"duel", "duel 100", "duel 100 10", "duel 100 90 50", "duel 100 50 50", "duel far 10 90",
                             "duel 100 10 90 120"})
    {
        PlaythroughBot bot;
        std::string error;
        EXPECT_FALSE(PlaythroughBot::Parse(std::string("pause 1\n") + line + "\n", bot, error)) << line;
        EXPECT_EQ(error, std::string("cannot read route line 2: ") + line);
    }
    PlaythroughBot bot;
    std::string error;
    EXPECT_TRUE(PlaythroughBot::Parse("duel 300 14 100 limit=3600\n", bot, error)) << error;
}

// The null keyboard's codes the bot presses.
constexpr uint8_t kLeftKey = 203;
constexpr uint8_t kRightKey = 205;
constexpr uint8_t kJumpKey = 44;
constexpr uint8_t kInteractKey = 18;

bool Down(const BotKeys& keys, uint8_t code)
{
    for (const auto& [key, down] : keys.keys)
    {
        if (key == code)
        {
            return down;
        }
    }
    return false;
}

BotState Standing(float x)
{
    BotState s;
    s.hasPlayer = true;
    s.grounded = true;
    s.x = x;
    s.y = 176.0f;
    return s;
}

TEST(PlaythroughBotTest, ADuelStrikesAFoeInReachAndStepsOffAShotsLine)
{
    // A foe at her height, the hook's length in front (she faces right at
    // the start): she strikes and stands.
    {
        PlaythroughBot bot;
        std::string error;
        ASSERT_TRUE(PlaythroughBot::Parse("duel 300 14 200\n", bot, error)) << error;
        BotState s = Standing(60.0f);
        s.foes.push_back({82.0f, 176.0f, 12.0f, "Warden"});
        const BotKeys keys = bot.Step(s);
        EXPECT_TRUE(Down(keys, kInteractKey));
        EXPECT_FALSE(Down(keys, kLeftKey) || Down(keys, kRightKey) || Down(keys, kJumpKey));
    }
    // The foe far to the right, where she would go, but an ember flies at
    // her from there at her height: she neither runs on into it nor waits
    // for it on the ground (a jump over it or a step back).
    {
        PlaythroughBot bot;
        std::string error;
        ASSERT_TRUE(PlaythroughBot::Parse("duel 300 14 200\n", bot, error)) << error;
        BotState s = Standing(60.0f);
        s.foes.push_back({190.0f, 100.0f, 12.0f, "Warden"});
        s.shots.push_back({90.0f, 173.0f, -100.0f, 0.0f});
        const BotKeys keys = bot.Step(s);
        EXPECT_TRUE(Down(keys, kJumpKey) || Down(keys, kLeftKey)) << "she stays in the ember's line";
        EXPECT_FALSE(Down(keys, kRightKey) && !Down(keys, kJumpKey)) << "she runs into the ember";
        EXPECT_FALSE(Down(keys, kInteractKey));
    }
    // Without the ember she heads for the hook's length from it.
    {
        PlaythroughBot bot;
        std::string error;
        ASSERT_TRUE(PlaythroughBot::Parse("duel 300 14 200\n", bot, error)) << error;
        BotState s = Standing(60.0f);
        s.foes.push_back({190.0f, 100.0f, 12.0f, "Warden"});
        EXPECT_TRUE(Down(bot.Step(s), kRightKey));
    }
    // No foe within the radius: the step is done.
    {
        PlaythroughBot bot;
        std::string error;
        ASSERT_TRUE(PlaythroughBot::Parse("duel 50 14 200\n", bot, error)) << error;
        BotState s = Standing(60.0f);
        s.foes.push_back({190.0f, 100.0f, 12.0f, "Warden"});
        bot.Step(s);
        EXPECT_TRUE(bot.Finished());
    }
}
} // namespace
