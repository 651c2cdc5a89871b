// The brightness menu.
#include "screens/VBrightnessMenu.h"

#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "screens/CalibrationPreview.h"
#include "screens/ScreenSupport.h"

// Puts a brightness slider and a Back button over a calibration picture. The constructor makes the
// picture first and passes the same aspect variable on to the frame, which joins the underlays
// after the widened panel. HandleCommand shows the picture when the menu is opened or uncovered
// and hides it when closed or covered. The destructor destroys it, since it is in neither the
// element nor the underlay list.
VBrightnessMenu::VBrightnessMenu()
{
    float aspect = 0.0f;
    calibration = calibrationpreview::CreatePreview(aspect);

    AddElement(screens::NewButton(512.0f, 672.0f, screens::MenuText("BrightnessMenu", "Back")));
    slider = AddConfigSlider(332.8f, 608.0f, 0.5f, 0.8f, 1.0f, HashedString::FromText("Video"),
                             HashedString::FromText("Brightness"), screens::MenuText("BrightnessMenu", "Brightness"),
                             VString(), nullptr, VString("%+.2f"), VString("%+.2f"));

    screens::WidenPanel(AddUnderlay(80.0f, 64.0f));
    underlays.Add(calibrationpreview::NewFrame(aspect));
}

VBrightnessMenu::~VBrightnessMenu()
{
    calibrationpreview::DestroyPreview(calibration);
}

void VBrightnessMenu::ShowCalibration(bool show)
{
    calibrationpreview::ShowPreview(calibration, show);
}
void VBrightnessMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    switch (command.code)
    {
    case MenuCommand::Accept:
        if (selected == 0)
        {
            // Element 0 is Back, added before the slider; Accept on the slider gets nothing
            // further here.
            if (VMenuMgr* menus = VMenuMgr::GetExisting())
            {
                menus->CloseMenu();
            }
        }
        break;
    case MenuCommand::Opened:
    case MenuCommand::Uncovered:
        ShowCalibration(true);
        break;
    case MenuCommand::Closed:
    case MenuCommand::Covered:
        ShowCalibration(false);
        break;
    default:
        break;
    }
}
