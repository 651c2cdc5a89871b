// The CRT settings menu and its presets: the two spinners and their wrap,
// presets applied the moment they are shown (and the mode shown after them),
// the user preset files made, read, held to their ranges and saved, and the
// snapshot taken when the tuner above closes.
#include "MenusFixture.h"

#include "engine/foundation/UserFolder.h"
#include "foundation/VStreamMgr.h"
#include "game/menus/CRTPresets.h"
#include "game/menus/CRTTunerMenu.h"
#include "game/menus/CRTUserPresetsMenu.h"
#include "game/menus/HolmakCRTMenu.h"

#include <cmath>
#include <memory>

using namespace menustest;

namespace
{
// Drives the CRT settings menu by commands and checks it through the live config variables, the
// preset sets and the user files on disk. Each test puts files and live values in place first and
// then calls Open, because the menu takes its mode, its presets and the values PresetP goes back
// to as it is built and opened. Steps then go to the selected element: index 0 closes, 1 is the
// mode, 2 the preset and 3 opens the tuner. Live values are moved off a preset's values before a
// check, so that a match can only come from the preset being applied.
class CRTSettingsMenuTest : public MenusFixture
{
protected:
    CRTSettingsMenuTest()
    {
        // The packaged presets from a folder of our own.
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(packages.Path()).c_str());
        // Preset1 to Preset5 each get a saturation of their own, none of them the default 1.35, so
        // the live CRT.Sat tells which preset was applied. The loop counts presets from 1 and the
        // array from 0: Preset2 takes sat[1], 2.5.
        const char* sat[] = {"1.5", "2.5", "3.5", "0.5", "1.0"};
        for (int i = 1; i <= 5; ++i)
        {
            WritePackaged(i, std::string("[CRT]\r\nSat: ") + sat[i - 1] + "\r\n");
        }
    }
    // This body runs before the members are destroyed, so the stream manager goes while the folder
    // it was given as a source still exists.
    ~CRTSettingsMenuTest() override { VStreamMgr::DestroyInstance(); }

    // Replaces the whole file, so a test can overwrite what the constructor wrote, as long as it
    // does so before Open. Binary mode keeps each "\r\n" as it is, and the temporary stream is
    // closed by the end of the statement.
    void WritePackaged(int index, const std::string& text) const
    {
        std::ofstream(packages.Path("Preset" + std::to_string(index) + ".vps"), std::ios::binary) << text;
    }
    std::unique_ptr<HolmakCRTMenu> Open()
    {
        auto menu = std::make_unique<HolmakCRTMenu>();
        Send(*menu, MenuCommand::Opened);
        return menu;
    }
    void SetMode(bool sim, bool highPerf)
    {
        Live("CRT", "Sim")->value.b = sim;
        Live(nullptr, "HighPerfMode")->value.b = highPerf;
    }
    // Steps the selected spinner by the arrow of the direction.
    static void Step(HolmakCRTMenu& menu, int32_t direction)
    {
        Send(menu, direction < 0 ? MenuCommand::NavLeft : MenuCommand::NavRight);
    }
    // Finds a variable in a stored set, not the live one. The set and section must exist, as the
    // section is dereferenced unchecked; an unknown key gives nullptr. The pointer leads into the
    // section's own array.
    VConfigVar* InSet(const char* set, const char* section, const char* key)
    {
        for (VConfigVar& var : Mgr().GetSectionInSet(Id(set), Id(section))->vars)
        {
            if (var.key == Id(key))
            {
                return &var;
            }
        }
        return nullptr;
    }

    platformtest::TempFolder packages;
};

TEST_F(CRTSettingsMenuTest, ThePresetIndexWrapsBetweenPresetPAndUser3AndAppliesEachPresetAtOnce)
{
    auto menu = Open();
    SelectIndex(*menu, 2);
    ASSERT_TRUE(Shows(menu->presetSpinner, "Preset0"));
    struct Case
    {
        int32_t direction;
        int32_t index;
        const char* key;
        float sat; // the live saturation after the step
    };
    // The steps add up, so the order of the rows matters. From 0 a step left gives -1, the next
    // wraps to 8 and a step right wraps back to -1. Indices 1 to 5 are the packaged presets and 6
    // to 8 the user ones. User3 gives 1.35 because its file was just written with the defaults.
    const Case cases[] = {
        {-1, -1, "PresetP", 1.35f}, {-1, 8, "User3", 1.35f}, {+1, -1, "PresetP", 1.35f},
        {+1, 0, "Preset0", 1.35f},  {+1, 1, "Preset1", 1.5f}, {+1, 2, "Preset2", 2.5f},
        {-1, 1, "Preset1", 1.5f},   {-1, 0, "Preset0", 1.35f},
    };
    for (const Case& c : cases)
    {
        Step(*menu, c.direction);
        EXPECT_EQ(menu->GetPresetIndex(), c.index);
        EXPECT_TRUE(Shows(menu->presetSpinner, c.key)) << c.key;
        // Read straight after the step, with no Accept between: showing a preset is what applies
        // it.
        EXPECT_FLOAT_EQ(LiveFloat("CRT", "Sat"), c.sat) << c.key;
    }
}

