// HolmakPackedValue: the console's packed hexadecimal values. A value is
// hidden behind a random mask: the fields mask and value XOR mask (32 bits
// each), packed most significant bit first, each word byte-swapped, as 13
// base-32 characters.
#pragma once

#include "shell/ConsoleCommand.h"

#include <cstdint>
#include <string>
#include <vector>

class HolmakPackedValue
{
public:
    // 64 bits in base 32.
    static constexpr int32_t kCodeLength = 13;

    // The code of the value under the mask.
    static std::string Pack(uint32_t value, uint32_t mask);
    // False for a text that is not kCodeLength characters of the code's
    // alphabet (either case), so no field is read from missing bits.
    static bool Unpack(const char* code, uint32_t& value);

    // "pack <hex>": "Base 32 string: <code>", or the usage without a word.
    static std::string PackCommand(const ConsoleArgs& args, uint32_t mask);
    // "unpack <code>": "Recovered value: 0x<8 hex digits>", the usage without
    // a word, or one error line for a text that is no code.
    static std::string UnpackCommand(const ConsoleArgs& args);
    // The code of DEADBEEF alone and the value read back from it.
    static std::vector<std::string> TestPackCommand();

    // A seed from the system's random source, for the run's one generator.
    static uint32_t FreshSeed();
};
