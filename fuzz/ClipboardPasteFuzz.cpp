// Fuzz target: clipboard and typed text put into a text field's line. Any
// bytes: the line stays within its capacity and holds only whole, valid,
// printable UTF-8 characters, so it never carries an image-code lead byte
// or a control byte in from outside.
#include "screens/VEditBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Only printable characters of one to four bytes, each whole.
void CheckLine(const VEditBuffer& line)
{
    const auto* s = reinterpret_cast<const uint8_t*>(line.GetText());
    const int32_t n = line.GetLength();
    if (n > line.GetCapacity() || line.GetCursor() < 0 || line.GetCursor() > n)
    {
        std::abort();
    }
    int32_t at = 0;
    while (at < n)
    {
        const uint8_t lead = s[at];
        int32_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (bytes == 0 || (lead < 0x80 && (lead < 0x20 || lead == 0x7F)) || at + bytes > n)
        {
            std::abort();
        }
        for (int32_t k = 1; k < bytes; ++k)
        {
            if ((s[at + k] & 0xC0) != 0x80)
            {
                std::abort();
            }
        }
        at += bytes;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    // An exact copy without terminator, so a read past the length is caught.
    std::unique_ptr<char[]> bytes(new char[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(bytes.get(), data, size);
    }
    VEditBuffer line;
    line.InsertText(bytes.get(), size, 0.0f);
    CheckLine(line);

    VEditBuffer pasted;
    pasted.Reset(size > 0 ? data[0] % 40 : 24);
    pasted.PasteText(VString::FromOutside(bytes.get(), size), 0.0f);
    CheckLine(pasted);
    // Pasting again in the middle keeps the line whole.
    pasted.SetCursor(pasted.GetLength() / 2, 0.0f);
    pasted.PasteText(VString::FromOutside(bytes.get(), size), 0.0f);
    CheckLine(pasted);
    for (size_t i = 0; i < size; ++i)
    {
        if (!pasted.InsertChar(data[i], 0.0f) && pasted.GetLength() < pasted.GetCapacity() && data[i] >= 0x20 &&
            data[i] < 0x7F)
        {
            std::abort();
        }
    }
    CheckLine(pasted);
    return 0;
}
