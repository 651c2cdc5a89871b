// HolmakAudioMenu: the game's audio menu: the three volume sliders, the
// synthesiser's reverb switch and its sample rate (11025, 22050 or 44100 Hz).
// Back and Cancel close it; it opens on Back.
#pragma once

#include "menus/VMenu.h"

#include <cstdint>

class HolmakAudioMenu : public VMenu
{
public:
    HolmakAudioMenu();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    // Flips Audio.Reverb while its switch is selected.
    void ToggleReverb();
    // The next rate in the direction while its switch is selected.
    void StepSampleRate(int32_t direction);

    // The rate a step from a stored rate gives (by range, so any stored
    // value has a neighbour); direction 0 keeps it.
    static int32_t NextSampleRate(int32_t rate, int32_t direction);
    static VString ReverbText();
    static VString SampleRateText();

    VMenuElement* reverbSwitch = nullptr;
    VMenuElement* rateSwitch = nullptr;
};
