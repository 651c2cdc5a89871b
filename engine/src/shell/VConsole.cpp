// Console output lines, shared by the main thread and request threads.
#include "shell/VConsole.h"

#include "foundation/IniFile.h"
#include "foundation/VLog.h"
#include "platform/Mutex.h"

#include <cstdio>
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
        VLog::Log(mOutput[kOutputLines - 1]);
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

namespace
{
HashedString HistoryKey(int32_t index)
{
    char key[16];
    std::snprintf(key, sizeof key, "MemoryLine%02d", static_cast<int>(index));
    return HashedString::FromText(key);
}

// A slot keeps whole characters up to its size.
VString CutToSlot(const VString& text)
{
    const int32_t limit = VConsole::kHistoryBytes - 1;
    if (text.GetLength() <= limit)
    {
        return text;
    }
    int32_t cut = limit;
    const char* bytes = text.GetText();
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0u) == 0x80u)
    {
        --cut;
    }
    return VString(bytes, cut);
}
} // namespace

void VConsole::LoadHistory(const char* path)
{
    IniFile file;
    if (path == nullptr || !file.Read(path, true))
    {
        return;
    }
    std::lock_guard<platform::Mutex> guard(*mMutex);
    for (int32_t i = 0; i < kHistoryLines; ++i)
    {
        VString value;
        if (file.GetValue(HashedString::None(), HistoryKey(i), value))
        {
            mHistory[i] = CutToSlot(value);
        }
    }
}

bool VConsole::SaveHistory(const char* path) const
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    IniFile file;
    {
        std::lock_guard<platform::Mutex> guard(*mMutex);
        IniFile::KeyMap& keys = file.GetSection(HashedString::None());
        int32_t number = 0;
        for (const VString& line : mHistory)
        {
            if (!line.IsEmpty())
            {
                keys.Set(HistoryKey(number++), line);
            }
        }
    }
    return file.Write(path);
}

VString VConsole::GetHistoryLine(int32_t index) const
{
    if (index < 0 || index >= kHistoryLines)
    {
        return VString();
    }
    std::lock_guard<platform::Mutex> guard(*mMutex);
    return mHistory[index];
}

void VConsole::SetHistoryLine(int32_t index, const VString& text)
{
    if (index < 0 || index >= kHistoryLines)
    {
        return;
    }
    std::lock_guard<platform::Mutex> guard(*mMutex);
    mHistory[index] = CutToSlot(text);
}
