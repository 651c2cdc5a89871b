// Console lines and the command line through the base game object.
#include "ConsoleTestSupport.h"
#include "ShellTestSupport.h"

#include "shell/VConsole.h"
#include "shell/VLocMgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace consoletest;
using namespace shelltest;

namespace
{

// Takes the word "god" itself and leaves the rest to the engine, as the game does.
class WordGame : public CountingGame
{
public:
    // Sees the line before the engine's command table does. Returning without calling the base
    // keeps a registered command of the same name from running; other lines must go on to the base
    // or they would be lost.
    void ExecuteConsoleCommand(ConsoleArgs& args) override
    {
        // The count is checked first because an empty line has no args[0] to read.
        if (args.count > 0 && VString(args[0]).EqualsNoCase("god"))
        {
            ++godWords;
            return;
        }
        VBaseGame::ExecuteConsoleCommand(args);
    }
    // Runs the engine's handling first and then notes the pass and the words, so the tests see the
    // arguments as the base call leaves them.
    void HandleCommandLineTools(ConsoleArgs& args, bool secondPass) override
    {
        VBaseGame::HandleCommandLineTools(args, secondPass);
        passes.emplace_back(secondPass, std::vector<std::string>(args.begin(), args.end()));
    }
    // Records the path and writes nothing, so the tests that use this class leave no history file
    // behind.
    void SaveConsoleHistory(const char* path) override { saved.emplace_back(path); }
    const char* GetConsoleMemoryFileName() const override { return "History.txt"; }

    int32_t godWords = 0;
    std::vector<std::string> saved;
    std::vector<std::pair<bool, std::vector<std::string>>> passes;
};

class BaseGameConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list of recorded runs is shared between tests, so runs from an earlier one must be
        // dropped here.
        gRuns.clear();
        // The environment has already made its own game. It is destroyed before the new one is
        // stored, so tests of this fixture must use game and not env.game.
        VCoreApp::DestroyInstance();
        game = new WordGame();
        VCoreApp::SetStored(game);
    }

    std::string Newest(int32_t back = 0) const
    {
        // The newest line sits in the last slot, kOutputLines - 1, and older ones lie below it;
        // back = 1 gives the line before the newest.
        return game->GetConsole().GetOutputLine(VConsole::kOutputLines - 1 - back).GetText();
    }

    ShellEnvironment env;
    WordGame* game = nullptr;
};

TEST_F(BaseGameConsoleTest, TypedLineReachesTheRegisteredCommand)
{
    game->AddConsoleCommand(Id("echo"), &Record, "text", false);
    game->RunConsoleLine("  ECHO 'a b' c");
    ASSERT_EQ(gRuns.size(), 1u);
    // The name is matched without regard to case but handed on as typed. The quotes group "a b"
    // into one argument and are removed, and the leading blanks are skipped, while the echoed line
    // keeps both.
    EXPECT_EQ(gRuns[0], (std::vector<std::string>{"ECHO", "a b", "c"}));
    EXPECT_EQ(Newest(), ">   ECHO 'a b' c");

    game->RunConsoleLine("nosuch 1");
    EXPECT_EQ(gRuns.size(), 1u);
    // An unknown command prints two lines, the echo and then the error, so the echo is one step
    // back.
    EXPECT_EQ(Newest(1), "> nosuch 1");
    EXPECT_EQ(Newest(), "command \"nosuch\" unrecognized");
}

TEST_F(BaseGameConsoleTest, GameTakesItsOwnWordsFirstAndHistoryUsesItsFileName)
{
    // Registered although the game handles the word itself: the single recorded run below shows
    // that the game's handling comes first.
    game->AddConsoleCommand(Id("god"), &Record, "", false);
    game->AddConsoleCommand(Id("echo"), &Record, "", false);
    game->RunConsoleLine("God");
    game->RunConsoleLine("echo x");
    EXPECT_EQ(game->godWords, 1);
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0], (std::vector<std::string>{"echo", "x"}));

    // Two lines give two saves, so a line the game kept for itself is saved after as well.
    ASSERT_EQ(game->saved.size(), 2u);
    const std::string suffix = "\\VOST Base Game\\Config\\History.txt";
    // Without this check a path shorter than the suffix would make the subtraction wrap around and
    // substr throw. The part before the suffix depends on the machine and is not compared.
    ASSERT_GE(game->saved[0].size(), suffix.size());
    EXPECT_EQ(game->saved[0].substr(game->saved[0].size() - suffix.size()), suffix);
}

