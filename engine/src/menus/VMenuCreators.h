// VMenuCreators: the makers of the engine's own menus.
//
// The menus themselves live in a library above the shell; it registers a
// maker per menu at the program's start, and the base game's menu creators
// ask here. A menu without a maker is not made (null).
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

class VMenu;

enum class EngineMenu : int32_t
{
    Options,
    Controls,
    About,
    Brightness,
    Confirmation,
    ConfirmationThreeButtons,
    Notice,
    Pause,
    ControlGroups,
    Joysticks,
    Mouse,
    Accessibility,
    TextEntry,
    TextEntryWithCancel,
    JoystickWizard,
    Title,
    Video,
    Language,
    Audio,
    GameOptions,
    Count
};

class VMenuCreators
{
public:
    using Creator = VMenu* (*)();

    static void Set(EngineMenu menu, Creator creator);
    // A new menu, not yet opened; null without a maker.
    static VMenu* Create(EngineMenu menu);
    static bool Has(EngineMenu menu);

    // The bindings menu is made for one action of one group.
    using BindingsCreator = VMenu* (*)(HashedString group, HashedString action);
    static void SetBindings(BindingsCreator creator);
    static VMenu* CreateBindings(HashedString group, HashedString action);
};
