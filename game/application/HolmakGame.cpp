// The game's answers to the engine: names, files, defaults and the state
// the game's libraries share.
#include "game/application/HolmakGame.h"

#include "foundation/TempStringPool.h"
#include "menus/VMenuMgr.h"
#include "renderer/VCamera.h"
#include "renderer/VFont.h"

#include <cstdlib>
#include <new>

namespace
{
// Serves as both the game folder name and the window title, so changing it changes both.
constexpr const char* kGameTitle = "Tamberly Solvane Zero";

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

// The one shared table, built on the first call, so hooks can be filled before the game object
// exists.
HolmakGameHooks& HolmakGameHooks::Get()
{
    static HolmakGameHooks hooks;
    return hooks;
}

// Overwrites the table in place with a default one, so references obtained from Get stay valid and
// see the reset entries.
void HolmakGameHooks::Reset()
{
    Get() = HolmakGameHooks();
}

// The current save slot is "etc" until SetCurrentSaveSlot names another.
HolmakGame::HolmakGame() : mSaveSlot(Id("etc"))
{
}

// The fields only point at fonts, render objects, entities and the voice:
// the shutdown step and the entity teardown release those.
HolmakGame::~HolmakGame()
{
    // The world refers to this object; it must not outlive it.
    if (const HolmakGameHooks& hooks = HolmakGameHooks::Get(); hooks.destroyWorld != nullptr)
    {
        // The destructor body runs before the members are destroyed, so the hook can still read
        // this object's state.
        hooks.destroyWorld(*this);
    }
}

HolmakGame* HolmakGame::GetInstance()
{
    VCoreApp* stored = VCoreApp::GetStored();
    // Nothing is created once the application is exiting, so a late call during shutdown cannot
    // bring the game back.
    if (stored == nullptr && !VCoreApp::IsExiting())
    {
        stored = StoreNewInstance(new (std::nothrow) HolmakGame());
    }
    // The cast gives null both for a missing object and for a stored application of another class.
    return dynamic_cast<HolmakGame*>(stored);
}

HolmakGame* HolmakGame::GetExisting()
{
    return dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
}

const char* HolmakGame::GetGameFolderName() const
{
    return kGameTitle;
}

const char* HolmakGame::GetLanguageListFileName() const
{
    return "HolFore Language List.ini";
}

const char* HolmakGame::GetWindowTitle() const
{
    return kGameTitle;
}

// Version 37 gives "1.00.0037". The last field is padded to four digits, and a longer number is
// printed whole.
const char* HolmakGame::GetVersionText() const
{
    return FormatTemp("%d.%02d.%04d", 1, 0, GetGameVersion());
}

int32_t HolmakGame::GetGameVersion() const
{
    static const HashedString section = Id("GameVersion");
    static const HashedString key = Id("Version");
    VString value;
    if (!GetVersionStore().GetValue(section, key, value))
    {
        return 0;
    }
    // Reads the leading digits only: "12b" gives 12, and text with no leading number gives 0, the
    // same answer as a missing key.
    return std::atoi(value.GetText());
}

float HolmakGame::GetDefaultFieldOfView() const
{
    return 15.0f;
}

bool HolmakGame::GetDefaultHighPerfMode() const
{
    return true;
}

float HolmakGame::GetDefaultMusicVolume() const
{
    return 0.4f;
}

int32_t HolmakGame::GetPlinthGameId() const
{
    return 4;
}

int32_t HolmakGame::GetIconResource() const
{
    return 101;
}

bool HolmakGame::AllowConsoleInDemoMode() const
{
    return true;
}

bool HolmakGame::ShowsTitleImage() const
{
    return false;
}

const char* HolmakGame::GetTitleTextureName() const
{
    return "title_text.dds";
}

const char* HolmakGame::GetCalibrationTextureName() const
{
    return "calibration.dds";
}

// The static keeps the hashed id, so later calls do not hash the text again.
HashedString HolmakGame::GetSpriteGroupName() const
{
    static const HashedString id = Id("World Sprites Group");
    return id;
}

void HolmakGame::RegisterAchievements()
{
    // Only the names are known here; no achievements service is asked.
    for (const char* name : {"ACH_LEVEL_1", "ACH_LEVEL_2", "ACH_LEVEL_3", "ACH_LEVEL_4", "ACH_LEVEL_5", "ACH_LEVEL_6",
                             "ACH_VANGUARD", "ACH_SEEKER", "ACH_SPEEDRUN", "ACH_SPEEDIER", "ACH_NEWGAMEPLUS"})
    {
        Id(name);
    }
    VBaseGame::RegisterAchievements();
}

VFont* HolmakGame::GetMenuFont() const
{
    return mMenuFont != nullptr ? mMenuFont : VBaseGame::GetMenuFont();
}

// The dialog font is the one set with SetTextFont; the engine's font serves until then.
VFont* HolmakGame::GetDialogFont() const
{
    return mTextFont != nullptr ? mTextFont : VBaseGame::GetDialogFont();
}

VFont* HolmakGame::GetHudFont() const
{
    return mHudFont != nullptr ? mHudFont : VBaseGame::GetHudFont();
}

// The world camera, once set, takes the place of the engine's game camera; setting it to null
// brings the engine's back.
VCamera* HolmakGame::GetGameCamera() const
{
    return mWorldCamera != nullptr ? mWorldCamera : VBaseGame::GetGameCamera();
}

// The hook is read at each call, so one filled later counts from the next menu on. If a filled
// hook returns null, that null is returned and the engine's menu is not tried. The three menu
// methods below follow the same rule.
VMenu* HolmakGame::CreateTitleMenu()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    return hooks.createTitleMenu != nullptr ? hooks.createTitleMenu() : VBaseGame::CreateTitleMenu();
}

VMenu* HolmakGame::CreateOptionsMenu()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    return hooks.createOptionsMenu != nullptr ? hooks.createOptionsMenu() : VBaseGame::CreateOptionsMenu();
}

VMenu* HolmakGame::CreateAudioMenu()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    return hooks.createAudioMenu != nullptr ? hooks.createAudioMenu() : VBaseGame::CreateAudioMenu();
}

VMenu* HolmakGame::CreateGameOptionsMenu()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    return hooks.createGameOptionsMenu != nullptr ? hooks.createGameOptionsMenu()
                                                  : VBaseGame::CreateGameOptionsMenu();
}

VMaterialInterface* HolmakGame::FindSpriteMaterial(HashedString id)
{
    // An absent id is remembered as none, as the render set-up fills later.
    return mSpriteMaterials.FindOrAdd(id)->value;
}

// Adds on a miss as FindSpriteMaterial does, so asking for an unknown id grows the map, and code
// that walks GetSpriteTemplates must expect null values.
VParamProvider* HolmakGame::FindSpriteTemplate(HashedString id)
{
    return mSpriteTemplates.FindOrAdd(id)->value;
}

