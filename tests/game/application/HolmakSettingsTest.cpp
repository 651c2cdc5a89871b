// The game's settings and tuning variables: the registered list with types,
// defaults, callbacks and ranges, the configuration file they make, and the
// NTSC table rebuilt when its variables change.
#include "engine/renderer/RendererFixture.h"
#include "engine/shell/EngineVarsFixture.h"
#include "game/application/HolmakGame.h"
#include "game/application/NtscLut.h"
#include "game/application/NtscPaletteFile.h"

#include "foundation/VStreamMgr.h"
#include "platform/Files.h"
#include "renderer/VImage.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/ConfigLookup.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A null section in the tables below stands for the settings that are kept outside any section.
HashedString Section(const char* section)
{
    return section != nullptr ? Id(section) : HashedString::None();
}

// Replaces the high performance step with a counter, so a test can see that a variable's callback
// reached the game without the real step running.
class ProbeHolmakGame : public HolmakGame
{
public:
    void ApplyHighPerfMode() override { ++highPerfApplied; }
    int highPerfApplied = 0;
};

using T = VConfigVarType;
using H = HolmakGame;

// One expected variable. The type decides how def is read: a switch is on when def[0] is not zero,
// an integer is def[0] converted, a float is def[0] itself, and a colour takes all four numbers.
// Entries left out of a row are zero.
struct Row
{
    const char* section;
    const char* key;
    T type;
    float def[4];
    VConfigCallback callback;
};

