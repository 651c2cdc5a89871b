// The engine's console commands, typed as lines into the base game object.
#include "ConsoleTestSupport.h"
#include "InternedNames.h"
#include "ShellTestSupport.h"
#include "VideoTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VThreadTagger.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/null/NullSystem.h"
#include "shell/Clipboard.h"
#include "shell/ConfigLookup.h"
#include "shell/VConsole.h"
#include "shell/VConsoleWindow.h"
#include "shell/VLocMgr.h"
#include "shell/VMartenClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace consoletest;
using namespace shelltest;

namespace
{

// Overrides the hooks that some commands reach, so that a test can set their answers and count
// their effects. Achievement calls are recorded here instead of going to a platform service.
class SeededGame : public CountingGame
{
public:
    // Reads the field on each call, so a test may change the id after SetUp. With the default 0,
    // "plinth create" prints that the game specifies no Plinth ID; with 77 the command gets as far
    // as asking for an action.
    int32_t GetPlinthGameId() const override { return plinthId; }
    // A value shorter than eight hex digits shows the padding: showfixedtimeseed must print
    // 0x0000beef.
    uint32_t GetFixedTimeSeed() const override { return 0xBEEF; }
    // Keeps the text of the id rather than the id itself, so a test can compare the list with
    // plain strings.
    void UnlockAchievement(HashedString id) override { unlocked.push_back(id.GetText()); }
    void ResetAchievements() override { ++resets; }
    int32_t plinthId = 0;
    std::vector<std::string> unlocked;
    int32_t resets = 0;
};

// Builds a new game for each test and types lines into it. A test either looks at the state a
// command changed, through game->RunConsoleLine, or at the text it printed, through Run.
class EngineCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops what an earlier test left in the null system. The folder and config tests count
        // opened URLs from zero and would otherwise see old ones. GetNull may answer null, and
        // then there is nothing to reset.
        if (platform::NullSystem* system = platform::NullSystem::GetNull())
        {
            system->Reset();
        }
        // The previous game has to go before a new one is stored, since VCoreApp keeps a single
        // instance.
        VCoreApp::DestroyInstance();
        game = new SeededGame();
        VCoreApp::SetStored(game);
        game->SetForceLogging(false);
        // The variables must be registered before a test runs its lines: set, reset and show look
        // them up by section and name, and many tests read Video FXAA or DevMode directly.
        game->registerConfigVars();
        game->RegisterConsoleCommands();
    }

    // The lines printed by the line, after its echo.
    std::vector<std::string> Run(const std::string& line)
    {
        // Starts from empty output, so that the first line with text is the echo of this line and
        // not something an earlier command printed.
        game->GetConsole().ClearOutput();
        game->RunConsoleLine(line.c_str());
        std::vector<std::string> lines;
        // True until the echo has been met. It separates the blank slots ahead of the echo, which
        // are skipped, from blank lines after it, which are kept as printed text.
        bool echo = true;
        // For "version" the loop passes the blank slots, checks "> version" and drops it, then
        // collects the one remaining line. A command that prints nothing therefore gives an empty
        // vector.
        for (int i = 0; i < VConsole::kOutputLines; ++i)
        {
            const VString text = game->GetConsole().GetOutputLine(i);
            if (text.IsEmpty() && lines.empty() && echo)
            {
                continue;
            }
            if (echo)
            {
                echo = false;
                // The echo must repeat the line exactly as typed, with its case, quotes and
                // backslashes. A mismatch fails the test but the collecting goes on.
                EXPECT_EQ(std::string(text.GetText()), "> " + line);
                continue;
            }
            lines.emplace_back(text.GetText());
        }
        return lines;
    }

    // Lies under the test's own user folder, so removing or rewriting the file touches no real
    // settings.
    std::string ConfigPath() const { return env.userFolder.Path("My Games/VOST Base Game/Config/Config.ini"); }

    // Reads the file anew on each call. If it does not exist the stream yields no characters and
    // the result is empty, so a search for an expected entry then fails as it should.
    std::string ConfigText() const
    {
        std::ifstream in(ConfigPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ShellEnvironment env;
    // Set in SetUp and also held by VCoreApp. The fixture does not delete it; the next SetUp
    // clears the stored instance through DestroyInstance.
    SeededGame* game = nullptr;
};

// What the registry must hold for one command name. Aliases such as "quit" and "exit" have a row
// each, because each is registered as a command of its own.
struct CommandCase
{
    const char* name;
    const char* usage;
    // True when the command is refused unless DevMode is on. Aliases can differ: "mart" and
    // "marten" are dev-only while "plinth" is not.
    bool devOnly;
};

// Every name the engine registers, in registration order.
const CommandCase kCommands[] = {
    {"quit", "", false},
    {"exit", "", false},
    {"end", "", false},
    {"close", "", false},
    {"crash", "", false},
    {"softcrash", "", false},
    {"hardcrash", "", false},
    {"resetrenderer", "", false},
    {"applyvideooptions", "", false},
    {"clear", "", false},
    {"cls", "", false},
    {"set", "[section] variable value", false},
    {"unset", "[section] variable", false},
    {"reset", "[section] variable", false},
    {"unsetall", "section", false},
    {"resetall", "section", false},
    {"show", "[section] variable", false},
    {"setres", "width x height", false},
    {"hitch", "duration", false},
    {"dumpstrings", "", false},
    {"dumpstringtable", "", false},
    {"dumprenderinfo", "", false},
    {"slomo", "rate", false},
    {"mart", "create|redeem", true},
    {"marten", "create|redeem", true},
    {"plinth", "create|redeem", false},
    {"debugname", "[name]", true},
    {"showname", "", false},
    {"clipboard", "copy|paste", false},
    {"uitest", "", false},
    {"testui", "", false},
    {"thread", "", false},
    {"currentthread", "", false},
    {"threads", "", false},
    {"allthreads", "", false},
    {"audiothread", "", false},
    {"threadhealth", "", false},
    {"listconfig", "[section]", false},
    {"listconfigsections", "", false},
    {"listconfigdeltas", "", false},
    {"language", "[path]", false},
    {"setlanguage", "[path]", false},
    {"stringcount", "", false},
    {"videostats", "", false},
    {"videotests", "", false},
    {"open", "[subfolder]", false},
    {"goto", "[subfolder]", false},
    {"folder", "[subfolder]", false},
    {"files", "[subfolder]", false},
    {"appdata", "[subfolder]", false},
    {"config", "", false},
    {"unlockachievement", "name", true},
    {"resetachievements", "", true},
    {"displayachievements", "", true},
    {"steaminfo", "", true},
    {"platformtests", "", false},
    {"path", "", false},
    {"paths", "", false},
    {"outputrendertargets", "", false},
    {"version", "", false},
    {"console", "", false},
    {"libconfig", "", false},
    {"locstats", "", false},
    {"cleardevicetranslations", "", true},
    {"exportdevicetranslations", "", true},
    {"showfixedtimeseed", "", false},
};

// Compares the registry with the table in both directions. The table has 66 different names and
// the registry 66 entries, so once every name is found there can be no unlisted command. Lookup is
// by name, so the order of registration is not checked. A new command needs a row here and both
// counts raised.
TEST_F(EngineCommandsTest, AllSixtySixNamesAreRegisteredWithUsageAndDevFlag)
{
    ASSERT_EQ(sizeof kCommands / sizeof kCommands[0], 66u);
    EXPECT_EQ(game->GetConsoleCommands().GetCommands().GetCount(), 66);
    for (const CommandCase& c : kCommands)
    {
        const ConsoleCommand* command = game->GetConsoleCommands().Find(Id(c.name));
        // Stops the test at a missing name, since the checks below read through the pointer.
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_NE(command->handler, nullptr) << c.name;
        EXPECT_STREQ(command->usage.GetText(), c.usage) << c.name;
        EXPECT_EQ(command->devOnly, c.devOnly) << c.name;
    }
}

// One typed line, the DevMode it runs under, and the complete text expected after the echo. An
// empty list means that the command must print nothing.
struct PrintCase
{
    const char* line;
    bool devMode;
    std::vector<std::string> printed;
};

// Runs all the cases in order on one game, so some rely on those before them: showname prints what
// the debugname line above it set, and "clipboard PASTE" prints what "clipboard copy" stored.
// Moving or removing a case can break a later one.
TEST_F(EngineCommandsTest, EachCommandPrintsItsTexts)
{
    // Taken before any debugname case runs. The real name differs between machines, so the
    // expected text is built here, and showname must return to it once debugname without an
    // argument has cleared the debug name.
    const std::string pcName = "PC name is " + std::string(game->GetComputerName().GetText()) + ".";
    // Messages quote the command as typed, so "RESET" appears in capitals in its own error. A
    // variable given without a section is looked up outside any section, which is why "set FXAA 2"
    // fails while "set Video FXAA 2" succeeds silently.
    const std::vector<PrintCase> cases = {
        {"set", false, {"\"set\" command requires optional section name and variable name and value"}},
        {"set FXAA 2", false, {"variable \"FXAA\" not found"}},
        {"set Nope FXAA 2 extra", false, {"variable \"[Nope].FXAA\" not found"}},
        {"set Video FXAA 2", false, {}},
        {"unset", false, {"\"unset\" command requires variable name"}},
        {"RESET", false, {"\"RESET\" command requires variable name"}},
        {"reset Nope", false, {"variable \"Nope\" not found"}},
        {"reset Video Nope", false, {"variable \"[Video].Nope\" not found"}},
        {"reset Video FXAA", false, {}},
        {"unsetall", false, {"\"unsetall\" command requires section name"}},
        {"ResetAll", false, {"\"ResetAll\" command requires section name"}},
        {"resetall Empty", false, {}},
        {"show", false, {"\"show\" command requires variable name"}},
        {"show FXAA", false, {"variable \"FXAA\" not found"}},
        {"show Video Nope", false, {"variable \"[Video].Nope\" not found"}},
        {"setres", false, {"\"setres\" command requires dimensions of the form \"1280x720\""}},
        {"setres abc", false, {"resolution \"abc\" not parsed. syntax is \"1280x720\""}},
        {"setres 1920 x 1080", false, {"resolution \"1920\" not parsed. syntax is \"1280x720\""}},
        {"hitch", false, {"\"hitch\" command requires variable duration"}},
        {"hitch abc", false, {}},
        {"slomo", false, {"\"slomo\" command requires value"}},
        {"dumprenderinfo", false, {}},
        {"plinth create", false, {"Error: VOST Base Game does not specify a Plinth ID."}},
        {"mart", true, {"Error: VOST Base Game does not specify a Plinth ID."}},
        {"debugname bob", true,
         {"Set debug PC name to \"bob\" with hash " +
          std::string(VMartenClient::MakeClientId("bob", game->GetComputerName()).GetText()) + "."}},
        {"showname", false, {"PC name is bob."}},
        {"debugname", true,
         {"Set debug PC name to \"\" with hash " +
          std::string(VMartenClient::MakeClientId("", game->GetComputerName()).GetText()) + "."}},
        {"showname", false, {pcName}},
        {"clipboard", false, {"\"clipboard\" command requires action [copy|paste] and optional value if copying"}},
        {"clipboard copy \"two words\"", false, {}},
        {"clipboard PASTE", false, {"Clipboard data is: two words"}},
        {"clipboard copy", false, {}},
        {"clipboard paste", false, {"Clipboard data is: "}},
        {"clipboard cut", false, {"\"clipboard\" action must be \"copy\" or \"paste\""}},
        {"uitest", false, {}},
        {"unlockachievement", true, {"\"unlockachievement\" command requires achievement name"}},
        {"resetachievements", true, {}},
        {"displayachievements", true, {}},
        {"steaminfo", true, {"Steam is not running.", "Steam AppID is 0.", "Overlay is inactive."}},
        {"version", false, {"VOST Base Game (1.00.0000) VOST Game Engine (1.10.0000)"}},
        {"showfixedtimeseed", false, {"Fixed time seed: 0x0000beef"}},
        {"language", false, {}},
        {"outputrendertargets", false, {}},
        {"cleardevicetranslations", true, {}},
        {"nosuch", false, {"command \"nosuch\" unrecognized"}},
    };
    for (const PrintCase& c : cases)
    {
        // Set for every case, so none inherits the mode of the one before. It goes straight to the
        // game, and Run clears the output afterwards, so its echo does not reach the compared
        // lines.
        game->RunConsoleLine(c.devMode ? "set DevMode 1" : "set DevMode 0");
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
    }
}

// Covers commands whose output depends on the machine or on the running state. Only the start of
// the first line is fixed, with the number of lines where that is constant; selected lines are
// then checked by index.
TEST_F(EngineCommandsTest, ListingsStartWithTheirHeadings)
{
    struct Listing
    {
        const char* line;
        // A prefix, not the whole line. "Current thread is: Main Thread [" stops at the bracket
        // because what follows can vary.
        std::string first;
        size_t count; // 0: any number
    };
    const std::vector<Listing> listings = {
        {"listconfig", "Variables in config section [NULL] are:", 0},
        {"listconfig Video", "Variables in config section [Video] are:", 0},
        {"listconfigdeltas", "Config deltas are:", 0},
        {"listconfigsections", "Config sections are:", 0},
        {"thread", "Current thread is: Main Thread [", 1},
        {"currentthread", "Current thread is: Main Thread [", 1},
        {"threads", "All threads are:", 0},
        {"allthreads", "All threads are:", 0},
        {"audiothread", "Audio thread health:", 18},
        {"threadhealth", "Audio thread health:", 18},
        {"stringcount", "The hashed string table contains ", 6},
        {"videostats", "(Legacy) Cached desktop (primary monitor) dimensions are ", 13},
        {"videotests", "Repeat each test on every OS from XP SP2 to Windows 7:", 21},
        {"platformtests", "sizeof(int): 4", 12},
        {"path", "Game data path: ", 1},
        {"paths", "Game data path: ", 1},
        {"libconfig", "VOST Math:  _FINALRELEASE _PLAT_LINUX\r", 6},
        {"locstats", "Current language: ", 4},
    };
    for (const Listing& l : listings)
    {
        const std::vector<std::string> lines = Run(l.line);
        ASSERT_FALSE(lines.empty()) << l.line;
        // With position 0, rfind can match only at the very start, so a result of 0 means that the
        // line begins with the expected text.
        EXPECT_EQ(lines[0].rfind(l.first, 0), 0u) << l.line << ": " << lines[0];
        if (l.count != 0)
        {
            EXPECT_EQ(lines.size(), l.count) << l.line;
        }
    }
    const std::vector<std::string> video = Run("videostats");
    ASSERT_EQ(video.size(), 13u);
    // The expected size is read from the variables and not written as numbers, so the check holds
    // whatever the defaults are.
    const int32_t width = FindConfigVar(Id("Video"), Id("WidthWindowed"))->value.i;
    const int32_t height = FindConfigVar(Id("Video"), Id("HeightWindowed"))->value.i;
    EXPECT_EQ(video[6], "Windowed game dimensions are " + std::to_string(width) + "x" + std::to_string(height) + ".");
    EXPECT_EQ(video[8], "Anti-aliasing quality is 0.");
    EXPECT_EQ(video[11], "Tate is 0 degrees clockwise.");
    EXPECT_EQ(video[12], "Window is not maximized.");

    // Indexes count from the heading at 0, so 17 is the last of the 18 lines and carries the
    // verdict.
    const std::vector<std::string> health = Run("audiothread");
    EXPECT_EQ(health[1], "    Avg. bytes written: 0.00KB");
    EXPECT_EQ(health[13], "    Minimum refill rate: 43.07KBps");
    // No music thread: every statistic is 0, well inside the refill time.
    EXPECT_EQ(health[17], "Thread appears to be in good health");

    const std::vector<std::string> sizes = Run("platformtests");
    // Expects four-byte pointers, so this line matches only on a 32-bit build.
    EXPECT_EQ(sizes[10], "sizeof(void*): 4");
    // The twelfth and last line repeats what "path" prints. Only its beginning is compared, as the
    // folder differs between runs.
    EXPECT_EQ(sizes[11].rfind("Game data path: ", 0), 0u);

    const std::vector<std::string> tests = Run("videotests");
    // Two fixed points, one inside the list and one at its end (index 20 of 21 lines), catch a
    // step that was added, dropped or moved before them.
    EXPECT_EQ(tests[12], "4. Minimize window.");
    EXPECT_EQ(tests[20], "    C. From windowed fullscreen.");
}

TEST_F(EngineCommandsTest, ClearLeavesExactlyTheFourBannerLines)
{
    // Gives the clear something to remove; on output that was already clean the test would prove
    // little.
    game->GetConsole().Print("noise");
    game->RunConsoleLine("cls");
    std::vector<std::string> lines = Lines(game->GetConsole());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "VOST Base Game 1.00.0000");
    // The last banner line is a single space and not an empty string, so code that skips empty
    // lines still counts it.
    EXPECT_EQ(lines[3], " ");
}

