// Package directory reader on arbitrary bytes: a damaged package must be
// refused without reading past its end, and one that is accepted must read,
// compact and write back to a package with the same entries and data.
#include "foundation/VPackage.h"

#include "platform/Backend.h"
#include "platform/null/NullSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

// Writes the input to a scratch file, opens it as a package and, if it is accepted, copies every
// entry into memory before compacting and rewriting the file. The rewritten package is then opened
// afresh and compared with that copy, entry by entry and in order. The scratch name is drawn once
// per process, so each run reuses the same path and removes the file at the end.
const std::string& ScratchPath()
{
    static const std::string path = []
    {
        std::random_device seed;
        return (std::filesystem::temp_directory_path() /
                ("vost-fuzz-package-" + std::to_string(seed()) + ".vpk"))
            .string();
    }();
    return path;
}

struct Content
{
    std::string name;
    std::string data;
};

// Gives one item per directory entry, in directory order. If two entries share a name, both items
// hold the first one's data.
std::vector<Content> ReadAll(VPackage& package)
{
    std::vector<Content> all;
    for (uint32_t i = 0; i < package.GetEntryCount(); ++i)
    {
        const char* name = package.GetEntry(i).name;
        // The name must end within its fixed-size field, so a length of kNameSize or more means
        // the terminator is missing.
        if (std::strlen(name) >= VPackageEntry::kNameSize)
        {
            std::abort();
        }
        // Reads by name find the first entry of that name, as the engine does.
        char* buffer = nullptr;
        int64_t size = 0;
        if (!package.ReadEntry(name, &buffer, &size))
        {
            std::abort();
        }
        // Built with an explicit length, so zero bytes inside the data are kept. The buffer
        // belongs to the caller and is freed right after the copy.
        all.push_back({name, std::string(buffer, size_t(size))});
        delete[] buffer;
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::SetBackendKind(platform::BackendKind::Null);
    const std::string& path = ScratchPath();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        if (size > 0)
        {
            std::fwrite(data, 1, size, file);
        }
        std::fclose(file);
    }

    {
        VPackage package;
        if (package.Open(path.c_str()))
        {
            // Taken before Compact and WriteDirectory, which may change the file these entries are
            // read from.
            const std::vector<Content> before = ReadAll(package);
            VArray<VString> names;
            package.EnumerateEntries(names, "*.vdd");
            std::FILE* handle = nullptr;
            // A successful open hands over a file handle that has to be closed here.
            if (package.GetEntryCount() > 0 && package.OpenEntry(&handle, package.GetEntry(0).name))
            {
                std::fclose(handle);
            }
            package.Compact();
            // A failed directory write is tolerated and merely skips the comparison.
            if (package.WriteDirectory())
            {
                VPackage again;
                if (!again.Open(path.c_str()))
                {
                    std::abort();
                }
                const std::vector<Content> after = ReadAll(again);
                // Checked first, so one index serves both lists in the loop below.
                if (after.size() != before.size())
                {
                    std::abort();
                }
                for (size_t i = 0; i < after.size(); ++i)
                {
                    if (after[i].name != before[i].name || after[i].data != before[i].data)
                    {
                        std::abort();
                    }
                }
            }
        }
    }
    // Clears the null system's state so that it does not build up from run to run.
    if (platform::NullSystem* boxes = platform::NullSystem::GetNull())
    {
        boxes->Reset();
    }
    std::remove(path.c_str());
    return 0;
}
