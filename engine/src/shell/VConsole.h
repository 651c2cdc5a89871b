// VConsole: the developer console, an overlay of output lines, an input line
// with history and command completion.
//
// Every subsystem prints diagnostics here; each printed line also goes to the
// log. Prints may come from request threads too, so printing, the key
// handling and the drawing are serialised by the console's own lock; all
// the rest (keys, history file, drawing) belongs to the main thread.
//
// The console reads the keyboard itself, key by key, from the input
// handler's key states (engine key codes), not through input actions. Lines
// are run, and completion matches found, through the base game object given
// with SetGame; without one Enter only keeps the line in the history.
//
// Texts are held in bounded buffers: an output line keeps at most
// kLineBytes bytes, a history slot and the input line at most kInputChars.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMatrix.h"
#include "foundation/VString.h"
#include "shell/ConsoleCommand.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Mutex;
}

class VBaseGame;
class VInputHandler;
class VRenderableInterface;

// One piece of text the console queues for drawing, in pixels of the game
// picture; colours are opaque RGB.
struct VConsoleTextRun
{
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    bool shadowed = false;
};

class VConsole
{
public:
    static constexpr int32_t kOutputLines = 24;
    // Longer pieces are cut (at a character boundary) to this many bytes.
    static constexpr int32_t kLineBytes = 256;
    // The input line never holds more characters than this.
    static constexpr int32_t kInputChars = 64;
    static constexpr int32_t kHistoryLines = 24;
    // Size of a history slot with its terminator: a slot keeps at most
    // kHistoryBytes - 1 (= kInputChars) bytes.
    static constexpr int32_t kHistoryBytes = kInputChars + 1;

    // Engine key codes the console reads.
    static constexpr uint8_t kKeyEscape = 0x01;
    static constexpr uint8_t kKeyBackspace = 0x0E;
    static constexpr uint8_t kKeyTab = 0x0F;
    static constexpr uint8_t kKeyEnter = 0x1C;
    static constexpr uint8_t kKeyLeftCtrl = 0x1D;
    static constexpr uint8_t kKeyGrave = 0x29;
    static constexpr uint8_t kKeyLeftShift = 0x2A;
    static constexpr uint8_t kKeyC = 0x2E;
    static constexpr uint8_t kKeyV = 0x2F;
    static constexpr uint8_t kKeyRightShift = 0x36;
    static constexpr uint8_t kKeyLeftAlt = 0x38;
    static constexpr uint8_t kKeyCapsLock = 0x3A;
    static constexpr uint8_t kKeyPadEnter = 0x9C;
    static constexpr uint8_t kKeyRightCtrl = 0x9D;
    static constexpr uint8_t kKeyRightAlt = 0xB8;
    static constexpr uint8_t kKeyHome = 0xC7;
    static constexpr uint8_t kKeyUp = 0xC8;
    static constexpr uint8_t kKeyLeft = 0xCB;
    static constexpr uint8_t kKeyRight = 0xCD;
    static constexpr uint8_t kKeyEnd = 0xCF;
    static constexpr uint8_t kKeyDown = 0xD0;
    static constexpr uint8_t kKeyDelete = 0xD3;

    VConsole();
    virtual ~VConsole();
    VConsole(const VConsole&) = delete;
    VConsole& operator=(const VConsole&) = delete;

    // The object whose names, commands, pause request and font the console
    // uses; may be null. Not owned.
    void SetGame(VBaseGame* game) { mGame = game; }

    // --- output ---
    // Splits the text at line feeds and appends each piece as a new output
    // line, the oldest line scrolling out; an empty piece is an empty line.
    // Each line is also logged. A null text prints one empty line.
    void Print(const char* text);
    // Output line index, 0 the oldest, kOutputLines - 1 the newest; empty
    // outside the range.
    VString GetOutputLine(int32_t index) const;
    // Empties every output line.
    void ClearOutput();
    // Writes the four banner lines into the last four output lines, without
    // scrolling: game title and version, engine name and version, the two
    // credit texts, and a single space. Empty texts without a game.
    void WriteBanner();

