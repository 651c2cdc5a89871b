// The frame limits of scripted null-platform runs.
#include "platform/null/NullFrameLimit.h"

#include "platform/Backend.h"

#include <cerrno>
#include <cstdlib>

namespace platform
{
namespace
{
// One variable's limit, read at the first pump.
struct PumpLimit
{
    PumpLimit(const char* name, bool nullOnly) : variable(name), nullBackendOnly(nullOnly) {}

    const char* variable;
    bool nullBackendOnly;
    bool read = false;
    long long limit = -1; // negative: no limit
    long long pumps = 0;

    long long ReadLimit() const
    {
        const char* text = std::getenv(variable);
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

    bool Step()
    {
        const bool acts = Due();
        if (Active())
        {
            ++pumps;
        }
        return acts;
    }

    // Whether the next Step acts; counts nothing.
    bool Due()
    {
        // Pumps 1..N let their frames run; pump N + 1 is the one that acts.
        return Active() && pumps == limit;
    }

    bool Active()
    {
        if (nullBackendOnly && !IsNullBackend())
        {
            return false;
        }
        if (!read)
        {
            limit = ReadLimit();
            read = true;
        }
        return limit >= 0;
    }

    void Reset()
    {
        read = false;
        limit = -1;
        pumps = 0;
    }
};

PumpLimit gQuitLimit("VOST_NULL_FRAMES", true);
PumpLimit gCloseLimit("VOST_NULL_CLOSE_AFTER", true);
PumpLimit gAnyQuitLimit("VOST_QUIT_AFTER_FRAMES", false);
} // namespace

bool NullFrameLimitReached()
{
    return gQuitLimit.Step();
}

bool NullCloseDue()
{
    return gCloseLimit.Step();
}

bool QuitAfterFramesReached()
{
    return gAnyQuitLimit.Step();
}

bool QuitLimitDue()
{
    return gQuitLimit.Due() || gAnyQuitLimit.Due();
}

void ResetNullFrameLimit()
{
    gQuitLimit.Reset();
    gCloseLimit.Reset();
    gAnyQuitLimit.Reset();
}

} // namespace platform
