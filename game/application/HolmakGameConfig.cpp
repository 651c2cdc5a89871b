// HolmakGame: the game's settings and tuning variables, their slider ranges
// and their change callbacks.
#include "game/application/HolmakGame.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/application/NtscLut.h"
#include "game/application/NtscPaletteFile.h"
#include "renderer/VCamera.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/ConfigLookup.h"

#include <cstring>
#include <iterator>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Decides which slots of a row's value are read and which registration call of the manager is
// used.
enum class Kind
{
    Bool,
    Int,
    Float,
    Colour,
};

// One variable; a null section is the unnamed one. The float default
// kFovDefault stands for the game's default field of view.
struct Row
{
    const char* section;
    const char* key;
    Kind kind;
    // One array serves all the kinds: a colour fills the four slots, the others use only the
    // first. A Bool is stored as 1 or 0, and an Int is stored as a float and cast back, which is
    // exact up to 16777216.
    float value[4];
    VConfigCallback callback;
};

// A marker and not a real angle. It is compared exactly, so no other float row may have -1 as its
// true default: it would be registered with the field of view instead.
constexpr float kFovDefault = -1.0f;
// About 1.142857. The table and GetPixelAspectRatio both use it, so the registered default and the
// fallback agree.
constexpr float kEightSevenths = 8.0f / 7.0f;

// Shorthand for the table only, undefined right after it so that the one-letter names cannot alter
// later code. The colour form takes no callback, and an Int row has to be written out in full.
#define B(section, key, v, cb) {section, key, Kind::Bool, {(v) ? 1.0f : 0.0f}, cb}
#define F(section, key, v, cb) {section, key, Kind::Float, {v}, cb}
#define C(section, key, r, g, b, a) {section, key, Kind::Colour, {r, g, b, a}, nullptr}

// Defaults and change callbacks by section and key. Rows may share a callback, as the reverb rows
// do, so a callback cannot tell which variable changed and has to read what it needs. Some
// defaults are repeated as fallbacks in the readers further down, such as the three NTSC values in
// BuildNtscLut; change both together.
const Row kRows[] = {
    B("CRT", "Sim", true, &HolmakGame::OnCrtSimChanged),
    C("CRT", "BackgroundColor", 0.0625f, 0.0625f, 0.0625f, 1.0f),
    F("CRT", "PixelAspectRatioCRT", kEightSevenths, nullptr),
    F("CRT", "PixelAspectRatioNoCRT", 1.0f, nullptr),
    F("CRT", "PixelSharpness", 0.3f, &HolmakGame::OnCrtSimChanged),
    F("CRT", "Overscan", 0.98f, nullptr),
    F("CRT", "Sharp", 0.33f, nullptr),
    F("CRT", "Pers", 0.6f, nullptr),
    C("CRT", "PersColor", 1.0f, 0.95f, 0.9f, 0.0f),
    F("CRT", "Bleed", 0.5f, nullptr),
    F("CRT", "Dim", 0.5f, nullptr),
    F("CRT", "Sat", 1.35f, nullptr),
    F("CRT", "Bloom", 0.25f, nullptr),
    F("CRT", "BloomPower", 1.0f, nullptr),
    F("CRT", "BloomDown", 0.025f, nullptr),
    F("CRT", "BloomUp", 0.025f, nullptr),
    F("CRT", "BloomBufferScale", 0.0625f, &HolmakGame::ApplyBloomBufferScale),
    F("CRT", "Refl", 0.45f, nullptr),
    F("CRT", "ReflBlur", 0.01f, nullptr),
    F("CRT", "ReflBlurInnerAmt", 0.2f, nullptr),
    F("CRT", "ReflBlurInnerDir", 0.0f, nullptr),
    F("CRT", "Barrel", -0.07f, nullptr),
    F("CRT", "ScanBright", 0.45f, nullptr),
    F("CRT", "ScanOpacity", 1.0f, nullptr),
    F("CRT", "NTSC", 0.26f, nullptr),
    F("CRT", "NTSCBlend", 1.0f, nullptr),
    F("CRT", "NTSCLUTBlend", 0.8f, nullptr),
    F("CRT", "ChrAbbSpread", 0.01f, nullptr),
    F("CRT", "ChrAbbColor", 1.0f, nullptr),
    F("CRT", "GrainIntensity", 0.15f, nullptr),
    F("CRT", "CameraEffects", 1.0f, &HolmakGame::UpdateCameraEffectsPass),
    B("CRT", "ForceCameraEffects", false, &HolmakGame::UpdateCameraEffectsPass),
    F("CRT", "ShakyCam", 0.25f, nullptr),
    F("CRT", "ShakyCamRoll", 0.25f, nullptr),
    F("CRT", "ShakyCamFOV", 0.125f, nullptr),
    F("CRT", "ShakyCamPower", 2.0f, nullptr),
    F("CRT", "ShakyCamSpeed", 0.75f, nullptr),
    F("CRT", "NormalFOV", kFovDefault, &HolmakGame::OnNormalFovChanged),
    F("CRT", "FilmicFOV", 24.0f, nullptr),
    F("NTSC", "Tint", 5.1831856f, &HolmakGame::BuildNtscLut),
    F("NTSC", "IScalar", 1.75f, &HolmakGame::BuildNtscLut),
    F("NTSC", "QScalar", 1.0f, &HolmakGame::BuildNtscLut),
    B("Lighting", "ShowBorder", true, &HolmakGame::OnShowBorderChanged),
    F("Lighting", "BorderBrightness", 0.06f, nullptr),
    B(nullptr, "ShowPlayTime", false, nullptr),
    B(nullptr, "ShowInteractPrompts", true, nullptr),
    F(nullptr, "TransitionSpeed", 1.0f, nullptr),
    B(nullptr, "SpeedrunWedge", false, nullptr),
    B(nullptr, "ShowSplits", true, nullptr),
    F("Lighting", "DiffuseLight", 0.5f, nullptr),
    F("Lighting", "SpecularLight", 0.35f, nullptr),
    F("Lighting", "SpecularPower", 50.0f, nullptr),
    F("Lighting", "FresnelLight", 1.0f, nullptr),
    F("Lighting", "LightPosX", 5.0f, nullptr),
    F("Lighting", "LightPosY", -10.0f, nullptr),
    B("Audio", "Reverb", true, &HolmakGame::OnReverbChanged),
    B("Audio", "Filters", true, &HolmakGame::OnFiltersChanged),
    B("Audio", "DCBias", true, &HolmakGame::OnDcBiasChanged),
    {"Audio", "MultiSynthRate", Kind::Int, {44100.0f}, &HolmakGame::OnMultiSynthRateChanged},
    F("Reverb", "HighDelay", 200.0f, &HolmakGame::OnReverbChanged),
    F("Reverb", "LowDelay", 40.0f, &HolmakGame::OnReverbChanged),
    F("Reverb", "DryMix", 1.0f, &HolmakGame::OnReverbChanged),
    F("Reverb", "WetMix", 0.2f, &HolmakGame::OnReverbChanged),
    F("Reverb", "AttenSpeed", 5.0f, &HolmakGame::OnReverbChanged),
};

