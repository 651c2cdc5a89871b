// The pause menu.
#include "screens/VPauseMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "renderer/VNesPalette.h"
#include "screens/ScreenSupport.h"
#include "screens/VConfirmationMenu.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

namespace
{
// Builds a short column of buttons and turns an accepted button into an action by comparing its
// id, which is the same key that looks up its label. The constructor reads DemoMode to decide
// which buttons exist. Accepting Title only opens a confirmation; OnConfirmTitle does the work
// later, as its yes callback.
const char* const kSection = "PauseMenu";

bool DemoModeOn()
{
    return ReadConfigBool(HashedString::None(), HashedString::FromText("DemoMode"), false);
}

void AddButton(VMenu& menu, float y, const char* key)
{
    VMenuElement* button = screens::NewButton(512.0f, y, screens::MenuText(kSection, key));
    button->id = HashedString::FromText(key);
    menu.AddElement(button);
}
} // namespace

VPauseMenu::VPauseMenu()
{
    const bool demo = DemoModeOn();
    AddButton(*this, 328.0f, "Resume");
    if (!demo)
    {
        AddButton(*this, 384.0f, "Options");
    }
    // Rows are 56 units apart. In demo mode Title moves up from 440 to 384 and takes the place of
    // the absent Options.
    AddButton(*this, demo ? 384.0f : 440.0f, "Title");
    AddUnderlay(80.0f, 64.0f);
}

VPauseMenu::~VPauseMenu() = default;

void VPauseMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code != MenuCommand::Accept)
    {
        return;
    }
    const VMenuElement* chosen = GetSelected();
    // With nothing selected the id is None, so none of the branches below runs.
    const HashedString id = chosen != nullptr ? chosen->GetId() : HashedString::None();
    VBaseGame* game = VBaseGame::GetInstance();
    if (id == HashedString::FromText("Resume"))
    {
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
    }
    else if (id == HashedString::FromText("Options"))
    {
        screens::OpenScreen(game != nullptr ? game->CreateOptionsMenu() : nullptr);
    }
    else if (id == HashedString::FromText("Title"))
    {
        VMenu* made = game != nullptr ? game->CreateConfirmationMenu(false) : nullptr;
        auto* confirm = dynamic_cast<VConfirmationMenu*>(made);
        if (confirm == nullptr)
        {
            // A menu of another type never reaches OpenScreen, so it is deleted here; deleting
            // null does nothing.
            delete made;
            return;
        }
        confirm->SetPrompt(screens::MenuText(kSection, "ConfirmReset"));
        confirm->onYes = &VPauseMenu::OnConfirmTitle;
        confirm->userData = this;
        screens::OpenScreen(confirm);
    }
}

// The world is cleared first, then the menus are closed, and only then is the title opened, so
// CloseAll cannot take the new menu down too. The argument is ignored, so nothing here depends on
// the pause menu after CloseAll.
void VPauseMenu::OnConfirmTitle(void*)
{
    VBaseGame* game = VBaseGame::GetInstance();
    if (game != nullptr)
    {
        game->ClearWorld(true);
    }
    VMenuMgr* menus = VMenuMgr::GetExisting();
    if (menus == nullptr)
    {
        return;
    }
    menus->CloseAll(1);
    const bool demo = DemoModeOn();
    if (!screens::OpenScreen(game != nullptr ? game->CreateTitleMenu() : nullptr))
    {
        return;
    }
    if (!demo)
    {
        menus->SkipPendingTransitions();
    }
    else if (VNesPalette* palette = VNesPalette::GetInstance())
    {
        palette->SetFadeLevel(1.0f);
    }
}
