// Fuzz target: the patch list reader, and the name checks that follow it.
#include "patcher/PatchList.h"
#include "patcher/PatchPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
    {
        return 0;
    }
    PatchList list;
    list.Parse(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    int32_t expected = 0;
    for (const PatchFileRecord* record : list.records)
    {
        // Accepted records have both names and consecutive indexes.
        if (record->local.IsEmpty() || record->remote.IsEmpty() || record->index != expected++)
        {
            std::abort();
        }
        std::string resolved;
        if (patchpaths::ResolveContainedFile("/nonexistent-root", "/nonexistent-root/game", record->local,
                                             resolved) &&
            resolved.rfind("/nonexistent-root/game/", 0) != 0)
        {
            std::abort();
        }
    }
    return 0;
}
