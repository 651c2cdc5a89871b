// Desktop services on Linux.
#include "platform/posix/PosixSystem.h"
#include "platform/posix/ProcText.h"

#include "platform/Files.h"
#include "platform/Signals.h"
#include "platform/Thread.h"
#ifdef VOST_HAVE_SDL
#include "platform/sdl/SdlDesktop.h"
#endif

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

// Provides message boxes, clipboard, program starts and process queries for a Linux desktop. With
// SDL built in and a display present, boxes and clipboard go to SDL first; otherwise, or when SDL
// fails, boxes become a line on standard error and the clipboard a string in this object. Process
// queries read /proc afresh at each call, so their answers can be out of date as soon as they are
// given. mMutex guards the local clipboard and the setting of mUsedSdl, and is not held during SDL
// calls.
extern char** environ;

namespace platform
{

namespace
{
const char* AnswerName(MessageAnswer answer)
{
    switch (answer)
    {
        case MessageAnswer::Ok:
            return "OK";
        case MessageAnswer::Cancel:
            return "Cancel";
        case MessageAnswer::Yes:
            return "Yes";
        case MessageAnswer::No:
            return "No";
    }
    // Reached only by a value outside the enumeration.
    return "OK";
}

void WriteStandardError(const std::string& text)
{
    const char* bytes = text.data();
    std::size_t left = text.size();
    while (left > 0)
    {
        ssize_t written = write(STDERR_FILENO, bytes, left);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        // Gives up quietly, as there is no further place to report to.
        if (written <= 0)
        {
            return;
        }
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Starts a program from an argument vector, never through a shell. A started
// program is reaped by a small thread so it leaves no zombie behind.
bool Spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath,
           ProcessId* outId)
{
    if (program.empty())
    {
        return false;
    }
    std::vector<char*> argv;
    // By custom the first argument is the program itself. The pointers refer to the callers'
    // strings, which must stay unchanged until the spawn returns, and a null pointer ends the
    // list.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // A child inherits the caller's blocked signals, so it is given an empty mask and can receive
    // a SIGTERM.
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec. Back at its default, SIGPIPE ends a child that
    // writes to a closed pipe, as command-line programs expect.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the defaults above take effect only when their flags are set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // Both forms return the error number directly instead of setting errno. Only posix_spawnp
    // looks a bare name up in PATH.
    int error = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ)
                           : posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
    {
        return false;
    }
    Thread reaper;
    // pid is captured by value, so the thread does not depend on this call's locals.
    if (!reaper.Start("Process Reaper",
                      [pid]
                      {
                          int status = 0;
                          while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
                          {
                          }
                      }))
    {
        // No thread: the child stays a zombie until this process ends.
    }
    if (outId != nullptr)
    {
        *outId = static_cast<ProcessId>(pid);
    }
    return true;
}

std::string ReadText(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    // The result can be ignored because a failed read leaves bytes empty. Text from a process that
    // has just ended is therefore empty too.
    ReadWholeFile(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The state letter of /proc/<id>/stat; 0 when the process is gone.
char ProcessState(ProcessId id)
{
    return StateFromStat(ReadText("/proc/" + std::to_string(id) + "/stat"));
}

// A zombie (Z) or dead (X) process still has an entry in /proc but runs no more, so it counts as
// ended.
bool IsAlive(ProcessId id)
{
    char state = ProcessState(id);
    return state != 0 && state != 'Z' && state != 'X';
}

std::string ProgramName(ProcessId id)
{
    const std::string folder = "/proc/" + std::to_string(id);
    std::vector<char> buffer(4096);
    // The link cannot be read for kernel threads, nor usually for other users' processes; the
    // command line and the short name then serve instead. readlink adds no terminator, so the
    // length bounds the string.
    const ssize_t length = readlink((folder + "/exe").c_str(), buffer.data(), buffer.size() - 1);
    if (length > 0)
    {
        return ProgramNameFrom(true, std::string(buffer.data(), static_cast<std::size_t>(length)), "", "");
    }
    return ProgramNameFrom(false, "", ReadText(folder + "/cmdline"), ReadText(folder + "/comm"));
}
} // namespace

PosixSystem::PosixSystem() = default;

PosixSystem::~PosixSystem()
{
#ifdef VOST_HAVE_SDL
    if (mUsedSdl)
    {
        sdl::ReleaseDesktop();
    }
#endif
}

// A variable that is set but empty counts as no display.
bool PosixSystem::HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

#ifdef VOST_HAVE_SDL
namespace
{
// The processes whose parent is this one.
std::vector<ProcessId> OwnChildren()
{
    std::vector<ProcessId> children;
    std::vector<FolderEntry> entries;
    const int self = static_cast<int>(getpid());
    if (!ListFolder("/proc", "*", entries))
    {
        return children;
    }
    for (const FolderEntry& entry : entries)
    {
        // Only folders named entirely in digits are processes. One that ends during the scan gives
        // empty text.
        if (entry.isFolder && entry.name.find_first_not_of("0123456789") == std::string::npos &&
            ParentFromStat(ReadText("/proc/" + entry.name + "/stat")) == self)
        {
            children.push_back(static_cast<ProcessId>(std::strtol(entry.name.c_str(), nullptr, 10)));
        }
    }
    return children;
}

// SDL's box, which blocks its thread (and shows itself from a child process
// of its own) until answered. It runs on a helper thread so that a quit
// signal can close it: the box's process is ended and the cancel answer
// given. False when SDL could not show it and no signal came.
bool ShowSdlBoxUntilQuit(const std::string& caption, const std::string& text, MessageIcon icon,
                         MessageButtons buttons, MessageAnswer& answer)
{
    // Taken before the box starts, so that children already running can be told apart from new
    // ones.
    const std::vector<ProcessId> before = OwnChildren();
    std::atomic<bool> done{false};
    // Plain variables suffice here: the helper writes them, and this thread reads them only after
    // join.
    bool shown = false;
    MessageAnswer chosen = answer;
    std::thread box(
        [&]
        {
            shown = sdl::ShowMessageBox(caption, text, icon, buttons, chosen);
            done = true;
        });
    bool quit = false;
    while (!done.load())
    {
        if (!quit && QuitSignalReceived())
        {
            // Set first so that the children are signalled once and not at every turn of the loop.
            quit = true;
            for (ProcessId id : OwnChildren())
            {
                // With 410 running before and 410 and 522 now, only 522 gets the signal.
                if (std::find(before.begin(), before.end(), id) == before.end())
                {
                    kill(static_cast<pid_t>(id), SIGTERM);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    box.join();
    if (quit)
    {
        // The quit wins even if the user answered at the same moment.
        answer = CancelAnswer(buttons);
        return true;
    }
    // On failure answer keeps the caller's default.
    if (shown)
    {
        answer = chosen;
    }
    return shown;
}
} // namespace
#endif

// Blocks until answered when a box is shown. Without one it returns at once with the default
// answer, so callers must be able to go on with an answer no user gave.
MessageAnswer PosixSystem::ShowMessageBox(const std::string& caption, const std::string& text,
                                          MessageIcon icon, MessageButtons buttons)
{
    // Asked to end: a box now would only keep the program from doing so.
    if (QuitSignalReceived())
    {
        return CancelAnswer(buttons);
    }
#ifdef VOST_HAVE_SDL
    if (HasDisplay())
    {
        {
            // Held only to set the flag, so clipboard calls from other threads need not wait for
            // an open box.
            std::lock_guard<std::mutex> lock(mMutex);
            mUsedSdl = true;
        }
        MessageAnswer answer = DefaultAnswer(buttons);
        if (ShowSdlBoxUntilQuit(caption, text, icon, buttons, answer))
        {
            return answer;
        }
    }
#endif
    MessageAnswer answer = DefaultAnswer(buttons);
    const char* kind = icon == MessageIcon::Error     ? "error"
                       : icon == MessageIcon::Warning ? "warning"
                                                      : "message";
    // Records the answer assumed as well, in the form "[warning] caption: text -> OK".
    WriteStandardError(std::string("[") + kind + "] " + caption + ": " + text + " -> " + AnswerName(answer) +
                       "\n");
    return answer;
}

std::string PosixSystem::GetClipboardText()
{
#ifdef VOST_HAVE_SDL
    if (HasDisplay())
    {
        std::string text;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mUsedSdl = true;
        }
        if (sdl::GetClipboardText(text))
        {
            return text;
        }
    }
#endif
    // Reached without a display or when SDL gives no text; it returns what SetClipboardText last
    // stored in this object.
    std::lock_guard<std::mutex> lock(mMutex);
    return mLocalClipboard;
}

// Returns true on both paths, as text that SDL does not take is kept in this object.
bool PosixSystem::SetClipboardText(const std::string& text)
{
#ifdef VOST_HAVE_SDL
    if (HasDisplay())
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mUsedSdl = true;
        }
        if (sdl::SetClipboardText(text))
        {
            return true;
        }
    }
#endif
    std::lock_guard<std::mutex> lock(mMutex);
    mLocalClipboard = text;
    return true;
}

bool PosixSystem::OpenUrl(const std::string& urlOrPath)
{
    // xdg-open would read a leading dash as an option.
    if (urlOrPath.empty() || urlOrPath[0] == '-')
    {
        return false;
    }
    // True means that xdg-open started, not that it managed to open anything.
    return Spawn("xdg-open", {urlOrPath}, true, nullptr);
}

// The path is used as given, without a search in PATH. outId may be null and is written only on
// success.
bool PosixSystem::StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                               ProcessId* outId)
{
    return Spawn(path, arguments, false, outId);
}

std::vector<ProcessInfo> PosixSystem::ListProcesses()
{
    std::vector<ProcessInfo> result;
    std::vector<FolderEntry> entries;
    if (!ListFolder("/proc", "*", entries))
    {
        return result;
    }
    for (const FolderEntry& entry : entries)
    {
        if (!entry.isFolder || entry.name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        ProcessId id = static_cast<ProcessId>(std::strtol(entry.name.c_str(), nullptr, 10));
        if (id <= 0 || !IsAlive(id))
        {
            continue;
        }
        std::string name = ProgramName(id);
        // The process can end between the checks above and this read, which leaves no name to
        // list.
        if (!name.empty())
        {
            result.push_back({id, std::move(name)});
        }
    }
    return result;
}

// Polls /proc, so it also works for processes that are not children of this one. An id of 0 or
// less counts as ended, a time-out of 0 checks once, and a negative one waits without limit.
bool PosixSystem::WaitForProcessExit(ProcessId id, std::int32_t timeoutMilliseconds)
{
    if (id <= 0)
    {
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    while (IsAlive(id))
    {
        // Tested after each look at the process, in steps of about 20 ms: a time-out of 50 gives
        // up at about 60.
        if (timeoutMilliseconds >= 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMilliseconds))
        {
            return false;
        }
        SleepMilliseconds(20);
    }
    return true;
}

} // namespace platform
