// The engine's configuration variables: their registration with defaults
// and slider ranges, and their change callbacks.
#include "shell/VBaseGame.h"

#include "audio/VAudioMgr.h"
#include "foundation/VColor.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VLog.h"
#include "input/VInputHandler.h"
#include "platform/Window.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/VLocMgr.h"

#include <cmath>

namespace
{
// Registration and lookup both go through this helper, so a variable is found again only when the
// two texts agree letter for letter.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The game object the callbacks act on; they never create one.
VBaseGame* StoredGame()
{
    // The cast gives null both when no application is stored and when the stored one is not a
    // VBaseGame, so callers need only one test.
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

// A variable of another type counts as absent. Callers go straight to value.i, value.f or another
// member on a non-null result, and this check is what makes that member the right one.
VConfigVar* FindTyped(HashedString section, const char* key, VConfigVarType type)
{
    VConfigVar* var = FindConfigVar(section, Id(key));
    return var != nullptr && var->type == type ? var : nullptr;
}

VConfigVar* FindInt(HashedString section, const char* key)
{
    return FindTyped(section, key, VConfigVarType::Int);
}

VConfigVar* FindFloat(HashedString section, const char* key)
{
    return FindTyped(section, key, VConfigVarType::Float);
}

VConfigVar* FindBool(HashedString section, const char* key)
{
    return FindTyped(section, key, VConfigVarType::Bool);
}

VConfigVar* FindString(HashedString section, const char* key)
{
    return FindTyped(section, key, VConfigVarType::String);
}

// Corrects a variable from inside its own change callback. NotifyChanged can lead back into that
// callback, which then calls StoreInt again with the same number; the equality test ends the round
// there.
void StoreInt(VConfigVar& var, int32_t value)
{
    if (var.value.i == value)
    {
        return;
    }
    // Stored before the notice, so a callback entered through NotifyChanged already reads the
    // corrected number.
    var.value.i = value;
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->NotifyChanged(var);
    }
}

// Unlike StoreInt this notifies on every call, even for an equal value. A callback that uses it
// must first check that the value really needs changing, as OnPixelSizeChanged does, or it would
// keep notifying itself.
void StoreFloat(VConfigVar& var, float value)
{
    var.value.f = value;
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->NotifyChanged(var);
    }
}

// The default covers a variable that is missing as well as one registered with another type.
float FloatOr(HashedString section, const char* key, float def)
{
    const VConfigVar* var = FindFloat(section, key);
    return var != nullptr ? var->value.f : def;
}

bool BoolOr(HashedString section, const char* key, bool def)
{
    const VConfigVar* var = FindBool(section, key);
    return var != nullptr ? var->value.b : def;
}

// The text of a string variable; the none id and a missing text are empty.
VString StringText(const VConfigVar& var)
{
    const HashedString id = var.GetString();
    return id.IsNone() ? VString() : VString::FromOutside(id.GetText());
}

// Fills in the slider data of a variable that is already registered; an unknown name is skipped
// without a message, so a misspelt key simply gets no range. The current value is not clamped
// here.
void SetRange(VConfigVarMgr& mgr, const char* section, const char* key, float step, float minimum,
              float maximum)
{
    VConfigVar* var = mgr.GetVar(Id(section), Id(key));
    if (var == nullptr)
    {
        return;
    }
    var->ranged = true;
    var->step = step;
    var->minimum = minimum;
    var->maximum = maximum;
}

// Raises one stored size to its minimum. With fullscreen set, anything below 1 becomes -1 instead:
// a stored 0 turns into -1 for fullscreen but into the minimum for a window. Sizes that are too
// large are left alone here; their limit comes from SetBounds.
void ClampVideoSize(HashedString video, const char* key, int32_t minimum, bool fullscreen)
{
    VConfigVar* var = FindInt(video, key);
    if (var == nullptr)
    {
        return;
    }
    const int32_t value = var->value.i;
    // Tested before the minimum, because -1 is also below the minimum and would otherwise be
    // raised to it, losing the choice of the monitor's size.
    if (fullscreen && value < 1)
    {
        StoreInt(*var, -1);
    }
    else if (value < minimum)
    {
        StoreInt(*var, minimum);
    }
}
} // namespace

