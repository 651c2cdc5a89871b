// The front-end menus' shared steps.
#include "game/menus/FrontEndSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "renderer/VFont.h"
#include "renderer/VNesPalette.h"

namespace frontend
{
// Gives the menus short, null-tolerant routes to the game, world, palette and menu manager.
// Objects are looked up at the time of the call, and a missing one gives a null, a neutral value
// or no action, so menus need not keep pointers. The chosen map lives in the world, whose campaign
// start GoToCampaignEntry uses to fill the next location before it asks for the load.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

VString MenuText(const char* section, const char* key)
{
    return VMenu::GetString(Id("HolmakMenus"), Id(section), Id(key));
}

namespace
{
bool Switch(const char* key)
{
    VConfigVarMgr* vars = VConfigVarMgr::GetInstance();
    const VConfigVar* var = vars != nullptr ? vars->GetVar(HashedString::None(), Id(key)) : nullptr;
    // A variable of another type counts as off, so value.b is read from a Bool and nothing else.
    return var != nullptr && var->type == VConfigVarType::Bool && var->value.b;
}
} // namespace

bool DevMode()
{
    return Switch("DevMode");
}

bool DemoMode()
{
    return Switch("DemoMode");
}

void SetFade(float level)
{
    if (VNesPalette* palette = VNesPalette::GetExisting())
    {
        palette->SetFadeLevel(level);
    }
}

VFont* PromptFont()
{
    const HolmakGame* game = Game();
    return game != nullptr ? game->GetMenuFont() : nullptr;
}

VFont* PixelFont()
{
    const HolmakGame* game = Game();
    return game != nullptr ? game->GetHudFont() : nullptr;
}

float PromptFontHeight()
{
    const VFont* font = PromptFont();
    return font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f;
}

float PromptScale()
{
    const float h = PromptFontHeight();
    // Scales a line to 56 units whatever the font: a height of 40 gives 1.4. The test also keeps a
    // zero height out of the division.
    return h > 0.0f ? 56.0f / h : 1.0f;
}

bool Open(VMenu* menu)
{
    if (menu == nullptr)
    {
        return false;
    }
    VMenuMgr* menus = VMenuMgr::GetInstance();
    if (menus == nullptr || !menus->OpenMenu(menu))
    {
        // The menu belongs to this function from the call on, so a refused one is freed here;
        // after false the caller's pointer is dead.
        delete menu;
        return false;
    }
    return true;
}

VString ChosenMap()
{
    const HolmakWorld* world = HolmakWorld::Get();
    return world != nullptr ? world->GetStartMapOverride() : VString();
}

void SetChosenMap(const VString& map)
{
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        world->SetStartMapOverride(map);
    }
}

void ClearChosenMap()
{
    SetChosenMap(VString());
}

bool GoToCampaignEntry(RoomLoadFlags flags)
{
    HolmakGame* game = Game();
    HolmakWorld* world = HolmakWorld::Get();
    WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (game == nullptr || location == nullptr)
    {
        return false;
    }
    const VString campaign = game->GetDefaultCampaign();
    location->NextLoc.Campaign = campaign.ToHashedId();
    VString map;
    int32_t x = 0;
    int32_t y = 0;
    // With no start found, NextLoc keeps its earlier map and room under the new campaign, and the
    // load is still tried with them.
    if (world->GetCampaignStart(campaign, map, x, y))
    {
        location->NextLoc.Map = map.ToHashedId();
        location->NextLoc.RoomX = x;
        location->NextLoc.RoomY = y;
    }
    return location->GoToNextLocation(flags);
}
} // namespace frontend
