// The confirmation menu.
#include "screens/VConfirmationMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "screens/ScreenSupport.h"

namespace
{
// Asks a question and reports the answer through callbacks. The opener sets the prompt, the
// callbacks and userData, then HandleCommand closes the menu with this helper and calls the
// callback of the accepted button. Yes is added as element 0, No as 1 and Cancel, if wanted, as 2,
// with the prompt after them; the selection is compared with these numbers, so the order has to
// stay.
void Close()
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->CloseMenu();
    }
}
} // namespace

VConfirmationMenu::VConfirmationMenu(bool withCancel) : threeButtons(withCancel)
{
    AddElement(screens::NewButton(threeButtons ? 256.0f : 320.0f, 440.0f,
                                  screens::MenuText("ConfirmationMenu", "Yes")));
    AddElement(screens::NewButton(threeButtons ? 512.0f : 704.0f, 440.0f,
                                  screens::MenuText("ConfirmationMenu", "No")));
    if (threeButtons)
    {
        AddElement(screens::NewButton(768.0f, 440.0f, screens::MenuText("ConfirmationMenu", "Cancel")));
    }
    prompt = new VMenuLabel();
    prompt->anchorX = 512.0f;
    prompt->anchorY = 328.0f;
    prompt->font = GetFont();
    prompt->scale = TextScale(0.75f);
    prompt->Layout();
    AddElement(prompt);
    AddUnderlay(80.0f, 64.0f);
}

VConfirmationMenu::~VConfirmationMenu() = default;

void VConfirmationMenu::SetPrompt(const VString& text)
{
    prompt->SetText(text);
    // A long prompt is drawn smaller to stay on the screen with its panel's
    // rim, rather than cut off at both edges.
    constexpr float kWidest = 1024.0f - 2.0f * 96.0f;
    // Back to the full scale before measuring, or a short prompt set after a long one would stay
    // shrunk.
    prompt->scale = TextScale(0.75f);
    prompt->Layout();
    if (prompt->width > kWidest)
    {
        // kWidest is 832, so a prompt 1040 wide at a scale of 0.75 is brought down to 0.75 * 832 /
        // 1040 = 0.6.
        prompt->scale *= kWidest / prompt->width;
        prompt->Layout();
    }
    DeleteUnderlays();
    AddUnderlay(80.0f, 64.0f);
}

void VConfirmationMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Opened)
    {
        // Element 2 is Cancel only with three buttons; with two it is the prompt label, so No at 1
        // is taken.
        selected = threeButtons ? 2 : 1;
        NotifySelected();
    }
    else if (command.code == MenuCommand::Accept)
    {
        if (selected == 0)
        {
            Close();
            if (onYes != nullptr && userData != nullptr)
            {
                onYes(userData);
            }
        }
        else if (selected == 1)
        {
            Close();
            if (onNo != nullptr && userData != nullptr)
            {
                onNo(userData);
            }
        }
        else if (selected == 2 && threeButtons)
        {
            Close();
        }
    }
    else if (command.code == MenuCommand::Cancel && !cancelLocked && !threeButtons)
    {
        // Close is not called here, because the base menu has already handled the Cancel above.
        if (onNo != nullptr && userData != nullptr)
        {
            onNo(userData);
        }
    }
}