// Deletes the file before each step, so that its presence or content afterwards can come only from
// the command just run. Removing a file that is not there is no error.
TEST_F(EngineCommandsTest, SetResetAndSetresWriteTheConfigurationFile)
{
    std::filesystem::remove(ConfigPath());
    game->RunConsoleLine("set Video FXAA 2");
    EXPECT_EQ(FindConfigVar(Id("Video"), Id("FXAA"))->value.i, 2);
    EXPECT_NE(ConfigText().find("FXAA: 2"), std::string::npos) << ConfigText();

    // A failed set still writes the file.
    std::filesystem::remove(ConfigPath());
    // Without a section the variable is not found, so the value must stay at the 2 set above even
    // though the file is written again.
    game->RunConsoleLine("set FXAA 3");
    EXPECT_TRUE(std::filesystem::exists(ConfigPath()));
    EXPECT_EQ(FindConfigVar(Id("Video"), Id("FXAA"))->value.i, 2);

    std::filesystem::remove(ConfigPath());
    game->RunConsoleLine("reset Video FXAA");
    // Reset takes the variable from 2 back to its default of 0, and the file must show the default
    // as well.
    EXPECT_EQ(FindConfigVar(Id("Video"), Id("FXAA"))->value.i, 0);
    EXPECT_NE(ConfigText().find("FXAA: 0"), std::string::npos);

    std::filesystem::remove(ConfigPath());
    // Even without arguments, when reset only prints its complaint, the file is saved.
    game->RunConsoleLine("reset");
    EXPECT_TRUE(std::filesystem::exists(ConfigPath()));

    // show prints and writes nothing.
    std::filesystem::remove(ConfigPath());
    EXPECT_EQ(Run("show Video FXAA").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));
}

