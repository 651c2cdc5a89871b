// The about menu.
#include "screens/VAboutMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"
#include "shell/VBaseGame.h"

// Fills the about menu once in its constructor and afterwards reacts to Accept alone. The site
// button shows the text from GetSiteAddress and gets an id, by which HandleCommand tells it from
// the Back button. Accepting it opens the very text it shows, and accepting another element closes
// the menu.
VAboutMenu::VAboutMenu()
{
    AddElement(screens::NewButton(512.0f, 576.0f, screens::MenuText("AboutMenu", "Back")));
    auto* label = new VMenuLabel();
    label->anchorX = 512.0f;
    label->anchorY = 192.0f;
    label->font = GetFont();
    label->scale = TextScale(1.0f);
    label->SetText(screens::MenuText("AboutMenu", "PlaceholderText"));
    AddElement(label);
    VMenuElement* site = screens::NewButton(512.0f, 256.0f, GetSiteAddress());
    site->id = HashedString::FromText("SiteButton");
    AddElement(site);
    AddUnderlay(80.0f, 64.0f);
}

VAboutMenu::~VAboutMenu() = default;

VString VAboutMenu::GetSiteAddress()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    const char* address = game != nullptr ? game->GetCompanyWebAddress() : nullptr;
    // No game or no address gives an empty text, so the VString is not built from a null pointer.
    return VString(address != nullptr ? address : "");
}

void VAboutMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    // The base goes first, so GetSelected below gives the selection as it stands after this
    // command.
    VMenu::HandleCommand(command, pointer);
    if (command.code != MenuCommand::Accept)
    {
        return;
    }
    const VMenuElement* chosen = GetSelected();
    if (chosen != nullptr && chosen->GetId() == HashedString::FromText("SiteButton"))
    {
        if (VBaseGame* game = VBaseGame::GetInstance())
        {
            game->OpenUrl(chosen->GetText());
        }
    }
    else if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseMenu();
    }
}
