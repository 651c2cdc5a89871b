// Table-based sine.
#include "foundation/TableSin.h"

#include <cmath>
#include <limits>

namespace
{

struct SineTable
{
    SineTable()
    {
        for (int j = 0; j < 256; ++j)
        {
            value[j] = static_cast<float>(std::sin(6.283185307179586 * j / 256.0));
        }
    }
    float value[256];
};

} // namespace

float TableSin(float x)
{
    static const SineTable table;
    const float u = x * 40.743664f; // 256 / 2 pi
    if (!std::isfinite(u))
    {
        return std::numeric_limits<float>::quiet_NaN();
    }
    // Wrapped into 0..256 before any conversion, so that negative angles read
    // the table from its end and huge ones convert in range.
    const float wrapped = u - 256.0f * std::floor(u / 256.0f);
    const int i = static_cast<int>(wrapped);
    const float f = wrapped - static_cast<float>(i);
    return table.value[i & 255] * (1.0f - f) + table.value[(i + 1) & 255] * f;
}