// Uses the video fixture with a window instead of the plain game, and starts from 1024x768 so that
// each later size is a visible change.
TEST(EngineCommandsVideoTest, SetresAppliesBothFormsAndWritesTheFile)
{
    videotest::VideoFixture fx;
    videotest::RegisterVideoVars(1024, 768, false);
    fx.game.RegisterConsoleCommands();
    fx.GiveWindow();
    const std::string config = fx.env.userFolder.Path("My Games/VOST Base Game/Config/Config.ini");
    // The single-argument form, with both numbers joined by an x.
    fx.game.RunConsoleLine("setres 800x600");
    EXPECT_EQ(videotest::VideoInt("WidthWindowed"), 800);
    EXPECT_EQ(videotest::VideoInt("HeightWindowed"), 600);
    EXPECT_TRUE(std::filesystem::exists(config));
    // The two-argument form, with width and height as separate words.
    fx.game.RunConsoleLine("setres 640 480");
    EXPECT_EQ(videotest::VideoInt("WidthWindowed"), 640);
    EXPECT_EQ(videotest::VideoInt("HeightWindowed"), 480);
    // Spaces around the x make three arguments, which fit neither form. The command reports "1920"
    // as not parsed, and the size stays at 640x480.
    fx.game.RunConsoleLine("setres 1920 x 1080");
    EXPECT_EQ(videotest::VideoInt("WidthWindowed"), 640);
}