TEST_F(CRTSettingsMenuTest, TheModeWrapsBetweenCRTOnAndHighPerfAndSetsBothVariables)
{
    auto menu = Open();
    SelectIndex(*menu, 1);
    ASSERT_EQ(menu->GetMode(), 0);
    struct Case
    {
        int32_t direction;
        const char* key;
        bool sim;
        bool highPerf;
    };
    // One walk over modes 0, 1 and 2 from CRTOn: left wraps to 2, right wraps to 0, then 1 and 2,
    // and back down to 0. HighPerf is expected to turn Sim off as well, so a single step changes
    // both variables.
    const Case cases[] = {
        {-1, "HighPerf", false, true}, {+1, "CRTOn", true, false}, {+1, "CRTOff", false, false},
        {+1, "HighPerf", false, true}, {-1, "CRTOff", false, false}, {-1, "CRTOn", true, false},
    };
    for (const Case& c : cases)
    {
        Step(*menu, c.direction);
        EXPECT_TRUE(Shows(menu->simSpinner, c.key)) << c.key;
        EXPECT_EQ(LiveBool("CRT", "Sim"), c.sim) << c.key;
        EXPECT_EQ(LiveBool(nullptr, "HighPerfMode"), c.highPerf) << c.key;
        // Presets only with the full simulation.
        EXPECT_EQ(menu->presetSpinner->selectable, c.sim) << c.key;
        // Unlike the presets, Edit stays open to choice in every mode.
        EXPECT_TRUE(menu->editButton->selectable);
    }
}

TEST_F(CRTSettingsMenuTest, TheModeIsReadWhenTheMenuIsBuilt)
{
    struct Case
    {
        bool sim;
        bool highPerf;
        int32_t mode;
        const char* key;
    };
    // HighPerfMode outranks Sim: with it on the mode is 2 whichever way Sim stands, and Sim only
    // decides between 0 and 1 when it is off.
    for (const Case& c : {Case{true, false, 0, "CRTOn"}, Case{false, false, 1, "CRTOff"},
                          Case{true, true, 2, "HighPerf"}, Case{false, true, 2, "HighPerf"}})
    {
        SetMode(c.sim, c.highPerf);
        auto menu = Open();
        EXPECT_EQ(menu->GetMode(), c.mode);
        EXPECT_TRUE(Shows(menu->simSpinner, c.key));
        EXPECT_EQ(menu->presetSpinner->selectable, c.mode == 0);
    }
}

// A preset carries CRT.Sim: after one turns the simulation off, the mode
// spinner says so and presets can no longer be stepped until it is on again.
TEST_F(CRTSettingsMenuTest, APresetThatTurnsTheSimulationOffShowsItsModeOnTheSpinner)
{
    // Has to come before Open: PresetP holds the values found then, and Sim being false among them
    // is what lets that preset turn the simulation off later.
    SetMode(false, false);
    auto menu = Open();
    SelectIndex(*menu, 1);
    Step(*menu, -1); // CRTOff -> CRTOn
    ASSERT_TRUE(LiveBool("CRT", "Sim"));
    SelectIndex(*menu, 2);
    Step(*menu, -1); // PresetP: the values from before the menu opened
    EXPECT_FALSE(LiveBool("CRT", "Sim"));
    EXPECT_EQ(menu->GetMode(), 1);
    EXPECT_TRUE(Shows(menu->simSpinner, "CRTOff"));
    EXPECT_FALSE(menu->presetSpinner->selectable);
    EXPECT_EQ(menu->GetSelected(), menu->simSpinner) << "the selection leaves the spinner that cannot be chosen";
    // Another step is the mode's, not a preset's.
    Step(*menu, -1);
    // The selection had moved to the mode spinner, so the step took the mode from 1 to 0 and left
    // the preset index at -1.
    EXPECT_EQ(menu->GetPresetIndex(), -1);
    EXPECT_TRUE(Shows(menu->simSpinner, "CRTOn"));
    EXPECT_TRUE(menu->presetSpinner->selectable);
}

