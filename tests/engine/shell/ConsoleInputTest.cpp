// The developer console's keys, history, completion, clipboard and picture,
// driven through the input handler's key states as the frame does.
#include "ConsoleTestSupport.h"
#include "ShellTestSupport.h"

#include "foundation/FloatMath.h"
#include "foundation/Timer.h"
#include "input/VInputHandler.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "shell/Clipboard.h"
#include "shell/VConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace consoletest;
using namespace shelltest;

namespace
{

// Drives the console through two key snapshots in the shared input handler, so a test decides what
// counts as newly pressed or held by what it passes to Frame. A new fixture is built for each
// test, which gives it a fresh ShellEnvironment.
class ConsoleInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (platform::NullSystem* system = platform::NullSystem::GetNull())
        {
            system->Reset();
        }
        game = env.game;
        game->RegisterConsoleCommands();
        input = VInputHandler::GetInstance();
        ASSERT_NE(input, nullptr);
        // Typing depends on the handler's key tables, because KeyOf finds a key by searching
        // keyChars for its character.
        input->BuildKeyNames();
    }

    VConsole& Console() { return game->GetConsole(); }

    // One frame of the console with exactly these keys down.
    void Frame(const std::vector<uint8_t>& keys)
    {
        // The old state must be saved before the keys are cleared. The console tells a new press
        // from a held key by comparing frames, and after a clear both snapshots would look empty.
        input->previous = input->current;
        std::memset(input->current.keys, 0, sizeof input->current.keys);
        for (uint8_t key : keys)
        {
            input->current.keys[key] = 0x80;
        }
        Console().HandleInput();
    }

    // Presses and releases the keys together.
    void Press(const std::vector<uint8_t>& keys)
    {
        Frame(keys);
        // The empty frame is the release. Without it the second a of "aa" would count as a held
        // key and would not type until the repeat delay had passed.
        Frame({});
    }

    // Finds the key whose character table holds c and reports whether Shift is needed. The
    // unshifted column is searched in full first, so a character found in both columns is typed
    // without Shift, and the lowest key code wins among duplicates.
    uint8_t KeyOf(char c, bool& shift) const
    {
        for (int k = 0; k < 256; ++k)
        {
            if (input->keyChars[k][0] == static_cast<uint8_t>(c))
            {
                shift = false;
                return static_cast<uint8_t>(k);
            }
        }
        for (int k = 0; k < 256; ++k)
        {
            if (input->keyChars[k][1] == static_cast<uint8_t>(c))
            {
                shift = true;
                return static_cast<uint8_t>(k);
            }
        }
        // The failure does not stop the test: key 0 is returned and shift keeps the caller's
        // value, so later expectations may fail as a consequence.
        ADD_FAILURE() << "no key types " << c;
        return 0;
    }

    // Spends two frames on a character, one down and one up. Shift goes down in the same frame as
    // its key, so "A!" is two Shift presses, not one long hold.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            bool shift = false;
            const uint8_t key = KeyOf(c, shift);
            if (shift)
            {
                Press({VConsole::kKeyLeftShift, key});
            }
            else
            {
                Press({key});
            }
        }
    }

    // The line is added at the cursor to whatever is already in the input, so callers start from
    // an empty input when they want exactly this line to run.
    void Enter(const std::string& line)
    {
        Type(line);
        Press({VConsole::kKeyEnter});
    }

    // Returns the filled slots in index order, oldest first. Empty slots are skipped, so the
    // result shows the order of entries but not the slots they sit in.
    std::vector<std::string> History() const
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < VConsole::kHistoryLines; ++i)
        {
            const VString line = game->GetConsole().GetHistoryLine(i);
            if (!line.IsEmpty())
            {
                lines.emplace_back(line.GetText());
            }
        }
        return lines;
    }

    ShellEnvironment env;
    CountingGame* game = nullptr;
    VInputHandler* input = nullptr;
};

