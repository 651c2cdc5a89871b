// Fuzz target: the swatch animation reader.
#include "SwatchFilesFuzz.h"

#include <cstring>

// Gives FuzzSwatchFile the animation reader and writer with the comparison that decides whether a
// round trip kept everything. Animations and their frames are compared in order, field by field.
// Periods are compared as bits, so 0.0 and -0.0 count as different.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSwatchFile(data, size, &SwatchFile::ReadAnimations, &SwatchFile::WriteAnimations,
                   [](const SwatchInfo& a, const SwatchInfo& b)
                   {
                       // Counts are compared before the loop because one index walks both arrays;
                       // the frame counts below guard the inner loop in the same way.
                       if (a.Animations.count != b.Animations.count)
                       {
                           return false;
                       }
                       for (uint32_t i = 0; i < a.Animations.count; ++i)
                       {
                           const SwatchAnimation& x = a.Animations[i];
                           const SwatchAnimation& y = b.Animations[i];
                           // The period's bits: a NaN must come back as itself.
                           if (x.Name != y.Name || std::memcmp(&x.Period, &y.Period, sizeof(float)) != 0 ||
                               x.RandomPhase != y.RandomPhase || x.Frames.count != y.Frames.count)
                           {
                               return false;
                           }
                           for (uint32_t f = 0; f < x.Frames.count; ++f)
                           {
                               // Position matters: frames {0, 1}, {1, 1} do not equal {1, 1}, {0,
                               // 1}.
                               if (!(x.Frames[f] == y.Frames[f]))
                               {
                                   return false;
                               }
                           }
                       }
                       return true;
                   });
    return 0;
}
