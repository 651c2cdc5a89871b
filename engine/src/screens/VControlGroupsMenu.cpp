// The control groups menu.
#include "screens/VControlGroupsMenu.h"

#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "platform/Input.h"
#include "screens/ControlNames.h"
#include "screens/ScreenSupport.h"
#include "screens/VConfirmationMenu.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"

namespace
{
// Lists the input groups on one side and the current group's actions with their bindings on the
// other, and lets the player rebind an action, reset the bindings or clear them. Build makes the
// elements, the panel and the maps from an element to its group or action index; HandleCommand
// looks the accepted element up in those maps, then tries the fixed buttons. Build runs again
// after a group is picked, after a menu on top goes away and after a confirmed reset or clear. The
// bindings live in the input action manager and are read afresh each time.
const char* const kSection = "ControlGroupsMenu";

bool DevModeOn()
{
    return ReadConfigBool(HashedString::None(), HashedString::FromText("DevMode"), false);
}

bool IsEditable(const VInputGroup& group)
{
    // DevMode opens a group for editing whatever its rebindable flag says.
    return group.rebindable || DevModeOn();
}

// Pad bindings show only while a pad is in use, joystick bindings only while
// a joystick (not a pad) is open.
bool IsShown(const BindingDesc& desc)
{
    const VInputHandler* input = VInputHandler::GetExisting();
    const bool padSelected = input != nullptr && input->selectedXInputSlot >= 0;
    switch (GetBindingCategory(desc))
    {
    case 2:
        return padSelected;
    case 3:
        // A selected pad hides joystick bindings even if a joystick is open, so the two kinds are
        // not listed together.
        return !padSelected && platform::GetInputDevices().IsJoystickOpen();
    default:
        return true;
    }
}
} // namespace

VControlGroupsMenu::VControlGroupsMenu()
{
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        // Controllers plugged in since the start are listed again.
        game->ShutdownInput();
        game->InitInput();
    }
    currentGroup = 0;
    Build(true);
}

VControlGroupsMenu::~VControlGroupsMenu() = default;

VString VControlGroupsMenu::ActionRowText(HashedString group, HashedString action)
{
    VString row = controlnames::ActionName(group, action) + ": ";
    const VInputActionMgr* actions = VInputActionMgr::GetExisting();
    const VInputAction* found = actions != nullptr ? actions->GetAction(group, action) : nullptr;
    if (found == nullptr)
    {
        return row;
    }
    bool first = true;
    bool hasGlyphs = false;
    for (const BindingDesc& desc : found->effectiveBindings)
    {
        if (!IsShown(desc))
        {
            continue;
        }
        // A flag and not the loop position decides on the comma, because skipped bindings must
        // leave none behind: if the first of three is hidden, the row ends in "B, C" and not ", B,
        // C".
        if (!first)
        {
            row += ", ";
        }
        row += controlnames::BindingName(desc);
        first = false;
        hasGlyphs = hasGlyphs || GetBindingCategory(desc) == 2 || GetBindingCategory(desc) == 3;
    }
    // Image tokens are expanded only when a shown binding is of the pad or joystick category;
    // other rows keep their text as it is.
    return hasGlyphs ? row.ExpandImageTokens() : row;
}

