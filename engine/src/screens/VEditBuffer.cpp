// The text field's line: whole-character editing, typing and the clipboard.
#include "screens/VEditBuffer.h"

#include "foundation/VArray.h"
#include "input/VInputHandler.h"
#include "shell/Clipboard.h"

#include <algorithm>
#include <iterator>

namespace
{
// Keeps one line of bytes and a cursor that rests on a character boundary. CharBytes measures
// characters already in the line, and erasing and moving step by it, while PrintableCharAt judges
// bytes that come from outside. Typed and pasted text goes through InsertText and single key
// characters through InsertChar; both end in InsertBytes, which checks the capacity and advances
// the cursor. HandleKeys applies typing, erasing, cursor moves and the clipboard in that order,
// each step starting from the cursor the one before left.
constexpr uint8_t kImageLead = 0x7F;
constexpr int32_t kImageCodeBytes = 13;

// Keys that edit or move instead of typing.
bool IsEditingKey(int32_t key)
{
    switch (key)
    {
    case VEditBuffer::kKeyGrave:
    case VEditBuffer::kKeyBackspace:
    case VEditBuffer::kKeyDelete:
    case VEditBuffer::kKeyEnter:
    case VEditBuffer::kKeyPadEnter:
    case VEditBuffer::kKeyUp:
    case VEditBuffer::kKeyDown:
    case VEditBuffer::kKeyLeft:
    case VEditBuffer::kKeyRight:
    case VEditBuffer::kKeyHome:
    case VEditBuffer::kKeyEnd:
    case VEditBuffer::kKeyEscape:
    case VEditBuffer::kKeyTab:
        return true;
    default:
        return false;
    }
}

// Bytes of the character that starts at text[at] (at < size): an image code
// is 13 (fewer when cut off), a UTF-8 lead takes its continuation bytes.
int32_t CharBytes(const std::string& text, int32_t at)
{
    const int32_t size = static_cast<int32_t>(text.size());
    const auto lead = static_cast<uint8_t>(text[static_cast<size_t>(at)]);
    if (lead == kImageLead)
    {
        // With the lead at byte 4 of a 10-byte text this gives 6, not 13, so a step never runs
        // past the end.
        return std::min(kImageCodeBytes, size - at);
    }
    int32_t end = at + 1;
    // A stray continuation byte (0x80 to 0xBF) skips this and counts as one character, so the
    // result is at least 1 and loops that step by it come to an end.
    if (lead >= 0xC0)
    {
        while (end < size && (static_cast<uint8_t>(text[static_cast<size_t>(end)]) & 0xC0) == 0x80)
        {
            ++end;
        }
    }
    return end - at;
}

// Length of the valid, printable UTF-8 character at bytes[0], or 0 when the
// bytes there do not make one (a control byte, 0x7F, a stray continuation
// byte, a broken, overlong or surrogate sequence, C1 controls). `skip` is
// how many bytes to step over to reach the next candidate.
int32_t PrintableCharAt(const uint8_t* bytes, std::size_t size, std::size_t& skip)
{
    const uint8_t lead = bytes[0];
    skip = 1;
    if (lead < 0x80)
    {
        return lead >= 0x20 && lead != kImageLead ? 1 : 0;
    }
    int32_t need = 0;
    uint32_t code = 0;
    // The smallest code that needs this many bytes; a smaller result means an overlong form.
    uint32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        need = 1;
        code = lead & 0x1Fu;
        least = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        need = 2;
        code = lead & 0x0Fu;
        least = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        need = 3;
        code = lead & 0x07u;
        least = 0x10000;
    }
    else
    {
        return 0;
    }
    for (int32_t i = 1; i <= need; ++i)
    {
        if (static_cast<std::size_t>(i) >= size || (bytes[i] & 0xC0) != 0x80)
        {
            // Steps over the bytes that fitted but not the one that broke the sequence, since that
            // may start a character: E2 82 41 gives 2, and the "A" is still taken.
            skip = static_cast<std::size_t>(i);
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (bytes[i] & 0x3Fu);
    }
    skip = static_cast<std::size_t>(need) + 1;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0x80 && code < 0xA0))
    {
        return 0;
    }
    return need + 1;
}

