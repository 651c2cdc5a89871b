// Gain and pan conversions.
#include "audio/SoundUnits.h"

#include <algorithm>
#include <cmath>

int32_t GainToHundredthsDb(float gain)
{
    if (!(gain > 0.00001f))
    {
        return -10000;
    }
    const double value = -600.0 * std::log(1.0 / gain) / std::log(2.0);
    // Gains above 1 would be louder than the device allows.
    return std::clamp(static_cast<int32_t>(value), -10000, 0);
}

int32_t PanToHundredthsDb(float pan)
{
    if (pan != pan)
    {
        return 0;
    }
    const double sign = pan > 0.0f ? 1.0 : (pan < 0.0f ? -1.0 : 0.0);
    // Pans beyond 1 count as full, so rest stays within 0..1; pan -0.75 leaves 0.25 and gives
    // -1200.
    const double rest = 1.0 - std::min(1.0, std::fabs(static_cast<double>(pan)));
    if (rest > 0.99999)
    {
        return 0;
    }
    if (!(rest > 0.00001))
    {
        return sign >= 0.0 ? 10000 : -10000;
    }
    const double value = sign * 600.0 * std::log(1.0 / rest) / std::log(2.0);
    return std::clamp(static_cast<int32_t>(value), -10000, 10000);
}
