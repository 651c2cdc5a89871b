// GameConditionWords: the game's entry in ConditionHandlerList, the 15
// condition words of the level scripts (docs/script-words.md).
//
// The word table is filled by the first call and never changed; words match
// in any letter case. A known word stores its answer and is answered true;
// a word with too few arguments, or whose object or component is missing,
// stores false ("offscreen" then stores true). An unknown word is answered
// false with the result untouched. Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class GameConditionWords
{
public:
    static constexpr int32_t kWordCount = 15;
    // Half the view: 256 by 208 units around the game camera's centre.
    static constexpr float kHalfViewWidth = 128.0f;
    static constexpr float kHalfViewHeight = 104.0f;

    static bool Dispatch(bool* result, const HashedString* word, const VArray<VString>& tokens, Handle self,
                         Handle other);
    static bool IsTableFilled();
    static int32_t GetWordCount();

    // "onscreen" of a target word with a margin.
    static bool IsOnScreen(const VArray<VString>& tokens, Handle self, Handle other);
};
