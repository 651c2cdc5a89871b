// The game's audio menu.
#include "game/menus/HolmakAudioMenu.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/menus/OptionsMenuSupport.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuUnderlay.h"
#include "shell/ConfigLookup.h"

#include <cmath>
#include <string>

namespace
{
// Edits the Audio variables through sliders and two switches. The sliders are bound to their
// variables; the switches are stepped here, where Left or Right leads to ToggleReverb or
// StepSampleRate. Both change the variable in place, notify the manager and rebuild the switch's
// text from the stored value, so the text follows the variable rather than a copy in the menu. The
// switches' variables are looked up at each use, and a missing one leaves its switch without
// effect.
constexpr const char* kSection = "AudioMenu";

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

VConfigVar* AudioVar(const char* key, VConfigVarType type)
{
    VConfigVar* var = FindConfigVar(Id("Audio"), Id(key));
    return var != nullptr && var->type == type ? var : nullptr;
}

// Callers write the value directly, so this must follow the write; called earlier, it would
// announce the old value.
void Notify(const VConfigVar& var)
{
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->NotifyChanged(var);
    }
}

// Every occurrence of the token replaced; the loc text is data, never a format.
void ReplaceAll(std::string& text, const std::string& token, const std::string& by)
{
    // The search goes on behind the inserted text, so a replacement that contains the token is not
    // replaced again and the loop ends.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    {
        text.replace(at, token.size(), by);
    }
}
} // namespace

VString HolmakAudioMenu::ReverbText()
{
    const VConfigVar* reverb = AudioVar("Reverb", VConfigVarType::Bool);
    const bool on = reverb != nullptr && reverb->value.b;
    return optionsmenus::SwitchText(optionsmenus::GameText(kSection, "Reverb"),
                                    optionsmenus::GameText(kSection, on ? "On" : "Off"));
}

VString HolmakAudioMenu::SampleRateText()
{
    const VConfigVar* rate = AudioVar("MultiSynthRate", VConfigVarType::Int);
    const VString pattern = optionsmenus::GameText(kSection, "SampleRateString");
    const VString hertz = optionsmenus::GameText(kSection, "Hertz");
    std::string text(pattern.GetText(), static_cast<size_t>(pattern.GetLength()));
    // A pattern "%d %s" with 22050 and "Hz" becomes "22050 Hz"; a missing variable shows 0.
    ReplaceAll(text, "%d", std::to_string(rate != nullptr ? rate->value.i : 0));
    ReplaceAll(text, "%s", std::string(hertz.GetText(), static_cast<size_t>(hertz.GetLength())));
    return optionsmenus::SwitchText(optionsmenus::GameText(kSection, "SampleRate"),
                                    VString(text.c_str(), static_cast<int32_t>(text.size())));
}

int32_t HolmakAudioMenu::NextSampleRate(int32_t rate, int32_t direction)
{
    if (direction == 0)
    {
        return rate;
    }
    const bool up = direction > 0;
    // The limits lie between the three rates, so an odd stored value joins a neighbour's band:
    // 32000 counts as 22050 and steps up to 44100 or down to 11025. The ends wrap, 44100 going up
    // to 11025.
    if (rate < 16500)
    {
        return up ? 22050 : 44100;
    }
    if (rate < 33000)
    {
        return up ? 44100 : 11025;
    }
    return up ? 11025 : 22050;
}

HolmakAudioMenu::HolmakAudioMenu()
{
    using namespace optionsmenus;
    cancelLocked = true;
    // Added first, so that Back is element 0, which Accept tests for.
    AddElement(NewButton(512.0f, 576.0f, EngineText(kSection, "Back")));
    reverbSwitch = NewSwitch(512.0f, 384.0f, ReverbText(), "Spinner_Reverb");
    AddElement(reverbSwitch);
    rateSwitch = NewSwitch(512.0f, 448.0f, SampleRateText(), "Spinner_SampleRate");
    AddElement(rateSwitch);
    struct Row
    {
        float y;
        const char* label;
        const char* key;
    };
    static const Row rows[] = {
        {192.0f, "Volume", "Volume"},
        {256.0f, "VolumeBGM", "MusicVolume"},
        {320.0f, "VolumeSFX", "SoundVolume"},
    };
    for (const Row& row : rows)
    {
        AddConfigSlider(332.8f, row.y, 0.5f, 0.8f, 1.0f, Id("Audio"), Id(row.key), EngineText(kSection, row.label),
                        VString(), nullptr, VString("%.2f"), VString("%.2f"));
    }
    VMenuUnderlay* panel = AddUnderlay(80.0f, 64.0f);
    // Taken before the anchor is overwritten. A panel at 482 and 940 wide moves by 30 and becomes
    // 970 wide; one of 900 gets the minimum of 960.
    const float moved = std::fabs(512.0f - panel->anchorX);
    panel->anchorX = 512.0f;
    panel->width = std::fmax(960.0f, panel->width + moved);
    panel->Layout();
}

void HolmakAudioMenu::ToggleReverb()
{
    VConfigVar* reverb = AudioVar("Reverb", VConfigVarType::Bool);
    // The selection is tested here too, because the method is public and may be called while
    // another row is selected.
    if (!optionsmenus::HasId(GetSelected(), "Spinner_Reverb") || reverb == nullptr)
    {
        return;
    }
    reverb->value.b = !reverb->value.b;
    Notify(*reverb);
    reverbSwitch->SetText(ReverbText());
}

void HolmakAudioMenu::StepSampleRate(int32_t direction)
{
    VConfigVar* rate = AudioVar("MultiSynthRate", VConfigVarType::Int);
    if (!optionsmenus::HasId(GetSelected(), "Spinner_SampleRate") || rate == nullptr)
    {
        return;
    }
    const int32_t next = NextSampleRate(rate->value.i, direction);
    // The two are equal just for direction 0, as a step leaves the stored rate's own band; then
    // there is nothing to announce.
    if (next != rate->value.i)
    {
        rate->value.i = next;
        Notify(*rate);
    }
    rateSwitch->SetText(SampleRateText());
}

void HolmakAudioMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    VMenu::HandleCommand(command, pointer);
    const VMenuElement* current = GetSelected();
    switch (command.code)
    {
    case MenuCommand::NavLeft:
    case MenuCommand::NavRight:
        if (optionsmenus::HasId(current, "Spinner_Reverb"))
        {
            ToggleReverb();
        }
        else if (optionsmenus::HasId(current, "Spinner_SampleRate"))
        {
            StepSampleRate(command.code == MenuCommand::NavLeft ? -1 : 1);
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