// The order of the cases matters: each expected rate differs from the one before, so a line that
// was ignored would show. After 0.5, "abc" must set 0 and not keep 0.5; after 10, "nan" must also
// give 0, although NaN compares false with both limits and could slip through a simple clamp.
TEST_F(EngineCommandsTest, SlomoIsLimitedToZeroToTen)
{
    const struct
    {
        const char* line;
        float rate;
    } cases[] = {{"slomo 25", 10.0f}, {"slomo -3", 0.0f}, {"slomo 0.5", 0.5f}, {"slomo abc", 0.0f},
                 {"slomo 10", 10.0f}, {"slomo nan", 0.0f}, {"slomo 2", 2.0f}};
    for (const auto& c : cases)
    {
        game->RunConsoleLine(c.line);
        EXPECT_FLOAT_EQ(game->GetSlowMotion(), c.rate) << c.line;
    }
}

TEST_F(EngineCommandsTest, HitchMakesTheFrameLastAtLeastTheDuration)
{
    // The wait is measured on the platform clock, which must be running for the difference to
    // grow. It is frozen again at the end so that later tests do not meet a moving clock.
    platform::ThawClock();
    const int64_t start = platform::ClockNow();
    game->RunConsoleLine("hitch 0.05");
    // Only the lower bound is checked, because a wait may overrun on a busy machine.
    EXPECT_GE(platform::ClockNow() - start, Seconds(0.05));
    platform::FreezeClock();
}

