// Base game defaults: the fixed texts, opening addresses and folders, the
// start-up throttle, the frame-time rings and the stopwatch.
#include "EngineVarsFixture.h"

#include "foundation/PathUtils.h"
#include "platform/null/NullSystem.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace shelltest;

namespace
{

// Fixture for a ProbeGame with the null platform system behind it. That system is shared by the
// whole process, so each test resets it, which keeps addresses opened by an earlier test out of
// the next one's list.
class DefaultsTest : public GameFixture<ProbeGame>
{
protected:
    DefaultsTest()
    {
        system = platform::NullSystem::GetNull();
        if (system != nullptr)
        {
            system->Reset();
        }
    }

    // One frame as BeginFrame and Update see it.
    void Sample(float trueDelta, float absolute)
    {
        // Both times must be set before GetFpsAverage, which is called here for its effect on the
        // frame ring and not for its result.
        game->Timing().trueFrameDelta = trueDelta;
        game->Timing().trueAbsoluteTime = absolute;
        game->GetFpsAverage();
    }
    float Throttle()
    {
        // UpdateStartupThrottle changes the delta it is handed, so a copy goes in and comes back:
        // 0 means the frame is held, the sampled delta means it passes.
        float delta = game->Timing().trueFrameDelta;
        game->UpdateStartupThrottle(delta);
        return delta;
    }

