// Length-prefixed texts read from bytes: a run of texts until the first refusal.
#include "foundation/FileUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::size_t offset = 0;
    VString text;
    HashedString id;
    bool ok = true;
    for (int i = 0; ok && offset < size; ++i)
    {
        const std::size_t before = offset;
        ok = (i % 2 == 0) ? ReadLengthPrefixedText(data, size, offset, text)
                          : ReadHashedText(data, size, offset, id);
        if (ok && (offset <= before || offset > size))
        {
            __builtin_trap();
        }
    }
    return 0;
}