// The game's variables in registration order.
const Row kGameRows[] = {
    {"CRT", "Sim", T::Bool, {1}, &H::OnCrtSimChanged},
    {"CRT", "BackgroundColor", T::Color, {0.0625f, 0.0625f, 0.0625f, 1.0f}, nullptr},
    {"CRT", "PixelAspectRatioCRT", T::Float, {1.1428572f}, nullptr},
    {"CRT", "PixelAspectRatioNoCRT", T::Float, {1.0f}, nullptr},
    {"CRT", "PixelSharpness", T::Float, {0.3f}, &H::OnCrtSimChanged},
    {"CRT", "Overscan", T::Float, {0.98f}, nullptr},
    {"CRT", "Sharp", T::Float, {0.33f}, nullptr},
    {"CRT", "Pers", T::Float, {0.6f}, nullptr},
    {"CRT", "PersColor", T::Color, {1.0f, 0.95f, 0.9f, 0.0f}, nullptr},
    {"CRT", "Bleed", T::Float, {0.5f}, nullptr},
    {"CRT", "Dim", T::Float, {0.5f}, nullptr},
    {"CRT", "Sat", T::Float, {1.35f}, nullptr},
    {"CRT", "Bloom", T::Float, {0.25f}, nullptr},
    {"CRT", "BloomPower", T::Float, {1.0f}, nullptr},
    {"CRT", "BloomDown", T::Float, {0.025f}, nullptr},
    {"CRT", "BloomUp", T::Float, {0.025f}, nullptr},
    {"CRT", "BloomBufferScale", T::Float, {0.0625f}, &H::ApplyBloomBufferScale},
    {"CRT", "Refl", T::Float, {0.45f}, nullptr},
    {"CRT", "ReflBlur", T::Float, {0.01f}, nullptr},
    {"CRT", "ReflBlurInnerAmt", T::Float, {0.2f}, nullptr},
    {"CRT", "ReflBlurInnerDir", T::Float, {0.0f}, nullptr},
    {"CRT", "Barrel", T::Float, {-0.07f}, nullptr},
    {"CRT", "ScanBright", T::Float, {0.45f}, nullptr},
    {"CRT", "ScanOpacity", T::Float, {1.0f}, nullptr},
    {"CRT", "NTSC", T::Float, {0.26f}, nullptr},
    {"CRT", "NTSCBlend", T::Float, {1.0f}, nullptr},
    {"CRT", "NTSCLUTBlend", T::Float, {0.8f}, nullptr},
    {"CRT", "ChrAbbSpread", T::Float, {0.01f}, nullptr},
    {"CRT", "ChrAbbColor", T::Float, {1.0f}, nullptr},
    {"CRT", "GrainIntensity", T::Float, {0.15f}, nullptr},
    {"CRT", "CameraEffects", T::Float, {1.0f}, &H::UpdateCameraEffectsPass},
    {"CRT", "ForceCameraEffects", T::Bool, {0}, &H::UpdateCameraEffectsPass},
    {"CRT", "ShakyCam", T::Float, {0.25f}, nullptr},
    {"CRT", "ShakyCamRoll", T::Float, {0.25f}, nullptr},
    {"CRT", "ShakyCamFOV", T::Float, {0.125f}, nullptr},
    {"CRT", "ShakyCamPower", T::Float, {2.0f}, nullptr},
    {"CRT", "ShakyCamSpeed", T::Float, {0.75f}, nullptr},
    {"CRT", "NormalFOV", T::Float, {15.0f}, &H::OnNormalFovChanged},
    {"CRT", "FilmicFOV", T::Float, {24.0f}, nullptr},
    {"NTSC", "Tint", T::Float, {5.1831856f}, &H::BuildNtscLut},
    {"NTSC", "IScalar", T::Float, {1.75f}, &H::BuildNtscLut},
    {"NTSC", "QScalar", T::Float, {1.0f}, &H::BuildNtscLut},
    {"Lighting", "ShowBorder", T::Bool, {1}, &H::OnShowBorderChanged},
    {"Lighting", "BorderBrightness", T::Float, {0.06f}, nullptr},
    {nullptr, "ShowPlayTime", T::Bool, {0}, nullptr},
    {nullptr, "ShowInteractPrompts", T::Bool, {1}, nullptr},
    {nullptr, "TransitionSpeed", T::Float, {1.0f}, nullptr},
    {nullptr, "SpeedrunWedge", T::Bool, {0}, nullptr},
    {nullptr, "ShowSplits", T::Bool, {1}, nullptr},
    {"Lighting", "DiffuseLight", T::Float, {0.5f}, nullptr},
    {"Lighting", "SpecularLight", T::Float, {0.35f}, nullptr},
    {"Lighting", "SpecularPower", T::Float, {50.0f}, nullptr},
    {"Lighting", "FresnelLight", T::Float, {1.0f}, nullptr},
    {"Lighting", "LightPosX", T::Float, {5.0f}, nullptr},
    {"Lighting", "LightPosY", T::Float, {-10.0f}, nullptr},
    {"Audio", "Reverb", T::Bool, {1}, &H::OnReverbChanged},
    {"Audio", "Filters", T::Bool, {1}, &H::OnFiltersChanged},
    {"Audio", "DCBias", T::Bool, {1}, &H::OnDcBiasChanged},
    {"Audio", "MultiSynthRate", T::Int, {44100}, &H::OnMultiSynthRateChanged},
    {"Reverb", "HighDelay", T::Float, {200.0f}, &H::OnReverbChanged},
    {"Reverb", "LowDelay", T::Float, {40.0f}, &H::OnReverbChanged},
    {"Reverb", "DryMix", T::Float, {1.0f}, &H::OnReverbChanged},
    {"Reverb", "WetMix", T::Float, {0.2f}, &H::OnReverbChanged},
    {"Reverb", "AttenSpeed", T::Float, {5.0f}, &H::OnReverbChanged},
};

class HolmakSettingsTest : public shelltest::GameFixture<ProbeHolmakGame>
{
protected:
    // Registers before every test, so each one starts with the variables in place. Tests that
    // count callbacks must therefore clear their counters first.
    void SetUp() override { game->registerConfigVars(); }