    // May stay null when no null system is in use, so tests that read opened addresses assert it
    // first.
    platform::NullSystem* system = nullptr;
};

TEST_F(DefaultsTest, FileNamesAndTexts)
{
    const struct
    {
        const char* actual;
        const char* expected;
    } rows[] = {
        {game->GetConfigFileName(), "Config.ini"},
        {game->GetConsoleMemoryFileName(), "ConsoleMemory.txt"},
        {game->GetControlBindingsFileName(), "ControlBindings.bnd"},
        {game->GetSplashFileName(), "splash.bmp"},
        {game->GetHeaderFileName(), "header.bmp"},
        {game->GetLanguageListFileName(), "Language List.ini"},
        {game->GetVersionFileName(), "Version.ini"},
        {game->GetWindowTitle(), "VOST Base Game"},
        {game->GetVersionText(), "1.00.0000"},
        {game->GetEngineName(), "VOST Game Engine"},
        {game->GetCompanyWebAddress(), game->GetCompanyUrl()},
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ(row.actual, row.expected);
    }
    EXPECT_EQ(game->GetGameVersion(), 0);
    // The site name is the address without its scheme.
    const std::string url = game->GetCompanyUrl();
    EXPECT_EQ(url.substr(url.find("://") + 3), game->GetCompanySiteName());
}

TEST_F(DefaultsTest, EngineVersionTextIsOneTenAndTheVersionInFourDigits)
{
    // With no version text read yet the number counts as 0, which still fills four digits.
    EXPECT_STREQ(game->GetEngineVersionText(), "1.10.0000");
    const char text[] = "[Version]\nEngineVersion=7\n";
    game->GetVersionStore().ReadText(text, static_cast<int32_t>(std::strlen(text)));
    EXPECT_STREQ(game->GetEngineVersionText(), "1.10.0007");
}

TEST_F(DefaultsTest, OpenUrlHandsWebAddressesToTheOpener)
{
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(game->OpenUrl(VString("https://vostworks.example/about?a=1&b=2")));
    // The scheme is matched without regard to case, but the opener receives the address exactly as
    // it was given.
    EXPECT_TRUE(game->OpenUrl(VString("HTTP://example.org")));
    const std::vector<std::string> opened = system->GetOpenedUrls();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://vostworks.example/about?a=1&b=2");
    EXPECT_EQ(opened[1], "HTTP://example.org");
}

TEST_F(DefaultsTest, OpenUrlOpensTheGamesOwnFolders)
{
    ASSERT_NE(system, nullptr);
    VString root;
    ASSERT_TRUE(GetUserDataPath("Saves\\", root, game->GetGameFolderName(), true));
    EXPECT_TRUE(game->OpenUrl(root));
    const std::vector<std::string> opened = system->GetOpenedUrls();
    ASSERT_EQ(opened.size(), 1u);
    // The folder was asked for with a trailing backslash; the opener gets a host path with forward
    // slashes and no separator at the end.
    EXPECT_EQ(opened[0], user.Path("My Games/VOST Base Game/Saves"));
}

TEST_F(DefaultsTest, OpenUrlRefusesWhatCouldNameAProgram)
{
    ASSERT_NE(system, nullptr);
    VString root;
    ASSERT_TRUE(GetUserDataPath("", root, game->GetGameFolderName(), true));
    const std::string base = root.GetText();
    // The script and the Elsewhere folder really exist, so their refusal below cannot come from a
    // missing target.
    std::ofstream(user.Path("My Games/VOST Base Game/run.sh")) << "#!/bin/sh\n";
    std::filesystem::create_directories(user.Path("Elsewhere"));
    // Covers empty and option-like words, other schemes, web addresses without a host or with
    // white space, bare program names, absolute paths, and entries under the game's own folder.
    // There a file, a missing name, a dot step and a climb are refused too: two steps up from "My
    // Games/VOST Base Game" lead to the existing Elsewhere.
    const std::string refused[] = {
        "",
        "-h",
        "--help",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.org",
        "http://",
        "https:///path",
        "http://a b",
        "http://a\nb",
        "http://a\tb",
        "calc.exe",
        "xterm",
        "/bin",
        "/usr/bin/env",
        "~",
        base + "run.sh",
        base + "Missing",
        base + "..\\..\\Elsewhere",
        base + ".\\",
        user.Path("Elsewhere"),
    };
    for (const std::string& text : refused)
    {
        EXPECT_FALSE(game->OpenUrl(VString(text.c_str(), static_cast<int32_t>(text.size())))) << text;
    }
    // Returning false is not enough: nothing may have reached the opener on the way.
    EXPECT_TRUE(system->GetOpenedUrls().empty());
}

TEST_F(DefaultsTest, ThrottleHoldsTheDeltaUntilFramesAreFastAndAverageAboveTen)
{
    game->init();
    // Slow first frames: the game does not advance.
    Sample(0.5f, 0.5f);
    EXPECT_EQ(Throttle(), 0.0f);
    Sample(0.2f, 0.7f);
    EXPECT_EQ(Throttle(), 0.0f);
    // Fast frames, but the ring of 16 is not yet above 10 on average.
    Sample(1.0f / 60.0f, 0.8f);
    EXPECT_EQ(Throttle(), 0.0f);
    EXPECT_FALSE(game->IsStartupThrottleReached());
    // The average is the sum of the rates over all 16 slots, filled or not. Rates 2, 5 and 60 gave
    // 67 / 16, about 4.2, above; two more frames at 60 make 187 / 16, about 11.7, which passes 10.
    Sample(1.0f / 60.0f, 0.82f);
    Sample(1.0f / 60.0f, 0.84f);
    ASSERT_GT(game->GetAverageFrameRate(), 10.0f);
    // Reached: this frame's delta stays, the hook runs once.
    EXPECT_FLOAT_EQ(Throttle(), 1.0f / 60.0f);
    EXPECT_TRUE(game->IsStartupThrottleReached());
    EXPECT_EQ(game->throttleReached, 1);
    // A slow frame after the throttle has ended keeps its delta and does not run the hook again.
    Sample(0.5f, 0.9f);
    EXPECT_FLOAT_EQ(Throttle(), 0.5f);
    EXPECT_EQ(game->throttleReached, 1);
}

TEST_F(DefaultsTest, ThrottleEndsAfterFiveSecondsWhateverTheFrames)
{
    game->init();
    // Two frames at 2 per second never lift the average above 10, so only the clock can end the
    // hold. Exactly 5 seconds is still held; the limit must be passed.
    Sample(0.5f, 5.0f);
    EXPECT_EQ(Throttle(), 0.0f);
    Sample(0.5f, 5.01f);
    EXPECT_FLOAT_EQ(Throttle(), 0.5f);
    EXPECT_EQ(game->throttleReached, 1);
}

TEST_F(DefaultsTest, FrameRingSkipsAZeroDeltaAndKeepsTheLastSixteen)
{
    game->init();
    // A zero delta has no rate, so it takes no slot and the average of the empty ring stays 0.
    Sample(0.0f, 0.0f);
    EXPECT_EQ(game->GetAverageFrameRate(), 0.0f);
    for (int i = 0; i < 16; ++i)
    {
        Sample(0.1f, 0.0f); // 10 per second
    }
    EXPECT_NEAR(game->GetAverageFrameRate(), 10.0f, 1e-3f);
    for (int i = 0; i < 8; ++i)
    {
        Sample(0.02f, 0.0f); // 50 per second
    }
    // Eight old slots at 10 and eight new ones at 50 give (80 + 400) / 16 = 30.
    EXPECT_NEAR(game->GetAverageFrameRate(), 30.0f, 1e-3f);
    // If this zero took a slot it would push out a 10 and the average would drop to about 29.4.
    Sample(0.0f, 0.0f);
    EXPECT_NEAR(game->GetAverageFrameRate(), 30.0f, 1e-3f);
}

TEST_F(DefaultsTest, StepRingSumsTheLastThirtyTwoFrames)
{
    game->init();
    for (int i = 0; i < 40; ++i)
    {
        // The first 8 of 40 frames carry 5 steps and must be pushed out again. The 32 that remain
        // give 32 * 2 = 64, while a sum over all 40 would be 104.
        game->Timing().stepCount = i < 8 ? 5 : 2;
        game->SampleStepCount();
    }
    EXPECT_FLOAT_EQ(game->GetStepCountSum(), 64.0f);
}

// Adds a game with DevMode on. The variables are registered before the value is parsed, and both
// happen before init.
class StopwatchTest : public DefaultsTest
{
protected:
    StopwatchTest()
    {
        game->registerConfigVars();
        Parse(nullptr, "DevMode", "true");
        game->init();
    }
    // Update's stopwatch share: one frame of the given delta.
    void Run(float delta)
    {
        game->Timing().frameDelta = delta;
        game->Update();
    }
    void Unpause()
    {
        // Alt+P while running.
        VInputHandler* input = VInputHandler::GetInstance();
        input->current.keys[VInputHandler::kKeyLeftAlt] = 1;
        input->current.keys[VInputHandler::kKeyP] = 1;
        // The keys are down now and were up in the previous state, which makes this a fresh press.
        // The zero delta keeps the unpausing frame from adding time.
        Run(0.0f);
        // Both key states and the repeat key are cleared, so the next Run does not see Alt+P again
        // and pause the stopwatch.
        std::memset(input->current.keys, 0, sizeof input->current.keys);
        std::memset(input->previous.keys, 0, sizeof input->previous.keys);
        input->current.repeatKey = 0;
    }
};

TEST_F(StopwatchTest, SplitsOnlyIncreaseAndResetStartsAgain)
{
    game->StopwatchSplit(); // not running: nothing
    EXPECT_EQ(game->GetStopwatchLaps().count, 0u);

    game->StopwatchToggle();
    EXPECT_TRUE(game->IsStopwatchRunning());
    EXPECT_TRUE(game->IsStopwatchPaused());
    Run(1.0f);
    EXPECT_EQ(game->GetStopwatchElapsed(), 0.0f); // paused
    Unpause();
    ASSERT_FALSE(game->IsStopwatchPaused());
    Run(1.5f);
    game->StopwatchSplit();
    // No time has passed since the last split, so the elapsed time has not increased and no lap is
    // added.
    game->StopwatchSplit(); // the same frame: recorded once
    Run(0.5f);
    game->StopwatchSplit();
    ASSERT_EQ(game->GetStopwatchLaps().count, 2u);
    EXPECT_FLOAT_EQ(game->GetStopwatchLaps()[0], 1.5f);
    // Laps hold the total time at each split, so the second is 1.5 + 0.5 and not 0.5.
    EXPECT_FLOAT_EQ(game->GetStopwatchLaps()[1], 2.0f);

    game->StopwatchReset();
    EXPECT_EQ(game->GetStopwatchLaps().count, 0u);
    EXPECT_EQ(game->GetStopwatchElapsed(), 0.0f);
    EXPECT_TRUE(game->IsStopwatchRunning());

    game->StopwatchToggle();
    EXPECT_FALSE(game->IsStopwatchRunning());
    game->StopwatchReset(); // stopped: nothing to reset
    game->StopwatchSplit();
    EXPECT_EQ(game->GetStopwatchLaps().count, 0u);
}

TEST_F(StopwatchTest, OverlayTextNeverTakesTheLocalisedTextAsAFormat)
{
    game->StopwatchToggle();
    Unpause();
    Run(1.25f);
    game->StopwatchSplit();
    Run(1.0f);
    game->StopwatchSplit();
    char out[256];
    // Only the known number fields are filled in; "%s" and "%n" come out as plain text. A lap line
    // takes its number, its total and the gap to the lap before, so the second shows 2.25 - 1.25 =
    // 1.00.
    const size_t length =
        game->BuildStopwatchText("Time %.2f %s%n", "Lap %d: %.2f (+%.2f) %s", out, sizeof out);
    EXPECT_EQ(std::string(out, length), "Time 2.25 %s%n\nLap 1: 1.25 (+1.25) %s\nLap 2: 2.25 (+1.00) %s");
    // A text longer than the buffer is cut, not overrun.
    char small[8];
    // Eight bytes hold seven characters and the closing zero. The result is the length written,
    // not the length the full text would need.
    EXPECT_EQ(game->BuildStopwatchText("Stopwatch %f", "Lap %d", small, sizeof small), 7u);
    EXPECT_EQ(std::string(small), "Stopwat");
}

} // namespace