TEST_F(CRTSettingsMenuTest, OpeningWithoutUserFilesWritesThreeFilesOfDefaultsInTheSettingsForm)
{
    Live("CRT", "Sat")->value.f = 2.0f; // live values are not defaults
    Live("Lighting", "ShowBorder")->value.b = false;
    auto menu = Open();
    for (const char* name : {"User1.ini", "User2.ini", "User3.ini"})
    {
        const std::string text = ReadConfigFile(name);
        SCOPED_TRACE(name);
        // rfind with position 0 can match only at the very start, so a result of 0 means the file
        // begins with this text.
        EXPECT_EQ(text.rfind("[CRT]\r\nSim: true\r\nBackgroundColor: 0.062500, 0.062500, 0.062500, 1.000000\r\n"
                             "PixelAspectRatioCRT: 1.142857\r\n",
                             0),
                  0u)
            << text;
        // The leading line break ties the key to the start of a line, so a longer key ending in
        // "Sat" cannot match.
        EXPECT_NE(text.find("\r\nSat: 1.350000\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\nForceCameraEffects: false\r\n"), std::string::npos);
        // Spans the end of one section and the start of the next, which fixes their order and the
        // single empty line between them. Tint is the default 5.1831856 rounded to six decimals.
        EXPECT_NE(text.find("\r\nFilmicFOV: 24.000000\r\n\r\n[NTSC]\r\nTint: 5.183186\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\nQScalar: 1.000000\r\n\r\n[Lighting]\r\nShowBorder: true\r\n"), std::string::npos);
        // The last match must start exactly its own 23 characters before the end, so nothing
        // follows this line, not even an empty one.
        EXPECT_EQ(text.size() - text.rfind("LightPosY: -10.000000\r\n"), std::string("LightPosY: -10.000000\r\n").size());
        // Only the preset sections.
        EXPECT_EQ(text.find("Audio"), std::string::npos);
    }
    EXPECT_FLOAT_EQ(LiveFloat("CRT", "Sat"), 2.0f) << "building the menu changes no live value";
}

TEST_F(CRTSettingsMenuTest, SaveWritesTheLiveValuesIntoTheChosenUserPresetOnly)
{
    // Opening the settings menu writes the missing user files, so there is a User1.ini to read now
    // and compare after the save.
    auto settings = Open();
    const std::string user1 = ReadConfigFile("User1.ini");
    Live("CRT", "Sat")->value.f = 2.5f;
    Live("NTSC", "Tint")->value.f = 5.0f;
    CRTUserPresetsMenu presets;
    Send(presets, MenuCommand::Opened);
    ASSERT_EQ(presets.elements.count, 4u);
    SelectIndex(presets, 2); // User2
    Send(presets, MenuCommand::Accept);
    const std::string user2 = ReadConfigFile("User2.ini");
    EXPECT_NE(user2.find("\r\nSat: 2.500000\r\n"), std::string::npos) << user2;
    EXPECT_NE(user2.find("[NTSC]\r\nTint: 5.000000\r\n"), std::string::npos) << user2;
    EXPECT_EQ(ReadConfigFile("User1.ini"), user1);
    ASSERT_EQ(VMenuMgr::GetExisting()->opQueue.count, 1u);
    EXPECT_EQ(VMenuMgr::GetExisting()->opQueue[0].kind, VMenuMgr::MenuOp::kPop) << "the menu closes";
    // The save reaches the loaded set too, not just the file.
    EXPECT_FLOAT_EQ(InSet("User2", "CRT", "Sat")->value.f, 2.5f);

    // The next visit reads it back, and stepping to it applies it.
    Live("CRT", "Sat")->value.f = 1.0f;
    auto again = Open();
    SelectIndex(*again, 2);
    // Seven steps from Preset0 pass the five packaged presets and User1 and stop at index 7,
    // User2. Each one is applied on the way, so Sat goes through 1.0 (Preset5) and 1.35 (User1)
    // before it becomes 2.5.
    for (int i = 0; i < 7; ++i)
    {
        Step(*again, +1);
    }
    ASSERT_TRUE(Shows(again->presetSpinner, "User2"));
    EXPECT_FLOAT_EQ(LiveFloat("CRT", "Sat"), 2.5f);
    EXPECT_FLOAT_EQ(LiveFloat("NTSC", "Tint"), 5.0f);
}

