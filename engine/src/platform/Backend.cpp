// Backend choice of the platform layer.
#include "platform/Backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{
// -1 = not chosen yet; otherwise a BackendKind.
std::atomic<int> gChoice{-1};

BackendKind ChooseFromEnvironment()
{
    const char* value = std::getenv("VOST_PLATFORM");
    if (value != nullptr && std::strcmp(value, "null") == 0)
    {
        return BackendKind::Null;
    }
    return BackendKind::Real;
}
} // namespace

BackendKind GetBackendKind()
{
    int choice = gChoice.load(std::memory_order_acquire);
    if (choice < 0)
    {
        int wanted = static_cast<int>(ChooseFromEnvironment());
        int expected = -1;
        // First caller wins; a racing caller takes the stored choice.
        if (!gChoice.compare_exchange_strong(expected, wanted, std::memory_order_acq_rel))
        {
            wanted = expected;
        }
        choice = wanted;
    }
    return static_cast<BackendKind>(choice);
}

const char* GetBackendDescription()
{
    return IsNullBackend() ? "the null platform (headless)" : "SDL2 and OpenGL";
}

void SetBackendKind(BackendKind kind)
{
    gChoice.store(static_cast<int>(kind), std::memory_order_release);
}

} // namespace platform