// The input holds 64 bytes. Typing past that leaves the text as it was, and a paste is cut to the
// room that is left.
TEST_F(ConsoleInputTest, TheSixtyFifthCharacterIsIgnoredAndPastingStopsAtTheLimit)
{
    Type(std::string(64, 'a'));
    EXPECT_EQ(Console().GetInput(), std::string(64, 'a'));
    Type("b");
    EXPECT_EQ(Console().GetInput(), std::string(64, 'a'));

    // Backspace leaves 63 characters, so there is room for exactly one more. Of the 100 pasted x's
    // one goes in at the start, and the cursor moves just behind it, to 1.
    Press({VConsole::kKeyBackspace});
    Press({VConsole::kKeyHome});
    SetClipboardText(VString((std::string(100, 'x') + "\nsecond").c_str()));
    Press({VConsole::kKeyLeftCtrl, VConsole::kKeyV});
    EXPECT_EQ(Console().GetInput(), "x" + std::string(63, 'a'));
    EXPECT_EQ(Console().GetCursor(), 1);
}

// Lines are split at the line feed. "  \r" and "\t" are blank and skipped, and "set x 1\r" goes in
// between a and b with its carriage return, while the line after it is left out.
TEST_F(ConsoleInputTest, PasteTakesTheFirstNonBlankLineAtTheCursor)
{
    Type("ab");
    Press({VConsole::kKeyLeft});
    SetClipboardText("  \r\n\t\nset x 1\r\nquit");
    Press({VConsole::kKeyRightCtrl, VConsole::kKeyV});
    EXPECT_EQ(Console().GetInput(), "aset x 1\rb");
}

// From "abcd" with the cursor at 4, two steps left give 2. Backspace then removes b before the
// cursor, leaving it at 1, and Delete removes c behind it without moving it.
TEST_F(ConsoleInputTest, EditingKeysMoveAndRemoveBytes)
{
    Type("abcd");
    Press({VConsole::kKeyLeft});
    Press({VConsole::kKeyLeft});
    Press({VConsole::kKeyBackspace});
    EXPECT_EQ(Console().GetInput(), "acd");
    Press({VConsole::kKeyDelete});
    EXPECT_EQ(Console().GetInput(), "ad");
    // At the start of the line Backspace and Left have nothing to act on, so both text and cursor
    // must stay as they are.
    Press({VConsole::kKeyHome});
    Press({VConsole::kKeyBackspace});
    Press({VConsole::kKeyLeft});
    EXPECT_EQ(Console().GetCursor(), 0);
    // End already puts the cursor at 2, the length of "ad", and Right must not carry it further.
    Press({VConsole::kKeyEnd});
    Press({VConsole::kKeyRight});
    EXPECT_EQ(Console().GetCursor(), 2);
    // The console key and Escape never type.
    Press({VConsole::kKeyGrave});
    Press({VConsole::kKeyEscape});
    EXPECT_EQ(Console().GetInput(), "ad");
    // Held with Ctrl or Alt, letters do not type.
    Press({VConsole::kKeyLeftAlt, 0x1E});
    Press({VConsole::kKeyRightCtrl, 0x1E});
    EXPECT_EQ(Console().GetInput(), "ad");
    Type("A!");
    EXPECT_EQ(Console().GetInput(), "adA!");
}

// Frame does not call the handler's Update, so no time passes between these frames. The second
// frame with the key down types nothing, and the repeat comes only after the test sets the timer
// to zero by hand.
TEST_F(ConsoleInputTest, AHeldKeyRepeatsAfterTheDelay)
{
    bool shift = false;
    const uint8_t a = KeyOf('a', shift);
    Frame({a});
    Frame({a});
    EXPECT_EQ(Console().GetInput(), "a");
    // The handler's frame update runs the repeat timer down.
    input->current.repeatTimer = 0.0f;
    Frame({a});
    EXPECT_EQ(Console().GetInput(), "aa");
}

