// The game's answers to the engine.
#include "game/application/HolmakGame.h"

#include "foundation/TempStringPool.h"
#include "game/application/HolmakRenderTarget.h"
#include "renderer/RenderPath.h"

#include <cstdlib>
#include <new>

namespace
{
constexpr const char* kGameTitle = "Tamberly Solvane Zero";
} // namespace

HolmakGame::HolmakGame() = default;

HolmakGame::~HolmakGame() = default;

HolmakGame* HolmakGame::GetInstance()
{
    VCoreApp* stored = VCoreApp::GetStored();
    if (stored == nullptr && !VCoreApp::IsExiting())
    {
        stored = StoreNewInstance(new (std::nothrow) HolmakGame());
    }
    return dynamic_cast<HolmakGame*>(stored);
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

const char* HolmakGame::GetVersionText() const
{
    return FormatTemp("%d.%02d.%04d", 1, 0, GetGameVersion());
}

int32_t HolmakGame::GetGameVersion() const
{
    static const HashedString section = HashedString::FromText("GameVersion");
    static const HashedString key = HashedString::FromText("Version");
    VString value;
    if (!GetVersionStore().GetValue(section, key, value))
    {
        return 0;
    }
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

HashedString HolmakGame::GetSpriteGroupName() const
{
    static const HashedString id = HashedString::FromText("World Sprites Group");
    return id;
}

void HolmakGame::preinit()
{
    VBaseGame::preinit();
    AddRenderPathHook(&HolmakRenderPathHook);
}

void HolmakGame::CreateRenderPasses()
{
    VBaseGame::CreateRenderPasses();
    LoadRenderPath("RenderPath_Holmak.vdd");
}