#undef B
#undef F
#undef C

// Adding or removing a row stops the build until the number is changed too. The variables of the
// base class and of the daily challenge are not part of this count.
static_assert(std::size(kRows) == 64, "the game registers 64 variables");

// Slider step and limits for a variable that is already registered. The default is not repeated
// here, so check that it lies inside: Tint, for example, defaults to 5.1831856 and runs 0.5 to
// either side, from 4.6831856 to 5.6831856.
struct Range
{
    const char* section;
    const char* key;
    float step;
    float minimum;
    float maximum;
};

// In the order they are assigned.
const Range kRanges[] = {
    {"CRT", "PixelAspectRatioCRT", 0.02f, 0.5f, 2.0f},
    {"CRT", "PixelAspectRatioNoCRT", 0.02f, 0.5f, 2.0f},
    {"CRT", "PixelSharpness", 0.02f, 0.0f, 1.0f},
    {"CRT", "Overscan", 0.02f, 0.8f, 2.0f},
    {"CRT", "Sharp", 0.08f, 0.0f, 2.0f},
    {"CRT", "Pers", 0.02f, 0.0f, 1.0f},
    {"CRT", "Bleed", 0.04f, 0.0f, 2.0f},
    {"CRT", "Dim", 0.04f, 0.0f, 2.0f},
    {"CRT", "Sat", 0.08f, 0.0f, 4.0f},
    {"CRT", "Bloom", 0.04f, 0.0f, 4.0f},
    {"CRT", "BloomPower", 0.08f, 0.5f, 4.0f},
    {"CRT", "BloomDown", 0.005f, 0.0f, 0.25f},
    {"CRT", "BloomUp", 0.005f, 0.0f, 0.25f},
    {"CRT", "BloomBufferScale", 0.02f, 0.03125f, 0.25f},
    {"CRT", "Refl", 0.04f, 0.0f, 2.0f},
    {"CRT", "ReflBlur", 0.0025f, 0.0f, 0.05f},
    {"CRT", "ReflBlurInnerAmt", 0.005f, 0.0f, 1.0f},
    {"CRT", "ReflBlurInnerDir", 0.005f, 0.0f, 1.0f},
    {"CRT", "Barrel", 0.04f, -0.5f, 2.0f},
    {"CRT", "ScanBright", 0.02f, 0.0f, 1.0f},
    {"CRT", "ScanOpacity", 0.04f, 0.0f, 2.0f},
    {"CRT", "NTSC", 0.02f, 0.0f, 1.0f},
    {"CRT", "NTSCBlend", 0.02f, 0.0f, 1.0f},
    {"CRT", "NTSCLUTBlend", 0.02f, 0.0f, 1.0f},
    {"CRT", "ChrAbbSpread", 0.002f, 0.0f, 0.2f},
    {"CRT", "ChrAbbColor", 0.02f, 0.0f, 1.0f},
    {"CRT", "ShakyCam", 0.02f, 0.0f, 4.0f},
    {"CRT", "ShakyCamRoll", 0.02f, 0.0f, 4.0f},
    {"CRT", "ShakyCamFOV", 0.02f, 0.0f, 4.0f},
    {"CRT", "ShakyCamPower", 0.02f, 0.5f, 4.0f},
    {"CRT", "ShakyCamSpeed", 0.02f, 0.0f, 4.0f},
    {"CRT", "GrainIntensity", 0.02f, 0.0f, 1.0f},
    {"CRT", "CameraEffects", 0.02f, 0.0f, 1.0f},
    {"CRT", "NormalFOV", 2.0f, 0.05f, 60.0f},
    {"CRT", "FilmicFOV", 2.0f, 0.05f, 60.0f},
    {"NTSC", "Tint", 0.02f, 4.6831856f, 5.6831856f},
    {"NTSC", "IScalar", 0.08f, 0.25f, 4.0f},
    {"NTSC", "QScalar", 0.08f, 0.25f, 4.0f},
    {"Lighting", "BorderBrightness", 0.04f, 0.0f, 2.0f},
    {"Lighting", "DiffuseLight", 0.04f, 0.0f, 2.0f},
    {"Lighting", "SpecularLight", 0.1f, 0.0f, 5.0f},
    {"Lighting", "SpecularPower", 4.0f, 5.0f, 200.0f},
    {"Lighting", "FresnelLight", 0.2f, 0.0f, 10.0f},
    {"Lighting", "LightPosX", 0.8f, -20.0f, 20.0f},
    {"Lighting", "LightPosY", 0.8f, -20.0f, 20.0f},
};