    // Saves the current variables through the manager and returns the file as text. It overwrites
    // Config.ini, so a caller that needs the old contents must read them before.
    std::string Written()
    {
        VString path;
        EXPECT_TRUE(game->GetConfigFilePath("Config.ini", path));
        EXPECT_TRUE(Mgr().WriteFile(path.GetText()));
        // Opened in binary so that the carriage returns survive; the callers search for "\r\n" in
        // front of keys and section headers.
        std::ifstream in(platform::MapPath(path.GetText()), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};
} // namespace

TEST_F(HolmakSettingsTest, RegistersTheSixtyFourVariablesWithTypesDefaultsAndCallbacks)
{
    // Ties the row count to the number in the test's name; adding a variable means changing the
    // table, this number and the counts checked below.
    static_assert(std::size(kGameRows) == 64);
    for (const Row& row : kGameRows)
    {
        const VConfigVar* var = FindConfigVar(Section(row.section), Id(row.key));
        // Stops the test on a missing variable, since the checks after it read through the
        // pointer.
        ASSERT_NE(var, nullptr) << row.key;
        EXPECT_EQ(var->type, row.type) << row.key;
        EXPECT_EQ(var->callback, row.callback) << row.key;
        switch (row.type)
        {
        case T::Bool:
            EXPECT_EQ(var->value.b, row.def[0] != 0.0f) << row.key;
            break;
        case T::Int:
            EXPECT_EQ(var->value.i, static_cast<int32_t>(row.def[0])) << row.key;
            break;
        case T::Float:
            EXPECT_FLOAT_EQ(var->value.f, row.def[0]) << row.key;
            break;
        case T::Color:
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_FLOAT_EQ(var->value.c[k], row.def[k]) << row.key << " " << k;
            }
            break;
        default:
            ADD_FAILURE() << row.key;
        }
    }
    // In table order within each section, after the engine's.
    const VConfigSection* crt = Mgr().GetSection(Id("CRT"));
    // The 39 CRT rows fill indexes 0 to 38, which is why the last key is looked for at 38.
    // Inserting a row in this section moves these numbers.
    ASSERT_EQ(crt->vars.count, 39u);
    EXPECT_EQ(crt->vars[0].key, Id("Sim"));
    EXPECT_EQ(crt->vars[38].key, Id("FilmicFOV"));
    const VConfigSection* audio = Mgr().GetSection(Id("Audio"));
    // Audio also holds engine variables such as MusicVolume, so the game's last row is found from
    // the end and not by a fixed index.
    EXPECT_EQ(audio->vars[audio->vars.count - 1].key, Id("MultiSynthRate"));
}

TEST_F(HolmakSettingsTest, AFreshConfigurationHoldsFifteenDegreesForBothFieldsOfView)
{
    const std::string text = Written();
    // The leading line break matters: "FOV: 15.0" is also the tail of "NormalFOV: 15.0", so
    // without it the second key alone would satisfy the first check.
    EXPECT_NE(text.find("\r\nFOV: 15.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nNormalFOV: 15.0"), std::string::npos) << text;
    EXPECT_EQ(text.find("FOV: 75"), std::string::npos) << text;
    // The fallbacks here, 0 and false, differ from the expected values, so a key missing from the
    // lookup cannot pass as found.
    EXPECT_FLOAT_EQ(ReadConfigFloat(HashedString::None(), Id("FOV"), 0.0f), 15.0f);
    EXPECT_TRUE(ReadConfigBool(HashedString::None(), Id("HighPerfMode"), false));
    EXPECT_FLOAT_EQ(ReadConfigFloat(Id("Audio"), Id("MusicVolume"), 0.0f), 0.4f);
}

