// Desktop services of the platform layer: message boxes, the clipboard,
// opening URLs and folders, starting programs and watching processes.
//
// System::Get answers the instance of the backend chosen at start-up (see
// Backend.h): the desktop one, or the null one that records every request
// and runs nothing. Every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

enum class MessageIcon
{
    None,
    Information,
    Warning,
    Error,
};

// The button sets the engine shows; the first button is the default answer.
enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
};

enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
};

// The answer a box gives when nobody can choose (its first button).
MessageAnswer DefaultAnswer(MessageButtons buttons);
// The answer of a box closed without a choice: Cancel where there is one,
// else No, else Ok. A quit signal (platform/Signals.h) that arrives while a
// box is up closes it with this answer, and the run then ends as the signal
// asks.
MessageAnswer CancelAnswer(MessageButtons buttons);

using ProcessId = std::int32_t;

struct ProcessInfo
{
    ProcessId id = 0;
    // Base name of the program file the process runs ("Tolvent").
    std::string name;
};

class System
{
public:
    virtual ~System() = default;

    // The instance of the chosen backend, created on first call.
    static System& Get();

    // Shows a box and waits for the answer. Without a display the text goes
    // to standard error and the default answer comes back.
    virtual MessageAnswer ShowMessageBox(const std::string& caption, const std::string& text,
                                         MessageIcon icon, MessageButtons buttons) = 0;

    // Clipboard text in UTF-8; empty when there is none.
    virtual std::string GetClipboardText() = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;

    // Hands a URL or a folder path to the desktop's opener. False when the
    // opener could not be started (its own later failure is not seen).
    virtual bool OpenUrl(const std::string& urlOrPath) = 0;
    // The opener's program name, for telling the user what is missing.
    virtual std::string GetOpenerName() const = 0;

    // Starts the program at the path (not searched for) with the arguments,
    // without a shell; its id goes to outId when given. False when it cannot
    // be started. The program runs on by itself.
    virtual bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                              ProcessId* outId = nullptr) = 0;

    // The running processes with the base names of their programs.
    virtual std::vector<ProcessInfo> ListProcesses() = 0;

    // Waits until the process has ended: true once it has (or never ran),
    // false when the time ran out first. A negative time waits without limit.
    virtual bool WaitForProcessExit(ProcessId id, std::int32_t timeoutMilliseconds) = 0;
};

} // namespace platform