// The mixed spelling, with "EXIT" in capitals, shows that command names are matched without regard
// to case.
TEST_F(EngineCommandsTest, QuitNamesAllEndTheProgram)
{
    for (const char* line : {"quit", "EXIT", "end", "close"})
    {
        const int32_t before = game->exitings;
        game->RunConsoleLine(line);
        EXPECT_EQ(game->exitings, before + 1) << line;
        // Takes back the exiting state, so that the next name starts from a running program and
        // its own call is what gets counted.
        VCoreApp::SetExiting(false);
    }
}

// Both achievement commands are dev-only, so DevMode has to be on before they reach the game. The
// last part repeats resetachievements with it off, and the count must stay at 1.
TEST_F(EngineCommandsTest, AchievementCommandsReachTheGamesSteps)
{
    game->RunConsoleLine("set DevMode 1");
    game->RunConsoleLine("unlockachievement FirstBlood");
    game->RunConsoleLine("resetachievements");
    EXPECT_EQ(game->unlocked, (std::vector<std::string>{"FirstBlood"}));
    EXPECT_EQ(game->resets, 1);
    // Without DevMode the dev-only commands are refused.
    game->RunConsoleLine("set DevMode 0");
    game->RunConsoleLine("resetachievements");
    EXPECT_EQ(game->resets, 1);
}

