// The CRT settings menu.
#include "game/menus/HolmakCRTMenu.h"

#include "game/menus/CRTPresets.h"
#include "game/menus/CRTTunerMenu.h"
#include "game/menus/OptionsMenuSupport.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"

#include <string>

namespace
{
// Steps the live screen simulation through modes and presets. The constructor copies the live
// values to Temp and TempPrev and prepares the preset sets, so a step of the preset spinner is
// just a copy from one set to the live sections, which are the set None. ShowMode and ShowPreset
// bring the rows into line with mode and presetIndex, so they have to run after these change.
// Returning from a menu opened above takes the live values as the new Temp.
constexpr const char* kSection = "GameOptions";

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

// Maps the index to a set: a negative one is TempPrev, 0 is Temp, 1 to 5 are Preset1 to Preset5,
// and above that 5 is taken off, so 7 is User2.
HashedString HolmakCRTMenu::PresetSet(int32_t index)
{
    if (index < 0)
    {
        return Id("TempPrev");
    }
    if (index == 0)
    {
        return Id("Temp");
    }
    const std::string name = index <= 5 ? "Preset" + std::to_string(index) : "User" + std::to_string(index - 5);
    return Id(name.c_str());
}

const char* HolmakCRTMenu::PresetKey(int32_t index)
{
    static const char* const kKeys[] = {"PresetP", "Preset0", "Preset1", "Preset2", "Preset3",
                                        "Preset4", "Preset5", "User1",   "User2",   "User3"};
    // The table starts at kFirstPreset and must keep PresetSet's order: if that is -1, index 6 is
    // entry 7, User1. An index outside the range gets the key Preset0.
    const int32_t at = index - kFirstPreset;
    return at >= 0 && at <= kLastPreset - kFirstPreset ? kKeys[at] : "Preset0";
}

const char* HolmakCRTMenu::ModeKey(int32_t mode)
{
    switch (mode)
    {
    case crtpresets::kModeCrtOff:
        return "CRTOff";
    case crtpresets::kModeHighPerf:
        return "HighPerf";
    default:
        return "CRTOn";
    }
}

HolmakCRTMenu::HolmakCRTMenu()
{
    cancelLocked = true;
    const HashedString live = HashedString::None();
    // Both sets start equal. Temp is taken again on Uncovered while TempPrev is left alone here,
    // so it can still give back the values the menu opened with.
    CopyCRTSections(live, Id("Temp"), false);
    CopyCRTSections(live, Id("TempPrev"), false);
    for (int32_t i = 1; i <= 5; ++i)
    {
        // The copy goes before the load; the other way round it could overwrite the preset just
        // read.
        CopyCRTSections(live, PresetSet(i), true);
        LoadCRTPreset(PresetSet(i), true);
    }
    for (int32_t i = 6; i <= kLastPreset; ++i)
    {
        PrepareUserCRTPreset(false, PresetSet(i));
    }
    optionsmenus::SetTunerVisible(true);
    mode = crtpresets::ReadMode();
    presetIndex = 0;

    using namespace optionsmenus;
    AddElement(NewButton(512.0f, 640.0f, EngineText("GameOptionsMenu", "Back")));
    simSpinner = NewSwitch(512.0f, 128.0f, SwitchText(GameText(kSection, "CRTSim"), GameText(kSection, ModeKey(mode))),
                           "SpinnerButton_CRT_SIM");
    AddElement(simSpinner);
    presetSpinner = NewSwitch(512.0f, 192.0f,
                              SwitchText(GameText(kSection, "Preset"), GameText(kSection, PresetKey(presetIndex))),
                              "SpinnerButton_CRT_Preset");
    presetSpinner->selectable = mode == crtpresets::kModeCrtOn;
    AddElement(presetSpinner);
    editButton = NewButton(512.0f, 256.0f, GameText(kSection, "Edit"), "EditButton");
    AddElement(editButton);
    AddSplitUnderlays(*this, 640.0f);
}

HolmakCRTMenu::~HolmakCRTMenu()
{
    optionsmenus::SetTunerVisible(false);
}

void HolmakCRTMenu::ShowMode()
{
    simSpinner->SetText(optionsmenus::SwitchText(optionsmenus::GameText(kSection, "CRTSim"),
                                                 optionsmenus::GameText(kSection, ModeKey(mode))));
    editButton->selectable = true;
    presetSpinner->selectable = mode == crtpresets::kModeCrtOn;
    // A spinner that can no longer be chosen gives the selection to the mode's.
    if (!presetSpinner->selectable && GetSelected() == presetSpinner)
    {
        Select(IndexOf(simSpinner));
    }
}

void HolmakCRTMenu::ShowPreset()
{
    presetSpinner->SetText(optionsmenus::SwitchText(optionsmenus::GameText(kSection, "Preset"),
                                                    optionsmenus::GameText(kSection, PresetKey(presetIndex))));
}

void HolmakCRTMenu::StepSpinner(int32_t direction)
{
    const VMenuElement* current = GetSelected();
    if (current != nullptr && current == simSpinner)
    {
        mode += direction;
        // The range wraps: Left on kModeCrtOn gives kModeHighPerf, and Right on that gives
        // kModeCrtOn.
        if (mode < crtpresets::kModeCrtOn)
        {
            mode = crtpresets::kModeHighPerf;
        }
        else if (mode > crtpresets::kModeHighPerf)
        {
            mode = crtpresets::kModeCrtOn;
        }
        crtpresets::ApplyMode(mode);
        ShowMode();
    }
    else if (current != nullptr && current == presetSpinner && presetSpinner->selectable)
    {
        presetIndex += direction;
        if (presetIndex < kFirstPreset)
        {
            presetIndex = kLastPreset;
        }
        else if (presetIndex > kLastPreset)
        {
            presetIndex = kFirstPreset;
        }
        ShowPreset();
        // The step takes effect at once. Temp is not written, so going back to index 0 brings its
        // values back.
        CopyCRTSections(PresetSet(presetIndex), HashedString::None(), false);
        // A preset carries CRT.Sim: the mode spinner shows what is live now.
        mode = crtpresets::ReadMode();
        // If the preset switched the mode away from kModeCrtOn, this also makes the preset spinner
        // unselectable and moves the selection to the mode spinner, so the next Left or Right
        // steps the mode.
        ShowMode();
    }
}

void HolmakCRTMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    const VMenuElement* current = GetSelected();
    switch (command.code)
    {
    case MenuCommand::NavLeft:
    case MenuCommand::NavRight:
        if (current != nullptr && (current == simSpinner || current == presetSpinner))
        {
            StepSpinner(command.code == MenuCommand::NavLeft ? -1 : 1);
        }
        break;
    case MenuCommand::Accept:
        if (selected == 0)
        {
            optionsmenus::CloseTop();
        }
        else if (current != nullptr && current == editButton)
        {
            optionsmenus::Open(new CRTTunerMenu());
        }
        break;
    case MenuCommand::Cancel:
        optionsmenus::CloseTop();
        break;
    case MenuCommand::Uncovered:
        // The menu above may have changed the live values, so they become index 0; otherwise
        // stepping back to it would restore the state from before the edit.
        CopyCRTSections(HashedString::None(), Id("Temp"), false);
        presetIndex = 0;
        ShowPreset();
        break;
    default:
        break;
    }
}

void HolmakCRTMenu::ModifyPauseOpacity(float& opacity, bool /*flag*/) const
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const VMenu* top = menus != nullptr ? menus->GetTopMenu() : nullptr;
    // While the menus come in going forward or leave going backward, the opacity runs against the
    // top menu's fade: 0.25 gives 0.75. In other states it is 0.
    if (menus != nullptr && top != nullptr &&
        ((menus->transition == VMenuMgr::kTransitionIn && menus->direction == VMenuMgr::kForward) ||
         (menus->transition == VMenuMgr::kTransitionOut && menus->direction == VMenuMgr::kBackward)))
    {
        float fade = menus->fade;
        top->ModifyFade(fade);
        opacity = 1.0f - fade;
        return;
    }
    opacity = 0.0f;
}
