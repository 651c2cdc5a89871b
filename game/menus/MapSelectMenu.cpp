// The developer's map select.
#include "game/menus/MapSelectMenu.h"

#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/menus/CampaignMenu.h"
#include "game/menus/CharSelMenu.h"
#include "game/menus/FrontEndSupport.h"

// Shows the maps of one campaign as a paged list and leads from the chosen map to the character
// select. The constructor fills maps and names in step, so one entry index serves both lists.
// Paging and selection are left to the base class, which calls Choose with the entry's index.
MapSelectMenu::MapSelectMenu(const NamedFlag& campaign) : PagedSelectMenu("MapSelectMenu", 6, 0.8f * 0.85f)
{
    ReadCampaignMapList(campaign.Name, maps);
    for (const NamedFlag& map : maps)
    {
        names.Add(map.Name);
    }
    // Called here and not from the base constructor, where EntryCount and EntryText are still pure
    // virtual. Both lists must be full by now, since the rows are made from them.
    Build(true);
}

void MapSelectMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    PagedSelectMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Frame)
    {
        const int32_t i = SelectedEntry();
        if (i >= 0)
        {
            CampaignMenu::DrawSelectedName(names[static_cast<uint32_t>(i)]);
        }
    }
}

void MapSelectMenu::Choose(int32_t i)
{
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        saves->Clear();
    }
    if (HolmakGame* game = frontend::Game())
    {
        game->ResetRunState();
    }
    // Kept until the run it was chosen for starts (or a campaign or the title clears it).
    frontend::SetChosenMap(maps[static_cast<uint32_t>(i)].Name);
    VArray<CharacterEntry> list;
    LoadTuningCharacters(list);
    frontend::Open(new CharSelMenu(list));
}
