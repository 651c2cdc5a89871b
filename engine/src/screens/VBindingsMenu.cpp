// The bindings menu.
#include "screens/VBindingsMenu.h"

#include "input/BindingDesc.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "screens/ControlNames.h"
#include "screens/ScreenSupport.h"
#include "shell/VBaseGame.h"

namespace
{
// Waits frame by frame for one input and makes it a binding of the action given to the
// constructor. A Frame command looks for Escape, then Backspace, and only then asks
// CaptureNewBinding, so those two keys are answered before a capture could take them. An answer
// ends in Finish, which sets done and asks for the close; done makes later frames return early.
// The console hotkey stays suppressed from the constructor to the destructor, so for the whole
// life of the object.
constexpr uint8_t kKeyEscape = 0x01;
constexpr uint8_t kKeyBackspace = 0x0E;

bool NewlyPressed(const VInputHandler& input, uint8_t key)
{
    // True only in the frame in which the key goes down. A key held since before the menu opened
    // is set in both states and does not count.
    return input.current.keys[key] != 0 && input.previous.keys[key] == 0;
}
} // namespace

VBindingsMenu::VBindingsMenu(HashedString group, HashedString action) : groupId(group), actionId(action)
{
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        game->SetConsoleHotkeySuppressed(true);
        game->ShutdownInput();
        game->InitInput();
    }
    cancelLocked = true;
    const VString howTo = HowToText(screens::MenuText("BindingsMenu", "HowTo"),
                                    controlnames::ActionName(group, action));
    AddElement(screens::NewLabel(512.0f, 128.0f, 2, howTo.UnescapeNewlines(), 1.0f));
    AddUnderlay(80.0f, 64.0f);
}

VBindingsMenu::~VBindingsMenu()
{
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        game->SetConsoleHotkeySuppressed(false);
    }
}

VString VBindingsMenu::HowToText(const VString& howTo, const VString& actionName)
{
    return howTo.Replace("%s", actionName);
}

void VBindingsMenu::Finish()
{
    done = true;
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseMenu();
    }
}

void VBindingsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Opened)
    {
        if (elements.count > 0)
        {
            Select(0);
        }
        return;
    }
    if (command.code != MenuCommand::Frame || done)
    {
        return;
    }
    const VInputHandler* input = VInputHandler::GetExisting();
    VInputActionMgr* actions = VInputActionMgr::GetExisting();
    if (input == nullptr || actions == nullptr)
    {
        // Here done stays false, so the next frame simply tries again.
        return;
    }
    if (NewlyPressed(*input, kKeyEscape))
    {
        Finish();
        return;
    }
    if (NewlyPressed(*input, kKeyBackspace))
    {
        actions->UnbindAction(groupId, actionId);
        Finish();
        return;
    }
    BindingDesc captured;
    if (!CaptureNewBinding(captured))
    {
        return;
    }
    // Stored as the standard input it stands for, so the binding follows
    // the device's translation.
    if (const VDeviceTranslations* translations = VDeviceTranslations::GetExisting())
    {
        for (const BindingTranslation& pair : translations->GetCurrent().pairs)
        {
            // Differs giving false means that this pair's newInput is what was captured. The
            // search stops at the first match, so the replaced value is not translated a second
            // time; without a match the input is stored as it came.
            if (!BindingDesc::Differs(pair.newInput, captured))
            {
                captured = pair.defInput;
                break;
            }
        }
    }
    actions->BindInput(groupId, actionId, captured);
    Finish();
}
