// The frame limit of scripted null-platform runs.
#include "platform/null/NullFrameLimit.h"

#include "platform/Backend.h"

#include <cerrno>
#include <cstdlib>

namespace platform
{
namespace
{
bool gRead = false;
long long gLimit = -1; // negative: no limit
long long gPumps = 0;

long long ReadLimit()
{
    const char* text = std::getenv("VOST_NULL_FRAMES");
    if (text == nullptr || *text == '\0')
    {
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0)
    {
        return -1;
    }
    return value;
}
} // namespace

bool NullFrameLimitReached()
{
    if (!IsNullBackend())
    {
        return false;
    }
    if (!gRead)
    {
        gLimit = ReadLimit();
        gRead = true;
    }
    if (gLimit < 0)
    {
        return false;
    }
    // Pumps 1..N let their frames run; pump N + 1 reports the quit.
    return gPumps++ == gLimit;
}

void ResetNullFrameLimit()
{
    gRead = false;
    gLimit = -1;
    gPumps = 0;
}

} // namespace platform
