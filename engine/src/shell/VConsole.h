// VConsole: the developer console's output lines.
//
// Every subsystem prints diagnostics here; each printed line also goes to the
// log. Prints may come from request threads too, so printing and reading the
// lines are serialised by the console's own lock.
#pragma once

#include "foundation/VString.h"

#include <cstdint>
#include <memory>

namespace platform
{
class Mutex;
}

class VConsole
{
public:
    static constexpr int32_t kOutputLines = 24;
    // Longer pieces are cut (at a character boundary) to this many bytes.
    static constexpr int32_t kLineBytes = 256;

    VConsole();
    virtual ~VConsole();
    VConsole(const VConsole&) = delete;
    VConsole& operator=(const VConsole&) = delete;

    // Splits the text at line feeds and appends each piece as a new output
    // line, the oldest line scrolling out; an empty piece is an empty line.
    // Each line is also logged. A null text prints one empty line.
    void Print(const char* text);

    // Output line index, 0 the oldest, kOutputLines - 1 the newest; empty
    // outside the range.
    VString GetOutputLine(int32_t index) const;

    // Command history, slot 0 the oldest; kept across runs in the history
    // file. A slot holds at most kHistoryBytes - 1 bytes.
    static constexpr int32_t kHistoryLines = 24;
    static constexpr int32_t kHistoryBytes = 64;
    // Reads the history file from disk: slot i takes the value of key
    // "MemoryLine%02d" of i; slots without a key stay as they are. A missing
    // file leaves the history as it is.
    void LoadHistory(const char* path);
    // Writes one "MemoryLineNN: text" line per non-empty slot, numbered from
    // 00 in slot order. False when the file could not be written.
    bool SaveHistory(const char* path) const;
    VString GetHistoryLine(int32_t index) const;
    void SetHistoryLine(int32_t index, const VString& text);

private:
    std::unique_ptr<platform::Mutex> mMutex;
    VString mOutput[kOutputLines];
    VString mHistory[kHistoryLines];
};
