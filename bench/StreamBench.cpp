// Finding and reading many small content files through the stream manager,
// from a package and from a folder, against plain file reads of the same bytes.
#include "foundation/VPackage.h"
#include "foundation/VStreamMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Each generated file has exactly this size, so throughput is worked out from it and not from what
// a read returns: 2000 files make 2,048,000 bytes an iteration.
constexpr int kFileSize = 1024;

// One folder of small files in sub-folders and a package of the same files.
struct Dataset
{
    // Both the loose folder and the package lie below this directory, so removing it cleans up
    // everything.
    fs::path root;
    std::string folder;
    std::string package;
    std::vector<std::string> names;       // engine form, "\" separators
    std::vector<std::string> systemPaths; // the loose files
    // Taken in the package's own entry order, for the benchmark that seeks without any name
    // lookup.
    std::vector<uint32_t> offsets;        // of the entries in the package

    // Writes each file twice, loose and as a package entry, and pushes its name and path together,
    // so index i means the same file in both lists. File 17 becomes Data\Sub1\File17.vdd.
    explicit Dataset(int count)
    {
        // A random suffix keeps runs that overlap in time out of each other's folders.
        std::random_device seed;
        root = fs::temp_directory_path() / ("vost-bench-stream-" + std::to_string(seed()));
        folder = (root / "loose").string();
        package = (root / "Content.vpk").string();
        std::string bytes(kFileSize, 'x');
        VPackage writer;
        writer.Create(package.c_str());
        for (int i = 0; i < count; ++i)
        {
            // Sixteen sub-folders share the files: 2000 files give 125 in each, 100 files give six
            // or seven.
            const std::string sub = "Sub" + std::to_string(i % 16);
            const std::string file = "File" + std::to_string(i) + ".vdd";
            // Must come before the stream is opened, since an ofstream does not create missing
            // folders. Calling it again for an existing folder does nothing.
            fs::create_directories(fs::path(folder) / "Data" / sub);
            const std::string path = (fs::path(folder) / "Data" / sub / file).string();
            // Only the first byte differs between files, and it repeats after 256 of them: file
            // 256 starts with the same byte as file 0.
            bytes[0] = char(i);
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before anything reads it.
            std::ofstream(path, std::ios::binary).write(bytes.data(), kFileSize);
            // The name is relative to the loose folder, so one string finds the file through
            // either source.
            const std::string name = "Data\\" + sub + "\\" + file;
            writer.AddEntry(name.c_str(), bytes.data(), kFileSize);
            names.push_back(name);
            systemPaths.push_back(path);
        }
        // The offsets are collected after this call, so they come from the finished package.
        writer.WriteDirectory();
        for (uint32_t i = 0; i < writer.GetEntryCount(); ++i)
        {
            offsets.push_back(writer.GetEntry(i).offset);
        }
    }
    ~Dataset()
    {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// Both sets are built on the first call, whichever is asked for, and are deleted at exit. Counts
// up to 100 get the small set and anything above gets the large one, so an argument of 500 would
// run on 2000 files. Keep the result as a reference: a copy's destructor would delete the folder
// under the other benchmarks.
const Dataset& GetDataset(int count)
{
    static Dataset small(100);
    static Dataset large(2000);
    return count <= 100 ? small : large;
}

// The timed loop shared by the package and folder runs. The caller adds the source beforehand, so
// only finding, reading and freeing are measured.
void ReadThrough(benchmark::State& state, VStreamMgr& mgr, const Dataset& data)
{
    for (auto _ : state)
    {
        for (const std::string& name : data.names)
        {
            // Starting from null keeps the delete[] below harmless if a read leaves the pointer
            // untouched. The buffer belongs to this loop and is freed on each pass, so its
            // allocation is part of the measured cost.
            char* buffer = nullptr;
            int64_t size = 0;
            mgr.ReadFile(name.c_str(), &buffer, &size);
            benchmark::DoNotOptimize(buffer);
            delete[] buffer;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(data.names.size()));
    state.SetBytesProcessed(state.iterations() * int64_t(data.names.size()) * kFileSize);
}

void BM_StreamFromPackage(benchmark::State& state)
{
    const Dataset& data = GetDataset(int(state.range(0)));
    VStreamMgr mgr;
    // Added before the loop, so setting up the package source is not timed.
    mgr.AddPackageSource(data.package.c_str());
    ReadThrough(state, mgr, data);
}

void BM_StreamFromFolder(benchmark::State& state)
{
    const Dataset& data = GetDataset(int(state.range(0)));
    VStreamMgr mgr;
    mgr.AddFolderSource(data.folder.c_str());
    ReadThrough(state, mgr, data);
}

// The lookup alone, as the existence checks of the loaders make it.
void BM_StreamFindInPackage(benchmark::State& state)
{
    const Dataset& data = GetDataset(int(state.range(0)));
    VStreamMgr mgr;
    mgr.AddPackageSource(data.package.c_str());
    for (auto _ : state)
    {
        for (const std::string& name : data.names)
        {
            benchmark::DoNotOptimize(mgr.FindSource(name.c_str(), false));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(data.names.size()));
}

void BM_PlainIfstreamLooseFiles(benchmark::State& state)
{
    const Dataset& data = GetDataset(int(state.range(0)));
    // One buffer serves all reads, so unlike the stream manager runs this peer has no result
    // buffer to allocate per file.
    std::vector<char> buffer(kFileSize);
    for (auto _ : state)
    {
        for (const std::string& path : data.systemPaths)
        {
            // The stream is constructed and destroyed for each path, so opening and closing count
            // towards the time.
            std::ifstream in(path, std::ios::binary);
            in.read(buffer.data(), kFileSize);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(data.names.size()));
    state.SetBytesProcessed(state.iterations() * int64_t(data.names.size()) * kFileSize);
}

void BM_PlainFopenLooseFiles(benchmark::State& state)
{
    const Dataset& data = GetDataset(int(state.range(0)));
    std::vector<char> buffer(kFileSize);
    for (auto _ : state)
    {
        for (const std::string& path : data.systemPaths)
        {
            // A file that fails to open is skipped, yet it still counts in the item total below.
            if (std::FILE* file = std::fopen(path.c_str(), "rb"))
            {
                benchmark::DoNotOptimize(std::fread(buffer.data(), 1, kFileSize, file));
                std::fclose(file);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(data.names.size()));
    state.SetBytesProcessed(state.iterations() * int64_t(data.names.size()) * kFileSize);
}

// The package's bytes read at known offsets through one open file.
void BM_PlainFopenPackageAtOffsets(benchmark::State& state)
{
    const Dataset& data = GetDataset(int(state.range(0)));
    std::vector<char> buffer(kFileSize);
    // Opened once outside the loop, which leaves only the seek and the read per file to measure.
    std::FILE* file = std::fopen(data.package.c_str(), "rb");
    for (auto _ : state)
    {
        for (uint32_t offset : data.offsets)
        {
            // fseek takes a long, which is 32 bits on some platforms; the large set's contents of
            // about 2 MB stay far below that limit.
            std::fseek(file, long(offset), SEEK_SET);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, kFileSize, file));
        }
    }
    std::fclose(file);
    state.SetItemsProcessed(state.iterations() * int64_t(data.names.size()));
    state.SetBytesProcessed(state.iterations() * int64_t(data.names.size()) * kFileSize);
}

// Package directories of n entries, as names alone.
std::vector<std::string> EntryNames(int64_t n)
{
    // For n of zero the list is empty, and the callers that take names.back() need at least one
    // name.
    std::vector<std::string> names;
    for (int64_t i = 0; i < n; ++i)
    {
        names.push_back("Data\\Sub" + std::to_string(i % 16) + "\\File" + std::to_string(i) + ".vdd");
    }
    return names;
}

// Lowers ASCII letters only, independent of the locale: 'D' (68) becomes 'd' (100), while digits,
// dots and backslashes stay. The parameter is a copy, so the caller's string keeps its case.
std::string Folded(std::string name)
{
    for (char& c : name)
    {
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return name;
}

// Finding the last entry of a package, in another letter case.
void BM_PackageFindLast(benchmark::State& state)
{
    const std::vector<std::string> names = EntryNames(state.range(0));
    VPackage package;
    package.Create("unused.vpk");
    for (const std::string& name : names)
    {
        package.AddEntry(name.c_str(), "x", 1);
    }
    // With 1000 entries this is data\sub7\file999.vdd, which matches the stored name only if case
    // is ignored. The last entry is also the dearest one for a search that runs from the front.
    const std::string wanted = Folded(names.back());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(package.FindEntry(wanted.c_str()));
    }
}

// The peer: a map of the folded names, the name folded for each lookup.
void BM_FoldedMapFindLast(benchmark::State& state)
{
    const std::vector<std::string> names = EntryNames(state.range(0));
    std::unordered_map<std::string, uint32_t> map;
    for (uint32_t i = 0; i < names.size(); ++i)
    {
        map.try_emplace(Folded(names[i]), i);
    }
    const std::string wanted = Folded(names.back());
    for (auto _ : state)
    {
        // The name is already folded but is folded again here, so that the cost of folding is
        // timed. The result is dereferenced unchecked because this key was inserted above.
        benchmark::DoNotOptimize(map.find(Folded(wanted))->second);
    }
}

// Building a package directory of n entries in memory.
void BM_PackageAddEntries(benchmark::State& state)
{
    const std::vector<std::string> names = EntryNames(state.range(0));
    for (auto _ : state)
    {
        // A new package for each iteration keeps the directory from growing across iterations; its
        // construction and destruction are timed too.
        VPackage package;
        package.Create("unused.vpk");
        for (const std::string& name : names)
        {
            benchmark::DoNotOptimize(package.AddEntry(name.c_str(), "x", 1));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The peer: the same records appended to a vector, names entered in a folded map.
void BM_PlainDirectoryBuild(benchmark::State& state)
{
    const std::vector<std::string> names = EntryNames(state.range(0));
    for (auto _ : state)
    {
        std::vector<VPackageEntry> entries;
        std::vector<std::vector<char>> bytes;
        std::unordered_map<std::string, uint32_t> map;
        for (const std::string& name : names)
        {
            // The index is taken before the entry is appended, so it equals the entry's position.
            // A name that folds to one already present adds nothing.
            if (map.try_emplace(Folded(name), uint32_t(entries.size())).second)
            {
                VPackageEntry entry;
                std::memcpy(entry.name, name.data(), name.size());
                entries.push_back(entry);
                bytes.emplace_back(1, 'x');
            }
        }
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_PackageFindLast)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FoldedMapFindLast)->Arg(1000)->Arg(10000);
// The step from 10000 to 20000 shows how the cost grows: time that doubles is linear, time that
// quadruples is quadratic.
BENCHMARK(BM_PackageAddEntries)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDirectoryBuild)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
// The arguments equal the sizes of the two data sets; others would be mapped to one of them by
// GetDataset.
BENCHMARK(BM_StreamFromPackage)->Arg(100)->Arg(2000);
BENCHMARK(BM_StreamFromFolder)->Arg(100)->Arg(2000);
BENCHMARK(BM_StreamFindInPackage)->Arg(100)->Arg(2000);
BENCHMARK(BM_PlainIfstreamLooseFiles)->Arg(100)->Arg(2000);
BENCHMARK(BM_PlainFopenLooseFiles)->Arg(100)->Arg(2000);
BENCHMARK(BM_PlainFopenPackageAtOffsets)->Arg(100)->Arg(2000);
