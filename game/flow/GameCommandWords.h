// GameCommandWords: the game's entry in CommandHandlerList, the 43 command
// words of the level scripts (docs/script-words.md lists them with their
// arguments).
//
// The word table is filled by the first call and never changed; words match
// in any letter case. A known word is answered true even when it found
// nothing to act on (a missing component or target, too few arguments);
// an unknown word is answered false so the next hook may know it. Main
// thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class GameCommandWords
{
public:
    static constexpr int32_t kWordCount = 43;

    // The hook: runs the word's handler and answers true, or answers false.
    static bool Dispatch(const HashedString* word, const VArray<VString>& tokens, Handle self, Handle other);
    static bool IsTableFilled();
    static int32_t GetWordCount();
    // Every word of the table, in id order.
    static void GetWords(VArray<HashedString>& out);
};