TEST_F(CRTSettingsMenuTest, UserFilesOfDefaultWordsOrNothingGiveTheDefaults)
{
    WriteConfigFile("User1.ini", "");
    WriteConfigFile("User2.ini", "[CRT]\r\nSat: default\r\nBloom: DEF\r\n[NTSC]\r\nTint: Default\r\n");
    WriteConfigFile("User3.ini", "[CRT]\r\nSat: 3\r\nNoSuchKey: 1\r\n[Other]\r\nSat: 2\r\n");
    // Moved off the defaults, so the 1.35 and 0.25 expected below cannot have been taken from the
    // live values.
    Live("CRT", "Sat")->value.f = 2.0f;
    Live("CRT", "Bloom")->value.f = 1.0f;
    auto menu = Open();
    for (const char* set : {"User1", "User2"})
    {
        EXPECT_FLOAT_EQ(InSet(set, "CRT", "Sat")->value.f, 1.35f) << set;
        EXPECT_FLOAT_EQ(InSet(set, "CRT", "Bloom")->value.f, 0.25f) << set;
        EXPECT_FLOAT_EQ(InSet(set, "NTSC", "Tint")->value.f, 5.1831856f) << set;
    }
    // The Sat under [Other] does not reach CRT.Sat, although it comes later in the file.
    EXPECT_FLOAT_EQ(InSet("User3", "CRT", "Sat")->value.f, 3.0f);
    EXPECT_EQ(InSet("User3", "CRT", "NoSuchKey"), nullptr) << "a file adds no variables";
    EXPECT_EQ(ReadConfigFile("User1.ini"), "") << "a file that exists is only read";
}

// Preset files are outside input: each number is held to its variable's
// range, a value that is no number gives the default, each logged by name.
TEST_F(CRTSettingsMenuTest, PresetValuesAreHeldToTheirRangesAndNonNumbersGiveTheDefaults)
{
    // Covers both outcomes. Finite numbers out of range go to the nearer bound: Sat 9 becomes 4,
    // Barrel -7 becomes -0.5. What is not a finite float gives the default: inf, nan and also
    // 1e40, which is beyond the largest float (about 3.4e38), so Sharp gets 0.33 and not its upper
    // bound.
    WriteConfigFile("User1.ini", "[CRT]\r\nSat: 9\r\nBarrel: -7\r\nBloom: inf\r\nDim: nan\r\nSharp: 1e40\r\n"
                                 "[NTSC]\r\nTint: 0.5\r\n[Lighting]\r\nSpecularPower: 150\r\n");
    WritePackaged(3, "[CRT]\r\nOverscan: 40\r\nNTSC: -nan\r\n");
    // The capture is wrapped around Open alone, since the files are read and their values logged
    // there.
    testing::internal::CaptureStderr();
    auto menu = Open();
    const std::string log = testing::internal::GetCapturedStderr();
    struct Case
    {
        const char* set;
        const char* section;
        const char* key;
        float value;
    };
    const Case cases[] = {
        {"User1", "CRT", "Sat", 4.0f},          {"User1", "CRT", "Barrel", -0.5f},
        {"User1", "CRT", "Bloom", 0.25f},       {"User1", "CRT", "Dim", 0.5f},
        {"User1", "CRT", "Sharp", 0.33f},       {"User1", "NTSC", "Tint", 4.6831856f},
        {"User1", "Lighting", "SpecularPower", 150.0f}, {"Preset3", "CRT", "Overscan", 2.0f},
        {"Preset3", "CRT", "NTSC", 0.26f},
    };
    for (const Case& c : cases)
    {
        const VConfigVar* var = InSet(c.set, c.section, c.key);
        ASSERT_NE(var, nullptr) << c.key;
        EXPECT_TRUE(std::isfinite(var->value.f)) << c.key;
        EXPECT_FLOAT_EQ(var->value.f, c.value) << c.set << " " << c.key;
    }
    for (const char* name : {"CRT.Sat", "CRT.Barrel", "CRT.Bloom", "CRT.Dim", "CRT.Sharp", "NTSC.Tint", "CRT.Overscan",
                             "CRT.NTSC"})
    {
        // The colon after the name makes the match cover the whole name.
        EXPECT_NE(log.find(std::string("Setting ") + name + ":"), std::string::npos) << name << "\n" << log;
    }
    EXPECT_EQ(log.find("SpecularPower"), std::string::npos) << "a value in range says nothing";
    // Applying the preset gives the held values, and the live variables keep no file bounds.
    SelectIndex(*menu, 2);
    for (int i = 0; i < 6; ++i)
    {
        Step(*menu, +1);
    }
    ASSERT_TRUE(Shows(menu->presetSpinner, "User1"));
    EXPECT_FLOAT_EQ(LiveFloat("CRT", "Sat"), 4.0f);
    EXPECT_FALSE(Live("CRT", "Sat")->bounded);
}

