// VWaveStreamVoice: a WAVE sound streamed from its file, which the voice
// opens again for itself while it is active.
#pragma once

#include "audio/VStreamVoice.h"

#include <cstdio>

class VWaveSource;

class VWaveStreamVoice : public VStreamVoice
{
public:
    explicit VWaveStreamVoice(VWaveSource* waveSource);
    ~VWaveStreamVoice() override;

    bool Open() override;
    void Close() override;
    void Refill(VRefillStats& stats) override;
    void FillFromStart(uint8_t* region, uint32_t bytes) override;

    std::FILE* file = nullptr;
    VWaveSource* wave;

protected:
    bool ReadData(uint8_t* destination, uint32_t bytes) override;
};
