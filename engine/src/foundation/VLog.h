// VLog: the engine's log. Each line goes to "Log.txt" in the user's log
// folder (the first line of a run truncates the file, later ones append) or
// to the debug output and standard output, stamped with gTimer's time as
// "%010.4f: " and ended with "\r\n".
//
// Whether to log is the caller's decision: a caller asks the application
// object's DoLogging (Log does this itself) and passes the same text to Write
// and DebugOut. Texts are written as they are, never used as formats.
// Usable from any thread; lines never interleave.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class VString;

namespace platform
{
class Mutex;
}

class VLog
{
public:
    // The log, created on first use; null while the program is exiting and
    // no log exists (so a late line never truncates the run's file).
    static VLog* GetInstance();
    // Teardown: deletes the log. A later GetInstance starts a new run.
    static void DestroyInstance();

    // A text given without its size must be an engine text (a literal, or
    // made by the engine); text that holds outside bytes goes with its size
    // (size >= 0: nothing at or beyond text[size] is read).

    // Appends one line to the log file. False when the line could not be
    // written (no user folder, the file cannot be opened or written).
    bool Write(const char* text, int32_t size = -1);

    // Sends one line to the debug output (standard error). False when it
    // did not take it.
    bool DebugOut(const char* text, int32_t size = -1);

    // When the application object's DoLogging answers true: Write and
    // DebugOut of the text. True when the line reached the file.
    static bool Log(const char* text, int32_t size = -1);
    static bool Log(const std::string& text);
    static bool Log(const VString& text);

    // The application object's DoLogging (false without one).
    static bool ShouldLog();

    // The line as written: stamp, text (measured as an engine text), "\r\n".
    static std::string FormatLine(const char* text, int32_t size = -1);

    ~VLog();
    VLog(const VLog&) = delete;
    VLog& operator=(const VLog&) = delete;

private:
    VLog();

    bool mWrittenThisRun = false;
    std::unique_ptr<platform::Mutex> mMutex;
};