TEST_F(HolmakSettingsTest, RangesAreSlidersOnlyAndBarrelGoesNegative)
{
    struct Case
    {
        const char* section;
        const char* key;
        float step;
        float minimum;
        float maximum;
    };
    // A sample with one of each awkward kind: a minimum below zero, a fractional upper end, and
    // Tint, whose range is its default 5.1831856 plus and minus 0.5.
    const Case cases[] = {
        {"CRT", "PixelAspectRatioCRT", 0.02f, 0.5f, 2.0f}, {"CRT", "Barrel", 0.04f, -0.5f, 2.0f},
        {"CRT", "BloomBufferScale", 0.02f, 0.03125f, 0.25f}, {"CRT", "NormalFOV", 2.0f, 0.05f, 60.0f},
        {"NTSC", "Tint", 0.02f, 4.6831856f, 5.6831856f},   {"Lighting", "BorderBrightness", 0.04f, 0.0f, 2.0f},
        {"Lighting", "LightPosY", 0.8f, -20.0f, 20.0f},    {"Lighting", "SpecularPower", 4.0f, 5.0f, 200.0f},
    };
    for (const Case& c : cases)
    {
        const VConfigVar* var = FindConfigVar(Id(c.section), Id(c.key));
        ASSERT_NE(var, nullptr) << c.key;
        EXPECT_TRUE(var->ranged) << c.key;
        EXPECT_FLOAT_EQ(var->step, c.step) << c.key;
        EXPECT_FLOAT_EQ(var->minimum, c.minimum) << c.key;
        EXPECT_FLOAT_EQ(var->maximum, c.maximum) << c.key;
    }
    // 45 game sliders; none on colours, switches, the audio or the five plain settings.
    int ranged = 0;
    // The total comes from the table: 35 floats in CRT, 3 in NTSC and 7 in Lighting make 45. A new
    // float in one of these sections changes it if it is given a range.
    for (const Row& row : kGameRows)
    {
        const VConfigVar* var = FindConfigVar(Section(row.section), Id(row.key));
        ranged += var->ranged ? 1 : 0;
        // The null test must come before strcmp, which cannot take a null section.
        if (row.type != T::Float || row.section == nullptr || std::strcmp(row.section, "Reverb") == 0)
        {
            EXPECT_FALSE(var->ranged) << row.key;
        }
    }
    EXPECT_EQ(ranged, 45);
    // A range does not bound the value.
    ASSERT_TRUE(Mgr().ParseValue(Id("CRT"), Id("Barrel"), "-3.5"));
    // The slider for Barrel stops at -0.5, yet the parsed -3.5 is stored as written. Code that
    // uses a variable cannot rely on its range to bound it.
    EXPECT_FLOAT_EQ(FindConfigVar(Id("CRT"), Id("Barrel"))->value.f, -3.5f);
}

