// The options list.
#include "screens/VOptionsMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"
#include "shell/VBaseGame.h"

// Lists the option screens and opens the one accepted. GetItems names the entries, HandleCommand
// passes the id of the selected one to OnItemChosen, and that asks the game object to create the
// matching screen.
VOptionsMenu::VOptionsMenu() = default;
VOptionsMenu::~VOptionsMenu() = default;

void VOptionsMenu::Build()
{
    BuildItemList();
}

void VOptionsMenu::GetItems(VArray<VMenuItem>& items)
{
    for (const char* name : {"Game", "Video", "Audio", "Controls", "Language", "About"})
    {
        VMenuItem item;
        item.id = HashedString::FromText(name);
        item.file = HashedString::FromText("Menus");
        item.section = HashedString::FromText("OptionsMenu");
        // The same name serves as the id, the text key and the match in OnItemChosen, so renaming
        // an entry affects all three.
        item.key = item.id;
        items.Add(item);
    }
}

void VOptionsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Accept)
    {
        const VMenuElement* chosen = GetSelected();
        // With nothing selected the empty id goes through and matches no entry.
        OnItemChosen(chosen != nullptr ? chosen->GetId() : HashedString::None());
    }
}

// Returns true for a known id, even when there is no game object to create its screen, and false
// for an unknown one.
bool VOptionsMenu::OnItemChosen(HashedString chosen)
{
    VBaseGame* game = VBaseGame::GetInstance();
    if (chosen == HashedString::FromText("Back"))
    {
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
        return true;
    }
    using Creator = VMenu* (VBaseGame::*)();
    struct Row
    {
        const char* id;
        Creator create;
    };
    // A new screen needs a row here as well as a name in GetItems; without the row, choosing it
    // opens nothing.
    static const Row rows[] = {
        {"Game", &VBaseGame::CreateGameOptionsMenu},   {"Video", &VBaseGame::CreateVideoMenu},
        {"Audio", &VBaseGame::CreateAudioMenu},        {"Controls", &VBaseGame::CreateControlsMenu},
        {"Language", &VBaseGame::CreateLanguageMenu},  {"About", &VBaseGame::CreateAboutMenu},
        {"Accessibility", &VBaseGame::CreateAccessibilityMenu},
    };
    for (const Row& row : rows)
    {
        if (chosen == HashedString::FromText(row.id))
        {
            if (game != nullptr)
            {
                screens::OpenScreen((game->*row.create)());
            }
            return true;
        }
    }
    return false;
}
