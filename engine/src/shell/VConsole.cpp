// Console output lines, banner, history and opening; the key handling is in
// VConsoleInput.cpp, the drawing in VConsoleDraw.cpp.
#include "shell/VConsole.h"

#include "foundation/IniFile.h"
#include "foundation/Timer.h"
#include "foundation/VLog.h"
#include "platform/Mutex.h"
#include "renderer/VRenderableInterface.h"
#include "shell/Clipboard.h"
#include "shell/VBaseGame.h"

#include <cstdio>
#include <cstring>
#include <mutex>

// The lock is recursive because UpdateAndDraw holds it around HandleInput, and a command run from
// there may call Print, which locks again on the same thread. A plain mutex would deadlock.
VConsole::VConsole() : mMutex(std::make_unique<platform::Mutex>(platform::Mutex::Kind::Recursive))
{
    // Completion refills the list every edit; it never gives its room back.
    mMatches.SetMinCapacity(8);
    mMatches.SetFixed(true);
}

// Defined here and not in the header, where platform::Mutex is only declared: the unique_ptr needs
// the complete type to delete it.
VConsole::~VConsole() = default;

// Cuts the text at line feeds and scrolls each piece in at the bottom. "a\n" gives two lines, "a"
// and an empty one, because the piece after the last feed counts too. The lock is held for the
// whole text, so lines from another thread cannot land in between.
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
// Slot 7 gives "MemoryLine07". Loading and saving both build their keys here, so the two stay in
// step.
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
    // First backs up to a character boundary, looking at the first byte that would be dropped. The
    // blanks removed afterwards are single bytes, so that step cannot split a character again.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0u) == 0x80u)
    {
        --cut;
    }
    // The history file trims its values, so a cut ending in blanks would not read back the same.
    while (cut > 0 && (bytes[cut - 1] == ' ' || (bytes[cut - 1] >= 9 && bytes[cut - 1] <= 13)))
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
        // The return value decides, not the text: a key that is absent leaves the slot's earlier
        // line in place.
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
        // The lock covers only the copying of the lines. It is released before the file is
        // written, so a slow disk does not hold up printing threads.
        std::lock_guard<platform::Mutex> guard(*mMutex);
        IniFile::KeyMap& keys = file.GetSection(HashedString::None());
        int32_t number = 0;
        for (const VString& line : mHistory)
        {
            if (!line.IsEmpty())
            {
                // The number advances for filled slots only, which closes gaps: lines in slots 3
                // and 5 are saved as 00 and 01 and load back into slots 0 and 1.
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

void VConsole::ClearOutput()
{
    std::lock_guard<platform::Mutex> guard(*mMutex);
    for (VString& line : mOutput)
    {
        line = VString();
    }
}

namespace
{
// A null text counts as empty, but the space between stays, so two nulls give " ".
VString JoinTwo(const char* a, const char* b)
{
    return VString(a != nullptr ? a : "") + " " + VString(b != nullptr ? b : "");
}
} // namespace

void VConsole::WriteBanner()
{
    VString lines[3];
    if (mGame != nullptr)
    {
        lines[0] = JoinTwo(mGame->GetWindowTitle(), mGame->GetVersionText());
        lines[1] = JoinTwo(mGame->GetEngineName(), mGame->GetEngineVersionText());
        lines[2] = JoinTwo(mGame->GetCompanyLegalNotice(), mGame->GetCompanyCredit());
    }
    else
    {
        lines[0] = lines[1] = lines[2] = VString(" ");
    }
    std::lock_guard<platform::Mutex> guard(*mMutex);
    for (int32_t i = 0; i < 3; ++i)
    {
        VString& slot = mOutput[kOutputLines - 4 + i];
        slot = lines[i].GetLength() > kLineBytes ? lines[i].Left(kLineBytes) : lines[i];
    }
    // The banner ends with a blank line that still counts as a line.
    mOutput[kOutputLines - 1] = VString(" ");
}

void VConsole::InsertHistory(const char* line)
{
    // Cut before the search, so that a long line is compared in the form in which an earlier run
    // of it was stored.
    const VString text = CutToSlot(VString::FromOutside(line != nullptr ? line : ""));
    std::lock_guard<platform::Mutex> guard(*mMutex);
    int32_t slot = -1;
    for (int32_t i = 0; i < kHistoryLines && slot < 0; ++i)
    {
        if (mHistory[i].EqualsNoCase(text))
        {
            slot = i;
        }
    }
    // Runs only if no equal line was found. With slots 0 to 2 filled, slot 3 is chosen, the rest
    // move down one and the new line goes to slot 23; the next new line again takes slot 3 and
    // pushes this one to 22.
    for (int32_t i = 0; i < kHistoryLines && slot < 0; ++i)
    {
        if (mHistory[i].IsEmpty())
        {
            slot = i;
        }
    }
    if (slot < 0)
    {
        slot = 0;
    }
    // Closes the gap by moving the newer entries down one place, which frees the last slot. A
    // repeated command therefore moves to the end, in its latest spelling, instead of appearing
    // twice.
    for (int32_t i = slot; i + 1 < kHistoryLines; ++i)
    {
        mHistory[i] = std::move(mHistory[i + 1]);
    }
    mHistory[kHistoryLines - 1] = text;
}

void VConsole::Touch()
{
    mEditTime = gTimer.GetTime();
}

// Flips the open state and passes it on to the backdrop's visibility and the game's pause request,
// so the three agree.
void VConsole::Toggle()
{
    std::lock_guard<platform::Mutex> guard(*mMutex);
    if (!mIsOpen)
    {
        mIsOpen = true;
        // Browsing restarts only when the input line is empty. A line left from before closing
        // keeps its place in the history.
        if (mInput.empty())
        {
            mHistoryIndex = -1;
        }
        Touch();
    }
    else
    {
        mIsOpen = false;
    }
    if (mBackdrop != nullptr)
    {
        mBackdrop->visible = mIsOpen;
    }
    if (mGame != nullptr)
    {
        mGame->SetPaused(mIsOpen);
    }
}

// One lock spans both steps, so a print from another thread cannot scroll the output between the
// key handling and the drawing.
void VConsole::UpdateAndDraw()
{
    std::lock_guard<platform::Mutex> guard(*mMutex);
    HandleInput();
    Draw();
}

void VConsole::CopyOutputToClipboard()
{
    std::string text;
    {
        std::lock_guard<platform::Mutex> guard(*mMutex);
        for (const VString& line : mOutput)
        {
            // Only truly empty lines are skipped. The banner's closing line holds a space, so it
            // passes this test, is trimmed to nothing and becomes a bare line break.
            if (line.IsEmpty())
            {
                continue;
            }
            const VString trimmed = line.Trim();
            text.append(trimmed.GetText(), static_cast<size_t>(trimmed.GetLength()));
            text += "\r\n";
        }
    }
    SetClipboardText(VString(text.c_str(), static_cast<int32_t>(text.size())));
}

// Fetches and splits the clipboard text before locking, then feeds one line to InsertChar byte by
// byte. "\n  \nfoo\nbar" types foo: the empty and blank pieces are passed over, and the loop ends
// after the first piece with content.
void VConsole::PasteClipboard()
{
    const VString clip = GetClipboardText();
    VArray<VString> pieces;
    clip.Split(VString("\n"), pieces);
    std::lock_guard<platform::Mutex> guard(*mMutex);
    for (const VString& piece : pieces)
    {
        // Trimming serves the blank test only; the piece is typed with its own leading and
        // trailing blanks passed on to InsertChar.
        if (piece.Trim().IsEmpty())
        {
            continue;
        }
        const char* bytes = piece.GetText();
        for (int32_t i = 0; i < piece.GetLength(); ++i)
        {
            InsertChar(bytes[i]);
        }
        break;
    }
    // Renews the edit time even when the clipboard held nothing to type.
    Touch();
}
