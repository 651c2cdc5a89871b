// The user presets menu.
#include "game/menus/CRTUserPresetsMenu.h"

#include "game/menus/CRTPresets.h"
#include "game/menus/OptionsMenuSupport.h"
#include "menus/VMenuElement.h"

namespace
{
// Turns the three names into buttons and, on Accept, into preset sets: each name is at once the
// button's id, its text key and the name of the set it fills. The constructor and HandleCommand
// walk the same array, so a name added here gets both its button and its action.
constexpr const char* kUsers[] = {"User1", "User2", "User3"};
}

CRTUserPresetsMenu::CRTUserPresetsMenu()
{
    using namespace optionsmenus;
    cancelLocked = true;
    SetTunerVisible(true);
    AddElement(NewButton(512.0f, 640.0f, EngineText("GameOptionsMenu", "Back")));
    float y = 192.0f;
    for (const char* user : kUsers)
    {
        AddElement(NewButton(512.0f, y, GameText("GameOptions", user), user));
        y += 64.0f;
    }
    AddSplitUnderlays(*this, 640.0f);
}

void CRTUserPresetsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    // Back is element 0 because the constructor adds it first.
    if (command.code == MenuCommand::Cancel || (command.code == MenuCommand::Accept && selected == 0))
    {
        optionsmenus::CloseTop();
        return;
    }
    if (command.code != MenuCommand::Accept)
    {
        return;
    }
    for (const char* user : kUsers)
    {
        if (optionsmenus::HasId(GetSelected(), user))
        {
            const HashedString set = HashedString::FromText(user);
            CopyCRTSections(HashedString::None(), set, false);
            // The copy above must come first, since the save is given the set's name and no
            // values.
            SaveCRTPreset(set);
            optionsmenus::CloseTop();
            return;
        }
    }
}
