// The log file and the debug output.
#include "foundation/VLog.h"

#include "foundation/PathUtils.h"
#include "foundation/Timer.h"
#include "foundation/VCoreApp.h"
#include "foundation/VString.h"
#include "platform/DebugOutput.h"
#include "platform/Files.h"
#include "platform/Mutex.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

namespace
{
std::atomic<VLog*> gLog{nullptr};

bool LogFilePath(VString& out, bool makeFolders)
{
    const VCoreApp* app = VCoreApp::GetInstance();
    if (app == nullptr || !GetUserDataPath(app->GetLogFolder(), out, app->GetGameFolderName(), makeFolders))
    {
        return false;
    }
    out += "Log.txt";
    return true;
}
} // namespace

VLog::VLog() : mMutex(std::make_unique<platform::Mutex>())
{
    // Makes the folder, so it exists from the first use on.
    VString folder;
    LogFilePath(folder, true);
}

VLog::~VLog() = default;

VLog* VLog::GetInstance()
{
    VLog* log = gLog.load();
    if (log != nullptr || VCoreApp::IsExiting())
    {
        return log;
    }
    VLog* fresh = new (std::nothrow) VLog();
    if (fresh == nullptr)
    {
        return nullptr;
    }
    VLog* expected = nullptr;
    if (!gLog.compare_exchange_strong(expected, fresh))
    {
        delete fresh;
        return expected;
    }
    return fresh;
}

void VLog::DestroyInstance()
{
    delete gLog.exchange(nullptr);
}

std::string VLog::FormatLine(const char* text, int32_t size)
{
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "%010.4f: ", static_cast<double>(gTimer.GetTime()));
    std::string line(stamp);
    if (text != nullptr)
    {
        line.append(text, static_cast<std::size_t>(StrLength(text, size)));
    }
    line += "\r\n";
    return line;
}

bool VLog::Write(const char* text, int32_t size)
{
    std::lock_guard<platform::Mutex> lock(*mMutex);
    const std::string line = FormatLine(text, size);
    // The folders are nearly always there: making them for every line cost a
    // start-up hundreds of system calls. They are made again only for a line
    // that cannot be written without them (removed while running).
    for (const bool makeFolders : {false, true})
    {
        VString path;
        if (!LogFilePath(path, makeFolders))
        {
            return false;
        }
        const std::string file = platform::MapPath(path.GetText());
        const bool written = mWrittenThisRun ? platform::AppendToFile(file, line.data(), line.size())
                                             : platform::WriteWholeFile(file, line.data(), line.size());
        if (written)
        {
            mWrittenThisRun = true;
            return true;
        }
    }
    // A failed first open still counts: later lines append to what exists.
    mWrittenThisRun = true;
    return false;
}

bool VLog::DebugOut(const char* text, int32_t size)
{
    std::lock_guard<platform::Mutex> lock(*mMutex);
    const std::string line = FormatLine(text, size);
    // Standard error only: a terminal shows each line once.
    return platform::DebugOutput(line);
}

bool VLog::ShouldLog()
{
    const VCoreApp* app = VCoreApp::GetInstance();
    return app != nullptr && app->DoLogging();
}

bool VLog::Log(const std::string& text)
{
    return Log(text.data(),
               static_cast<int32_t>(text.size() < size_t(INT32_MAX) ? text.size() : size_t(INT32_MAX)));
}

bool VLog::Log(const VString& text)
{
    return Log(text.GetText(), text.GetLength());
}

bool VLog::Log(const char* text, int32_t size)
{
    if (!ShouldLog())
    {
        return false;
    }
    VLog* log = GetInstance();
    if (log == nullptr)
    {
        return false;
    }
    const bool written = log->Write(text, size);
    log->DebugOut(text, size);
    return written;
}
