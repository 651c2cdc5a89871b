// Desktop services on Linux: SDL for message boxes and the clipboard when a
// display is there, xdg-open for URLs and folders, posix_spawn for programs
// and /proc for the process list.
#pragma once

#include "platform/System.h"

#include <mutex>

namespace platform
{

class PosixSystem : public System
{
public:
    PosixSystem();
    ~PosixSystem() override;

    MessageAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                                 MessageButtons buttons) override;
    // Without a display the text lives in this process only.
    std::string GetClipboardText() override;
    bool SetClipboardText(const std::string& text) override;
    // Refuses texts that the opener would read as its own options ("-...").
    bool OpenUrl(const std::string& urlOrPath) override;
    std::string GetOpenerName() const override { return "xdg-open"; }
    bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                      ProcessId* outId = nullptr) override;
    std::vector<ProcessInfo> ListProcesses() override;
    bool WaitForProcessExit(ProcessId id, std::int32_t timeoutMilliseconds) override;

    // True when the environment names a display (X11 or Wayland).
    static bool HasDisplay();

private:
    std::mutex mMutex;
    std::string mLocalClipboard;
    bool mUsedSdl = false;
};

} // namespace platform
