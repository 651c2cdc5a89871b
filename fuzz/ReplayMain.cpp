// Replays a fuzz target's seed corpus without libFuzzer, so ctest guards the
// readers against regressions on every build. Every target is linked in; the first
// argument picks one: fuzz_replay <target> <file or folder>...
#include "ReplayTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The chosen target's entry.
static int (*gEntry)(const uint8_t* data, size_t size) = nullptr;

static int ReplayFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gEntry(bytes.data(), bytes.size());
    return 0;
}

static const ReplayTarget* FindTarget(const char* name)
{
    for (size_t i = 0; i < kReplayTargetCount; ++i)
    {
        if (std::strcmp(kReplayTargets[i].name, name) == 0)
        {
            return &kReplayTargets[i];
        }
    }
    return nullptr;
}

int main(int argc, char** argv)
{
    const ReplayTarget* target = argc > 1 ? FindTarget(argv[1]) : nullptr;
    if (target == nullptr)
    {
        std::fprintf(stderr, "usage: %s <target> <file or folder>...\ntargets:", argv[0]);
        for (size_t i = 0; i < kReplayTargetCount; ++i)
        {
            std::fprintf(stderr, " %s", kReplayTargets[i].name);
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    gEntry = target->entry;
    int failures = 0;
    int count = 0;
    for (int i = 2; i < argc; ++i)
    {
        std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
            {
                if (entry.is_regular_file())
                {
                    failures += ReplayFile(entry.path());
                    ++count;
                }
            }
        }
        else
        {
            failures += ReplayFile(arg);
            ++count;
        }
    }
    // An empty input still exercises the reader's shortest path.
    gEntry(nullptr, 0);
    std::printf("%s: replayed %d inputs\n", target->name, count);
    return failures == 0 ? 0 : 1;
}
