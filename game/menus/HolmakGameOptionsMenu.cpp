// The game's options menu.
#include "game/menus/HolmakGameOptionsMenu.h"

#include "foundation/FloatMath.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/menus/OptionsMenuSupport.h"
#include "menus/VMenuElement.h"
#include "shell/ConfigLookup.h"

namespace
{
// Shows two on/off switches over config variables and a Back button. The constructor copies the
// variables into transitionsOn and splitsOn, and from then on those bools drive the captions. A
// toggle flips its bool, rewrites the caption and then stores the value, telling the config
// manager only if the stored value changed. HandleCommand lets the base menu act first, so the
// selection it tests is the one left after that.
constexpr const char* kSection = "GameOptions";

VConfigVar* GameVar(const char* key, VConfigVarType type)
{
    // A missing variable and one of the wrong type both give null, so a caller that gets a pointer
    // may use the value member of the type it asked for.
    VConfigVar* var = FindConfigVar(HashedString::None(), HashedString::FromText(key));
    return var != nullptr && var->type == type ? var : nullptr;
}

void Notify(const VConfigVar& var)
{
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->NotifyChanged(var);
    }
}

VString OnOff(const char* title, bool on)
{
    return optionsmenus::SwitchText(optionsmenus::GameText(kSection, title),
                                    optionsmenus::GameText(kSection, on ? "On" : "Off"));
}
} // namespace

HolmakGameOptionsMenu::HolmakGameOptionsMenu()
{
    using namespace optionsmenus;
    cancelLocked = true;
    const VConfigVar* speed = GameVar("TransitionSpeed", VConfigVarType::Float);
    const VConfigVar* splits = GameVar("ShowSplits", VConfigVarType::Bool);
    // The float is read as a switch: 0.5 counts as off and 0.6 as on. A missing variable also
    // reads as off.
    transitionsOn = speed != nullptr && speed->value.f > 0.5f;
    splitsOn = splits != nullptr && splits->value.b;

    // Back has to be added first, because Accept recognises it by index 0 and not by its id.
    AddElement(NewButton(512.0f, 640.0f, EngineText("GameOptionsMenu", "Back")));
    transitionSwitch = NewSwitch(512.0f, 320.0f, TransitionText(), "SpinnerButton_TRANSITION_SPEED");
    AddElement(transitionSwitch);
    splitsSwitch = NewSwitch(512.0f, 384.0f, SplitsText(), "SpinnerButton_SPEEDRUN_TIMER");
    AddElement(splitsSwitch);
    AddSplitUnderlays(*this, 960.0f);
}

VString HolmakGameOptionsMenu::TransitionText() const
{
    return OnOff("TransitionSpeed", transitionsOn);
}

VString HolmakGameOptionsMenu::SplitsText() const
{
    return OnOff("ShowSplits", splitsOn);
}

void HolmakGameOptionsMenu::ToggleTransitionSpeed()
{
    // The toggle works only while its own switch is selected; called at another time it changes
    // nothing.
    if (!optionsmenus::HasId(GetSelected(), "SpinnerButton_TRANSITION_SPEED"))
    {
        return;
    }
    transitionsOn = !transitionsOn;
    transitionSwitch->SetText(TransitionText());
    if (VConfigVar* speed = GameVar("TransitionSpeed", VConfigVarType::Float))
    {
        const float before = speed->value.f;
        speed->value.f = transitionsOn ? 1.0f : 0.0f;
        // The bool may be out of step with a variable changed since the menu opened. Turning the
        // switch on when the variable already holds 1.0 stores 1.0 again and notifies nobody.
        if (!FloatNearlyEqual(before, speed->value.f, 0.00001f))
        {
            Notify(*speed);
        }
    }
}

void HolmakGameOptionsMenu::ToggleSpeedrunTimer()
{
    if (!optionsmenus::HasId(GetSelected(), "SpinnerButton_SPEEDRUN_TIMER"))
    {
        return;
    }
    splitsOn = !splitsOn;
    splitsSwitch->SetText(SplitsText());
    if (VConfigVar* splits = GameVar("ShowSplits", VConfigVarType::Bool))
    {
        const bool before = splits->value.b;
        splits->value.b = splitsOn;
        if (before != splitsOn)
        {
            Notify(*splits);
        }
    }
}

void HolmakGameOptionsMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    const VMenuElement* current = GetSelected();
    switch (command.code)
    {
    case MenuCommand::NavLeft:
    case MenuCommand::NavRight:
        if (optionsmenus::HasId(current, "SpinnerButton_TRANSITION_SPEED"))
        {
            ToggleTransitionSpeed();
        }
        else if (optionsmenus::HasId(current, "SpinnerButton_SPEEDRUN_TIMER"))
        {
            ToggleSpeedrunTimer();
        }
        break;
    case MenuCommand::Accept:
        if (selected == 0)
        {
            optionsmenus::CloseTop();
        }
        break;
    case MenuCommand::Cancel:
        optionsmenus::CloseTop();
        break;
    default:
        break;
    }
}
