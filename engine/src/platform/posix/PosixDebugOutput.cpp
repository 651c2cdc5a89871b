// Debug output to standard error.
#include "platform/DebugOutput.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace platform
{

namespace
{
// Writes debug text to standard error, with an optional copy to standard output and an optional
// capture in memory. One mutex guards the two switches and the captured text and is held during
// the writes, so messages from several threads do not mix.
std::mutex gMutex;
bool gCapturing = false;
bool gMirror = false;
std::string gCaptured;

bool WriteAll(int fd, const char* bytes, std::size_t left)
{
    while (left > 0)
    {
        ssize_t written = write(fd, bytes, left);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false; // nowhere to report it
        }
        // write may take only part: if 60 of 100 bytes went out, the next round sends the other
        // 40.
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

bool DebugOutput(std::string_view text)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gCapturing)
    {
        gCaptured.append(text);
    }
    const bool done = WriteAll(STDERR_FILENO, text.data(), text.size());
    if (gMirror)
    {
        WriteAll(STDOUT_FILENO, text.data(), text.size());
    }
    // Only standard error decides the result; a failed mirror write goes unreported.
    return done;
}

void SetDebugOutputMirror(bool toStandardOutput)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gMirror = toStandardOutput;
}

bool IsDebugOutputMirrored()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gMirror;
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
    // The swap hands the text over without copying and leaves the buffer empty.
    result.swap(gCaptured);
    return result;
}

} // namespace platform
