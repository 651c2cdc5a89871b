// VControlGroupsMenu: the input action groups on the left, the actions of the
// chosen group with their current bindings on the right, and Back, Reset
// (every group back to its defaults) and Clear (the rebindable groups lose
// their bindings), the last two after a confirmation. Choosing an action
// opens the bindings menu for it. A group that is neither rebindable nor
// opened up by DevMode shows its actions as labels under a "cannot bind"
// line. The menu rebuilds itself whenever it is top again, so its rows show
// the bindings as they are now. Hidden groups and actions are never listed.
#pragma once

#include "foundation/VString.h"
#include "menus/VMenu.h"

#include <cstdint>
#include <map>

class VControlGroupsMenu : public VMenu
{
public:
    static constexpr int32_t kGroupsLabel = 0;
    static constexpr int32_t kHeader = 1;
    static constexpr int32_t kBack = 2;
    static constexpr int32_t kReset = 3;
    static constexpr int32_t kClear = 4;
    static constexpr int32_t kFixedCount = 5;
    static constexpr float kRowSpacing = 28.0f * 1.2f;

    VControlGroupsMenu();
    ~VControlGroupsMenu() override;

    void Build(bool initial);
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    // The confirmations' answers; the argument is the menu.
    static void OnConfirmReset(void* menu);
    static void OnConfirmClear(void* menu);

    // The text of an action's row: its name, ": " and its shown bindings.
    static VString ActionRowText(HashedString group, HashedString action);

    int32_t currentGroup = 0;
    std::map<const VMenuElement*, int32_t> groupRows;  // to the group's index in the full list
    std::map<const VMenuElement*, int32_t> actionRows; // to the action's index in its group

private:
    void AskConfirmation(const char* promptKey, void (*onYes)(void*));
};
