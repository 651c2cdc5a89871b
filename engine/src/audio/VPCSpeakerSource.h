// VPCSpeakerSource: the generated sound "PCSpeaker", mono 44100 Hz 16-bit,
// meant to be loaded streamed. Its sound is a VPCSpeakerVoice.
#pragma once

#include "audio/VSoundSource.h"

class VPCSpeakerSource : public VSoundSource
{
public:
    bool Open(const char* name) override;
    void Fill(platform::SoundRegion& region) override;
    VSound* CreateSound() override;
};
