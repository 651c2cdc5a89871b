// Registration of the engine's screens.
#include "screens/ScreenRegistration.h"

#include "menus/VMenuCreators.h"
#include "screens/VAboutMenu.h"
#include "screens/VBrightnessMenu.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VControlsMenu.h"
#include "screens/VNoticeMenu.h"
#include "screens/VOptionsMenu.h"

namespace
{
VMenu* MakeOptions()
{
    auto* menu = new VOptionsMenu();
    menu->Build();
    return menu;
}

VMenu* MakeControls()
{
    return new VControlsMenu();
}

VMenu* MakeAbout()
{
    return new VAboutMenu();
}

VMenu* MakeBrightness()
{
    return new VBrightnessMenu();
}

VMenu* MakeConfirmation()
{
    return new VConfirmationMenu(false);
}

VMenu* MakeConfirmationThree()
{
    return new VConfirmationMenu(true);
}

VMenu* MakeNotice()
{
    return new VNoticeMenu();
}
} // namespace

void RegisterEngineScreens()
{
    VMenuCreators::Set(EngineMenu::Options, &MakeOptions);
    VMenuCreators::Set(EngineMenu::Controls, &MakeControls);
    VMenuCreators::Set(EngineMenu::About, &MakeAbout);
    VMenuCreators::Set(EngineMenu::Brightness, &MakeBrightness);
    VMenuCreators::Set(EngineMenu::Confirmation, &MakeConfirmation);
    VMenuCreators::Set(EngineMenu::ConfirmationThreeButtons, &MakeConfirmationThree);
    VMenuCreators::Set(EngineMenu::Notice, &MakeNotice);
}
