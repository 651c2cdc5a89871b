// The packed hexadecimal values of the console.
#include "game/application/HolmakPackedValue.h"

#include "foundation/Base32.h"
#include "foundation/TextUtils.h"
#include "foundation/VBitArray.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace
{
// Turns 32-bit values into 13-character codes and back for the console. Pack stores the mask
// beside the masked value, so a code carries all that Unpack needs to undo it. The command
// functions check the arguments and format the text around those two, while TestPackCommand goes
// straight to VBitArray with one unmasked field.
std::string Recovered(uint32_t value)
{
    char text[40];
    std::snprintf(text, sizeof text, "Recovered value: 0x%08x", value);
    return text;
}
} // namespace

std::string HolmakPackedValue::Pack(uint32_t value, uint32_t mask)
{
    VArray<VBitField> fields;
    // The mask goes first and the masked value second, the order Unpack reads them in. Value 0x0F
    // under mask 0xFF gives the fields 0xFF and 0xF0, and their XOR is 0x0F again.
    fields.Add(VBitField{mask, 32});
    fields.Add(VBitField{value ^ mask, 32});
    const VString code = VBitArray::MakeCode(fields);
    return code.GetText() != nullptr ? code.GetText() : "";
}

bool HolmakPackedValue::Unpack(const char* code, uint32_t& value)
{
    static const char kAlphabet[] = "0123456789BCDFGHJKLMNPQRSTVWXYZ-";
    // Each character holds 5 bits, so 12 would carry only 60 of the 64 bits and 13 carry 65. On
    // any refusal the caller's value is left as it was.
    if (code == nullptr || std::strlen(code) != static_cast<size_t>(kCodeLength))
    {
        return false;
    }
    for (const char* p = code; *p != '\0'; ++p)
    {
        if (std::strchr(kAlphabet, ToUpperAscii(*p)) == nullptr)
        {
            return false;
        }
    }
    VArray<VBitField> fields;
    // ReadCode takes the layout from these fields: the widths must match those in Pack, and the
    // zeros are only places for the values read.
    fields.Add(VBitField{0, 32});
    fields.Add(VBitField{0, 32});
    VBitArray::ReadCode(code, fields);
    value = fields[1].value ^ fields[0].value;
    return true;
}

std::string HolmakPackedValue::PackCommand(const ConsoleArgs& args, uint32_t mask)
{
    if (args.count < 2 || args[1] == nullptr)
    {
        return "Usage: pack <hex value>";
    }
    const uint32_t value = static_cast<uint32_t>(ParseHex(args[1]));
    return "Base 32 string: " + Pack(value, mask);
}

std::string HolmakPackedValue::UnpackCommand(const ConsoleArgs& args)
{
    if (args.count < 2 || args[1] == nullptr)
    {
        return "Usage: unpack <base 32 string>";
    }
    uint32_t value = 0;
    if (!Unpack(args[1], value))
    {
        return "unpack: not a packed value (13 characters of 0-9 and BCDFGHJKLMNPQRSTVWXYZ-)";
    }
    return Recovered(value);
}

std::vector<std::string> HolmakPackedValue::TestPackCommand()
{
    VArray<VBitField> fields;
    fields.Add(VBitField{0xDEADBEEFu, 32});
    const VString code = VBitArray::MakeCode(fields);
    const std::string text = code.GetText() != nullptr ? code.GetText() : "";
    VArray<VBitField> read;
    read.Add(VBitField{0, 32});
    VBitArray::ReadCode(text.c_str(), read);
    return {"Base 32 string: " + text, Recovered(read[0].value)};
}

uint32_t HolmakPackedValue::FreshSeed()
{
    std::random_device source;
    return source();
}
