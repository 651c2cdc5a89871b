// Key characters shared by the input backends.
#include "platform/KeyCharacters.h"

#include <cstring>

namespace platform
{

namespace
{
// Builds the characters each key gives under Shift and Caps Lock. A constant list of code and
// character pairs is spread into a table indexed by key code, and that table, or one of another
// layout, is then widened to four characters per key. The US table is made on the first call and
// only read afterwards.
struct KeyChar
{
    uint8_t code;
    char c;
};

// Key code and unshifted character of the US layout's character keys.
constexpr KeyChar kUsKeys[] = {
    {0x01, 27},   {0x02, '1'}, {0x03, '2'}, {0x04, '3'},  {0x05, '4'},  {0x06, '5'},  {0x07, '6'},
    {0x08, '7'},  {0x09, '8'}, {0x0A, '9'}, {0x0B, '0'},  {0x0C, '-'},  {0x0D, '='},  {0x0E, 8},
    {0x0F, '\t'}, {0x10, 'q'}, {0x11, 'w'}, {0x12, 'e'},  {0x13, 'r'},  {0x14, 't'},  {0x15, 'y'},
    {0x16, 'u'},  {0x17, 'i'}, {0x18, 'o'}, {0x19, 'p'},  {0x1A, '['},  {0x1B, ']'},  {0x1C, '\r'},
    {0x1E, 'a'},  {0x1F, 's'}, {0x20, 'd'}, {0x21, 'f'},  {0x22, 'g'},  {0x23, 'h'},  {0x24, 'j'},
    {0x25, 'k'},  {0x26, 'l'}, {0x27, ';'}, {0x28, '\''}, {0x29, '`'},  {0x2B, '\\'}, {0x2C, 'z'},
    {0x2D, 'x'},  {0x2E, 'c'}, {0x2F, 'v'}, {0x30, 'b'},  {0x31, 'n'},  {0x32, 'm'},  {0x33, ','},
    {0x34, '.'},  {0x35, '/'}, {0x37, '*'}, {0x39, ' '},  {0x47, '7'},  {0x48, '8'},  {0x49, '9'},
    {0x4A, '-'},  {0x4B, '4'}, {0x4C, '5'}, {0x4D, '6'},  {0x4E, '+'},  {0x4F, '1'},  {0x50, '2'},
    {0x51, '3'},  {0x52, '0'}, {0x53, '.'}, {0x56, '\\'}, {0x9C, '\r'}, {0xB5, '/'},
};

// Each unshifted character is followed directly by its shifted partner, so the length must stay
// even and a new pair must keep that order.
constexpr const char* kShiftPairs = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";

uint8_t Shifted(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
    {
        return static_cast<uint8_t>(c - 'a' + 'A');
    }
    // Only the first character of a pair is compared: '2' gives '@', but '@' itself, like a space
    // or a tab, comes back unchanged.
    for (const char* p = kShiftPairs; p[0] != 0 && p[1] != 0; p += 2)
    {
        if (static_cast<uint8_t>(p[0]) == c)
        {
            return static_cast<uint8_t>(p[1]);
        }
    }
    return c;
}
} // namespace

const uint8_t (&UsKeyCharacters())[kKeyCount]
{
    // Initialised once, even with several threads calling, and kept for the whole run, so the
    // returned reference stays valid.
    static const auto table = []
    {
        struct Table
        {
            uint8_t chars[kKeyCount] = {};
        } t;
        for (const KeyChar& k : kUsKeys)
        {
            t.chars[k.code] = static_cast<uint8_t>(k.c);
        }
        return t;
    }();
    return table.chars;
}

void FillKeyCharacters(const uint8_t (&unshifted)[kKeyCount], uint8_t (&out)[kKeyCount][4])
{
    std::memset(out, 0, sizeof(out));
    for (int k = 0; k < kKeyCount; ++k)
    {
        const uint8_t c = unshifted[k];
        if (c == 0)
        {
            continue;
        }
        // Keypad keys keep their character under Shift.
        const bool keypad = (k >= 0x47 && k <= 0x53) || k == 0x37 || k == 0x9C || k == 0xB5;
        const bool letter = c >= 'a' && c <= 'z';
        // Decided by key code because the character alone is ambiguous: '8' from 0x09 becomes '*',
        // while '8' from 0x48 stays '8'.
        const uint8_t shift = keypad ? c : Shifted(c);
        out[k][0] = c;
        out[k][1] = shift;
        // Caps Lock affects letters only and Shift cancels it: 'a' fills the row a, A, A, a, while
        // '1' fills it 1, !, 1, !.
        out[k][2] = letter ? shift : c;
        out[k][3] = letter ? c : shift;
    }
}

} // namespace platform
