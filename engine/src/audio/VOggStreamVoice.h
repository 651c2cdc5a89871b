// VOggStreamVoice: an Ogg Vorbis sound decoded while it plays, on a file and
// decoder of its own opened when the music thread starts it.
#pragma once

#include "audio/VStreamVoice.h"

class VOggSource;

class VOggStreamVoice : public VStreamVoice
{
public:
    explicit VOggStreamVoice(VOggSource* oggSource);
    ~VOggStreamVoice() override;

    bool Open() override;
    void Close() override;
    void Refill(VRefillStats& stats) override;
    void FillFromStart(uint8_t* region, uint32_t bytes) override;

    VOggSource* ogg;

protected:
    bool ReadData(uint8_t* destination, uint32_t bytes) override;
};
