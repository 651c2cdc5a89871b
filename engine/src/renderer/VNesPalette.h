// VNesPalette: the engine's fixed palette of 56 colours, read from the RIFF
// palette "nes_palette_w_trans.pal", with the fade level of scene fades.
// Without the file (or with a damaged one) every colour is black and every
// RGB lookup misses.
#pragma once

#include "foundation/VMap.h"

#include <cstddef>
#include <cstdint>

struct VPaletteSlot
{
    int32_t column = 0;
    int32_t row = 0;
};

class VNesPalette
{
public:
    static constexpr int32_t kColorCount = 56;

    static VNesPalette* GetInstance();
    static void DestroyInstance();
    // The palette when it exists; never makes one.
    static VNesPalette* GetExisting();

    // Fills the tables from a palette file's bytes; false when refused.
    bool LoadFromMemory(const uint8_t* bytes, size_t size);

    // Red, green, blue, alpha in 0-1. 0xFF000001-3 are white and two greys;
    // other codes above 0xFFFFFF black; an RGB value of the palette its
    // colour; any other magenta.
    void GetColorFloat(uint32_t code, float out[4]) const;
    void SetFadeLevel(float level);
    float GetFadeLevel() const { return mFadeLevel; }
    // floor(fade level x 5) in 0-4.
    int32_t GetFadeStep() const;

    virtual ~VNesPalette();
    VNesPalette(const VNesPalette&) = delete;
    VNesPalette& operator=(const VNesPalette&) = delete;

    VNesPalette();

private:
    float mFadeLevel = 0.0f;
    uint8_t mBytes[kColorCount][4] = {};
    float mFloats[kColorCount][4] = {};
    VMap<uint32_t, VPaletteSlot> mLookup;
};
