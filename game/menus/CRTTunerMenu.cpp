// The CRT tuner's hub.
#include "game/menus/CRTTunerMenu.h"

#include "game/menus/CRTCameraPage.h"
#include "game/menus/CRTColorPage.h"
#include "game/menus/CRTLightingPage.h"
#include "game/menus/CRTPostPage.h"
#include "game/menus/CRTPresets.h"
#include "game/menus/CRTShapePage.h"
#include "game/menus/CRTUserPresetsMenu.h"
#include "game/menus/OptionsMenuSupport.h"
#include "menus/VMenuElement.h"
#include "shell/ConfigLookup.h"

#include <initializer_list>

namespace
{
// Lays out a column of buttons and opens the page or menu behind the one that is accepted. The
// constructor reads the developer flag and the picture mode once and decides from them the layout,
// whether a camera button exists and which buttons can be chosen. HandleCommand then compares the
// selected element with the stored button pointers. Back has no pointer and is recognised by index
// 0, so it must be added first.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

template <typename Page>
void OpenPage()
{
    // The page gets its rows before it is opened, so it is complete by the time it is handed over.
    auto* page = new Page();
    page->Build();
    optionsmenus::Open(page);
}
} // namespace

CRTTunerMenu::CRTTunerMenu()
{
    using namespace optionsmenus;
    cancelLocked = true;
    const bool dev = ReadConfigBool(HashedString::None(), Id("DevMode"), false);
    const bool sim = ReadConfigBool(Id("CRT"), Id("Sim"), true);
    mode = crtpresets::ReadMode();
    // Keeps the column centred at 416 whether or not it has the camera row: it runs from 160 to
    // 672 in developer mode and from 192 to 640 otherwise.
    const float offset = dev ? -96.0f : -64.0f;
    const char* const section = "GameOptions";

    AddElement(NewButton(512.0f, (dev ? 768.0f : 704.0f) + offset, EngineText("GameOptionsMenu", "Back")));
    shapeButton = NewButton(512.0f, 256.0f + offset, GameText(section, "CRTTuner_Shape"), "TunerButton_Shape");
    AddElement(shapeButton);
    colorButton = NewButton(512.0f, 320.0f + offset, GameText(section, "CRTTuner_Color"), "TunerButton_Color");
    AddElement(colorButton);
    postButton = NewButton(512.0f, 384.0f + offset, GameText(section, "CRTTuner_Post"), "TunerButton_Post");
    AddElement(postButton);
    lightingButton =
        NewButton(512.0f, 448.0f + offset, GameText(section, "CRTTuner_Lighting"), "TunerButton_Lighting");
    AddElement(lightingButton);
    if (dev)
    {
        cameraButton = NewButton(512.0f, 512.0f + offset, GameText(section, "CRTTuner_Camera"), "TunerButton_Camera");
        AddElement(cameraButton);
    }
    // Outside developer mode Save moves up into the camera button's row, so no gap is left.
    saveButton = NewButton(512.0f, (dev ? 576.0f : 512.0f) + offset, GameText(section, "Save"), "SaveButton");
    AddElement(saveButton);
    AddSplitUnderlays(*this, 640.0f);

    // Taken from mode and not from sim, because CRT.Sim can be on together with high-performance
    // mode. In that case the pages are locked while Save can still be chosen.
    const bool full = mode == crtpresets::kModeCrtOn;
    for (VMenuElement* page : {colorButton, postButton, lightingButton, cameraButton})
    {
        if (page != nullptr)
        {
            page->selectable = full;
        }
    }
    saveButton->selectable = sim;
}

void CRTTunerMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    // The base class handles the command first, so the selection tested below is the one it leaves
    // behind.
    VMenu::HandleCommand(command, pointer);
    if (command.code == MenuCommand::Cancel)
    {
        optionsmenus::CloseTop();
        return;
    }
    if (command.code != MenuCommand::Accept)
    {
        return;
    }
    const VMenuElement* current = GetSelected();
    if (selected == 0)
    {
        optionsmenus::CloseTop();
    }
    else if (current == nullptr)
    {
        return;
    }
    else if (current == shapeButton)
    {
        OpenPage<CRTShapePage>();
    }
    else if (current == colorButton)
    {
        OpenPage<CRTColorPage>();
    }
    else if (current == lightingButton)
    {
        OpenPage<CRTLightingPage>();
    }
    else if (current == postButton)
    {
        OpenPage<CRTPostPage>();
    }
    else if (cameraButton != nullptr && current == cameraButton)
    {
        OpenPage<CRTCameraPage>();
    }
    else if (current == saveButton)
    {
        // This menu is opened as constructed, without the Build step that OpenPage performs for
        // the tuner pages.
        optionsmenus::Open(new CRTUserPresetsMenu());
    }
}