// Entries are compared without regard to case. "VERSION" removes the older "version" and goes in
// behind "clear" with its new spelling. Running a line also empties the input and sets the history
// index to -1, meaning no entry is being browsed.
TEST_F(ConsoleInputTest, RunningALineTwiceKeepsOneEntryInTheNewestPlace)
{
    Enter("version");
    Enter("clear");
    Enter("VERSION");
    EXPECT_EQ(History(), (std::vector<std::string>{"clear", "VERSION"}));
    EXPECT_EQ(Console().GetInput(), "");
    EXPECT_EQ(Console().GetHistoryIndex(), -1);
    // The line ran: its echo and the version text are the newest output.
    EXPECT_EQ(Console().GetOutputLine(22).GetText(), std::string("> VERSION"));
}

// History has 24 slots, so the 25th line pushes out "slomo 0" and leaves 1 to 24. The lines all
// differ, since repeats would be merged and the history would not fill.
TEST_F(ConsoleInputTest, TwentyFiveLinesDropTheOldest)
{
    for (int i = 0; i < 25; ++i)
    {
        Enter("slomo " + std::to_string(i));
    }
    const std::vector<std::string> history = History();
    ASSERT_EQ(history.size(), 24u);
    EXPECT_EQ(history.front(), "slomo 1");
    EXPECT_EQ(history.back(), "slomo 24");
}

// Enter on an empty input stores nothing, but three spaces are kept as an entry. The echo is the
// prompt "> " plus those spaces, and it is still the newest output line, 23, so no command printed
// after it.
TEST_F(ConsoleInputTest, EnterOnSpacesEchoesRunsNothingAndIsRemembered)
{
    Press({VConsole::kKeyEnter});
    EXPECT_TRUE(History().empty());
    Enter("   ");
    EXPECT_EQ(History(), (std::vector<std::string>{"   "}));
    EXPECT_EQ(Console().GetOutputLine(23).GetText(), std::string(">    "));
}

// With no history Up leaves the input empty. With slots 0 to 2 filled, browsing goes third,
// second, third, first: the wrap passes over the empty slots rather than showing a blank line.
TEST_F(ConsoleInputTest, UpAndDownBrowseTheHistoryAndWrap)
{
    Press({VConsole::kKeyUp});
    EXPECT_EQ(Console().GetInput(), "");

    Console().SetHistoryLine(0, "first");
    Console().SetHistoryLine(1, "second");
    Console().SetHistoryLine(2, "third");
    Press({VConsole::kKeyUp});
    EXPECT_EQ(Console().GetInput(), "third");
    Press({VConsole::kKeyUp});
    EXPECT_EQ(Console().GetInput(), "second");
    Press({VConsole::kKeyDown});
    Press({VConsole::kKeyDown});
    EXPECT_EQ(Console().GetInput(), "first") << "past the newest it wraps to the oldest";

    // Running "first" moves it to the newest place, so the order becomes second, third, first.
    // That is why Down then shows "second" as the oldest entry.
    Press({VConsole::kKeyEnter});
    Press({VConsole::kKeyDown});
    EXPECT_EQ(Console().GetInput(), "second") << "from a fresh line Down shows the oldest";
}

// Covers the other way text arrives: the system reports typed characters itself. These frames go
// through the handler's Update, which fills typedText, instead of writing the key states as Frame
// does.
TEST_F(ConsoleInputTest, TypedTextGoesInWholeAndInOrder)
{
    platform::NullInput& keyboard = platform::NullInput::Get();
    keyboard.SetReportsTypedText(true);
    const auto frame = [&](const std::string& typed, const std::vector<uint8_t>& keys)
    {
        keyboard.ClearKeys();
        for (uint8_t key : keys)
        {
            keyboard.SetKey(key, true);
        }
        // Keys and text must both be set before Update, which is what carries them into the
        // handler for HandleInput to read.
        keyboard.TypeText(typed);
        input->Update(1.0f / 60.0f, VInputHandler::kModeKeyboardMouse);
        // A failed ASSERT returns from the lambda, not from the test. The lambda must return void
        // for the macro to compile.
        ASSERT_TRUE(input->typesText);
        ASSERT_EQ(input->typedText, typed);
        Console().HandleInput();
    };
    bool shift = false;
    const uint8_t keyA = KeyOf('a', shift);
    // Two characters typed within one frame keep their order; a held key
    // types nothing beside the text the system reported.
    frame("ba", {keyA});
    frame("", {});
    frame("`r\xC3\xA9", {});
    frame(std::string(70, 'z'), {});
    // The backtick is dropped from the text. "bar" and the two-byte character take 5 bytes, so 59
    // of the 70 z's fit in the 64-byte input.
    EXPECT_EQ(Console().GetInput(), "bar\xC3\xA9" + std::string(VConsole::kInputChars - 5, 'z'));
    // The null keyboard is reached through a shared accessor, so text reporting is turned off
    // again for the tests that type by key states.
    keyboard.SetReportsTypedText(false);
    input->typesText = false;
}