// The engine's own save, not the recording one of WordGame.
TEST(BaseGameConsoleHistoryTest, EveryExecutedLineWritesTheHistoryFile)
{
    ShellEnvironment env;
    CountingGame& plain = *env.game;
    const std::string file = env.userFolder.Path("My Games/VOST Base Game/Config/ConsoleMemory.txt");
    // Fills a history slot directly, so the file's content does not depend on how typed lines get
    // into the history. The line run next is unknown to the engine and still causes a save.
    plain.GetConsole().SetHistoryLine(0, "give 5");
    plain.RunConsoleLine("nosuch");
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("MemoryLine00: give 5"), std::string::npos) << text.str();

    // Written again, with what the history holds now, after the next line.
    plain.GetConsole().SetHistoryLine(1, "slomo 2");
    plain.RunConsoleLine("");
    std::ifstream again(file, std::ios::binary);
    std::stringstream second;
    second << again.rdbuf();
    EXPECT_NE(second.str().find("MemoryLine01: slomo 2"), std::string::npos) << second.str();
}

TEST_F(BaseGameConsoleTest, CompletionAnswersFromTheGamesCommands)
{
    game->AddConsoleCommand(Id("setres"), &Record, "width height", false);
    game->AddConsoleCommand(Id("quit"), &Record, "", false);
    VArray<ConsoleMatch> matches;
    EXPECT_EQ(game->MatchConsoleCommands("RES", matches), 3u);
    ASSERT_EQ(matches.count, 1u);
    EXPECT_EQ(matches[0].name, Id("setres"));
    EXPECT_EQ(matches[0].usage, Id("width height"));
    // The search ignores case and finds the text inside a name: in "setres" the part "res" starts
    // at index 3. "quit" does not contain it and is left out.
    EXPECT_EQ(matches[0].offset, 3u);
}

TEST_F(BaseGameConsoleTest, CommandLinePassesGoToTheHookNotToCommands)
{
    // Has the same name as the first word of the command line; the empty run list below shows that
    // neither pass looks words up as commands.
    game->AddConsoleCommand(Id("TestLoc"), &Record, "", false);
    game->SetCommandLine("testloc FontGen -w 2");
    game->RunCommandLine(false);
    game->RunCommandLine(true);
    EXPECT_TRUE(gRuns.empty());
    ASSERT_EQ(game->passes.size(), 2u);
    const std::vector<std::string> words{"testloc", "FontGen", "-w", "2"};
    EXPECT_EQ(game->passes[0], std::make_pair(false, words));
    EXPECT_EQ(game->passes[1], std::make_pair(true, words));
    ASSERT_NE(VLocMgr::GetInstance(), nullptr);
    EXPECT_TRUE(VLocMgr::GetInstance()->GetXOut());
}

TEST_F(BaseGameConsoleTest, RunStoresTheCommandLineAndAnEmptyOneCallsNoHook)
{
    game->quitAfterFrames = 0;
    game->Run("-windowed \"two words\"");
    // The stored line keeps its quotes. Splitting happens when a pass runs, where "two words"
    // becomes one argument.
    EXPECT_STREQ(game->GetConsoleCommands().GetCommandLine().GetText(), "-windowed \"two words\"");
    // Start-up handed the stored line to both passes.
    const std::vector<std::string> words = {"-windowed", "two words"};
    ASSERT_EQ(game->passes.size(), 2u);
    EXPECT_EQ(game->passes[0], std::make_pair(false, words));
    EXPECT_EQ(game->passes[1], std::make_pair(true, words));

    // Drops the two passes that start-up made, so anything recorded from here on would come from
    // the empty line.
    game->passes.clear();
    game->SetCommandLine("");
    game->RunCommandLine(false);
    game->RunCommandLine(true);
    EXPECT_TRUE(game->passes.empty());
}

} // namespace