// Uses "plinth" because it runs without DevMode. The complaint names "marten" whichever alias was
// typed, and an action that is not known prints nothing.
TEST_F(EngineCommandsTest, MartenWithAGameIdNeedsAnAction)
{
    game->plinthId = 77;
    EXPECT_EQ(Run("plinth"), (std::vector<std::string>{"\"marten\" command requires action"}));
    EXPECT_EQ(Run("plinth dance"), (std::vector<std::string>{}));
}

// Folders are resolved below the game's own data folder. Accepted lines reach the null system as
// URLs; refused ones must print one reason and leave the list of URLs as it was.
TEST_F(EngineCommandsTest, FolderCommandsOpenOnlyExistingFoldersOfTheGame)
{
    platform::NullSystem* system = platform::NullSystem::GetNull();
    ASSERT_NE(system, nullptr);
    const std::string root = env.userFolder.Path("My Games/VOST Base Game");
    std::filesystem::create_directories(root + "/Saves/slot1");
    // A real folder next to the game's. Without it, "..\Other" could be refused merely because it
    // is missing, which would not show that leaving the game's folder is forbidden.
    std::filesystem::create_directories(env.userFolder.Path("My Games/Other"));

    EXPECT_EQ(Run("open"), (std::vector<std::string>{}));
    EXPECT_EQ(Run("files Saves"), (std::vector<std::string>{}));
    // Backslashes are accepted as separators and turned into the system's form: Saves\slot1 opens
    // as Saves/slot1 under the root.
    EXPECT_EQ(Run("goto Saves\\slot1"), (std::vector<std::string>{}));
    const std::vector<std::string> opened = system->GetOpenedUrls();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], root);
    EXPECT_EQ(opened[1], root + "/Saves");
    EXPECT_EQ(opened[2], root + "/Saves/slot1");

    // Covers a parent step, a missing folder, absolute paths of both systems, a control character
    // and a home shortcut. "Saves\..\..\Other" starts inside an existing folder, but the two
    // parent steps lead out to My Games/Other, so checking only the first part of a path would not
    // be enough.
    const char* refused[] = {"folder ..\\Other", "appdata Missing", "open /etc", "open C:\\Windows",
                             "open \"Saves\\..\\..\\Other\"", "open \"Saves\x01\"", "open ~"};
    for (const char* line : refused)
    {
        const std::vector<std::string> printed = Run(line);
        ASSERT_EQ(printed.size(), 1u) << line;
        EXPECT_NE(printed[0].find("not opened"), std::string::npos) << printed[0];
    }
    // Still the three from above: no refused line got as far as the system.
    EXPECT_EQ(system->GetOpenedUrls().size(), 3u);
}