    // --- history ---
    // Command history, slot 0 the oldest; kept across runs in the history
    // file. A slot holds at most kHistoryBytes - 1 bytes.
    // Reads the history file from disk: slot i takes the value of key
    // "MemoryLine%02d" of i; slots without a key stay as they are. A missing
    // file leaves the history as it is.
    void LoadHistory(const char* path);
    // Writes one "MemoryLineNN: text" line per non-empty slot, numbered from
    // 00 in slot order. False when the file could not be written.
    bool SaveHistory(const char* path) const;
    VString GetHistoryLine(int32_t index) const;
    void SetHistoryLine(int32_t index, const VString& text);
    // A line run from the console: an equal slot (ignoring case), else the
    // first empty one, else the oldest, leaves its place; the line becomes
    // the newest entry.
    void InsertHistory(const char* line);

    // --- opening and the frame ---
    bool IsOpen() const { return mIsOpen; }
    // Opens a closed console (raising the game's pause request) or closes an
    // open one (lowering it). Input line, matches and history stay.
    void Toggle();
    // Once per frame while open: HandleInput, then Draw.
    void UpdateAndDraw();
    // Applies this frame's key presses of the input handler to the input
    // line, the history and the completion.
    void HandleInput();
    // Queues the console's text with the game's console font; nothing
    // without a font. The backdrop's offset matrix and the runs are built
    // by BuildDrawRuns.
    void Draw();
    // The texts to draw for a font of the line height, with measure giving
    // the width and height of a text in pixels. Also sets the backdrop's
    // offset matrix (its height in lines).
    using MeasureFn = std::function<void(const std::string& text, float& width, float& height)>;
    std::vector<VConsoleTextRun> BuildDrawRuns(float lineHeight, const MeasureFn& measure);

    // Ctrl+C: every non-empty output line, trimmed, followed by "\r\n".
    void CopyOutputToClipboard();
    // Ctrl+V: the clipboard's first non-blank line is typed at the cursor, as
    // far as the input line takes it.
    void PasteClipboard();

    // --- state seen by the drawing and by tests ---
    const std::string& GetInput() const { return mInput; }
    int32_t GetCursor() const { return mCursor; }
    // Replaces the input line (cut to kInputChars), cursor at its end, and
    // rebuilds the completion, as typing it would.
    void SetInput(const std::string& text);
    const VArray<ConsoleMatch>& GetMatches() const { return mMatches; }
    const std::string& GetGhostPrefix() const { return mGhostPrefix; }
    const std::string& GetGhostSuffix() const { return mGhostSuffix; }
    int32_t GetHistoryIndex() const { return mHistoryIndex; }
    float GetEditTime() const { return mEditTime; }
    // The backdrop quad shown while the console is open; not owned.
    void SetBackdrop(VRenderableInterface* backdrop) { mBackdrop = backdrop; }
    const VMatrix& GetBackdropOffset() const { return mBackdropOffset; }

    // Completion order: offset 0 first, then the more recently run first
    // word, then the shorter name, then byte order. Negative: a first.
    static int CompareMatches(const ConsoleMatch& a, const ConsoleMatch& b, const VConsole& console);

private:
    bool IsPressedWithRepeat(uint8_t key);
    void InsertChar(char c);
    // Inserts this frame's typed text in order; true when anything went in.
    bool InsertTypedText(const VInputHandler& input);
    void ShowHistorySlot(int32_t slot);
    void RebuildCompletion();
    void ApplyNextCompletion();
    void Touch();

    std::unique_ptr<platform::Mutex> mMutex;
    VBaseGame* mGame = nullptr;
    bool mIsOpen = false;
    VString mOutput[kOutputLines];
    VString mHistory[kHistoryLines];
    std::string mInput;
    int32_t mCursor = 0;
    VArray<ConsoleMatch> mMatches;
    std::string mTyped;
    std::string mGhostSuffix;
    std::string mNextSuffix;
    std::string mGhostPrefix;
    std::string mNextPrefix;
    int32_t mMatchIndex = 0;
    std::string mHistoryWords[kHistoryLines];
    float mEditTime = 0.0f;
    int32_t mHistoryIndex = -1;
    VRenderableInterface* mBackdrop = nullptr;
    VMatrix mBackdropOffset;
};