// Entries from slots 3, 10 and 23 are written as numbers 00 to 02, so gaps close while the order
// stays. The file is read back in binary mode, otherwise some platforms would turn "\r\n" into
// "\n" and the search would miss.
TEST_F(ConsoleInputTest, HistoryFileRoundTripKeepsOrderAndTrimsValues)
{
    const std::string path = env.userFolder.Path("history.txt");
    Console().SetHistoryLine(3, "older");
    Console().SetHistoryLine(10, "  padded  ");
    Console().SetHistoryLine(23, std::string(64, 'z').c_str());
    ASSERT_TRUE(Console().SaveHistory(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("MemoryLine00: older\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MemoryLine02: " + std::string(64, 'z') + "\r\n"), std::string::npos) << text;

    // A second console has none of the lines set above, so what it returns must have come from the
    // file.
    VConsole back;
    back.LoadHistory(path.c_str());
    EXPECT_STREQ(back.GetHistoryLine(0).GetText(), "older");
    EXPECT_STREQ(back.GetHistoryLine(1).GetText(), "padded");
    EXPECT_EQ(back.GetHistoryLine(2).GetLength(), 64);
    EXPECT_TRUE(back.GetHistoryLine(3).IsEmpty());

    // After a restart Up shows the most recently run line first.
    Console().LoadHistory(path.c_str());
    // This console still had entries set by hand at slots 10 and 23. Clearing from slot 3 on makes
    // the loaded slot 2 the newest, so Up must show the 64 z's.
    for (int32_t i = 3; i < VConsole::kHistoryLines; ++i)
    {
        Console().SetHistoryLine(i, "");
    }
    Press({VConsole::kKeyUp});
    EXPECT_EQ(Console().GetInput(), std::string(64, 'z'));
}

// A value of 5000 bytes fills its slot and the rest is dropped. It must not spill into the next
// entry, so slot 1 still reads "ok".
TEST_F(ConsoleInputTest, OverlongHistoryValuesAreCutToTheSlot)
{
    const std::string path = env.userFolder.Path("long.txt");
    {
        // The block closes the stream, which flushes it, before LoadHistory opens the same path.
        std::ofstream out(path, std::ios::binary);
        out << "MemoryLine00: " << std::string(5000, 'q') << "\r\nMemoryLine01: ok\r\n";
    }
    VConsole console;
    console.LoadHistory(path.c_str());
    EXPECT_EQ(console.GetHistoryLine(0).GetLength(), VConsole::kInputChars);
    EXPECT_STREQ(console.GetHistoryLine(1).GetText(), "ok");
}

TEST_F(ConsoleInputTest, CutHistoryValuesReadBackAsCut)
{
    // Cuts that end just after a blank: at the slot's size, and after dropping a run of
    // continuation bytes. The file trims values, so the slot must not keep the blank.
    const std::string path = env.userFolder.Path("cut.txt");
    {
        std::ofstream out(path, std::ios::binary);
        // In the first value 63 q's and the blank make exactly 64 bytes, so the cut falls right
        // behind the blank. In the second the cut lands inside the 80 continuation bytes, which
        // are dropped back to "go \t" and then trimmed to "go".
        out << "MemoryLine00: " << std::string(VConsole::kInputChars - 1, 'q') << " rest\r\n"
            << "MemoryLine01: go \t" << std::string(80, '\xA0') << "\r\n";
    }
    VConsole console;
    console.LoadHistory(path.c_str());
    EXPECT_EQ(std::string(console.GetHistoryLine(0).GetText()), std::string(VConsole::kInputChars - 1, 'q'));
    EXPECT_STREQ(console.GetHistoryLine(1).GetText(), "go");

    const std::string again = env.userFolder.Path("cut-again.txt");
    ASSERT_TRUE(console.SaveHistory(again.c_str()));
    VConsole back;
    back.LoadHistory(again.c_str());
    // Compares the empty slots too, so saving and loading must neither add nor shift entries.
    for (int32_t i = 0; i < VConsole::kHistoryLines; ++i)
    {
        EXPECT_TRUE(back.GetHistoryLine(i) == console.GetHistoryLine(i)) << i;
    }
}

// "setr" matches "setres" at its start and "resetrenderer" at offset 2, so the third Tab wraps to
// the first match. After Backspace, a cycle still running would go on to "resetrenderer"; getting
// "setres" again shows that it started over.
TEST_F(ConsoleInputTest, TabCyclesThroughTheMatchesAndWraps)
{
    Type("setr");
    EXPECT_EQ(Console().GetGhostSuffix(), "es");
    EXPECT_EQ(Console().GetGhostPrefix(), "");
    Press({VConsole::kKeyTab});
    EXPECT_EQ(Console().GetInput(), "setres");
    EXPECT_EQ(Console().GetCursor(), 6);
    Press({VConsole::kKeyTab});
    EXPECT_EQ(Console().GetInput(), "resetrenderer");
    Press({VConsole::kKeyTab});
    EXPECT_EQ(Console().GetInput(), "setres");
    // An edit ends the cycle: the completion now starts from the new text.
    Press({VConsole::kKeyBackspace});
    EXPECT_EQ(Console().GetInput(), "setre");
    Press({VConsole::kKeyTab});
    EXPECT_EQ(Console().GetInput(), "setres");
}

// Keeps the console's match order and copies the names, so a list stays valid for comparing after
// more typing.
std::vector<std::string> MatchNames(const VConsole& console)
{
    std::vector<std::string> names;
    for (const ConsoleMatch& match : console.GetMatches())
    {
        names.emplace_back(match.name.GetText());
    }
    return names;
}

// Matches rank by where the typed text occurs in the name, then by recent use, then by length.
// "reset" contains "se" at offset 2, so it comes after "setlanguage" although it is shorter.
TEST_F(ConsoleInputTest, MatchesPutOffsetZeroThenRecentThenShortNamesFirst)
{
    Type("se");
    std::vector<std::string> names = MatchNames(Console());
    ASSERT_GE(names.size(), 4u);
    // Offset 0, none recently used: shorter first, then byte order.
    EXPECT_EQ(names[0], "set");
    EXPECT_EQ(names[1], "setres");
    EXPECT_EQ(names[2], "setlanguage");
    for (size_t i = 3; i < names.size(); ++i)
    {
        EXPECT_NE(names[i].rfind("se", 0), 0u) << names[i];
    }
    EXPECT_LT(std::find(names.begin(), names.end(), "setlanguage") - names.begin(),
              std::find(names.begin(), names.end(), "reset") - names.begin());

    Press({VConsole::kKeyEscape});
    Console().SetInput("");
    // Slot 9 is newer than slot 5, so "setres" now leads "setlanguage", and "set" falls to third
    // although it is the shortest. The first word of an entry is what counts, so the arguments do
    // not matter.
    Console().SetHistoryLine(5, "setlanguage x");
    Console().SetHistoryLine(9, "setres 640x480");
    Type("se");
    names = MatchNames(Console());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "setres");
    EXPECT_EQ(names[1], "setlanguage");
    EXPECT_EQ(names[2], "set");
}

