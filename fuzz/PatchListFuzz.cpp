// Fuzz target: the patch list reader, and the name checks that follow it:
// local names, remote request paths and digests.
#include "foundation/VSha256.h"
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
        // A built request path never carries a byte that could end or bend it.
        VString path;
        std::string why;
        if (patchpaths::BuildRemotePath("/vost/patches/", list.remotepath, record->remote, path, why))
        {
            const char* text = path.GetText();
            for (int32_t i = 0; i < path.GetLength(); ++i)
            {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                if (c <= 0x20 || c >= 0x7f || c == '?' || c == '#' || c == '\\')
                {
                    std::abort();
                }
            }
        }
        else if (why.empty())
        {
            std::abort();
        }
        const bool digest =
            IsSha256Text(record->sha256.GetText(), static_cast<size_t>(record->sha256.GetLength()));
        if (digest && record->sha256.GetLength() != 64)
        {
            std::abort();
        }
    }
    return 0;
}