TEST_F(HolmakSettingsTest, ConfigIniRoundTripsEveryGameVariableWithThePlainOnesUnsectioned)
{
    // Every game variable away from its default.
    for (const Row& row : kGameRows)
    {
        // The values are written straight into the variables and not parsed, so no callbacks run
        // while the table is being changed.
        VConfigVar* var = Mgr().GetVar(Section(row.section), Id(row.key));
        switch (row.type)
        {
        case T::Bool:
            var->value.b = !var->value.b;
            break;
        case T::Int:
            var->value.i = 22050;
            break;
        case T::Float:
            var->value.f = var->value.f * 0.5f + 0.125f;
            break;
        default:
            for (float& c : var->value.c)
                c = 0.25f;
        }
    }
    // Taken before the manager is destroyed further down. It is the reference that the values read
    // back are compared with, so it must be filled after the changes and before the restart.
    VConfigSet changed = Mgr().GetSet(HashedString::None());
    const std::string text = Written();

    // The five plain settings stand before the first section line.
    const size_t firstSection = text.find("\r\n[");
    // Without a section header the position would be npos and the order checks below would mean
    // nothing, so the test ends here.
    ASSERT_NE(firstSection, std::string::npos);
    for (const char* key : {"ShowPlayTime", "ShowInteractPrompts", "TransitionSpeed", "SpeedrunWedge", "ShowSplits"})
    {
        const size_t at = text.find(std::string(key) + ": ");
        // A key that is not found gives npos, the largest size_t, and so fails this comparison
        // too.
        EXPECT_LT(at, firstSection) << key;
        // The key must begin a line, otherwise a longer key ending in the same word would match.
        // Testing for position 0 first keeps at - 2 from wrapping round at the start of the text.
        EXPECT_TRUE(at == 0 || text.compare(at - 2, 2, "\r\n") == 0) << key;
    }
    for (const char* header : {"[CRT]", "[NTSC]", "[Lighting]", "[Reverb]"})
    {
        EXPECT_NE(text.find(std::string("\r\n") + header + "\r\n"), std::string::npos) << header;
    }

    // A new start with the defaults reads the file back to the same values.
    VConfigVarMgr::DestroyInstance();
    // Registering again on a new manager restores the defaults. A value that the file lost would
    // then show up as its default and not as the changed one.
    game->registerConfigVars();
    VString path;
    ASSERT_TRUE(game->GetConfigFilePath("Config.ini", path));
    Mgr().ReadFile(path.GetText());
    for (const Row& row : kGameRows)
    {
        const HashedString section = Section(row.section);
        const VConfigVar* now = FindConfigVar(section, Id(row.key));
        VConfigVar* was = nullptr;
        // The saved set is searched by hand, since the manager's lookups now answer from the new
        // instance. The unsectioned settings are found under the None id like any other section.
        for (VConfigSection& s : changed)
        {
            if (s.id == section)
            {
                for (VConfigVar& v : s.vars)
                {
                    if (v.key == Id(row.key))
                        was = &v;
                }
            }
        }
        ASSERT_NE(now, nullptr);
        ASSERT_NE(was, nullptr);
        // A colour is compared channel by channel and everything else once. Floats are read
        // through c[0], which relies on f and c sharing storage.
        for (int k = 0; k < (row.type == T::Color ? 4 : 1); ++k)
        {
            // Switches and integers must come back exactly; floats and colours get a tolerance of
            // 1e-5 because they have passed through text.
            if (row.type == T::Bool)
                EXPECT_EQ(now->value.b, was->value.b) << row.key;
            else if (row.type == T::Int)
                EXPECT_EQ(now->value.i, was->value.i) << row.key;
            else
                EXPECT_NEAR(now->value.c[k], was->value.c[k], 1e-5f) << row.key;
        }
    }
}

// The five packaged CRT looks list only what differs from the defaults: each
// key a registered variable of its section, each slider value inside the
// slider's range, each switch a boolean.
TEST_F(HolmakSettingsTest, ThePackagedPresetsNameRegisteredVariablesWithinTheirRanges)
{
    // Sim is already true by default but is written out all the same, so loading a preset turns
    // the simulation on even after the player has switched it off.
    const std::vector<std::string> expectedFirst = {"[CRT]", "Sim: true"};
    for (int n = 1; n <= 5; ++n)
    {
        const std::string file = "Preset" + std::to_string(n) + ".vps";
        SCOPED_TRACE(file);
        std::ifstream in(std::string(VOST_SOURCE_DIR "/data/holfore/") + file);
        ASSERT_TRUE(in.good());
        std::string line;
        std::string section;
        std::vector<std::string> entries;
        while (std::getline(in, line))
        {
            // The empty test guards line[0] here, and the front and back calls further down.
            if (line.empty() || line[0] == ';')
            {
                continue;
            }
            // Section headers count as entries too; the checks on the first two lines and on the
            // size of the first preset depend on that.
            entries.push_back(line);
            if (line.front() == '[' && line.back() == ']')
            {
                section = line.substr(1, line.size() - 2);
                continue;
            }
            // Splits at the first colon and space, so "Bloom: 0.4" gives the key Bloom and the
            // value 0.4. A line without that separator ends the test.
            const std::size_t colon = line.find(": ");
            ASSERT_NE(colon, std::string::npos) << line;
            const std::string key = line.substr(0, colon);
            const std::string value = line.substr(colon + 2);
            const VConfigVar* var = FindConfigVar(Id(section.c_str()), Id(key.c_str()));
            ASSERT_NE(var, nullptr) << section << "." << key;
            if (var->type == T::Bool)
            {
                // Leaves the loop body before the comparison with the default, which is what lets
                // Sim: true stand in a preset.
                EXPECT_TRUE(value == "true" || value == "false") << line;
                continue;
            }
            // Besides switches a preset may hold nothing but floats with a slider. A colour, an
            // integer or a float without a range, such as those in Reverb, stops the test here.
            ASSERT_EQ(var->type, T::Float) << line;
            ASSERT_TRUE(var->ranged) << line;
            const float number = std::stof(value);
            EXPECT_GE(number, var->minimum) << line;
            EXPECT_LE(number, var->maximum) << line;
            EXPECT_NE(number, var->defaultValue.f) << line << " is the default";
        }
        // Needed before the next line, which builds a range from the first two entries and would
        // run past the end of a shorter list.
        ASSERT_GE(entries.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 2), expectedFirst);
        if (n == 1)
        {
            // The first preset is just the header and the switch, so it describes the default
            // look.
            EXPECT_EQ(entries.size(), 2u);
        }
    }
}

