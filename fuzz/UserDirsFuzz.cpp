// Fuzz target: the reader of the desktop's user-dirs.dirs.
#include "platform/UserDirs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    // The bytes as they are, without a terminator, so a read past the end is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view text(bytes.data(), bytes.size());
    const std::string folder = platform::DocumentsFolderFromUserDirs(text, "/home/user");
    if (!folder.empty() && folder.front() != '/')
    {
        __builtin_trap();
    }
    platform::DocumentsFolderFromUserDirs(text, "");
    platform::DocumentsFolderFromUserDirs(text, "/");
    return 0;
}
