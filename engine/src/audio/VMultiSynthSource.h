// VMultiSynthSource: the generated sound "MultiSynth", mono 16-bit at an
// output rate fixed at construction (11025, 22050 or 44100 Hz), meant to be
// loaded streamed. Its sound is a VMultiSynthVoice.
#pragma once

#include "audio/VSoundSource.h"

#include <cstdint>

class VMultiSynthSource : public VSoundSource
{
public:
    // requestedRate: the manager's synth rate.
    explicit VMultiSynthSource(int32_t requestedRate);

    // 11025 below 16500, 22050 below 33000, else 44100.
    static int32_t ChooseRate(int32_t requestedRate);

    bool Open(const char* name) override;
    void Fill(platform::SoundRegion& region) override;
    VSound* CreateSound() override;

    int32_t outputRate;
};
