// Fuzz target: the save file reader, then a write and read back.
#include "foundation/VSaveMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Everything but the time field, which changes between writes.
std::string Stable(const std::string& bytes)
{
    return bytes.size() < 12 ? bytes : bytes.substr(0, 8) + bytes.substr(12);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VSaveMgr mgr;
    if (!mgr.LoadFromBytes(data, size))
    {
        // Refused files leave only the empty working set.
        if (mgr.GetPackageCount() != 1 || mgr.GetKeyCounter() != VSaveMgr::kFirstCounterKey)
        {
            std::abort();
        }
        return 0;
    }
    // What was accepted must write, and read back to what writes the same bytes.
    std::string first;
    if (!mgr.WriteToBytes(first))
    {
        std::abort();
    }
    VSaveMgr back;
    std::string second;
    if (!back.LoadFromBytes(reinterpret_cast<const uint8_t*>(first.data()), first.size()) ||
        !back.WriteToBytes(second) || Stable(first) != Stable(second))
    {
        std::abort();
    }
    return 0;
}
