// Null desktop services: recorders and scripts for tests.
#include "platform/null/NullSystem.h"

#include "platform/Backend.h"
#include "platform/Signals.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform
{

// Stands in for the desktop by recording each request and answering it from what tests scripted.
// One mutex guards the recordings and scripts, while the two hold flags are atomic so that a
// message box can wait without blocking other calls. Tests reach the object through GetNull, which
// gives null unless the null backend is in force, then set up answers or processes and read back
// copies of the records.
NullSystem* NullSystem::GetNull()
{
    return IsNullBackend() ? dynamic_cast<NullSystem*>(&System::Get()) : nullptr;
}

MessageAnswer NullSystem::ShowMessageBox(const std::string& caption, const std::string& text,
                                         MessageIcon icon, MessageButtons buttons)
{
    // The wait runs without mMutex, so another thread can still queue answers or read records
    // while the box is up.
    if (mHoldBoxes.load())
    {
        mHolding = true;
        while (mHoldBoxes.load() && !QuitSignalReceived())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mHolding = false;
        // Asking again tells why the loop ended. On a quit signal the box gets its cancel answer
        // and the queue is left alone for later boxes.
        if (QuitSignalReceived())
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mBoxes.push_back({caption, text, icon, buttons, CancelAnswer(buttons)});
            return CancelAnswer(buttons);
        }
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // The default stands when nothing is queued. With one answer queued, the first box takes it
    // and the second gets its default. A queued answer is not checked against the buttons shown.
    MessageAnswer answer = DefaultAnswer(buttons);
    if (!mAnswers.empty())
    {
        answer = mAnswers.front();
        mAnswers.pop_front();
    }
    mBoxes.push_back({caption, text, icon, buttons, answer});
    return answer;
}

std::string NullSystem::GetClipboardText()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mClipboard;
}

bool NullSystem::SetClipboardText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mClipboard = text;
    return true;
}

bool NullSystem::OpenUrl(const std::string& urlOrPath)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Recorded before the result is decided, so refused requests are listed too.
    mUrls.push_back(urlOrPath);
    return mOpenSucceeds && !urlOrPath.empty();
}

bool NullSystem::StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                              ProcessId* outId)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Id 0 marks a failed start, and only a success uses up a number: a success, a refusal and a
    // success after Reset give 1000, 0 and 1001. The refusal is still recorded, but outId is left
    // untouched.
    ProcessId id = mStartSucceeds && !path.empty() ? mNextId++ : 0;
    mPrograms.push_back({path, arguments, id});
    if (id != 0 && outId != nullptr)
    {
        *outId = id;
    }
    return id != 0;
}

std::vector<ProcessInfo> NullSystem::ListProcesses()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mProcesses;
}

bool NullSystem::WaitForProcessExit(ProcessId id, std::int32_t timeoutMilliseconds)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mWaited.push_back(id);
    // The timeout plays no part, and an id that is not listed also counts as having exited.
    mProcesses.erase(std::remove_if(mProcesses.begin(), mProcesses.end(),
                                    [id](const ProcessInfo& p) { return p.id == id; }),
                     mProcesses.end());
    return true;
}

void NullSystem::Reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswers.clear();
    mBoxes.clear();
    mClipboard.clear();
    mUrls.clear();
    mPrograms.clear();
    mStartSucceeds = true;
    mOpenSucceeds = true;
    // A box held at this moment is let go but needs mMutex to finish, so its record lands in the
    // list after the clearing.
    mHoldBoxes = false;
    mNextId = 1000;
    mProcesses.clear();
    mProcessPrograms.clear();
    mWaited.clear();
}

void NullSystem::QueueAnswer(MessageAnswer answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswers.push_back(answer);
}

void NullSystem::HoldMessageBoxes(bool hold)
{
    mHoldBoxes = hold;
}

bool NullSystem::IsHoldingBox() const
{
    return mHolding.load();
}

void NullSystem::SetOpenUrlResult(bool succeeds)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mOpenSucceeds = succeeds;
}

void NullSystem::SetStartProgramResult(bool succeeds)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mStartSucceeds = succeeds;
}

void NullSystem::SetProcesses(std::vector<ProcessInfo> processes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mProcesses = std::move(processes);
}

void NullSystem::SetProcessProgram(ProcessId id, const std::string& path)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mProcessPrograms[id] = path;
}

std::string NullSystem::GetProcessProgram(ProcessId id) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The process list decides first: a path set for an id that is not listed, or that has been
    // waited for, reads as empty.
    for (const ProcessInfo& process : mProcesses)
    {
        if (process.id == id)
        {
            const auto found = mProcessPrograms.find(id);
            return found != mProcessPrograms.end() ? found->second : std::string();
        }
    }
    return std::string();
}

std::vector<NullSystem::MessageBoxRecord> NullSystem::GetMessageBoxes() const
{
    // The copy is made under the lock; a reference would let the caller read the list while
    // another thread adds to it.
    std::lock_guard<std::mutex> lock(mMutex);
    return mBoxes;
}

std::vector<std::string> NullSystem::GetOpenedUrls() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mUrls;
}

std::vector<NullSystem::ProgramRecord> NullSystem::GetStartedPrograms() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPrograms;
}

std::vector<ProcessId> NullSystem::GetWaitedProcesses() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mWaited;
}

} // namespace platform