// The trailing space ends the word, so only the exact name matches. Without it "setres" and
// "setlanguage" would match as well.
TEST_F(ConsoleInputTest, AFinishedWordShowsItsUsageAndNoGhost)
{
    Type("set ");
    ASSERT_EQ(Console().GetMatches().count, 1u);
    EXPECT_STREQ(Console().GetMatches()[0].name.GetText(), "set");
    EXPECT_STREQ(Console().GetMatches()[0].usage.GetText(), "[section] variable value");
    EXPECT_EQ(Console().GetGhostSuffix(), "");
    EXPECT_EQ(Console().GetGhostPrefix(), "");
}

// Blanks around "hello" are removed and every copied line ends in "\r\n", the last one too. The
// empty line between banner and text is kept.
TEST_F(ConsoleInputTest, CtrlCCopiesTheTrimmedOutputLines)
{
    Console().WriteBanner();
    Console().Print("  hello  ");
    Press({VConsole::kKeyLeftCtrl, VConsole::kKeyC});
    const std::string expected = std::string(game->GetWindowTitle()) + " " + game->GetVersionText() + "\r\n" +
                                 game->GetEngineName() + " " + game->GetEngineVersionText() + "\r\n" +
                                 game->GetCompanyLegalNotice() + " " + game->GetCompanyCredit() + "\r\n" +
                                 "\r\nhello\r\n";
    EXPECT_EQ(std::string(GetClipboardText().GetText()), expected);
}