// Takes the first listed size that is smaller than the monitor in both directions. A 1920x1080
// monitor gives 1024x768, and 1280x720 gives 800x600 because 768 does not fit below 720. Equal
// does not count as fitting: a 1024x768 monitor also gets 800x600.
void VBaseGame::GetDefaultWindowedSize(int32_t monitorWidth, int32_t monitorHeight, int32_t& width,
                                       int32_t& height)
{
    // Must stay ordered from largest to smallest, since the first fit wins.
    static const int32_t kSizes[][2] = {{1024, 768}, {800, 600}, {640, 480}};
    for (const auto& size : kSizes)
    {
        if (size[0] < monitorWidth && size[1] < monitorHeight)
        {
            width = size[0];
            height = size[1];
            return;
        }
    }
    // Used without a fit test, so a tiny monitor or an empty monitor rectangle still yields a
    // usable size.
    width = 320;
    height = 240;
}

// Needs the config manager and a filled monitor rectangle, from which the windowed defaults are
// worked out. Variables come first, slider ranges and bounds after them, because SetRange passes
// over names that do not exist yet.
void VBaseGame::registerConfigVars()
{
    if (DoLogging())
    {
        VLog::Log("VBaseGame::registerConfigVars");
    }
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return;
    }
    // Variables under this id belong to no section; the console's two-word "show" and three-word
    // "set" look them up the same way.
    const HashedString none = HashedString::None();
    const HashedString empty = Id("");

    mgr->RegisterString(none, Id("Language"), empty, &VBaseGame::OnLanguageChanged);
    // Registered without a callback: a change is only stored, and takes effect when some code next
    // reads the variable.
    mgr->RegisterBool(none, Id("QuickStart"), false);
    mgr->RegisterBool(none, Id("StartInConsole"), false);
    mgr->RegisterBool(none, Id("ShowInitWarnings"), true);
    mgr->RegisterFloat(none, Id("FixedEngineFPS"), GetDefaultFixedEngineFPS(),
                       &VBaseGame::OnFrameRatesChanged);
    mgr->RegisterFloat(none, Id("FixedGameFPS"), GetDefaultFixedGameFPS(), &VBaseGame::OnFrameRatesChanged);
    mgr->RegisterFloat(none, Id("MinGameFPS"), GetDefaultMinGameFPS(), &VBaseGame::OnFrameRatesChanged);
    mgr->RegisterFloat(none, Id("RecGameFPS"), GetDefaultRecGameFPS(), &VBaseGame::OnFrameRatesChanged);
    mgr->RegisterFloat(none, Id("FOV"), GetDefaultFieldOfView(), &VBaseGame::OnFieldOfViewChanged);
    mgr->RegisterBool(none, Id("ShowFPS"), false);
    mgr->RegisterBool(none, Id("DemoMode"), false);
    mgr->RegisterInt(none, Id("DemoModeHLD"), 2);
    mgr->RegisterFloat(none, Id("DeadlockCheckTime"), 10.0f);
    mgr->RegisterBool(none, Id("DevMode"), false);
    mgr->RegisterBool(none, Id("DoLogging"), true);
    mgr->RegisterBool(none, Id("OpaqueDialogBoxes"), false);
    mgr->RegisterBool(none, Id("HighPerfMode"), GetDefaultHighPerfMode(), &VBaseGame::OnHighPerfModeChanged);
    mgr->RegisterBool(none, Id("ShowPlayerBase"), false);

    const HashedString video = Id("Video");
    int32_t windowedWidth = 0;
    int32_t windowedHeight = 0;
    // Right minus left and bottom minus top give the size for a monitor anywhere on the desktop:
    // edges at -1920 and 0 still give 1920.
    GetDefaultWindowedSize(mMonitorRight - mMonitorLeft, mMonitorBottom - mMonitorTop, windowedWidth,
                           windowedHeight);
    mgr->RegisterInt(video, Id("WidthWindowed"), windowedWidth, &VBaseGame::OnVideoSizeChanged);
    mgr->RegisterInt(video, Id("HeightWindowed"), windowedHeight, &VBaseGame::OnVideoSizeChanged);
    mgr->RegisterInt(video, Id("WidthFullscreen"), -1, &VBaseGame::OnVideoSizeChanged);
    mgr->RegisterInt(video, Id("HeightFullscreen"), -1, &VBaseGame::OnVideoSizeChanged);
    mgr->RegisterBool(video, Id("Fullscreen"), true, &VBaseGame::OnVideoOptionChanged);
    mgr->RegisterInt(video, Id("FXAA"), 0, &VBaseGame::OnVideoOptionChanged);
    mgr->RegisterBool(video, Id("VSync"), true, &VBaseGame::OnVideoOptionChanged);
    mgr->RegisterBool(video, Id("DelayPresentation"), false);
    mgr->RegisterFloat(video, Id("Brightness"), 0.0f, &VBaseGame::OnBrightnessChanged);
    mgr->RegisterInt(video, Id("Tate"), 0, &VBaseGame::OnTateChanged);
    mgr->RegisterFloat(video, Id("FixedAspectRatio"), GetDefaultFixedAspectRatio(),
                       &VBaseGame::OnVideoOptionChanged);
    mgr->RegisterFloat(video, Id("PixelSize"), GetDefaultPixelSize(), &VBaseGame::OnPixelSizeChanged);
    VColor background;
    GetDefaultBackgroundColor(background);
    // The order red, green, blue, alpha must match OnBackgroundColorChanged, which reads the
    // components back by index.
    mgr->RegisterColor(video, Id("BackgroundColor"), background.r, background.g, background.b, background.a,
                       &VBaseGame::OnBackgroundColorChanged);

    const HashedString audio = Id("Audio");
    mgr->RegisterFloat(audio, Id("Volume"), GetDefaultVolume(), &VBaseGame::OnAudioConfigChanged);
    mgr->RegisterFloat(audio, Id("MusicVolume"), GetDefaultMusicVolume(), &VBaseGame::OnAudioConfigChanged);
    mgr->RegisterFloat(audio, Id("SoundVolume"), GetDefaultSoundVolume(), &VBaseGame::OnAudioConfigChanged);
    mgr->RegisterBool(audio, Id("Mute"), false, &VBaseGame::OnAudioConfigChanged);
    mgr->RegisterFloat(audio, Id("StreamLength"), 0.5f);
    mgr->RegisterFloat(audio, Id("StreamUpdatePercent"), 0.25f);
    mgr->RegisterFloat(audio, Id("StreamWriteDelay"), 0.05f, &VBaseGame::OnAudioConfigChanged);
    mgr->RegisterBool(audio, Id("MuteWhenUnfocused"), false);
    mgr->RegisterBool(audio, Id("MultiSynthExclusiveChannels"), false, &VBaseGame::OnAudioConfigChanged);

    const HashedString input = Id("Input");
    mgr->RegisterFloat(input, Id("MouseScalar"), 0.0f, &VBaseGame::OnMouseScalarChanged);
    mgr->RegisterBool(input, Id("LockCursor"), false, &VBaseGame::OnLockCursorChanged);
    mgr->RegisterString(input, Id("Controller"), empty);
    mgr->RegisterBool(input, Id("UsePreferredController"), true);
    mgr->RegisterString(input, Id("GlyphSet"), empty, &VBaseGame::OnGlyphSetChanged);
    mgr->RegisterBool(input, Id("ShowDeviceGUIDs"), false);

    const HashedString access = Id("Accessibility");
    mgr->RegisterInt(access, Id("ColorBlindType"), 0, &VBaseGame::OnColorBlindTypeChanged);
    mgr->RegisterFloat(access, Id("ColorBlindCorrection"), 0.0f);
    mgr->RegisterFloat(access, Id("ColorBlindSimulation"), 0.0f);
    mgr->RegisterFloat(access, Id("ScreenShake"), 1.0f);
    mgr->RegisterFloat(access, Id("Flashing"), 1.0f);

    // The steps divide each range evenly: 0.05 gives 40 steps for Brightness from -1 to 1 and 20
    // for a volume from 0 to 1, while 0.25 gives 40 for MouseScalar from -5 to 5.
    SetRange(*mgr, "Video", "Brightness", 0.05f, -1.0f, 1.0f);
    SetRange(*mgr, "Audio", "Volume", 0.05f, 0.0f, 1.0f);
    SetRange(*mgr, "Audio", "MusicVolume", 0.05f, 0.0f, 1.0f);
    SetRange(*mgr, "Audio", "SoundVolume", 0.05f, 0.0f, 1.0f);
    SetRange(*mgr, "Input", "MouseScalar", 0.25f, -5.0f, 5.0f);
    SetRange(*mgr, "Accessibility", "ColorBlindCorrection", 0.05f, 0.0f, 1.0f);
    SetRange(*mgr, "Accessibility", "ColorBlindSimulation", 0.05f, 0.0f, 1.0f);
    SetRange(*mgr, "Accessibility", "ScreenShake", 0.05f, 0.0f, 1.0f);
    SetRange(*mgr, "Accessibility", "Flashing", 0.05f, 0.0f, 1.0f);

    // What "Config.ini" may give them; beyond, the value is clamped and logged.
    const float side = static_cast<float>(kMaxVideoSide);
    // Bounds are passed as floats even for whole-number variables. The lower ones repeat the
    // minimums that OnVideoSizeChanged enforces, so both places have to agree.
    mgr->SetBounds(video, Id("WidthWindowed"), static_cast<float>(kMinVideoWidth), side);
    mgr->SetBounds(video, Id("HeightWindowed"), static_cast<float>(kMinVideoHeight), side);
    // -1 and sizes below the minimum mean the monitor's size or the minimum (OnVideoSizeChanged).
    mgr->SetBounds(video, Id("WidthFullscreen"), -1.0f, side);
    mgr->SetBounds(video, Id("HeightFullscreen"), -1.0f, side);
    mgr->SetBounds(video, Id("FXAA"), 0.0f, 4.0f);
    // The same limits as the slider ranges above, but held separately: changing a volume's range
    // means changing both.
    for (const char* volume : {"Volume", "MusicVolume", "SoundVolume"})
    {
        mgr->SetBounds(audio, Id(volume), 0.0f, 1.0f);
    }
}