void VControlGroupsMenu::Build(bool initial)
{
    // The selection stays on its row across a rebuild.
    const int32_t keep = selected;
    DeleteElements();
    DeleteUnderlays();
    // The maps are keyed by element pointers that have just been deleted. A new element could get
    // an old address, so stale entries must go before the rows are made.
    groupRows.clear();
    actionRows.clear();

    // These five are added in a fixed order: two labels, then Back, Reset and Clear. kBack,
    // kReset, kClear and kFixedCount rely on it, so a new fixed element means changing them too.
    AddElement(screens::NewLabel(48.0f, 48.0f, 1, screens::MenuText(kSection, "Groups"), 1.0f));
    VMenuLabel* header = screens::NewLabel(256.0f, 48.0f, 1, VString(), 1.0f);
    AddElement(header);
    AddElement(screens::NewButtonAt(48.0f, 720.0f, 6, screens::MenuText(kSection, "Back"), 1.0f));
    AddElement(screens::NewButtonAt(256.0f, 720.0f, 6, screens::MenuText(kSection, "Reset"), 1.0f));
    AddElement(screens::NewButtonAt(256.0f, 656.0f, 6, screens::MenuText(kSection, "Clear"), 1.0f));

    const VInputActionMgr* actions = VInputActionMgr::GetExisting();
    // A negative index is caught before the cast, which would turn it into a huge unsigned one.
    const VInputGroup* group =
        actions != nullptr && currentGroup >= 0 ? actions->GetGroup(static_cast<uint32_t>(currentGroup)) : nullptr;
    if (group != nullptr)
    {
        const VString text = screens::MenuText(kSection, "ControlsHeader")
                                 .Replace("%1", screens::MenuText(kSection, "Controls"))
                                 .Replace("%2", controlnames::GroupName(group->id));
        header->SetText(text);
    }

    // Rows are counted before they are made, because the neighbour links are element numbers that
    // depend on the total. Hidden groups get no row and do not count.
    int32_t visibleGroups = 0;
    const uint32_t groupCount = actions != nullptr ? actions->GetGroupCount() : 0;
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        visibleGroups += actions->GetGroup(g)->hidden ? 0 : 1;
    }
    const int32_t s = kFixedCount;
    // With s = 5 and three visible groups, the group rows are elements 5 to 7 and the actions of
    // an editable group start at 8.
    const int32_t firstActionRow = s + visibleGroups;
    const bool editable = group != nullptr && IsEditable(*group);
    const int32_t visibleActions = group != nullptr ? actions->CountVisibleActions(group->id) : 0;

    VMenuElement* back = elements[kBack];
    // Up from Back leads to the last group row and down to the first, so with the numbers above to
    // 7 and 5.
    back->neighbourUp = s + visibleGroups - 1;
    back->neighbourDown = s;
    back->neighbourLeft = back->neighbourRight = kReset;
    VMenuElement* reset = elements[kReset];
    reset->neighbourUp = kClear;
    reset->neighbourDown = s;
    reset->neighbourLeft = reset->neighbourRight = kBack;
    VMenuElement* clear = elements[kClear];
    clear->neighbourUp = s + visibleGroups - 1;
    clear->neighbourDown = kReset;
    clear->neighbourLeft = clear->neighbourRight = kBack;

    int32_t k = 0;
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        const VInputGroup* row = actions->GetGroup(g);
        if (row->hidden)
        {
            continue;
        }
        VMenuElement* button = screens::NewButtonAt(64.0f, 144.0f + static_cast<float>(k) * kRowSpacing, 1,
                                                    controlnames::GroupName(row->id), 0.5f);
        // The first row leads up to Back and the last one down to it, which closes the column into
        // a loop.
        button->neighbourUp = k == 0 ? kBack : s + k - 1;
        button->neighbourDown = k == visibleGroups - 1 ? kBack : s + k + 1;
        if (editable)
        {
            // Sideways moves lead to the first action, and only an editable group has action rows
            // that can be selected.
            button->neighbourLeft = button->neighbourRight = firstActionRow;
        }
        AddElement(button);
        // Stores g, the index in the manager's list, and not the row number k: with group 0
        // hidden, the first row has k = 0 but g = 1.
        groupRows[button] = static_cast<int32_t>(g);
        ++k;
    }

    if (group != nullptr)
    {
        int32_t row = 0;
        if (!editable)
        {
            // This note takes the element number firstActionRow and shifts the actions by one,
            // which matters to no link, as rows link there only when the group is editable.
            AddElement(screens::NewLabel(272.0f, 144.0f, 1, screens::MenuText(kSection, "CannotBind"), 0.5f));
            // Leaves two row heights for the note, so the first action stands at 144 + 2 *
            // kRowSpacing.
            row = 2;
        }
        int32_t j = 0;
        for (uint32_t a = 0; a < group->actions.count; ++a)
        {
            const VInputAction* action = group->actions[a];
            if (action->hidden)
            {
                continue;
            }
            const float y = 144.0f + static_cast<float>(row + j) * kRowSpacing;
            const VString text = ActionRowText(group->id, action->id);
            // In a group that cannot be edited the actions are labels, which are never selected,
            // so Accept cannot open a bindings menu for them.
            VMenuElement* element = editable ? screens::NewButtonAt(272.0f, y, 1, text, 0.5f)
                                             : screens::NewLabel(272.0f, y, 1, text, 0.5f);
            if (editable)
            {
                element->neighbourUp = j == 0 ? kBack : firstActionRow + j - 1;
                element->neighbourDown = j == visibleActions - 1 ? kBack : firstActionRow + j + 1;
                element->neighbourLeft = element->neighbourRight = s;
            }
            AddElement(element);
            // The index counts hidden actions too, as it is later given to GetActionId together
            // with the group.
            actionRows[element] = static_cast<int32_t>(a);
            ++j;
        }
    }

    BuildUnderlay(elements, 80.0f, 64.0f);
    // The new list may be shorter or hold a label at the old number, so the kept selection is
    // checked before it is used.
    if (IsValidIndex(keep) && elements[static_cast<uint32_t>(keep)]->IsSelectable())
    {
        selected = keep;
    }
    if (!initial)
    {
        SetVisible(true);
    }
}

