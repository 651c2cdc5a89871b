// The engine's table sine.
#include "foundation/FastSin.h"

#include <cmath>
#include <cstdint>

namespace
{
struct SineTable
{
    float entries[256];
    SineTable()
    {
        for (int k = 0; k < 256; ++k)
        {
            entries[k] =
                static_cast<float>(std::sin(6.28318530717958647692 * static_cast<double>(k) / 256.0));
        }
    }
};
} // namespace

float FastSin(float x)
{
    static const SineTable table;
    float s = x * 40.743664f;
    if (!std::isfinite(s))
    {
        return 0.0f; // a saved phase that is no number
    }
    if (std::fabs(s) >= 16777216.0f)
    {
        // No fraction is left at this size and the table repeats every 256
        // entries; the integer conversion below stays in range.
        s = std::fmod(s, 256.0f);
    }
    const int64_t i = static_cast<int64_t>(s);
    const float f = s - static_cast<float>(i);
    const float a = table.entries[static_cast<uint64_t>(i) % 256u];
    const float b = table.entries[static_cast<uint64_t>(i + 1) % 256u];
    return a * (1.0f - f) + b * f;
}