// Like the other callbacks it receives no argument and finds its variable by name, so section and
// key must match the registration. Without a language manager the choice just stays in the
// variable.
void VBaseGame::OnLanguageChanged()
{
    const VConfigVar* var = FindString(HashedString::None(), "Language");
    VLocMgr* loc = VLocMgr::GetInstance();
    if (var == nullptr || loc == nullptr)
    {
        return;
    }
    // The manager refuses a language that is no plain folder name.
    loc->ApplyLanguageSetting(StringText(*var), false);
}

void VBaseGame::OnFieldOfViewChanged()
{
    VBaseGame* game = StoredGame();
    if (game == nullptr || game->GetCamera() == nullptr)
    {
        return;
    }
    // The camera takes FOV (degrees, or the view height when orthographic)
    // once the camera class exists; the hook runs either way.
    game->OnVideoConfigChanged();
}

void VBaseGame::OnHighPerfModeChanged()
{
    if (VBaseGame* game = StoredGame())
    {
        game->ApplyHighPerfMode();
    }
}

void VBaseGame::OnBrightnessChanged()
{
    VBaseGame* game = StoredGame();
    const VConfigVar* var = FindFloat(Id("Video"), "Brightness");
    if (game != nullptr && var != nullptr)
    {
        // Each whole step of the setting halves or doubles the factor: 0 gives 1, +1 gives 0.5 and
        // -1 gives 2. The result is positive for every finite setting.
        game->mBrightness = std::exp2(-var->value.f);
    }
}