// Compares two frames without any repeat, so Home, End and Ctrl+C act once per press however long
// the key is held.
bool IsNewlyDown(const VInputHandler& input, uint8_t key)
{
    return input.current.keys[key] != 0 && input.previous.keys[key] == 0;
}
} // namespace

VEditBuffer::VEditBuffer()
{
    Reset(kDefaultCapacity);
}

void VEditBuffer::Reset(int32_t newCapacity)
{
    // A negative limit becomes 0, which no character fits.
    capacity = std::max(newCapacity, 0);
    buffer.clear();
    buffer.reserve(static_cast<size_t>(capacity));
    cursor = 0;
}

// Measures with CharBytes and does not test for printable characters, so image codes survive here
// though typing would drop their lead byte. It stops at the first character that does not fit:
// with capacity 24, 20 letters followed by an image code would need 33 bytes, so the 20 letters
// stay.
void VEditBuffer::Assign(const VString& value, float now)
{
    buffer.clear();
    const std::string source(value.GetText(), static_cast<size_t>(value.GetLength()));
    int32_t at = 0;
    while (at < static_cast<int32_t>(source.size()))
    {
        const int32_t n = CharBytes(source, at);
        if (at + n > capacity)
        {
            break;
        }
        at += n;
    }
    buffer.assign(source, 0, static_cast<size_t>(at));
    cursor = static_cast<int32_t>(buffer.size());
    lastEditTime = now;
}

VString VEditBuffer::ToString() const
{
    return VString(buffer.c_str(), static_cast<int32_t>(buffer.size()));
}

// Walks from the start and stops before the character that would pass the offset. In a text of "a"
// and a two-byte character, offset 2 gives 1 and offset 3 gives 3. A negative offset gives 0, one
// past the end gives the length.
void VEditBuffer::SetCursor(int32_t offset, float now)
{
    int32_t at = 0;
    while (at < GetLength() && at + CharBytes(buffer, at) <= offset)
    {
        at += CharBytes(buffer, at);
    }
    cursor = at;
    lastEditTime = now;
}

// Walks forward from the start because the bytes before the offset do not tell where an image code
// began. At offset 0 it returns 0.
int32_t VEditBuffer::PreviousBoundary(int32_t offset) const
{
    int32_t at = 0;
    int32_t last = 0;
    while (at < offset && at < GetLength())
    {
        last = at;
        at += CharBytes(buffer, at);
    }
    return last;
}

// The offset must already be a boundary, or the bytes found there would be measured as a character
// of their own. At the end it returns the offset unchanged.
int32_t VEditBuffer::NextBoundary(int32_t offset) const
{
    return offset < GetLength() ? offset + CharBytes(buffer, offset) : offset;
}

// Takes all the bytes or none, so a character is never cut at the limit. Callers pass whole
// characters, which keeps the cursor on a boundary.
bool VEditBuffer::InsertBytes(const char* bytes, std::size_t size, float now)
{
    if (static_cast<std::size_t>(GetLength()) + size > static_cast<std::size_t>(capacity))
    {
        return false;
    }
    buffer.insert(static_cast<size_t>(cursor), bytes, size);
    cursor += static_cast<int32_t>(size);
    lastEditTime = now;
    return true;
}

bool VEditBuffer::InsertChar(uint8_t c, float now)
{
    if (c < 0x20 || c >= kImageLead)
    {
        return false;
    }
    const char byte = static_cast<char>(c);
    return InsertBytes(&byte, 1, now);
}

bool VEditBuffer::InsertText(const char* bytes, std::size_t size, float now)
{
    bool inserted = false;
    std::size_t at = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes);
    while (at < size)
    {
        std::size_t skip = 1;
        const int32_t n = PrintableCharAt(data + at, size - at, skip);
        if (n > 0)
        {
            // Stops at the first character without room instead of trying shorter ones after it,
            // so what went in is an unbroken run of the accepted characters.
            if (!InsertBytes(bytes + at, static_cast<std::size_t>(n), now))
            {
                break;
            }
            inserted = true;
        }
        at += skip;
    }
    return inserted;
}

