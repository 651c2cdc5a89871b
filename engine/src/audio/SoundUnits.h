// Gains and pans in the sound device's units (hundredths of a decibel).
#pragma once

#include <cstdint>

// Gain 0..1 to a volume: 1 gives 0, 0.5 gives -600; gains not above 0.00001 give -10000.
int32_t GainToHundredthsDb(float gain);
// Pan -1 (left) .. +1 (right): 0 gives 0, 0.5 gives 600, +-1 gives +-10000.
int32_t PanToHundredthsDb(float pan);
