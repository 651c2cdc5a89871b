// Fuzz target: the readers of a process's /proc texts (stat, exe link,
// cmdline, comm), whose bytes the process's starter chooses.
#include "platform/posix/ProcText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::StateFromStat(bytes);
    // The input cut in three at its first two 0x01 bytes.
    const size_t first = bytes.find('\x01');
    const size_t second = first == std::string::npos ? std::string::npos : bytes.find('\x01', first + 1);
    const std::string link = bytes.substr(0, first);
    const std::string cmdline =
        first == std::string::npos ? std::string() : bytes.substr(first + 1, second - first - 1);
    const std::string comm = second == std::string::npos ? std::string() : bytes.substr(second + 1);
    for (bool haveLink : {true, false})
    {
        const std::string name = platform::ProgramNameFrom(haveLink, link, cmdline, comm);
        // Only the comm fallback may keep a '/'.
        const bool fromComm = !haveLink && (cmdline.empty() || cmdline[0] == '\0');
        if (name.find('/') != std::string::npos && !fromComm)
        {
            std::abort();
        }
    }
    return 0;
}