// HandleInput is called directly here, so the text goes in while the console is closed. Opening
// and closing must leave it alone and keep the pause count balanced: 1 while open, 0 afterwards.
TEST_F(ConsoleInputTest, OpeningRaisesThePauseRequestAndKeepsTheLine)
{
    Type("abc");
    ASSERT_FALSE(Console().IsOpen());
    game->ToggleConsole();
    EXPECT_TRUE(Console().IsOpen());
    EXPECT_EQ(game->GetPauseCount(), 1);
    EXPECT_TRUE(game->IsModalUIActive());
    game->ToggleConsole();
    EXPECT_FALSE(Console().IsOpen());
    EXPECT_EQ(game->GetPauseCount(), 0);
    EXPECT_EQ(Console().GetInput(), "abc");
}

// In demo mode opening needs both DevMode and the game's consent. Each of the two is withheld in
// turn before both are granted.
TEST_F(ConsoleInputTest, DemoModeOpensTheConsoleOnlyWithDevModeToo)
{
    class DemoGame : public CountingGame
    {
    public:
        bool AllowConsoleInDemoMode() const override { return allow; }
        bool allow = true;
    };
    // The fixture's application is destroyed before its replacement is stored, so from here on the
    // test uses demo and not the fixture's game pointer.
    VCoreApp::DestroyInstance();
    DemoGame* demo = new DemoGame();
    VCoreApp::SetStored(demo);
    demo->SetForceLogging(false);
    demo->registerConfigVars();
    demo->RegisterConsoleCommands();
    auto run = [demo](const char* line) { demo->RunConsoleLine(line); };
    run("set DemoMode 1");
    demo->ToggleConsole();
    EXPECT_FALSE(demo->IsConsoleOpen()) << "DevMode off";
    run("set DevMode 1");
    demo->allow = false;
    demo->ToggleConsole();
    EXPECT_FALSE(demo->IsConsoleOpen()) << "the game does not allow it";
    demo->allow = true;
    demo->ToggleConsole();
    EXPECT_TRUE(demo->IsConsoleOpen());
    // DevMode goes off while the console is open, so this toggle is a close and must work under
    // conditions that would refuse an opening.
    run("set DevMode 0");
    demo->ToggleConsole();
    EXPECT_FALSE(demo->IsConsoleOpen()) << "closing is always allowed";
}

// Stands in for the font, so positions can be worked out by hand. "one\ntwo\n" gives three lines
// with an empty last one: width 0, height 30. An empty text still has the height of one line.
float Measure(const std::string& text, float& width, float& height)
{
    // Fixed-width glyphs of 8 pixels, 10-pixel lines.
    // The width is that of the last line, where the next text would go on.
    int32_t lines = 1;
    size_t run = 0;
    for (char c : text)
    {
        if (c == '\n')
        {
            ++lines;
            run = 0;
            continue;
        }
        ++run;
    }
    width = static_cast<float>(run) * 8.0f;
    height = static_cast<float>(lines) * 10.0f;
    return width;
}