bool VEditBuffer::PasteText(const VString& clipboard, float now)
{
    VArray<VString> lines;
    clipboard.Split("\n", lines);
    for (const VString& line : lines)
    {
        if (!line.IsEmpty())
        {
            // Later lines are ignored even when nothing of this one could go in. A "\r" left over
            // from a "\r\n" line end is a control byte, which InsertText drops.
            return InsertText(line.GetText(), static_cast<std::size_t>(line.GetLength()), now);
        }
    }
    return false;
}

bool VEditBuffer::HandleKeys(VInputHandler& input, float now)
{
    const auto down = [&input](uint8_t key) { return input.current.keys[key] != 0; };
    const bool ctrl = down(kKeyLeftCtrl) || down(kKeyRightCtrl);
    const bool alt = down(kKeyLeftAlt) || down(kKeyRightAlt);
    const bool shift = down(kKeyLeftShift) || down(kKeyRightShift);
    // The key states carry no lock toggles: Caps Lock counts while held.
    const bool caps = down(kKeyCapsLock);
    bool changed = false;

    // Ctrl or Alt held blocks typing, so Ctrl+V pastes without also putting in a "v".
    if (!ctrl && !alt && GetLength() < capacity)
    {
        if (input.typesText)
        {
            // Typed text comes in order from the system: every character is
            // meant, except those of the console's key.
            const uint8_t(&toggle)[4] = input.keyChars[kKeyGrave];
            std::string typed;
            for (char c : input.typedText)
            {
                if (std::find(std::begin(toggle), std::end(toggle), static_cast<uint8_t>(c)) == std::end(toggle))
                {
                    typed.push_back(c);
                }
            }
            changed = InsertText(typed.data(), typed.size(), now) || changed;
        }
        else
        {
            bool typedOne = false;
            for (int32_t key = 0; key < 256; ++key)
            {
                if (IsEditingKey(key) || !input.IsKeyNewlyDown(static_cast<uint8_t>(key)))
                {
                    continue;
                }
                // Four characters per key: 0 plain, 1 Shift, 2 Caps Lock, 3 both.
                const uint8_t c = input.keyChars[key][(shift ? 1 : 0) + (caps ? 2 : 0)];
                if (c == 0 || typedOne)
                {
                    continue;
                }
                // Keys pressed together in one frame give only the first character.
                typedOne = InsertChar(c, now);
                changed = changed || typedOne;
            }
        }
    }
    if (input.IsKeyNewlyDown(kKeyBackspace) && cursor > 0)
    {
        // With "a" and an image code before the cursor at 14, the start is 1 and all 13 bytes go.
        const int32_t start = PreviousBoundary(cursor);
        buffer.erase(static_cast<size_t>(start), static_cast<size_t>(cursor - start));
        cursor = start;
        lastEditTime = now;
        changed = true;
    }
    if (input.IsKeyNewlyDown(kKeyDelete) && cursor < GetLength())
    {
        // The cursor stays put, as the text behind it moves up to it.
        buffer.erase(static_cast<size_t>(cursor), static_cast<size_t>(NextBoundary(cursor) - cursor));
        lastEditTime = now;
        changed = true;
    }
    if (input.IsKeyNewlyDown(kKeyLeft))
    {
        // At the start of the text the cursor stays at 0, but the edit time is still renewed.
        cursor = PreviousBoundary(cursor);
        lastEditTime = now;
    }
    if (input.IsKeyNewlyDown(kKeyRight))
    {
        cursor = NextBoundary(cursor);
        lastEditTime = now;
    }
    if (IsNewlyDown(input, kKeyHome))
    {
        cursor = 0;
        lastEditTime = now;
    }
    if (IsNewlyDown(input, kKeyEnd))
    {
        cursor = GetLength();
        lastEditTime = now;
    }
    if (ctrl && IsNewlyDown(input, kKeyC))
    {
        SetClipboardText(ToString());
        lastEditTime = now;
        changed = true;
    }
    if (ctrl && input.IsKeyNewlyDown(kKeyV))
    {
        // Comes after the cursor moves, so a paste lands where this frame's keys left the cursor.
        PasteText(GetClipboardText(), now);
        lastEditTime = now;
        changed = true;
    }
    return changed;
}
