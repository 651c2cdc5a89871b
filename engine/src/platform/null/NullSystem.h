// Null desktop services: nothing is shown or started, everything is recorded.
//
// Tests read what the engine asked for (boxes with their answers, URLs,
// started programs, clipboard text), script the answers of message boxes and
// the process list, and may refuse program starts.
#pragma once

#include "platform/System.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

namespace platform
{

class NullSystem : public System
{
public:
    struct MessageBoxRecord
    {
        std::string caption;
        std::string text;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        MessageAnswer answer = MessageAnswer::Ok;
    };

    struct ProgramRecord
    {
        std::string path;
        std::vector<std::string> arguments;
        ProcessId id = 0;
    };

    // The null instance in force, or null when the real backend runs.
    static NullSystem* GetNull();

    MessageAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                                 MessageButtons buttons) override;
    std::string GetClipboardText() override;
    bool SetClipboardText(const std::string& text) override;
    bool OpenUrl(const std::string& urlOrPath) override;
    // Named as the real backend's, so messages read the same.
    std::string GetOpenerName() const override { return "xdg-open"; }
    bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                      ProcessId* outId = nullptr) override;
    std::vector<ProcessInfo> ListProcesses() override;
    // The process ends at once: it leaves the scripted list.
    bool WaitForProcessExit(ProcessId id, std::int32_t timeoutMilliseconds) override;

    // Forgets every recording and script.
    void Reset();

    // The next box answers this; boxes without a queued answer give their
    // default answer.
    void QueueAnswer(MessageAnswer answer);
    // Further starts succeed (true, the default) or fail.
    void SetStartProgramResult(bool succeeds);
    // While held, a box stays up until a quit signal arrives, then closes
    // with its cancel answer (a scripted answer is not used), as a box the
    // user does not answer; letting go answers the boxes as usual.
    void HoldMessageBoxes(bool hold);
    // A box is up and held (for tests that act while it is).
    bool IsHoldingBox() const;
    // False: OpenUrl records the request and fails, as without an opener.
    void SetOpenUrlResult(bool succeeds);
    void SetProcesses(std::vector<ProcessInfo> processes);
    // The program file a scripted process runs (IsProcessRunningFile).
    void SetProcessProgram(ProcessId id, const std::string& path);
    // Empty for a process without one or not in the list.
    std::string GetProcessProgram(ProcessId id) const;

    std::vector<MessageBoxRecord> GetMessageBoxes() const;
    std::vector<std::string> GetOpenedUrls() const;
    std::vector<ProgramRecord> GetStartedPrograms() const;
    std::vector<ProcessId> GetWaitedProcesses() const;

private:
    mutable std::mutex mMutex;
    std::deque<MessageAnswer> mAnswers;
    std::vector<MessageBoxRecord> mBoxes;
    std::string mClipboard;
    std::vector<std::string> mUrls;
    std::vector<ProgramRecord> mPrograms;
    bool mStartSucceeds = true;
    bool mOpenSucceeds = true;
    std::atomic<bool> mHoldBoxes{false};
    std::atomic<bool> mHolding{false};
    ProcessId mNextId = 1000;
    std::vector<ProcessInfo> mProcesses;
    std::map<ProcessId, std::string> mProcessPrograms;
    std::vector<ProcessId> mWaited;
};

} // namespace platform