// Checks positions against Measure's fixed sizes. Left puts the cursor before the r, so the cursor
// and the end of the text fall at different places.
TEST_F(ConsoleInputTest, DrawRunsPlaceOutputPromptCursorAndMatches)
{
    Console().ClearOutput();
    Console().Print("one");
    Console().Print("two");
    Type("setr");
    Press({VConsole::kKeyLeft});
    const auto runs = Console().BuildDrawRuns(
        10.0f, [](const std::string& text, float& w, float& h) { Measure(text, w, h); });
    // Stops the test before it indexes runs 0 to 5, which exist whether or not there are matches.
    ASSERT_GE(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "one\ntwo\n");
    EXPECT_EQ(runs[0].x, 10.0f);
    EXPECT_EQ(runs[0].y, 10.0f);
    // Two output lines and three more: the backdrop covers five lines.
    EXPECT_FLOAT_EQ(Console().GetBackdropOffset().m[1][1], -50.0f);
    EXPECT_FLOAT_EQ(Console().GetBackdropOffset().m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(Console().GetBackdropOffset().m[3][3], 1.0f);

    // The prompt sits on the empty last line of the output: 10 plus two lines of 10 is 30. It is
    // 16 pixels wide, so the input starts at 26.
    EXPECT_EQ(runs[1].text, "> ");
    EXPECT_EQ(runs[1].y, 30.0f);
    EXPECT_EQ(runs[3].text, "setr");
    EXPECT_EQ(runs[3].x, 10.0f + 16.0f);
    // The completion hint follows the whole input, not the cursor: "> setr" is six glyphs, or 48
    // pixels.
    EXPECT_EQ(runs[4].text, "es");
    EXPECT_EQ(runs[4].red, 128);
    EXPECT_EQ(runs[4].x, 10.0f + 48.0f);
    // Shown at once after the edit, before the cursor ("> set").
    EXPECT_EQ(runs[5].text, "_");
    EXPECT_EQ(runs[5].x, 10.0f + 40.0f);

    // The list starts one line below the backdrop: name, then usage after a space.
    ASSERT_EQ(runs.size(), 6u + 2u * Console().GetMatches().count);
    // The backdrop ends at 50 and one line of 10 is left free, so the first match is at 60 and the
    // next at 70. Its usage starts after six glyphs and a space, at 66.
    EXPECT_EQ(runs[6].text, "setres");
    EXPECT_EQ(runs[6].y, 60.0f);
    EXPECT_EQ(runs[6].red, 192);
    EXPECT_TRUE(runs[6].shadowed);
    EXPECT_EQ(runs[7].text, "width x height");
    EXPECT_EQ(runs[7].x, 10.0f + 48.0f + 8.0f);
    EXPECT_EQ(runs[8].y, 70.0f);
}

// The null platform's clock is moved by hand, so no real time has to pass. The timer must be
// updated after the clock and before the runs are built, or the cursor would be drawn for the old
// time.
TEST_F(ConsoleInputTest, TheCursorBlinksHalfOnHalfOff)
{
    Type("a");
    const auto cursorAt = [this](double seconds)
    {
        platform::AdvanceClock(Seconds(seconds));
        gTimer.Update();
        const auto runs = Console().BuildDrawRuns(10.0f, [](const std::string& t, float& w, float& h)
                                                  { Measure(t, w, h); });
        return runs[5].text;
    };
    // Each call adds to the clock. The first 0.3927 s is half the period, the middle of the off
    // part, and the second completes the period, so the cursor is back on.
    EXPECT_EQ(cursorAt(0.0), "_");
    // Period pi/4 s: off from a quarter to three quarters of it.
    EXPECT_EQ(cursorAt(0.3927), " ");
    EXPECT_EQ(cursorAt(0.3927), "_");
}

// The samples run to almost 20, a little over three full turns, so angles beyond one turn are
// covered as well as the values between table entries.
TEST(FastSin, FollowsTheSineWithinTheTableStep)
{
    for (float x = 0.0f; x < 20.0f; x += 0.37f)
    {
        EXPECT_NEAR(FastSin(x), std::sin(x), 2e-3f) << x;
    }
    EXPECT_FLOAT_EQ(FastSin(0.0f), 0.0f);
}

} // namespace
