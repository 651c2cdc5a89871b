/*
 * Sends typed console lines and a program command line through the registry and checks what comes
 * out at the other end. A recording host sits in the middle: the registry calls it, it notes what
 * it was given, and for running commands and tools it calls back into the registry's default step.
 * The test commands do nothing but record their words in gRuns. That list, the configuration
 * variables and the localisation manager outlive a single registry, so they have to be cleared
 * between tests.
 */
#include "shell/VConsoleCommandRegistry.h"

#include "ConsoleTestSupport.h"
#include "engine/foundation/UserFolder.h"
#include "foundation/VConfigVarMgr.h"
#include "shell/ConsoleLine.h"
#include "shell/VConsoleHost.h"
#include "shell/VLocMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace consoletest;

namespace
{

// The base game's part: its virtual steps fall back to the registry's own.
class Host : public VConsoleHost
{
public:
    void ExecuteConsoleCommand(ConsoleArgs& args) override { registry->ExecuteDefault(args); }
    void HandleCommandLineTools(ConsoleArgs& args, bool secondPass) override
    {
        // The words are copied before the default step gets the arguments, so the record shows
        // them as they arrived.
        passes.push_back({secondPass, std::vector<std::string>(args.begin(), args.end())});
        registry->HandleCommandLineToolsDefault(args, secondPass);
    }
    void PrintToConsole(const char* text) override { printed.push_back(text); }
    void SaveConsoleHistory(const char* path) override { saved.push_back(path); }
    const char* GetConsoleMemoryFileName() const override { return "ConsoleMemory.txt"; }

    // Not owned. It must be set before a line is run, because the two forwarding steps use it
    // without a check.
    VConsoleCommandRegistry* registry = nullptr;
    std::vector<std::string> printed;
    std::vector<std::string> saved;
    std::vector<std::pair<bool, std::vector<std::string>>> passes;
};

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gRuns.clear();
        host.registry = &registry;
        registry.SetHost(&host);
        VConfigVarMgr::GetInstance()->RegisterBool(HashedString(), Id("DevMode"), false);
        registry.AddConsoleCommand(Id("quit"), &Record, "", false);
        // This name and the next two all contain "res", at offsets 3, 0 and 0, and one of them is
        // for developers only. The completion test relies on that mix.
        registry.AddConsoleCommand(Id("setres"), &Record, "width height", false);
        registry.AddConsoleCommand(Id("resetrenderer"), &Record, "", true);
        registry.AddConsoleCommand(Id("res"), &Record, "", false);
    }
    void TearDown() override
    {
        // Destroying both managers gives the next test a fresh DevMode variable and a mask flag
        // that is off.
        VConfigVarMgr::DestroyInstance();
        VLocMgr::DestroyInstance();
    }

    void SetDevMode(bool on)
    {
        VConfigVarMgr::GetInstance()->ParseValue(HashedString(), Id("DevMode"), on ? "1" : "0");
    }

    foundationtest::UserFolder user;
    // Declared before the registry, which keeps a pointer to it, so the registry is destroyed
    // first.
    Host host;
    VConsoleCommandRegistry registry;
};

TEST_F(RegistryTest, NamesIgnoreCaseAndEveryLineSavesTheHistory)
{
    registry.RunConsoleLine("quit");
    registry.RunConsoleLine("QUIT");
    registry.RunConsoleLine("  Quit  now ");
    ASSERT_EQ(gRuns.size(), 3u);
    // Extra spaces are dropped, but the words keep their typed case even though the look-up
    // ignored it. The echoed line below keeps the spaces as well.
    EXPECT_EQ(gRuns[2], (std::vector<std::string>{"Quit", "now"}));
    EXPECT_EQ(host.printed, (std::vector<std::string>{"> quit", "> QUIT", ">   Quit  now "}));
    ASSERT_EQ(host.saved.size(), 3u);
    const std::string suffix = "\\My Games\\VOST Core\\Config\\ConsoleMemory.txt";
    // Only the end of the path is compared, as its start depends on where the user folder lies.
    EXPECT_EQ(host.saved[0].substr(host.saved[0].size() - suffix.size()), suffix);
}

TEST_F(RegistryTest, UnknownWordsAndBlankLines)
{
    // A quoted empty word is still a word, so it is looked up and reported as unknown. The line of
    // spaces has no word at all: it is echoed and saved, but nothing is reported.
    registry.RunConsoleLine("\"\"");
    registry.RunConsoleLine("   ");
    registry.RunConsoleLine("nosuch thing");
    EXPECT_TRUE(gRuns.empty());
    EXPECT_EQ(host.printed, (std::vector<std::string>{"> \"\"", "command \"\" unrecognized", ">    ",
                                                      "> nosuch thing", "command \"nosuch\" unrecognized"}));
    EXPECT_EQ(host.saved.size(), 3u);
}

TEST_F(RegistryTest, DevOnlyCommandsNeedDevMode)
{
    registry.RunConsoleLine("resetrenderer");
    EXPECT_TRUE(gRuns.empty());
    EXPECT_EQ(host.printed.back(), "command \"resetrenderer\" is available only with DevMode on");
    SetDevMode(true);
    registry.RunConsoleLine("ResetRenderer");
    EXPECT_EQ(gRuns.size(), 1u);
}