// Registration, ranges and ReadFloat all turn section names into ids here, so a null section means
// the same unnamed section in all three.
HashedString SectionId(const char* section)
{
    return section != nullptr ? Id(section) : HashedString::None();
}

float ReadFloat(const char* section, const char* key, float def)
{
    return ReadConfigFloat(SectionId(section), Id(key), def);
}

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}
} // namespace

// Registers the table first and attaches the slider ranges in a second pass, because a range can
// only be set on a variable that exists.
void HolmakGame::registerConfigVars()
{
    VBaseGame::registerConfigVars();
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    // Without a manager the daily challenge settings below are skipped as well, not just the two
    // tables.
    if (mgr == nullptr)
    {
        return;
    }
    for (const Row& row : kRows)
    {
        const HashedString section = SectionId(row.section);
        const HashedString key = Id(row.key);
        switch (row.kind)
        {
        case Kind::Bool:
            mgr->RegisterBool(section, key, row.value[0] != 0.0f, row.callback);
            break;
        case Kind::Int:
            mgr->RegisterInt(section, key, static_cast<int32_t>(row.value[0]), row.callback);
            break;
        case Kind::Float:
            // The marker is replaced here because the default field of view comes from a method of
            // the game, which the constant table cannot call. NormalFOV is the row that uses it.
            mgr->RegisterFloat(section, key, row.value[0] == kFovDefault ? GetDefaultFieldOfView() : row.value[0],
                               row.callback);
            break;
        case Kind::Colour:
            mgr->RegisterColor(section, key, row.value[0], row.value[1], row.value[2], row.value[3], row.callback);
            break;
        }
    }
    for (const Range& range : kRanges)
    {
        // A range whose section and key match no variable is passed over without a message, so a
        // misspelt key shows only as a slider without limits.
        if (VConfigVar* var = FindConfigVar(SectionId(range.section), Id(range.key)))
        {
            var->ranged = true;
            var->step = range.step;
            var->minimum = range.minimum;
            var->maximum = range.maximum;
        }
    }
    DailyChallenge::RegisterSettings();
}