TEST_F(EngineCommandsTest, PathsAreShownInTheSystemsFormAndAMissingOpenerIsNamed)
{
    platform::NullSystem* system = platform::NullSystem::GetNull();
    ASSERT_NE(system, nullptr);
    const std::string root = env.userFolder.Path("My Games/VOST Base Game");
    EXPECT_EQ(Run("paths"), (std::vector<std::string>{"Game data path: " + root}));

    // The folder has to exist, so that the failure can come only from the opener and not from the
    // check on the path.
    std::filesystem::create_directories(root + "/Saves");
    system->SetOpenUrlResult(false);
    const std::vector<std::string> printed = Run("open Saves");
    // Restored before the assertion below, which would leave the test at once on failure and skip
    // the reset.
    system->SetOpenUrlResult(true);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "folder \"Saves\" not opened: the desktop opener (xdg-open) is missing");
}

// Runs the same command without and then with a file. The first run must open nothing; after
// SaveConfig has written the file, the second must open exactly that path.
TEST_F(EngineCommandsTest, ConfigOpensTheConfigurationFileWhenItExists)
{
    platform::NullSystem* system = platform::NullSystem::GetNull();
    ASSERT_NE(system, nullptr);
    std::filesystem::remove(ConfigPath());
    game->RunConsoleLine("config");
    EXPECT_TRUE(system->GetOpenedUrls().empty());
    ASSERT_TRUE(game->SaveConfig());
    game->RunConsoleLine("config");
    ASSERT_EQ(system->GetOpenedUrls().size(), 1u);
    EXPECT_EQ(system->GetOpenedUrls()[0], ConfigPath());
}

// The language name is used as a folder name, so anything that could lead elsewhere is refused and
// the current value kept. The name "xxx" also turns masking on, and running the command without an
// argument turns it off again.
TEST_F(EngineCommandsTest, LanguageTakesOnlyAFolderNameAndSetsTheMasking)
{
    VLocMgr* loc = VLocMgr::GetInstance();
    ASSERT_NE(loc, nullptr);
    // Looks the variable up again on each call, so it shows the value after the latest command.
    // Language belongs to no section, hence None.
    const auto Language = []
    { return std::string(FindConfigVar(HashedString::None(), Id("Language"))->value.s.GetText()); };
    game->RunConsoleLine("language xxx");
    EXPECT_TRUE(loc->GetXOut());
    EXPECT_EQ(Language(), testnames::Interned("xxx"));
    // Forward slashes, a backslash inside quotes, a drive letter and a bare parent step. Each must
    // print one refusal and leave "xxx" in place.
    for (const char* line : {"language ../../etc", "setlanguage \"a\\b\"", "language C:", "language .."})
    {
        const std::vector<std::string> printed = Run(line);
        ASSERT_EQ(printed.size(), 1u) << line;
        EXPECT_NE(printed[0].find("refused"), std::string::npos) << printed[0];
        EXPECT_EQ(Language(), testnames::Interned("xxx")) << line;
    }
    // Removed first so that its absence at the end means something: unlike set and reset, this
    // command changes the variable without saving.
    std::filesystem::remove(ConfigPath());
    game->RunConsoleLine("setlanguage");
    // Cleared may mean the None string or one with empty text; both are accepted.
    EXPECT_FALSE(loc->GetXOut());
    EXPECT_TRUE(FindConfigVar(HashedString::None(), Id("Language"))->value.s.IsNone() ||
                std::string(FindConfigVar(HashedString::None(), Id("Language"))->value.s.GetText()).empty());
    EXPECT_FALSE(std::filesystem::exists(ConfigPath())) << "language writes no file";
}