TEST_F(RegistryTest, ReRegisteringOverwrites)
{
    // "QUIT" finds the entry of "quit", so usage and the developer flag are replaced and the count
    // stays at the four commands from SetUp.
    registry.AddConsoleCommand(Id("QUIT"), &Record, "now", true);
    const ConsoleCommand* quit = registry.Find(Id("quit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->devOnly);
    EXPECT_EQ(quit->usage, Id("now"));
    EXPECT_EQ(registry.GetCommands().GetCount(), 4);
}

TEST_F(RegistryTest, CompletionMatchesAnywhereOrExactlyOnceFinished)
{
    VArray<ConsoleMatch> matches;
    // The result is the length of the typed word, here 3, and not the number of matches, which is
    // 2 at this point.
    EXPECT_EQ(registry.MatchConsoleCommands("RES", matches), 3u);
    std::vector<std::pair<std::string, uint32_t>> found;
    for (const ConsoleMatch& m : matches)
    {
        found.push_back({m.name.GetText(), m.offset});
    }
    // Name-id order; the dev-only resetrenderer is hidden.
    std::vector<std::pair<std::string, uint32_t>> expected;
    // Name ids decide the order, so the expected list is built by walking the registry's own map
    // instead of being written out.
    for (auto it = registry.GetCommands().Begin(); it.IsValid(); it.Next())
    {
        const std::string name = it.node->key.GetText();
        if (name == "setres")
        {
            expected.push_back({name, 3});
        }
        else if (name == "res")
        {
            expected.push_back({name, 0});
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(matches[0].usage, registry.Find(matches[0].name)->usage);

    SetDevMode(true);
    // With DevMode on resetrenderer joins the other two. The list is filled anew by each call, so
    // the earlier matches do not add up.
    EXPECT_EQ(registry.MatchConsoleCommands("res", matches), 3u);
    EXPECT_EQ(matches.count, 3u);

    // The space after the word marks it as finished, and from then on only the exact name matches:
    // setres drops out for "res ", and "setre " finds nothing although its length 5 is still
    // returned.
    EXPECT_EQ(registry.MatchConsoleCommands("res ", matches), 3u);
    ASSERT_EQ(matches.count, 1u);
    EXPECT_EQ(matches[0].name, Id("res"));
    EXPECT_EQ(registry.MatchConsoleCommands("setre ", matches), 5u);
    EXPECT_EQ(matches.count, 0u);
    EXPECT_EQ(registry.MatchConsoleCommands("  ", matches), 0u);
    EXPECT_EQ(matches.count, 0u);
}

TEST_F(RegistryTest, CommandLineReachesTheHookInBothPassesAndRunsNothing)
{
    VLocMgr::DestroyInstance();
    // Contains a registered command, a tool word in lower case and a quoted pair that must stay
    // one word.
    registry.SetCommandLine("quit testloc FontGen \"-map x\"");
    registry.RunCommandLine(false);
    EXPECT_TRUE(VLocMgr::GetInstance()->GetXOut());
    // Switched off by hand, so that a second pass acting on the word again would show.
    VLocMgr::GetInstance()->SetXOut(false);
    registry.RunCommandLine(true);
    EXPECT_FALSE(VLocMgr::GetInstance()->GetXOut()); // the second pass ignores TestLoc
    EXPECT_TRUE(gRuns.empty());
    ASSERT_EQ(host.passes.size(), 2u);
    EXPECT_FALSE(host.passes[0].first);
    EXPECT_TRUE(host.passes[1].first);
    EXPECT_EQ(host.passes[1].second, (std::vector<std::string>{"quit", "testloc", "FontGen", "-map x"}));
}

TEST_F(RegistryTest, CommandLineWordEndingInAnImageByteIsNoTool)
{
    // The last word ends in 0x7F, which would start a 13-byte image code;
    // a long line leaves no spare bytes behind it.
    VLocMgr::DestroyInstance();
    const std::string pad(4096, 'x');
    const std::string line = pad + " testloc\x7F";
    registry.SetCommandLine(VString::FromOutside(line.data(), line.size()));
    registry.RunCommandLine(false);
    // The byte at the end belongs to the word, so "testloc" plus 0x7F is a different word and does
    // not switch the mask on.
    EXPECT_FALSE(VLocMgr::GetInstance()->GetXOut());
    ASSERT_EQ(host.passes.size(), 1u);
    EXPECT_EQ(host.passes[0].second, (std::vector<std::string>{pad, "testloc\x7F"}));
}

TEST_F(RegistryTest, EmptyCommandLineCallsNoHook)
{
    registry.RunCommandLine(false);
    registry.RunCommandLine(true);
    EXPECT_TRUE(host.passes.empty());
}

TEST_F(RegistryTest, LongCommandLineIsTakenWhole)
{
    std::string line;
    for (int i = 0; i < 100; ++i)
    {
        // Gives 10 words of 8 bytes and 90 of 9, each followed by a space, 990 bytes in all. The
        // space at the very end must not add a word.
        line += "-option" + std::to_string(i) + " ";
    }
    registry.SetCommandLine(VString(line.c_str()));
    registry.RunCommandLine(false);
    ASSERT_EQ(host.passes.size(), 1u);
    ASSERT_EQ(host.passes[0].second.size(), 100u);
    EXPECT_EQ(host.passes[0].second[99], "-option99");
}

// No host is set, so the registry has to run the command itself. Without the fixture the test
// clears gRuns and destroys the variables on its own. Single quotes group words just as double
// quotes do.
TEST(RegistryWithoutHostTest, RunsCommandsItself)
{
    gRuns.clear();
    VConsoleCommandRegistry registry;
    registry.AddConsoleCommand(HashedString::FromText("echo"), &Record, "", false);
    registry.RunConsoleLine("echo 'a b'");
    ASSERT_EQ(gRuns.size(), 1u);
    EXPECT_EQ(gRuns[0], (std::vector<std::string>{"echo", "a b"}));
    VConfigVarMgr::DestroyInstance();
}

} // namespace