TEST_F(HolmakSettingsTest, ChangedValuesCallTheirCallbacks)
{
    // Cleared because registration in SetUp can already have run the callbacks. From here each of
    // the two parsed values must add exactly one call.
    game->highPerfApplied = 0;
    ASSERT_TRUE(Mgr().ParseValue(Id("CRT"), Id("Sim"), "false"));
    EXPECT_EQ(game->highPerfApplied, 1);
    ASSERT_TRUE(Mgr().ParseValue(Id("CRT"), Id("PixelSharpness"), "0.5"));
    EXPECT_EQ(game->highPerfApplied, 2);
    // Reverb.DryMix tells the synthesiser as Audio.Reverb does.
    EXPECT_EQ(FindConfigVar(Id("Reverb"), Id("DryMix"))->callback,
              FindConfigVar(Id("Audio"), Id("Reverb"))->callback);
}

TEST_F(HolmakSettingsTest, PixelAspectFollowsTheSimulationSwitch)
{
    struct Case
    {
        const char* sim;
        const char* highPerf;
        bool on;
        float aspect;
    };
    // The simulation is on only when Sim is true and HighPerfMode is false, so high performance
    // wins over the player's switch. The aspect then comes from PixelAspectRatioCRT, about 8 / 7,
    // and otherwise from PixelAspectRatioNoCRT.
    const Case cases[] = {{"true", "false", true, 1.1428572f},
                          {"true", "true", false, 1.0f},
                          {"false", "false", false, 1.0f}};
    for (const Case& c : cases)
    {
        // Both switches are set in every case, so no result depends on what the case before left
        // behind.
        Mgr().ParseValue(Id("CRT"), Id("Sim"), c.sim);
        Mgr().ParseValue(HashedString::None(), Id("HighPerfMode"), c.highPerf);
        EXPECT_EQ(game->IsCrtSimulationOn(), c.on) << c.sim << c.highPerf;
        EXPECT_FLOAT_EQ(game->GetPixelAspectRatio(), c.aspect) << c.sim << c.highPerf;
    }
}

namespace
{
// A null renderer with the table's texture and the shipped palette.
class NtscTableTest : public RendererFixture
{
protected:
    // The order counts: the renderer must be initialised before a texture is made, and the package
    // must be a source before the palette is loaded by its bare name.
    void SetUp() override
    {
        RendererFixture::SetUp();
        ASSERT_TRUE(Init());
        VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        game = new HolmakGame();
    }
    // Takes things down in reverse: the game first, then the textures and other managers, and the
    // renderer they were made with last.
    void TearDown() override
    {
        delete game;
        VTextureMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        RendererFixture::TearDown();
    }