void VControlGroupsMenu::AskConfirmation(const char* promptKey, void (*onYes)(void*))
{
    VBaseGame* game = VBaseGame::GetInstance();
    VMenu* made = game != nullptr ? game->CreateConfirmationMenu(false) : nullptr;
    auto* confirm = dynamic_cast<VConfirmationMenu*>(made);
    if (confirm == nullptr)
    {
        // The creator returns a plain VMenu. One of another class cannot take the prompt and
        // callbacks, so it is deleted; if nothing was made, deleting null does nothing.
        delete made;
        return;
    }
    confirm->SetPrompt(screens::MenuText(kSection, promptKey));
    confirm->onYes = onYes;
    // The handler gets this menu back through the pointer, so this menu must still exist when the
    // question is answered. onNo stays null, and No therefore only closes the question.
    confirm->userData = this;
    screens::OpenScreen(confirm);
}

void VControlGroupsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    switch (command.code)
    {
    case MenuCommand::Opened:
        if (elements.count > 2)
        {
            Select(kBack);
        }
        break;
    case MenuCommand::Uncovered:
        Build(false);
        break;
    case MenuCommand::Accept:
    {
        const VMenuElement* chosen = GetSelected();
        if (chosen == nullptr)
        {
            break;
        }
        if (auto g = groupRows.find(chosen); g != groupRows.end())
        {
            // The index is read before Build, which deletes the chosen element and clears the map;
            // neither chosen nor g may be used after it.
            currentGroup = g->second;
            Build(false);
            break;
        }
        if (auto a = actionRows.find(chosen); a != actionRows.end())
        {
            const VInputActionMgr* actions = VInputActionMgr::GetExisting();
            VBaseGame* game = VBaseGame::GetInstance();
            if (actions != nullptr && game != nullptr)
            {
                // The group id comes from currentGroup, the group whose actions the last Build
                // listed, so the action index in the map belongs to it.
                const HashedString groupId = actions->GetGroupId(currentGroup);
                screens::OpenScreen(game->CreateBindingsMenu(groupId, actions->GetActionId(groupId, a->second)));
            }
            break;
        }
        if (selected == kBack)
        {
            if (VMenuMgr* menus = VMenuMgr::GetExisting())
            {
                menus->CloseMenu();
            }
        }
        else if (selected == kReset)
        {
            AskConfirmation("ConfirmResetControls", &VControlGroupsMenu::OnConfirmReset);
        }
        else if (selected == kClear)
        {
            AskConfirmation("ConfirmClearControls", &VControlGroupsMenu::OnConfirmClear);
        }
        break;
    }
    default:
        break;
    }
}

void VControlGroupsMenu::OnConfirmReset(void* menu)
{
    if (VInputActionMgr* actions = VInputActionMgr::GetExisting())
    {
        // The order matters: defaults set before the clear could be wiped by it, and the refresh
        // comes last so that it works on the finished set.
        actions->ClearBindings(false);
        if (VBaseGame* game = VBaseGame::GetInstance())
        {
            game->SetUpDefaultControlBindings();
        }
        actions->RefreshBindings();
    }
    if (menu != nullptr)
    {
        // Passing true leaves out SetVisible; the Build(false) run on Uncovered does that.
        static_cast<VControlGroupsMenu*>(menu)->Build(true);
    }
}

void VControlGroupsMenu::OnConfirmClear(void* menu)
{
    if (VInputActionMgr* actions = VInputActionMgr::GetExisting())
    {
        actions->ClearBindings(true);
    }
    if (menu != nullptr)
    {
        // Runs even without an action manager, in which case Build lists no groups and leaves the
        // header empty.
        static_cast<VControlGroupsMenu*>(menu)->Build(true);
    }
}
