// Fuzz target: the console's packed values as typed ("unpack <code>") and the
// client token file's text, both outside text.
#include "foundation/VString.h"
#include "game/application/DailyChallenge.h"
#include "game/application/HolmakPackedValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    // A console word ends at its first zero byte.
    const std::string word(reinterpret_cast<const char*>(data), size);
    uint32_t value = 0;
    if (HolmakPackedValue::Unpack(word.c_str(), value))
    {
        // Whatever a code holds, packing its value again reads it back.
        uint32_t again = 0;
        if (!HolmakPackedValue::Unpack(HolmakPackedValue::Pack(value, value * 2654435761u).c_str(), again) ||
            again != value)
        {
            std::abort();
        }
    }
    DailyChallenge::IsToken(VString::FromOutside(reinterpret_cast<const char*>(data), size));
    return 0;
}
