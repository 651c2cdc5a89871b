// The bytes of a file as the stream manager finds it (a package entry or a
// loose file); empty when it finds none.
#pragma once

#include "foundation/VStreamMgr.h"

#include <cstdint>
#include <vector>

namespace testfiles
{
inline std::vector<uint8_t> PackageFile(const char* name)
{
    char* bytes = nullptr;
    int64_t size = -1;
    std::vector<uint8_t> out;
    if (VStreamMgr::GetInstance()->ReadFile(name, &bytes, &size, false))
    {
        out.assign(bytes, bytes + size);
    }
    delete[] bytes;
    return out;
}
} // namespace testfiles
