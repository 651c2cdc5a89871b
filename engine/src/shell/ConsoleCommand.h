// Console command records: the word list of one line, a registered command
// and one completion match.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"

#include <cstdint>

// Item 0 is the command word as typed, items 1.. its arguments. The texts lie
// in the tokeniser's shared work buffer and stay valid only until the next
// TokenizeConsoleLine; the list never owns them.
using ConsoleArgs = VArray<char*>;

// Runs one command; reports through the console.
using ConsoleCommandFn = void (*)(const ConsoleArgs& args);

struct ConsoleCommand
{
    ConsoleCommandFn handler = nullptr;
    // Interned usage text shown beside the name in completion; the id of the
    // empty text when there is none.
    HashedString usage;
    // Left out of completion, and refused, unless DevMode is on.
    bool devOnly = false;
};

struct ConsoleMatch
{
    HashedString name;
    HashedString usage;
    // Byte position in the name at which the typed word was found.
    uint32_t offset = 0;
};