// Only 0 to 3 are valid; anything else falls back to 0 rather than wrapping round as
// ColorBlindType does.
void VBaseGame::OnTateChanged()
{
    VConfigVar* var = FindInt(Id("Video"), "Tate");
    if (var == nullptr)
    {
        return;
    }
    if (var->value.i < 0 || var->value.i >= 4)
    {
        StoreInt(*var, 0);
    }
    // Tate is registered with this callback in place of the common video one, so the change has to
    // be passed on from here.
    OnVideoOptionChanged();
}

void VBaseGame::OnPixelSizeChanged()
{
    VConfigVar* var = FindFloat(Id("Video"), "PixelSize");
    if (var == nullptr)
    {
        return;
    }
    const float stored = var->value.f;
    // Not a number or infinite would leave no game pixels at all.
    float size = std::isfinite(stored) ? stored : 1.0f;
    if (size < 1.0f)
    {
        size = 1.0f;
    }
    // The finite test is needed beside the difference: every comparison with not-a-number is
    // false, so the second half alone would leave such a value stored. The small tolerance keeps a
    // value that is already right from being written and notified again.
    if (!std::isfinite(stored) || std::fabs(size - stored) > 0.00001f)
    {
        StoreFloat(*var, size);
    }
    OnVideoOptionChanged();
}

// Turns the four stored float components into the byte colour the renderer keeps. With no renderer
// present the colour remains in the variable only.
void VBaseGame::OnBackgroundColorChanged()
{
    const VConfigVar* var = FindTyped(Id("Video"), "BackgroundColor", VConfigVarType::Color);
    VRenderer* renderer = VRenderer::GetInstance();
    if (var == nullptr || renderer == nullptr)
    {
        return;
    }
    const VColor colour(var->value.c[0], var->value.c[1], var->value.c[2], var->value.c[3]);
    renderer->finalClearColor = VColor::ToBytes(colour);
}

