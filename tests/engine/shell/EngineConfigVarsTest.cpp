// The engine's configuration variables: the registered list, the slider
// ranges, the windowed default, and what each change callback does.
#include "EngineVarsFixture.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace shelltest;

namespace
{

// One expected variable. A single float carries the default of three types: a bool counts as true
// when it is not 0, and the whole numbers used here are small enough to be exact. A null callback
// means that a change of the variable notifies nobody.
struct VarRow
{
    const char* section; // null: the unnamed section
    const char* key;
    VConfigVarType type;
    float def; // int, float and bool defaults; strings are empty
    VConfigCallback callback;
};

using T = VConfigVarType;
using G = VBaseGame;

// Every engine variable in registration order, for a 1920x1080 monitor.
const VarRow kRows[] = {
    {nullptr, "Language", T::String, 0, &G::OnLanguageChanged},
    {nullptr, "QuickStart", T::Bool, 0, nullptr},
    {nullptr, "StartInConsole", T::Bool, 0, nullptr},
    {nullptr, "ShowInitWarnings", T::Bool, 1, nullptr},
    {nullptr, "FixedEngineFPS", T::Float, 0.0f, &G::OnFrameRatesChanged},
    {nullptr, "FixedGameFPS", T::Float, 0.0f, &G::OnFrameRatesChanged},
    {nullptr, "MinGameFPS", T::Float, 10.0f, &G::OnFrameRatesChanged},
    {nullptr, "RecGameFPS", T::Float, 60.0f, &G::OnFrameRatesChanged},
    {nullptr, "FOV", T::Float, 75.0f, &G::OnFieldOfViewChanged},
    {nullptr, "ShowFPS", T::Bool, 0, nullptr},
    {nullptr, "DemoMode", T::Bool, 0, nullptr},
    {nullptr, "DemoModeHLD", T::Int, 2, nullptr},
    {nullptr, "DeadlockCheckTime", T::Float, 10.0f, nullptr},
    {nullptr, "DevMode", T::Bool, 0, nullptr},
    {nullptr, "DoLogging", T::Bool, 1, nullptr},
    {nullptr, "OpaqueDialogBoxes", T::Bool, 0, nullptr},
    {nullptr, "HighPerfMode", T::Bool, 0, &G::OnHighPerfModeChanged},
    {nullptr, "ShowPlayerBase", T::Bool, 0, nullptr},
    {"Video", "WidthWindowed", T::Int, 1024, &G::OnVideoSizeChanged},
    {"Video", "HeightWindowed", T::Int, 768, &G::OnVideoSizeChanged},
    {"Video", "WidthFullscreen", T::Int, -1, &G::OnVideoSizeChanged},
    {"Video", "HeightFullscreen", T::Int, -1, &G::OnVideoSizeChanged},
    {"Video", "Fullscreen", T::Bool, 1, &G::OnVideoOptionChanged},
    {"Video", "FXAA", T::Int, 0, &G::OnVideoOptionChanged},
    {"Video", "VSync", T::Bool, 1, &G::OnVideoOptionChanged},
    {"Video", "DelayPresentation", T::Bool, 0, nullptr},
    {"Video", "Brightness", T::Float, 0.0f, &G::OnBrightnessChanged},
    {"Video", "Tate", T::Int, 0, &G::OnTateChanged},
    {"Video", "FixedAspectRatio", T::Float, 0.0f, &G::OnVideoOptionChanged},
    {"Video", "PixelSize", T::Float, 1.0f, &G::OnPixelSizeChanged},
    {"Video", "BackgroundColor", T::Color, 0, &G::OnBackgroundColorChanged},
    {"Audio", "Volume", T::Float, 0.7f, &G::OnAudioConfigChanged},
    {"Audio", "MusicVolume", T::Float, 0.3f, &G::OnAudioConfigChanged},
    {"Audio", "SoundVolume", T::Float, 0.7f, &G::OnAudioConfigChanged},
    {"Audio", "Mute", T::Bool, 0, &G::OnAudioConfigChanged},
    {"Audio", "StreamLength", T::Float, 0.5f, nullptr},
    {"Audio", "StreamUpdatePercent", T::Float, 0.25f, nullptr},
    {"Audio", "StreamWriteDelay", T::Float, 0.05f, &G::OnAudioConfigChanged},
    {"Audio", "MuteWhenUnfocused", T::Bool, 0, nullptr},
    {"Audio", "MultiSynthExclusiveChannels", T::Bool, 0, &G::OnAudioConfigChanged},
    {"Input", "MouseScalar", T::Float, 0.0f, &G::OnMouseScalarChanged},
    {"Input", "LockCursor", T::Bool, 0, &G::OnLockCursorChanged},
    {"Input", "Controller", T::String, 0, nullptr},
    {"Input", "UsePreferredController", T::Bool, 1, nullptr},
    {"Input", "GlyphSet", T::String, 0, &G::OnGlyphSetChanged},
    {"Input", "ShowDeviceGUIDs", T::Bool, 0, nullptr},
    {"Accessibility", "ColorBlindType", T::Int, 0, &G::OnColorBlindTypeChanged},
    {"Accessibility", "ColorBlindCorrection", T::Float, 0.0f, nullptr},
    {"Accessibility", "ColorBlindSimulation", T::Float, 0.0f, nullptr},
    {"Accessibility", "ScreenShake", T::Float, 1.0f, nullptr},
    {"Accessibility", "Flashing", T::Float, 1.0f, nullptr},
};

// The expected range of one slider: the length of a single move and the two ends. It describes the
// control in a menu, not a limit on what the variable may hold.
struct RangeRow
{
    const char* section;
    const char* key;
    float step;
    float minimum;
    float maximum;
};

// These rows name the sliders one by one, but cannot show that no other variable has a range. The
// test counts the ranged variables for that, so a new slider needs a row here and a higher count
// there.
const RangeRow kRanges[] = {
    {"Video", "Brightness", 0.05f, -1.0f, 1.0f},
    {"Audio", "Volume", 0.05f, 0.0f, 1.0f},
    {"Audio", "MusicVolume", 0.05f, 0.0f, 1.0f},
    {"Audio", "SoundVolume", 0.05f, 0.0f, 1.0f},
    {"Input", "MouseScalar", 0.25f, -5.0f, 5.0f},
    {"Accessibility", "ColorBlindCorrection", 0.05f, 0.0f, 1.0f},
    {"Accessibility", "ColorBlindSimulation", 0.05f, 0.0f, 1.0f},
    {"Accessibility", "ScreenShake", 0.05f, 0.0f, 1.0f},
    {"Accessibility", "Flashing", 0.05f, 0.0f, 1.0f},
};

// A null text would be undefined behaviour for std::string, so it becomes "?". Comparing names
// instead of ids makes a failed check print readable text.
std::string Name(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? text : "?";
}

class EngineConfigVarsTest : public GameFixture<ProbeGame>
{
protected:
    // Registration is a call of its own and not part of the set-up, so a test can first choose
    // another monitor or defer the callbacks.
    void Register()
    {
        // The monitor has to be known before registration, because the windowed defaults are
        // derived from it: 1920 x 1080 gives the 1024 x 768 of the table.
        SetMonitor(1920, 1080);
        game->registerConfigVars();
    }
};

TEST_F(EngineConfigVarsTest, RegistersEveryVariableInOrderWithItsTypeDefaultAndCallback)
{
    Register();
    std::vector<const VConfigVar*> registered;
    std::vector<HashedString> sections;
    for (const VConfigSection& section : Mgr().GetSet(HashedString::None()))
    {
        for (const VConfigVar& var : section.vars)
        {
            // Pointers into the manager's own storage are kept, which holds good because nothing
            // is registered between here and the checks.
            registered.push_back(&var);
            sections.push_back(section.id);
        }
    }
    // Stops the test when the counts differ, since the loop below uses one index for both lists. A
    // variable added in the middle would otherwise shift the rows after it.
    ASSERT_EQ(registered.size(), std::size(kRows));
    const HashedString empty = HashedString::FromText("");
    for (size_t i = 0; i < registered.size(); ++i)
    {
        const VarRow& row = kRows[i];
        const VConfigVar& var = *registered[i];
        SCOPED_TRACE(row.key);
        const HashedString section =
            row.section != nullptr ? HashedString::FromText(row.section) : HashedString::None();
        EXPECT_EQ(Name(sections[i]), Name(section));
        EXPECT_EQ(Name(var.key), row.key);
        // The switch reads the value member that belongs to the row's type, so a wrong type has to
        // end the test before that.
        ASSERT_EQ(var.type, row.type);
        EXPECT_EQ(var.callback, row.callback);
        switch (row.type)
        {
            case T::Int:
                EXPECT_EQ(var.defaultValue.i, static_cast<int32_t>(row.def));
                // The callbacks have run by now, and some of them correct values. An integer
                // default must come through unchanged, including the -1 of the full-screen sizes.
                EXPECT_EQ(var.value.i, var.defaultValue.i);
                break;
            case T::Float:
                EXPECT_FLOAT_EQ(var.defaultValue.f, row.def);
                break;
            case T::Bool:
                EXPECT_EQ(var.defaultValue.b, row.def != 0);
                break;
            case T::String:
                EXPECT_EQ(var.defaultValue.s, empty);
                break;
            // The default is opaque black. One float cannot carry a colour, so the row's own
            // default is not used here.
            case T::Color:
                EXPECT_FLOAT_EQ(var.defaultValue.c[0], 0.0f);
                EXPECT_FLOAT_EQ(var.defaultValue.c[1], 0.0f);
                EXPECT_FLOAT_EQ(var.defaultValue.c[2], 0.0f);
                EXPECT_FLOAT_EQ(var.defaultValue.c[3], 1.0f);
                break;
            // No variable may be registered without a type, and no row asks for it.
            case T::Untyped:
                ADD_FAILURE();
                break;
        }
    }
}

TEST_F(EngineConfigVarsTest, NineSlidersGetTheirRangesAndTheRangeDoesNotBoundTheValue)
{
    Register();
    int ranged = 0;
    for (const VConfigSection& section : Mgr().GetSet(HashedString::None()))
    {
        for (const VConfigVar& var : section.vars)
        {
            ranged += var.ranged ? 1 : 0;
        }
    }
    // Together with the rows below this proves that exactly the listed variables have a range.
    EXPECT_EQ(ranged, 9);
    for (const RangeRow& row : kRanges)
    {
        SCOPED_TRACE(row.key);
        const VConfigVar* var = Var(row.section, row.key);
        EXPECT_TRUE(var->ranged);
        EXPECT_FLOAT_EQ(var->step, row.step);
        EXPECT_FLOAT_EQ(var->minimum, row.minimum);
        EXPECT_FLOAT_EQ(var->maximum, row.maximum);
    }
    // A parsed 3.5 is kept although the slider ends at 1. A value read through ApplyText is
    // treated differently: there a Volume of 4 becomes 1.
    Parse("Audio", "Volume", "3.5");
    EXPECT_FLOAT_EQ(Var("Audio", "Volume")->value.f, 3.5f);
}

TEST(EngineDefaultWindowedSize, FirstListedSizeStrictlySmallerThanTheMonitor)
{
    struct Row
    {
        int32_t monitorW, monitorH, w, h;
    };
    // Both sides must be smaller, and equal is not enough: 1024 x 768 falls to 800 x 600, while
    // one pixel more each way allows 1024 x 768. A width of 1280 does not help when the height is
    // still 768. A monitor of 0 or -1, which no size fits, gets 320 x 240.
    const Row rows[] = {
        {1920, 1080, 1024, 768}, {1024, 768, 800, 600}, {1025, 769, 1024, 768}, {1280, 768, 800, 600},
        {801, 601, 800, 600},    {640, 480, 320, 240},  {-1, -1, 320, 240},     {0, 0, 320, 240},
    };
    for (const Row& row : rows)
    {
        int32_t w = 0;
        int32_t h = 0;
        VBaseGame::GetDefaultWindowedSize(row.monitorW, row.monitorH, w, h);
        EXPECT_EQ(w, row.w) << row.monitorW << "x" << row.monitorH;
        EXPECT_EQ(h, row.h) << row.monitorW << "x" << row.monitorH;
    }
}

TEST_F(EngineConfigVarsTest, RegistrationTakesTheCachedMonitorSize)
{
    // This monitor equals a listed size exactly, so the default has to be the next smaller one. It
    // shows that registration goes through the same rule as the table above.
    SetMonitor(1024, 768);
    game->registerConfigVars();
    EXPECT_EQ(Var("Video", "WidthWindowed")->defaultValue.i, 800);
    EXPECT_EQ(Var("Video", "HeightWindowed")->defaultValue.i, 600);
}

// A game that changes the getter defaults without touching the registration.
class TunedGame : public ProbeGame
{
public:
    float GetDefaultFieldOfView() const override { return 60.0f; }
    float GetDefaultMusicVolume() const override { return 0.5f; }
    bool GetDefaultHighPerfMode() const override { return true; }
    float GetDefaultFixedGameFPS() const override { return 30.0f; }
    // The colour is returned through the parameter. Its three channels differ, so a swapped order
    // would show in the packed result.
    void GetDefaultBackgroundColor(VColor& out) const override { out = VColor(0.25f, 0.5f, 0.75f, 1.0f); }
};

class TunedGameTest : public GameFixture<TunedGame>
{
};

TEST_F(TunedGameTest, GetterDefaultsComeFromTheGameObject)
{
    // The monitor is not set first because none of the checked defaults depends on it.
    game->registerConfigVars();
    EXPECT_FLOAT_EQ(Var(nullptr, "FOV")->defaultValue.f, 60.0f);
    EXPECT_FLOAT_EQ(Var("Audio", "MusicVolume")->defaultValue.f, 0.5f);
    EXPECT_TRUE(Var(nullptr, "HighPerfMode")->defaultValue.b);
    EXPECT_FLOAT_EQ(Var("Video", "BackgroundColor")->defaultValue.c[2], 0.75f);
    // The callbacks ran at registration with those defaults.
    EXPECT_NEAR(game->GetTiming().fixedGameStep, 1.0f / 30.0f, 1e-6f);
    // At least one, because the number of times registration applies the mode is not the point
    // here.
    EXPECT_GE(game->highPerfApplied, 1);
    const VPackedColor clear = VRenderer::GetInstance()->finalClearColor;
    // Packing multiplies by 255 and cuts off the fraction: 63.75 becomes 63, 127.5 becomes 127 and
    // 191.25 becomes 191. Rounding would give 64 and 128 for the first two.
    EXPECT_EQ(clear.r, 63);
    EXPECT_EQ(clear.g, 127);
    EXPECT_EQ(clear.b, 191);
}

TEST_F(EngineConfigVarsTest, LanguageXxxTurnsTheTestModeOnAndAnyOtherLanguageOff)
{
    Register();
    VLocMgr* loc = VLocMgr::GetInstance();
    Parse(nullptr, "Language", "XXX");
    EXPECT_TRUE(loc->GetXOut());
    Parse(nullptr, "Language", "English");
    EXPECT_FALSE(loc->GetXOut());
    // The test language is recognised in either case. English was set in between, so a mode left
    // on from the first line cannot make this pass.
    Parse(nullptr, "Language", "xxx");
    EXPECT_TRUE(loc->GetXOut());
    Parse(nullptr, "Language", "");
    EXPECT_FALSE(loc->GetXOut());
    EXPECT_EQ(loc->GetLanguage().GetLength(), 0);
}

TEST_F(EngineConfigVarsTest, FrameRatesBecomeStepLengthsAndZeroTurnsAStepOff)
{
    Register();
    const VFrameTiming& t = game->GetTiming();
    // The shortest allowed game rate of 10 frames a second becomes the longest step, 1/10 s; the
    // recording rate of 60 becomes 1/60 s.
    EXPECT_FLOAT_EQ(t.maxGameDelta, 0.1f);
    EXPECT_NEAR(t.recordingStep, 1.0f / 60.0f, 1e-7f);
    Parse(nullptr, "FixedGameFPS", "50");
    Parse(nullptr, "FixedEngineFPS", "25");
    EXPECT_FLOAT_EQ(t.fixedGameStep, 0.02f);
    EXPECT_FLOAT_EQ(t.fixedEngineFrameTime, 0.04f);
    // A rate of 0 must give a step of exactly 0, which means off, and not the infinity that 1 / 0
    // would produce.
    Parse(nullptr, "FixedGameFPS", "0");
    Parse(nullptr, "RecGameFPS", "30");
    EXPECT_EQ(t.fixedGameStep, 0.0f);
    // The recording rate also reaches the input recorder, which keeps a step of its own.
    EXPECT_NEAR(VInputRecorder::GetInstance()->step, 1.0f / 30.0f, 1e-7f);
}

TEST_F(EngineConfigVarsTest, BrightnessFactorIsTwoToTheMinusBrightness)
{
    Register();
    const struct
    {
        const char* text;
        float factor;
    } rows[] = {{"-1", 2.0f}, {"0", 1.0f}, {"1", 0.5f}, {"0.5", 0.70710677f}};
    // Raising the setting by 1 halves the factor: -1 gives 2, 0 gives 1 and 1 gives 0.5. At 0.5 it
    // is 1 divided by the square root of 2, about 0.7071.
    for (const auto& row : rows)
    {
        Parse("Video", "Brightness", row.text);
        EXPECT_FLOAT_EQ(game->GetBrightnessFactor(), row.factor) << row.text;
    }
}

TEST_F(EngineConfigVarsTest, TatePixelSizeAndColorBlindTypeAreCorrected)
{
    Register();
    // The three variables are corrected in different ways. Tate falls back to 0 outside 0 to 3.
    // PixelSize falls back to 1 when it is below 1 or not a finite number. ColorBlindType wraps
    // round in steps of 5, so 7 becomes 2, -1 becomes 4 and -10 becomes 0.
    const struct
    {
        const char* section;
        const char* key;
        const char* text;
        double expected;
    } rows[] = {
        {"Video", "Tate", "5", 0},
        {"Video", "Tate", "-1", 0},
        {"Video", "Tate", "4", 0},
        {"Video", "Tate", "3", 3},
        {"Video", "PixelSize", "0.5", 1.0},
        {"Video", "PixelSize", "-3", 1.0},
        {"Video", "PixelSize", "nan", 1.0},
        {"Video", "PixelSize", "inf", 1.0},
        {"Video", "PixelSize", "2.5", 2.5},
        {"Accessibility", "ColorBlindType", "7", 2},
        {"Accessibility", "ColorBlindType", "-1", 4},
        {"Accessibility", "ColorBlindType", "4", 4},
        {"Accessibility", "ColorBlindType", "-10", 0},
        {"Accessibility", "ColorBlindType", "2147483647", 2},
    };
    for (const auto& row : rows)
    {
        Parse(row.section, row.key, row.text);
        const VConfigVar* var = Var(row.section, row.key);
        // The row does not say which type it tests, so the variable decides which member is read.
        // The expected numbers are exact in both types, which is why no tolerance is needed.
        const double value = var->type == T::Float ? var->value.f : var->value.i;
        EXPECT_DOUBLE_EQ(value, row.expected) << row.key << " " << row.text;
    }
}

TEST_F(EngineConfigVarsTest, HugeColorBlindTypeFromTheFileIsOneStepNotARecursion)
{
    Register();
    const std::string text = "[Accessibility]\nColorBlindType=-2147483648\n";
    Mgr().ApplyText(text.c_str(), static_cast<int32_t>(text.size()), HashedString::None());
    // The remainder of -2147483648 by 5 is -3 in C++, and adding 5 brings it into range as 2.
    // Stepping by 5 until the value fits would take hundreds of millions of rounds.
    EXPECT_EQ(Var("Accessibility", "ColorBlindType")->value.i, 2);

    // Written directly and notified, as a menu does.
    VConfigVar* var = Var("Accessibility", "ColorBlindType");
    // Writing the member directly runs no callback, so the value stays out of range until
    // NotifyChanged is called. The remainder is then 1.
    var->value.i = INT_MAX - 1;
    Mgr().NotifyChanged(*var);
    EXPECT_EQ(var->value.i, (INT_MAX - 1) % 5);
}

TEST_F(EngineConfigVarsTest, BadConfigFileValuesAreNamedInTheLogAndReplaced)
{
    Register();
    // Keys are divided from values by colons and lines end in a carriage return and a line feed,
    // while other tests use equals signs and plain line feeds. The reader has to accept both
    // forms.
    const std::string text = "[Video]\r\nFullscreen: banana\r\nWidthWindowed: 99999\r\nFXAA: 9\r\n"
                             "[Audio]\r\nVolume: 4\r\n";
    // Capture starts after registration, so the log holds what reading this text prints.
    platform::StartDebugCapture();
    Mgr().ApplyText(text.c_str(), static_cast<int32_t>(text.size()), HashedString::None());
    const std::string log = platform::StopDebugCapture();
    // A word that is no bool falls back to the default, whereas a number outside its limits moves
    // to the nearer one: 99999 becomes 16384, 9 becomes 4 and a volume of 4 becomes 1.
    EXPECT_TRUE(Var("Video", "Fullscreen")->value.b);
    EXPECT_EQ(Var("Video", "WidthWindowed")->value.i, VBaseGame::kMaxVideoSide);
    EXPECT_EQ(Var("Video", "FXAA")->value.i, 4);
    EXPECT_FLOAT_EQ(Var("Audio", "Volume")->value.f, 1.0f);
    for (const char* line : {"Video.Fullscreen: \"banana\" is not true or false; the default true is used",
                             "Video.WidthWindowed: 99999 lies outside 320 to 16384; 16384 is used",
                             "Video.FXAA: 9 lies outside 0 to 4", "Audio.Volume: 4 lies outside 0 to 1"})
    {
        // The lines are searched for as parts of the log, so a time or prefix around them does no
        // harm. On failure the whole log is printed.
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

TEST_F(EngineConfigVarsTest, VideoSizesOfZeroAreRaisedToTheMinimum)
{
    Register();
    const std::string text =
        "[Video]\nWidthWindowed=0\nHeightWindowed=-7\nWidthFullscreen=0\nHeightFullscreen=100\n";
    Mgr().ApplyText(text.c_str(), static_cast<int32_t>(text.size()), HashedString::None());
    EXPECT_EQ(Var("Video", "WidthWindowed")->value.i, VBaseGame::kMinVideoWidth);
    EXPECT_EQ(Var("Video", "HeightWindowed")->value.i, VBaseGame::kMinVideoHeight);
    // A full-screen size below 1 means the monitor's own size.
    EXPECT_EQ(Var("Video", "WidthFullscreen")->value.i, -1);
    // 100 is at least 1, so it counts as a real size and is raised to the minimum, unlike the 0 of
    // the width, which turns into -1.
    EXPECT_EQ(Var("Video", "HeightFullscreen")->value.i, VBaseGame::kMinVideoHeight);

    // Sizes within the limits, and the -1 that stands for the monitor, must pass through
    // unchanged.
    Parse("Video", "WidthWindowed", "1280");
    Parse("Video", "WidthFullscreen", "-1");
    Parse("Video", "HeightFullscreen", "1080");
    EXPECT_EQ(Var("Video", "WidthWindowed")->value.i, 1280);
    EXPECT_EQ(Var("Video", "WidthFullscreen")->value.i, -1);
    EXPECT_EQ(Var("Video", "HeightFullscreen")->value.i, 1080);
}

TEST_F(EngineConfigVarsTest, MouseScalarSpansASixthToSix)
{
    Register();
    EXPECT_FLOAT_EQ(VInputHandler::GetInstance()->mouseSpeed, 1.0f);
    // From 0 upwards the factor is 1 plus the setting, so 5 gives 6. Below 0 it is 1 divided by 1
    // minus the setting, so -1 gives 1/2 and -5 gives 1/6. Opposite settings thus cancel out.
    const struct
    {
        const char* text;
        float factor;
    } rows[] = {{"-1", 0.5f}, {"1", 2.0f}, {"0", 1.0f}, {"-5", 1.0f / 6.0f}, {"5", 6.0f}};
    for (const auto& row : rows)
    {
        Parse("Input", "MouseScalar", row.text);
        EXPECT_FLOAT_EQ(VInputHandler::GetInstance()->mouseSpeed, row.factor) << row.text;
    }
}

TEST_F(EngineConfigVarsTest, AudioSettingsReachTheAudioManagerAndMuteSilencesTheMaster)
{
    Register();
    VAudioMgr* audio = VAudioMgr::GetInstance();
    // The callbacks that ran at registration have already handed over the defaults, before a
    // setting is changed.
    EXPECT_FLOAT_EQ(audio->masterVolume, 0.7f);
    EXPECT_FLOAT_EQ(audio->musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(audio->soundVolume, 0.7f);
    Parse("Audio", "Volume", "0.4");
    Parse("Audio", "MusicVolume", "0.2");
    Parse("Audio", "SoundVolume", "0.9");
    Parse("Audio", "StreamWriteDelay", "0.1");
    Parse("Audio", "MultiSynthExclusiveChannels", "true");
    EXPECT_FLOAT_EQ(audio->masterVolume, 0.4f);
    EXPECT_FLOAT_EQ(audio->musicVolume, 0.2f);
    EXPECT_FLOAT_EQ(audio->soundVolume, 0.9f);
    EXPECT_FLOAT_EQ(audio->streamWriteDelay, 0.1f);
    EXPECT_TRUE(audio->multiSynthExclusiveChannels);
    // Mute sets the master volume to 0 but leaves the Volume variable alone, so switching it off
    // brings back the 0.4 set above and not the default.
    Parse("Audio", "Mute", "true");
    EXPECT_EQ(audio->masterVolume, 0.0f);
    Parse("Audio", "Mute", "false");
    EXPECT_FLOAT_EQ(audio->masterVolume, 0.4f);
}

TEST_F(EngineConfigVarsTest, GlyphSetMapsTheThreeAliasesAndEmptyRemovesThem)
{
    Register();
    VRenderer* renderer = VRenderer::GetInstance();
    EXPECT_TRUE(renderer->glyphSetAliases.IsEmpty());
    Parse("Input", "GlyphSet", "ps");
    const HashedString ps = HashedString::FromText("ps");
    for (const char* alias : {"xbox", "gen", "ps"})
    {
        // The chosen set takes the place of all three families, and ps is mapped to itself as
        // well, so the table looks the same whichever set is chosen.
        EXPECT_EQ(renderer->glyphSetAliases.GetOrEmpty(HashedString::FromText(alias)), ps) << alias;
    }
    Parse("Input", "GlyphSet", "");
    EXPECT_TRUE(renderer->glyphSetAliases.IsEmpty());
}

TEST_F(EngineConfigVarsTest, BackgroundColourBecomesTheFinalClearColour)
{
    Register();
    Parse("Video", "BackgroundColor", "1,0.5,0,1");
    const VPackedColor clear = VRenderer::GetInstance()->finalClearColor;
    EXPECT_EQ(clear.r, 255);
    // 0.5 x 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(clear.g, 127);
    EXPECT_EQ(clear.b, 0);
    EXPECT_EQ(clear.a, 255);
}

TEST_F(EngineConfigVarsTest, LockCursorClipsToTheWindowAndReleasesTheClip)
{
    Register();
    platform::WindowDesc desc;
    std::unique_ptr<platform::Window> window = platform::CreateWindow(desc);
    ASSERT_NE(window, nullptr);
    // Ownership passes to the game two lines below and leaves the smart pointer empty, so the
    // plain pointer is taken first. It stays good while the game keeps this window.
    platform::Window* raw = window.get();
    game->SetWindow(std::move(window));
    // The window is handed over and marked as shown before the option changes, so the callback
    // finds a window that it can confine the cursor to.
    game->SetWindowShown(true);
    Parse("Input", "LockCursor", "true");
    EXPECT_TRUE(raw->IsCursorConfined());
    Parse("Input", "LockCursor", "false");
    EXPECT_FALSE(raw->IsCursorConfined());
}

TEST_F(EngineConfigVarsTest, HighPerfModeAppliesTheRenderPath)
{
    Register();
    // Registration may have applied the render path already, so the test looks at the difference,
    // which must be exactly one.
    const int before = game->highPerfApplied;
    Parse(nullptr, "HighPerfMode", "true");
    EXPECT_EQ(game->highPerfApplied, before + 1);
}

TEST_F(EngineConfigVarsTest, DeferredRegistrationRunsEveryCallbackAfterwards)
{
    SetMonitor(1920, 1080);
    // Deferral has to be on before registration, which would otherwise run the callbacks as it
    // goes.
    Mgr().SetDeferCallbacks(true);
    game->registerConfigVars();
    EXPECT_FLOAT_EQ(game->GetTiming().maxGameDelta, 0.0f);
    // GetExisting makes no manager of its own, so null shows that the audio callback has not run
    // yet.
    EXPECT_EQ(VAudioMgr::GetExisting(), nullptr);
    // Switching deferral off runs the callbacks that were held back, which now see the finished
    // list: the longest step becomes 1/10 s and the audio manager appears with its default volume.
    Mgr().SetDeferCallbacks(false);
    EXPECT_FLOAT_EQ(game->GetTiming().maxGameDelta, 0.1f);
    ASSERT_NE(VAudioMgr::GetExisting(), nullptr);
    EXPECT_FLOAT_EQ(VAudioMgr::GetExisting()->masterVolume, 0.7f);
}

TEST_F(EngineConfigVarsTest, CallbacksWithoutAGameObjectDoNothing)
{
    Register();
    // The variables and their callbacks stay registered after the game is gone, so a change can
    // still arrive with no object to act on. The fixture's pointer is cleared because it would
    // point to freed memory.
    VCoreApp::DestroyInstance();
    game = nullptr;
    Parse(nullptr, "FOV", "90");
    Parse(nullptr, "HighPerfMode", "true");
    Parse("Video", "Brightness", "1");
    Parse("Input", "LockCursor", "true");
    // The callbacks must also not bring a new game into being while looking for one.
    EXPECT_EQ(VCoreApp::GetStored(), nullptr);
}

} // namespace
