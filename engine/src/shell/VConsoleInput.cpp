// The console's key handling: typing, editing, history browsing, clipboard
// keys and tab completion.
#include "shell/VConsole.h"

#include "foundation/SortWithCallback.h"
#include "input/VInputHandler.h"
#include "platform/Mutex.h"
#include "shell/ConsoleLine.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace
{
// Keys that edit or move instead of typing.
bool IsControlKey(int32_t key)
{
    // The typing loop in HandleInput skips these keys, so a character the key table may hold for
    // Tab or Enter does not land in the input line.
    switch (key)
    {
    case VConsole::kKeyGrave:
    case VConsole::kKeyBackspace:
    case VConsole::kKeyDelete:
    case VConsole::kKeyEnter:
    case VConsole::kKeyPadEnter:
    case VConsole::kKeyUp:
    case VConsole::kKeyDown:
    case VConsole::kKeyLeft:
    case VConsole::kKeyRight:
    case VConsole::kKeyHome:
    case VConsole::kKeyEnd:
    case VConsole::kKeyEscape:
    case VConsole::kKeyTab:
        return true;
    default:
        return false;
    }
}

// Compares the two key states directly, so a key that is held down counts once, in the update
// where it goes down.
bool IsNewlyDown(const VInputHandler& input, uint8_t key)
{
    return input.current.keys[key] != 0 && input.previous.keys[key] == 0;
}

// The first word of a line as the tokeniser splits it; empty without one.
std::string FirstWord(const VString& line)
{
    if (line.IsEmpty())
    {
        return std::string();
    }
    ConsoleArgs words;
    TokenizeConsoleLine(words, line.GetText(), line.GetLength());
    // The word is copied into its own string before the tokeniser empties the words it came from.
    std::string word = words.count > 0 ? std::string(words[0]) : std::string();
    TokenizeConsoleLine(words, nullptr);
    return word;
}

// Adapts CompareMatches to the untyped callback of SortWithCallback; user must be the console
// whose mHistoryWords are already filled.
int CompareForSort(const void* a, const void* b, void* user)
{
    return VConsole::CompareMatches(*static_cast<const ConsoleMatch*>(a), *static_cast<const ConsoleMatch*>(b),
                                    *static_cast<const VConsole*>(user));
}

std::string NameText(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace

bool VConsole::IsPressedWithRepeat(uint8_t key)
{
    VInputHandler* input = VInputHandler::GetExisting();
    return input != nullptr && input->IsKeyNewlyDown(key);
}

// Inserts at the cursor, which must lie within 0 and the input's size; a full line swallows the
// character.
void VConsole::InsertChar(char c)
{
    if (static_cast<int32_t>(mInput.size()) >= kInputChars)
    {
        return;
    }
    mInput.insert(static_cast<size_t>(mCursor), 1, c);
    ++mCursor;
}

// Takes the typed text one UTF-8 character at a time and returns whether anything was inserted,
// which tells HandleInput to rebuild the completion.
bool VConsole::InsertTypedText(const VInputHandler& input)
{
    const std::string& text = input.typedText;
    bool inserted = false;
    size_t i = 0;
    while (i < text.size())
    {
        size_t end = i + 1;
        // Bytes of the form 10xxxxxx continue a character: for C3 A9 the loop moves end to i + 2,
        // so both bytes are inserted together or not at all.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        {
            ++end;
        }
        const unsigned char first = static_cast<unsigned char>(text[i]);
        // The toggle key's own characters open and close the console; they are not typed.
        const uint8_t(&toggle)[4] = input.keyChars[kKeyGrave];
        const bool isToggle = end == i + 1 && std::find(std::begin(toggle), std::end(toggle), first) != std::end(toggle);
        // Control characters are dropped, and a character must fit as a whole: with one byte left
        // a two-byte character is skipped, yet a later one-byte character can still go in.
        if (first >= 0x20 && first != 0x7F && !isToggle &&
            mInput.size() + (end - i) <= static_cast<size_t>(kInputChars))
        {
            mInput.insert(static_cast<size_t>(mCursor), text, i, end - i);
            mCursor += static_cast<int32_t>(end - i);
            Touch();
            inserted = true;
        }
        i = end;
    }
    return inserted;
}

void VConsole::SetInput(const std::string& text)
{
    std::lock_guard<platform::Mutex> guard(*mMutex);
    mInput = text.substr(0, static_cast<size_t>(kInputChars));
    mCursor = static_cast<int32_t>(mInput.size());
    Touch();
    RebuildCompletion();
}

// Sets just the text and the cursor; the caller does the Touch and the completion rebuild.
void VConsole::ShowHistorySlot(int32_t slot)
{
    const VString& line = mHistory[slot];
    mInput.assign(line.GetText(), static_cast<size_t>(line.GetLength()));
    mCursor = static_cast<int32_t>(mInput.size());
}

// Applies one update of key states to the input line while holding the mutex. Typing comes first,
// then erasing, Enter, history, cursor moves and the clipboard; edits set changed, so the
// completion is rebuilt once at the end however many keys were pressed. Tab comes last because it
// leaves early.
void VConsole::HandleInput()
{
    std::lock_guard<platform::Mutex> guard(*mMutex);
    VInputHandler* input = VInputHandler::GetExisting();
    if (input == nullptr)
    {
        return;
    }
    const auto down = [input](uint8_t key) { return input->current.keys[key] != 0; };
    const bool ctrl = down(kKeyLeftCtrl) || down(kKeyRightCtrl);
    const bool alt = down(kKeyLeftAlt) || down(kKeyRightAlt);
    const bool shift = down(kKeyLeftShift) || down(kKeyRightShift);
    // The key states carry no lock toggles: Caps Lock counts while held.
    const bool caps = down(kKeyCapsLock);
    bool changed = false;

    // Ctrl or Alt turns typing off, so Ctrl+V pastes without also entering a letter. Ready-made
    // text is preferred where the handler supplies it; otherwise the key table is used.
    if (!ctrl && !alt && input->typesText)
    {
        changed = InsertTypedText(*input);
    }
    else if (!ctrl && !alt)
    {
        for (int32_t key = 0; key < 256; ++key)
        {
            if (IsControlKey(key) || static_cast<int32_t>(mInput.size()) >= kInputChars ||
                !IsPressedWithRepeat(static_cast<uint8_t>(key)))
            {
                continue;
            }
            // The column is 0 for the plain key, 1 with Shift, 2 with Caps Lock and 3 with both; a
            // zero entry means the key types nothing.
            const uint8_t c = input->keyChars[key][(shift ? 1 : 0) + (caps ? 2 : 0)];
            if (c == 0)
            {
                continue;
            }
            InsertChar(static_cast<char>(c));
            Touch();
            changed = true;
        }
    }
    if (IsPressedWithRepeat(kKeyBackspace) && mCursor > 0)
    {
        mInput.erase(static_cast<size_t>(mCursor - 1), 1);
        --mCursor;
        Touch();
        changed = true;
    }
    if (IsPressedWithRepeat(kKeyDelete) && mCursor < static_cast<int32_t>(mInput.size()))
    {
        mInput.erase(static_cast<size_t>(mCursor), 1);
        Touch();
        changed = true;
    }
    if ((IsNewlyDown(*input, kKeyEnter) || IsNewlyDown(*input, kKeyPadEnter)) && !mInput.empty())
    {
        // The command gets a copy, so the text it works on stays the same whatever happens to
        // mInput meanwhile.
        const std::string line = mInput;
        // The line enters the history before it runs, because running it ends with saving the
        // history and the save should include it.
        InsertHistory(line.c_str());
        if (mGame != nullptr)
        {
            mGame->RunConsoleLine(line.c_str());
        }
        mInput.clear();
        mCursor = 0;
        // -1 means no slot is being browsed, so the next Up starts at the last slot and the next
        // Down at slot 0.
        mHistoryIndex = -1;
        Touch();
        changed = true;
    }
    if (IsPressedWithRepeat(kKeyUp))
    {
        // Marks where the search must end: empty slots are skipped, and with all of them empty the
        // loop still stops after one lap. From -1 it runs from the last slot down to 0.
        const int32_t start = mHistoryIndex < 0 ? 0 : mHistoryIndex;
        do
        {
            mHistoryIndex = mHistoryIndex - 1 < 0 ? kHistoryLines - 1 : mHistoryIndex - 1;
        } while (mHistory[mHistoryIndex].IsEmpty() && mHistoryIndex != start);
        ShowHistorySlot(mHistoryIndex);
        Touch();
        changed = true;
    }
    if (IsPressedWithRepeat(kKeyDown))
    {
        const int32_t start = mHistoryIndex < 0 ? kHistoryLines - 1 : mHistoryIndex;
        if (mHistoryIndex < 0)
        {
            // Starting on the last slot makes the first step below wrap to slot 0.
            mHistoryIndex = kHistoryLines - 1;
        }
        do
        {
            mHistoryIndex = mHistoryIndex + 1 >= kHistoryLines ? 0 : mHistoryIndex + 1;
        } while (mHistory[mHistoryIndex].IsEmpty() && mHistoryIndex != start);
        ShowHistorySlot(mHistoryIndex);
        Touch();
        changed = true;
    }
    if (IsPressedWithRepeat(kKeyLeft))
    {
        mCursor = mCursor > 0 ? mCursor - 1 : 0;
        Touch();
    }
    if (IsPressedWithRepeat(kKeyRight))
    {
        const int32_t length = static_cast<int32_t>(mInput.size());
        mCursor = mCursor < length ? mCursor + 1 : length;
        Touch();
    }
    if (IsNewlyDown(*input, kKeyHome))
    {
        mCursor = 0;
        Touch();
    }
    if (IsNewlyDown(*input, kKeyEnd))
    {
        mCursor = static_cast<int32_t>(mInput.size());
        Touch();
    }
    if (ctrl && IsNewlyDown(*input, kKeyC))
    {
        CopyOutputToClipboard();
    }
    if (ctrl && IsPressedWithRepeat(kKeyV))
    {
        PasteClipboard();
        changed = true;
    }
    if (IsPressedWithRepeat(kKeyTab))
    {
        ApplyNextCompletion();
        Touch();
        // Leaving here keeps the Tab cycle alive: RebuildCompletion would clear mTyped and set
        // mMatchIndex back to 0.
        return;
    }
    // Cursor moves leave changed alone, so the current matches stay in place.
    if (changed)
    {
        RebuildCompletion();
    }
}

// Ends any Tab cycle and computes matches for the present input. The Ghost strings are what Draw
// shows around the input; the Next strings are what the next Tab puts around it. Callers hold the
// mutex.
void VConsole::RebuildCompletion()
{
    mTyped.clear();
    mMatchIndex = 0;
    const uint32_t typedLength = mGame != nullptr ? mGame->MatchConsoleCommands(mInput.c_str(), mMatches) : 0;
    if (mGame == nullptr)
    {
        mMatches.RemoveAll();
    }
    mGhostSuffix.clear();
    mNextSuffix.clear();
    mGhostPrefix.clear();
    mNextPrefix.clear();
    for (int32_t i = 0; i < kHistoryLines; ++i)
    {
        // Filled before the sort, since CompareMatches reads these words and would otherwise have
        // to split the history lines at each comparison.
        mHistoryWords[i] = FirstWord(mHistory[i]);
    }
    if (mMatches.count == 0)
    {
        return;
    }
    // Must come before entry 0 is read, as the best match supplies the suggestion.
    SortWithCallback(mMatches.items, mMatches.count, &CompareForSort, this);
    const std::string name = NameText(mMatches[0].name);
    const size_t offset = mMatches[0].offset;
    if (offset + typedLength <= name.size())
    {
        // For "map" typed and the name LoadMapList, offset is 4 and typedLength 3, leaving the
        // suffix "List" and the prefix "Load".
        mGhostSuffix = mNextSuffix = name.substr(offset + typedLength);
    }
    mGhostPrefix = mNextPrefix = name.substr(0, offset < name.size() ? offset : name.size());
}

void VConsole::ApplyNextCompletion()
{
    // The first Tab remembers what was typed; later ones build on that text and not on the
    // completed line, so the matches replace one another.
    if (mTyped.empty())
    {
        mTyped = mInput;
    }
    // Inserts the match prepared earlier, by RebuildCompletion for the first Tab and by the
    // previous call after that; the rest of the method prepares the following one. Without matches
    // both parts are empty and the typed text comes back.
    mInput = (mNextPrefix + mTyped + mNextSuffix).substr(0, static_cast<size_t>(kInputChars));
    mCursor = static_cast<int32_t>(mInput.size());
    mGhostSuffix.clear();
    mNextSuffix.clear();
    mGhostPrefix.clear();
    mNextPrefix.clear();
    if (mMatches.count == 0)
    {
        return;
    }
    // Wraps around: three matches are prepared in the order 1, 2, 0, as entry 0 was already set up
    // by the rebuild.
    mMatchIndex = (mMatchIndex + 1) % static_cast<int32_t>(mMatches.count);
    const ConsoleMatch& match = mMatches[static_cast<uint32_t>(mMatchIndex)];
    const std::string name = NameText(match.name);
    const size_t typedLength = mTyped.size();
    if (match.offset + typedLength <= name.size())
    {
        mNextSuffix = name.substr(match.offset + typedLength);
        mNextPrefix = name.substr(0, match.offset);
    }
}

// Ranks names that start with the typed word first, then those found in the history, then shorter
// ones, then by byte order. A negative result puts a first.
int VConsole::CompareMatches(const ConsoleMatch& a, const ConsoleMatch& b, const VConsole& console)
{
    // For "map", MapList with offset 0 goes before LoadMap with offset 4, whatever the history
    // says.
    if ((a.offset == 0) != (b.offset == 0))
    {
        return a.offset == 0 ? -1 : 1;
    }
    const std::string nameA = NameText(a.name);
    const std::string nameB = NameText(b.name);
    int32_t posA = -1;
    int32_t posB = -1;
    // Searches from the highest slot down until both names are found. A position may be
    // overwritten by a lower slot while the other name is still missing, but it stays above the
    // slot where that one turns up, so the comparison below holds.
    for (int32_t slot = kHistoryLines - 1; slot >= 0 && (posA < 0 || posB < 0); --slot)
    {
        const VString word(console.mHistoryWords[slot].c_str());
        if (!word.IsEmpty() && word.EqualsNoCase(nameA.c_str()))
        {
            posA = slot;
        }
        if (!word.IsEmpty() && word.EqualsNoCase(nameB.c_str()))
        {
            posB = slot;
        }
    }
    if (posA >= 0 && posB < 0)
    {
        return -1;
    }
    if (posB >= 0 && posA < 0)
    {
        return 1;
    }
    if (posA >= 0 && posB >= 0)
    {
        // Both were used, so the name in the higher slot wins; equal slots mean the same name.
        return posA > posB ? -1 : posA < posB ? 1 : 0;
    }
    if (nameA.size() != nameB.size())
    {
        return nameA.size() < nameB.size() ? -1 : 1;
    }
    // strcmp promises just a sign, so the result is brought to -1, 0 or 1 like the other returns.
    const int order = std::strcmp(nameA.c_str(), nameB.c_str());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