    // Makes a blank table under the name that BuildNtscLut looks for. A test calls it when it
    // wants the texture to exist, which lets it also check the time before.
    VTexture* MakeTable()
    {
        VImage image;
        EXPECT_TRUE(image.Create(kNtscLutWidth, kNtscLutHeight, 4, 32));
        return VTextureMgr::GetInstance()->GetTextureFromImage(image, Id("NTSC_LUT_Texture"));
    }

    // Copies the texture into a tightly packed vector, so two readings can be compared with a
    // plain ==.
    std::vector<uint32_t> Texels(VTexture* texture)
    {
        std::vector<uint32_t> out(static_cast<size_t>(kNtscLutWidth) * kNtscLutHeight);
        int32_t pitch = 0;
        const uint8_t* bits = texture->LockPixels(&pitch);
        EXPECT_NE(bits, nullptr);
        // Rows are copied one at a time because the locked pitch may be larger than the width
        // times four bytes. If the lock fails the loop is skipped and zeros are returned, with the
        // failure already recorded.
        for (int32_t y = 0; bits != nullptr && y < kNtscLutHeight; ++y)
        {
            std::memcpy(out.data() + static_cast<size_t>(y) * kNtscLutWidth, bits + static_cast<size_t>(y) * pitch,
                        kNtscLutWidth * 4);
        }
        texture->UnlockPixels();
        return out;
    }

    // Builds the table from explicit numbers with the same palette functions, without going
    // through the variables. The comparison thus tests that the right values reach the build, not
    // the colour arithmetic itself.
    static std::vector<uint32_t> Expected(float tint, float iScalar, float qScalar)
    {
        NtscPalette palette;
        GenerateNtscPalette(palette, tint, iScalar, qScalar);
        std::vector<uint32_t> texels;
        BuildNtscLutTexels(NtscPaletteFile::Load("nes_palette_w_trans.pal"), palette, texels);
        return texels;
    }

    HolmakGame* game = nullptr;
};
} // namespace

TEST_F(NtscTableTest, WithoutTheTextureNothingHappensAndEachVariableRebuildsIt)
{
    // Registration runs the callbacks before the render set-up made the texture.
    game->registerConfigVars();
    // The callbacks must return quietly when there is no table, and must not create one under that
    // name themselves.
    EXPECT_EQ(VTextureMgr::GetInstance()->FindTexture(Id("NTSC_LUT_Texture")), nullptr);

    VTexture* texture = MakeTable();
    ASSERT_NE(texture, nullptr);
    HolmakGame::BuildNtscLut();
    EXPECT_EQ(Texels(texture), Expected(5.1831856f, 1.75f, 1.0f));

    struct Case
    {
        const char* key;
        const char* value;
        float tint;
        float iScalar;
        float qScalar;
    };
    // The changes add up: IScalar is tested with Tint still at 4.9, and QScalar with both earlier
    // changes in place. Reordering the cases means working out the expected numbers again.
    const Case cases[] = {{"Tint", "4.9", 4.9f, 1.75f, 1.0f},
                          {"IScalar", "0.5", 4.9f, 0.5f, 1.0f},
                          {"QScalar", "3.0", 4.9f, 0.5f, 3.0f}};
    for (const Case& c : cases)
    {
        // Kept so that a rebuild that changed nothing is noticed. ParseValue is the only trigger
        // in this loop, so the new texels must come from the variable's callback.
        const std::vector<uint32_t> before = Texels(texture);
        ASSERT_TRUE(VConfigVarMgr::GetInstance()->ParseValue(Id("NTSC"), Id(c.key), c.value));
        const std::vector<uint32_t> after = Texels(texture);
        EXPECT_NE(after, before) << c.key;
        EXPECT_EQ(after, Expected(c.tint, c.iScalar, c.qScalar)) << c.key;
    }
}