// Shared by most of the audio variables. It does not know which one changed, so it reads them all
// again and hands over the whole set; running it repeatedly with the same settings gives the same
// result.
void VBaseGame::OnAudioConfigChanged()
{
    VAudioMgr* audio = VAudioMgr::GetInstance();
    if (audio == nullptr)
    {
        return;
    }
    const HashedString section = Id("Audio");
    // A missing Volume falls back to silence, whereas the music and sound volumes below keep what
    // the manager already has.
    const float volume = FloatOr(section, "Volume", 0.0f);
    // Mute zeroes the master volume but leaves the Volume variable untouched, so with Volume at
    // 0.8 unmuting brings 0.8 back.
    audio->SetMasterVolume(BoolOr(section, "Mute", false) ? 0.0f : volume);
    audio->musicVolume = FloatOr(section, "MusicVolume", audio->musicVolume);
    audio->soundVolume = FloatOr(section, "SoundVolume", audio->soundVolume);
    if (const VBaseGame* game = VBaseGame::GetInstance())
    {
        // Reads the fields assigned just above, so this step has to follow them. The group ids
        // belong to the game; without one only the manager's own fields are updated.
        audio->SetGroupVolume(game->GetSfxGroupId(), audio->soundVolume);
        audio->SetGroupVolume(game->GetBgmGroupId(), audio->musicVolume);
    }
    audio->multiSynthExclusiveChannels = BoolOr(section, "MultiSynthExclusiveChannels", false);
    audio->streamWriteDelay = FloatOr(section, "StreamWriteDelay", audio->streamWriteDelay);
}

void VBaseGame::OnMouseScalarChanged()
{
    const VConfigVar* var = FindFloat(Id("Input"), "MouseScalar");
    VInputHandler* input = VInputHandler::GetInstance();
    if (var == nullptr || input == nullptr)
    {
        return;
    }
    const float v = var->value.f;
    // Makes the scale symmetrical about 0: +5 gives a speed of 6, 0 gives 1 and -5 gives 1/6. Both
    // branches meet at 1, and for negative v the divisor is above 1, so the speed never reaches
    // zero or changes sign.
    input->mouseSpeed = v >= 0.0f ? v + 1.0f : 1.0f / (1.0f - v);
}

void VBaseGame::OnLockCursorChanged()
{
    VBaseGame* game = StoredGame();
    if (game == nullptr)
    {
        return;
    }
    // Turning the lock on goes through the game, turning it off goes to the window itself, which
    // may not exist yet.
    if (BoolOr(Id("Input"), "LockCursor", false))
    {
        game->ClipCursorToClient(false);
    }
    else if (game->mWindow != nullptr)
    {
        game->mWindow->ConfineCursor(false);
    }
}

// Redirects three fixed glyph set names to the chosen one. With "ps" chosen, "xbox", "gen" and
// "ps" all lead to "ps".
void VBaseGame::OnGlyphSetChanged()
{
    const VConfigVar* var = FindString(Id("Input"), "GlyphSet");
    VRenderer* renderer = VRenderer::GetInstance();
    if (var == nullptr || renderer == nullptr)
    {
        return;
    }
    static const HashedString aliases[] = {Id("xbox"), Id("gen"), Id("ps")};
    const HashedString chosen = var->GetString();
    // No choice removes the aliases instead of pointing them at a set without a name.
    const bool cleared = chosen.IsNone() || chosen == Id("");
    for (const HashedString& alias : aliases)
    {
        if (cleared)
        {
            renderer->glyphSetAliases.Erase(alias);
        }
        else
        {
            renderer->glyphSetAliases.Set(alias, chosen);
        }
    }
}

// Wraps instead of clamping, so stepping past either end comes round again: 5 becomes 0, 7 becomes
// 2 and -1 becomes 4. Adding 5 before the second remainder is needed because % keeps the sign of a
// negative number in C++.
void VBaseGame::OnColorBlindTypeChanged()
{
    VConfigVar* var = FindInt(Id("Accessibility"), "ColorBlindType");
    if (var == nullptr)
    {
        return;
    }
    // One step brings any value into 0..4; the notification then finds it in range.
    StoreInt(*var, ((var->value.i % 5) + 5) % 5);
}

// Checks all four sizes whichever one changed. Sizes already in order cause no notification, which
// is what lets the nested calls from StoreInt come to an end.
void VBaseGame::OnVideoSizeChanged()
{
    const HashedString video = Id("Video");
    ClampVideoSize(video, "WidthWindowed", kMinVideoWidth, false);
    ClampVideoSize(video, "HeightWindowed", kMinVideoHeight, false);
    ClampVideoSize(video, "WidthFullscreen", kMinVideoWidth, true);
    ClampVideoSize(video, "HeightFullscreen", kMinVideoHeight, true);
}
