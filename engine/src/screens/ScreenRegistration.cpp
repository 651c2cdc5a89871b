// Registration of the engine's screens.
#include "screens/ScreenRegistration.h"

#include "menus/VMenuCreators.h"
#include "screens/VAboutMenu.h"
#include "screens/VAudioMenu.h"
#include "screens/VBrightnessMenu.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VControlsMenu.h"
#include "screens/VGameOptionsMenu.h"
#include "screens/VLanguageMenu.h"
#include "screens/VNoticeMenu.h"
#include "screens/VOptionsMenu.h"
#include "screens/VTitleMenu.h"
#include "screens/VVideoMenu.h"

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

// Title, video, language, audio and game options.
VMenu* MakeTitle()
{
    return new VTitleMenu();
}

VMenu* MakeVideo()
{
    return new VVideoMenu();
}

VMenu* MakeLanguage()
{
    return new VLanguageMenu();
}

VMenu* MakeAudio()
{
    return new VAudioMenu();
}

VMenu* MakeGameOptions()
{
    return new VGameOptionsMenu();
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
    // Title, video, language, audio and game options.
    VMenuCreators::Set(EngineMenu::Title, &MakeTitle);
    VMenuCreators::Set(EngineMenu::Video, &MakeVideo);
    VMenuCreators::Set(EngineMenu::Language, &MakeLanguage);
    VMenuCreators::Set(EngineMenu::Audio, &MakeAudio);
    VMenuCreators::Set(EngineMenu::GameOptions, &MakeGameOptions);
}