TEST_F(CRTSettingsMenuTest, ReturningFromTheTunerSnapshotsTheEditedValuesAndShowsPreset0)
{
    auto menu = Open();
    SelectIndex(*menu, 2);
    Step(*menu, +1);
    Step(*menu, +1); // Preset2
    ASSERT_FLOAT_EQ(LiveFloat("CRT", "Sat"), 2.5f);
    // Differs from Preset2's 2.5 and from the default, so the 3.25 found later can only be this
    // edit.
    Live("CRT", "Sat")->value.f = 3.25f; // as a tuner slider writes it
    Send(*menu, MenuCommand::Covered);
    Send(*menu, MenuCommand::Uncovered);
    EXPECT_EQ(menu->GetPresetIndex(), 0);
    EXPECT_TRUE(Shows(menu->presetSpinner, "Preset0"));
    // Preset1 sets Sat to 1.5 in between; without that detour 3.25 would still be live and prove
    // nothing about what Preset0 holds.
    Step(*menu, +1);
    Step(*menu, -1); // Preset1, then back to Preset0: the snapshot
    EXPECT_FLOAT_EQ(LiveFloat("CRT", "Sat"), 3.25f);
    Step(*menu, -1); // PresetP: from before the menu opened
    // The snapshot replaces Preset0 alone; PresetP keeps what it took at opening.
    EXPECT_FLOAT_EQ(LiveFloat("CRT", "Sat"), 1.35f);
}

TEST_F(CRTSettingsMenuTest, EditOpensTheTunerBackAndCancelClose)
{
    auto menu = Open();
    ASSERT_EQ(menu->elements.count, 4u);
    ASSERT_EQ(menu->underlays.count, 2u);
    EXPECT_GE(menu->underlays[0]->width, 640.0f);
    SelectIndex(*menu, 3);
    Send(*menu, MenuCommand::Accept);
    VMenuMgr* menus = VMenuMgr::GetExisting();
    ASSERT_EQ(menus->opQueue.count, 1u);
    EXPECT_NE(dynamic_cast<CRTTunerMenu*>(menus->opQueue[0].menu), nullptr);
    // Drops the queued tuner and empties the queue, so the two entries counted below are the
    // closes from Back and Cancel.
    menus->DestroyAll();
    SelectIndex(*menu, 0);
    Send(*menu, MenuCommand::Accept);
    Send(*menu, MenuCommand::Cancel);
    ASSERT_EQ(menus->opQueue.count, 2u);
    EXPECT_EQ(menus->opQueue[0].kind, VMenuMgr::MenuOp::kPop);
    EXPECT_EQ(menus->opQueue[1].kind, VMenuMgr::MenuOp::kPop);
}

TEST_F(CRTSettingsMenuTest, TheViewBehindIsDarkenedOnlyWhileTheMenuComesAndGoes)
{
    auto menu = Open();
    VMenuMgr* menus = VMenuMgr::GetInstance();
    struct Case
    {
        int32_t transition;
        int32_t direction;
        float fade;
        float opacity;
    };
    // Where the view is darkened the opacity is 1 minus the fade: 0.3 gives 0.7 on the way in, 0.6
    // gives 0.4 on the way out. Idle, or coming in backwards, it is 0.
    const Case cases[] = {
        {VMenuMgr::kIdle, VMenuMgr::kForward, 0.3f, 0.0f},
        {VMenuMgr::kTransitionIn, VMenuMgr::kForward, 0.3f, 0.7f},
        {VMenuMgr::kTransitionOut, VMenuMgr::kBackward, 0.6f, 0.4f},
        {VMenuMgr::kTransitionIn, VMenuMgr::kBackward, 0.3f, 0.0f},
    };
    menus->stack.Add(menu.get());
    for (const Case& c : cases)
    {
        menus->transition = c.transition;
        menus->direction = c.direction;
        menus->fade = c.fade;
        // Starts at a value no row expects, so a call that left it untouched would fail every row.
        float opacity = 0.5f;
        menu->ModifyPauseOpacity(opacity, false);
        EXPECT_FLOAT_EQ(opacity, c.opacity);
    }
    // The stack holds a bare pointer to a menu the unique_ptr owns, so it is taken off before the
    // menu is destroyed at the end of the test.
    menus->stack.Clear();
    menus->transition = VMenuMgr::kIdle;
}
} // namespace