// The command is a toggle. The first run creates the window object, mirrors the debug output and
// starts a tagged thread; the second must undo all three. The assertions at the start make sure
// that the first run really is the one that opens.
TEST_F(EngineCommandsTest, ConsoleBindsTheDebugOutputAndRunsItsThreadUntilToggledOff)
{
    ASSERT_EQ(VConsoleWindow::GetExisting(), nullptr);
    ASSERT_FALSE(platform::IsDebugOutputMirrored());
    game->RunConsoleLine("console");
    VConsoleWindow* window = VConsoleWindow::GetExisting();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(platform::IsDebugOutputMirrored());
    EXPECT_TRUE(window->GetThread().IsValid());
    bool listed = false;
    for (const std::string& line : Run("threads"))
    {
        // Keeps the result once found, as the thread may stand anywhere in the list. The
        // comparison stops at the bracket because the text after it can vary.
        listed = listed || line.rfind("Console Thread [", 0) == 0;
    }
    EXPECT_TRUE(listed);

    // Capture has to begin before the second toggle, because the closing text goes to standard
    // output while that command runs.
    testing::internal::CaptureStdout();
    game->RunConsoleLine("console");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Exiting...\n"), std::string::npos) << out;
    EXPECT_EQ(VConsoleWindow::GetExisting(), nullptr);
    EXPECT_FALSE(platform::IsDebugOutputMirrored());
    // Only the main thread may remain. A higher count would mean that the console thread is still
    // registered after the window has gone.
    EXPECT_EQ(VThreadTagger::GetInstance()->GetThreadCount(), 1);
}

// Leaving the console open until the game shuts down must end in the same state as toggling it
// off.
TEST_F(EngineCommandsTest, ShutdownClosesTheConsoleBinding)
{
    game->RunConsoleLine("console");
    ASSERT_NE(VConsoleWindow::GetExisting(), nullptr);
    // Keeps the closing text out of the test's own output; what was captured is not examined.
    testing::internal::CaptureStdout();
    game->Shutdown();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(VConsoleWindow::GetExisting(), nullptr);
    // Without a binding shutdown has nothing to close.
    VConsoleWindow::Close();
    EXPECT_EQ(VConsoleWindow::GetExisting(), nullptr);
}

// Needs no game. The queue gives lines back in the order they were pushed, through the out
// parameter, and the return value tells whether there was one.
TEST(ConsoleLineQueue, PopsOldestFirstAndAnswersFalseWhenEmpty)
{
    ConsoleLineQueue queue;
    std::string line;
    EXPECT_FALSE(queue.PopFront(line));
    queue.PushBack("one");
    queue.PushBack("two");
    ASSERT_TRUE(queue.PopFront(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(queue.PopFront(line));
    EXPECT_EQ(line, "two");
    EXPECT_TRUE(queue.IsEmpty());
}

using EngineCommandsDeathTest = EngineCommandsTest;

// The suite name ends in DeathTest because Google Test runs such suites before the others. The
// alias gives it the same fixture under that name.
TEST_F(EngineCommandsDeathTest, CrashEndsTheProcessAsAFatalFault)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style starts the test program again for the child process, so SetUp runs
    // there too and the crash ends only the child.
    EXPECT_DEATH(game->RunConsoleLine("crash"), "");
}

} // namespace
