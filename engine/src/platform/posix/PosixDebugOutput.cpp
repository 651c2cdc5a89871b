// Debug output to standard error.
#include "platform/DebugOutput.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace platform
{

namespace
{
std::mutex gMutex;
bool gCapturing = false;
std::string gCaptured;
} // namespace

bool DebugOutput(std::string_view text)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gCapturing)
    {
        gCaptured.append(text);
    }
    const char* bytes = text.data();
    std::size_t left = text.size();
    while (left > 0)
    {
        ssize_t written = write(STDERR_FILENO, bytes, left);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false; // nowhere to report it
        }
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void StartDebugCapture()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gCapturing = true;
    gCaptured.clear();
}

std::string StopDebugCapture()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gCapturing = false;
    std::string result;
    result.swap(gCaptured);
    return result;
}

} // namespace platform
