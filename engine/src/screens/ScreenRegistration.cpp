// Registration of the engine's screens.
#include "screens/ScreenRegistration.h"

#include "menus/VMenuCreators.h"
#include "screens/VAboutMenu.h"
#include "screens/VAccessibilityMenu.h"
#include "screens/VAudioMenu.h"
#include "screens/VBindingsMenu.h"
#include "screens/VBrightnessMenu.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VControlGroupsMenu.h"
#include "screens/VControlsMenu.h"
#include "screens/VGameOptionsMenu.h"
#include "screens/VJoystickWizardMenu.h"
#include "screens/VJoysticksMenu.h"
#include "screens/VLanguageMenu.h"
#include "screens/VMouseMenu.h"
#include "screens/VNoticeMenu.h"
#include "screens/VOptionsMenu.h"
#include "screens/VPauseMenu.h"
#include "screens/VTextEntryMenu.h"
#include "screens/VTitleMenu.h"
#include "screens/VVideoMenu.h"

namespace
{
// Gives VMenuCreators one small maker function per engine screen. RegisterEngineScreens stores
// only the functions' addresses, so no menu is built at that time. A maker creates a new menu at
// each call and keeps no pointer to it, so whoever calls it takes over the object. Most screens
// need no arguments; the bindings screen takes a group and an action and has its own setter.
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
    // The two confirmation makers share one class and differ only in this flag: false here, true
    // for the version registered as ConfirmationThreeButtons.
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

// Text entry, controls, pause, accessibility, mouse and joysticks.
VMenu* MakePause()
{
    return new VPauseMenu();
}

VMenu* MakeControlGroups()
{
    return new VControlGroupsMenu();
}

// The only maker with parameters: the screen is made for one action of one group, so the caller
// must have both ids at hand.
VMenu* MakeBindings(HashedString group, HashedString action)
{
    return new VBindingsMenu(group, action);
}

VMenu* MakeJoysticks()
{
    return new VJoysticksMenu();
}

VMenu* MakeMouse()
{
    return new VMouseMenu();
}

VMenu* MakeAccessibility()
{
    return new VAccessibilityMenu();
}

VMenu* MakeTextEntry()
{
    // The flag tells the two text entry makers apart: false here, true for the version registered
    // with a cancel button.
    return new VTextEntryMenu(false);
}

VMenu* MakeTextEntryWithCancel()
{
    return new VTextEntryMenu(true);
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

VMenu* MakeJoystickWizard()
{
    return new VJoystickWizardMenu();
}
} // namespace

// Ties each menu id to its maker. A new engine screen needs both a maker above and a line here.
// The paired variants, confirmation and text entry, have an id for each form, so a caller chooses
// the form by id and never passes the flag itself.
void RegisterEngineScreens()
{
    VMenuCreators::Set(EngineMenu::Options, &MakeOptions);
    VMenuCreators::Set(EngineMenu::Controls, &MakeControls);
    VMenuCreators::Set(EngineMenu::About, &MakeAbout);
    VMenuCreators::Set(EngineMenu::Brightness, &MakeBrightness);
    VMenuCreators::Set(EngineMenu::Confirmation, &MakeConfirmation);
    VMenuCreators::Set(EngineMenu::ConfirmationThreeButtons, &MakeConfirmationThree);
    VMenuCreators::Set(EngineMenu::Notice, &MakeNotice);
    // Text entry, controls, pause, accessibility, mouse and joysticks.
    VMenuCreators::Set(EngineMenu::Pause, &MakePause);
    VMenuCreators::Set(EngineMenu::ControlGroups, &MakeControlGroups);
    // Takes no menu id, since this maker's two parameters do not fit the argument-free form the
    // others share.
    VMenuCreators::SetBindings(&MakeBindings);
    VMenuCreators::Set(EngineMenu::Joysticks, &MakeJoysticks);
    VMenuCreators::Set(EngineMenu::Mouse, &MakeMouse);
    VMenuCreators::Set(EngineMenu::Accessibility, &MakeAccessibility);
    VMenuCreators::Set(EngineMenu::TextEntry, &MakeTextEntry);
    VMenuCreators::Set(EngineMenu::TextEntryWithCancel, &MakeTextEntryWithCancel);
    // Title, video, language, audio and game options.
    VMenuCreators::Set(EngineMenu::Title, &MakeTitle);
    VMenuCreators::Set(EngineMenu::Video, &MakeVideo);
    VMenuCreators::Set(EngineMenu::Language, &MakeLanguage);
    VMenuCreators::Set(EngineMenu::Audio, &MakeAudio);
    VMenuCreators::Set(EngineMenu::GameOptions, &MakeGameOptions);
    VMenuCreators::Set(EngineMenu::JoystickWizard, &MakeJoystickWizard);
}
