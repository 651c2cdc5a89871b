// The engine's audio menu.
#include "screens/VAudioMenu.h"

#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "screens/ScreenSupport.h"

#include <cmath>

// Builds the audio menu from a Back button and one slider for each table row, which pairs a
// variable of the "Audio" section with the key of its label. The panel is added after them, then
// centred and widened. HandleCommand runs the base menu first and closes the menu when Accept
// falls on element 0, the Back button.
VAudioMenu::VAudioMenu()
{
    AddElement(screens::NewButton(512.0f, 576.0f, screens::MenuText("AudioMenu", "Back")));
    struct Row
    {
        float y;
        const char* label;
        const char* key;
    };
    const Row rows[] = {
        {256.0f, "Volume", "Volume"},
        {320.0f, "VolumeBGM", "MusicVolume"},
        {384.0f, "VolumeSFX", "SoundVolume"},
    };
    for (const Row& row : rows)
    {
        AddConfigSlider(332.8f, row.y, 0.5f, 0.8f, 1.0f, HashedString::FromText("Audio"),
                        HashedString::FromText(row.key), screens::MenuText("AudioMenu", row.label), VString(),
                        nullptr, VString("%.2f"), VString("%.2f"));
    }
    VMenuUnderlay* panel = AddUnderlay(80.0f, 64.0f);
    const float moved = std::fabs(512.0f - panel->anchorX);
    // With an old anchor of 212 and a width of 700, the shift of 300 gives 1000, which is over 960
    // and is kept.
    panel->width = std::fmax(960.0f, panel->width + moved);
    panel->anchorX = 512.0f;
    panel->Layout();
}

void VAudioMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Accept && selected == 0)
    {
        if (VMenuMgr* menus = VMenuMgr::GetExisting())
        {
            menus->CloseMenu();
        }
    }
}
