// Console output lines, shared by the main thread and request threads.
#include "shell/VConsole.h"

#include "foundation/VLog.h"
#include "platform/Mutex.h"

#include <cstring>
#include <mutex>

VConsole::VConsole() : mMutex(std::make_unique<platform::Mutex>(platform::Mutex::Kind::Recursive))
{
}

VConsole::~VConsole() = default;

void VConsole::Print(const char* text)
{
    if (text == nullptr)
    {
        text = "";
    }
    std::lock_guard<platform::Mutex> guard(*mMutex);
    const char* piece = text;
    for (;;)
    {
        const char* end = std::strchr(piece, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - piece) : std::strlen(piece);
        size_t kept = length;
        if (kept > static_cast<size_t>(kLineBytes))
        {
            kept = kLineBytes;
            // Do not split a UTF-8 sequence.
            while (kept > 0 && (static_cast<unsigned char>(piece[kept]) & 0xC0) == 0x80)
            {
                --kept;
            }
        }
        for (int32_t i = 0; i + 1 < kOutputLines; ++i)
        {
            mOutput[i] = std::move(mOutput[i + 1]);
        }
        mOutput[kOutputLines - 1] = VString(piece, static_cast<int32_t>(kept));
        VLog::Log(mOutput[kOutputLines - 1].GetText());
        if (end == nullptr)
        {
            break;
        }
        piece = end + 1;
    }
}

VString VConsole::GetOutputLine(int32_t index) const
{
    if (index < 0 || index >= kOutputLines)
    {
        return VString();
    }
    std::lock_guard<platform::Mutex> guard(*mMutex);
    return mOutput[index];
}