// Two settings decide together: the simulation must be switched on and high performance mode must
// be off. With Sim on and HighPerfMode on the answer is still false, so callers should ask here
// and not read Sim alone.
bool HolmakGame::IsCrtSimulationOn() const
{
    return ReadConfigBool(Id("CRT"), Id("Sim"), true) &&
           !ReadConfigBool(HashedString::None(), Id("HighPerfMode"), GetDefaultHighPerfMode());
}

// Picks one of two separately tuned ratios by the effective state and not by the Sim setting
// alone. With the defaults that is 8/7 with the simulation and 1 without it, including when high
// performance mode has turned it off.
float HolmakGame::GetPixelAspectRatio() const
{
    return IsCrtSimulationOn() ? ReadFloat("CRT", "PixelAspectRatioCRT", kEightSevenths)
                               : ReadFloat("CRT", "PixelAspectRatioNoCRT", 1.0f);
}

// Callbacks take no arguments, so the running game has to be looked up; a change made before it
// exists is ignored. PixelSharpness uses this callback too, so moving that slider also applies the
// performance mode again.
void HolmakGame::OnCrtSimChanged()
{
    if (HolmakGame* game = Game())
    {
        game->ApplyHighPerfMode();
    }
}

// ApplyBloomBufferScale, UpdateCameraEffectsPass and OnShowBorderChanged
// live with the render set-up (HolmakGameRender.cpp).

void HolmakGame::OnNormalFovChanged()
{
    HolmakGame* game = Game();
    // The setting can change before there is a camera. Nothing is remembered for later in that
    // case.
    if (game == nullptr || game->GetCamera() == nullptr)
    {
        return;
    }
    // The value is read once and given to both calls below, so the camera's field of view and its
    // placement cannot disagree. The fallback is the same default that registration uses.
    const float fov = ReadFloat("CRT", "NormalFOV", game->GetDefaultFieldOfView());
    game->GetCamera()->SetFieldOfView(fov);
    game->PlaceMainCamera(fov);
}

// Rebuilds the whole colour table whenever Tint, IScalar or QScalar changes. The three settings
// give a palette, the palette and the palette file give the texels, and these are copied into the
// texture row by row. If the texture is missing or cannot be locked, the old contents stay.
void HolmakGame::BuildNtscLut()
{
    VTextureMgr* textures = VTextureMgr::GetExisting();
    VTexture* texture = textures != nullptr ? textures->FindTexture(Id("NTSC_LUT_Texture")) : nullptr;
    // The texture is made 1024 x 32 by the render set-up; a smaller one would not hold the table.
    if (texture == nullptr || texture->width < kNtscLutWidth || texture->height < kNtscLutHeight)
    {
        return;
    }
    NtscPalette palette;
    GenerateNtscPalette(palette, ReadFloat("NTSC", "Tint", 5.1831856f), ReadFloat("NTSC", "IScalar", 1.75f),
                        ReadFloat("NTSC", "QScalar", 1.0f));
    // The file is loaded again on every rebuild, so dragging one of the NTSC sliders repeats this
    // work for each change.
    const NtscPaletteFile file = NtscPaletteFile::Load("nes_palette_w_trans.pal");
    std::vector<uint32_t> texels;
    BuildNtscLutTexels(file, palette, texels);
    int32_t pitch = 0;
    // The texels are complete before the lock is taken, so it is held only for the copy. When it
    // gives no pixels the method leaves without unlocking.
    uint8_t* pixels = texture->LockPixels(&pitch);
    if (pixels == nullptr)
    {
        return;
    }
    // Four bytes for each texel: a width of 1024 makes 4096 bytes a row.
    const int32_t rowBytes = kNtscLutWidth * 4;
    for (int32_t y = 0; y < kNtscLutHeight; ++y)
    {
        // Rows are copied one at a time because the texture's rows may be further apart than their
        // contents. With a width of 1024 and a pitch of 4352, row 2 goes to byte 8704 and comes
        // from texel 2048. The texture offset counts bytes and the source offset counts texels. A
        // pitch of zero or less is taken to mean tightly packed rows.
        std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch > 0 ? pitch : rowBytes),
                    texels.data() + static_cast<size_t>(y) * kNtscLutWidth, static_cast<size_t>(rowBytes));
    }
    texture->UnlockPixels();
}
