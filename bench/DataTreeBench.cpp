// Loading ".vdd" documents through the stream manager against reading the
// same bytes with plain file I/O, from a folder of loose files; and one
// large document loaded through EZNode::LoadFile beside parsing the same
// bytes from memory, from a folder and from a package (run with
// --benchmark_enable_random_interleaving and repetitions to compare them).
#include "foundation/EZNode.h"
#include "foundation/VPackage.h"
#include "foundation/VStreamMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

void PutText(std::string& out, const std::string& text)
{
    PutU32(out, uint32_t(text.size()));
    out += text;
}

// A document shaped like an entity definition: a few values, a list of
// components. Made as bytes, so that a large one is quick to make.
std::string MakeDocument(int components)
{
    std::string bytes("VDDT\x01\x00\x00\x00", 8);
    PutText(bytes, "Entity");
    PutU32(bytes, 2);
    PutU32(bytes, uint32_t(components));
    PutText(bytes, "Class");
    PutText(bytes, "Door");
    PutText(bytes, "GUID");
    PutText(bytes, "0a1b2c3d4e5f");
    for (int i = 0; i < components; ++i)
    {
        PutText(bytes, "Component");
        PutU32(bytes, 3);
        PutU32(bytes, 0);
        PutText(bytes, "Index");
        PutText(bytes, std::to_string(i));
        PutText(bytes, "Type");
        PutText(bytes, "Physics");
        PutText(bytes, "Params");
        PutText(bytes, "1.0 2.0 3.0 4.0");
    }
    return bytes;
}

struct Folder
{
    explicit Folder(int files, int components)
    {
        path = std::filesystem::temp_directory_path() /
               ("vost-bench-datatree-" + std::to_string(files) + "-" + std::to_string(components));
        std::filesystem::create_directories(path);
        const std::string bytes = MakeDocument(components);
        for (int i = 0; i < files; ++i)
        {
            names.push_back("doc" + std::to_string(i) + ".vdd");
            std::ofstream out(path / names.back(), std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
    std::vector<std::string> names;
};

void LoadThroughStreamManager(benchmark::State& state)
{
    Folder folder(64, static_cast<int>(state.range(0)));
    VStreamMgr::GetInstance()->AddFolderSource(folder.path.string().c_str());
    for (auto _ : state)
    {
        for (const std::string& name : folder.names)
        {
            EZNode node;
            benchmark::DoNotOptimize(EZNode::LoadFile(name.c_str(), node));
        }
    }
    VStreamMgr::DestroyInstance();
    state.SetItemsProcessed(state.iterations() * int64_t(folder.names.size()));
}

void ParseFromMemory(benchmark::State& state)
{
    const std::string bytes = MakeDocument(static_cast<int>(state.range(0)));
    {
        // One load first, untimed: it grows the heap to the tree's size, which
        // a game loading many documents has done long before (the first load of
        // a 32 MB document spends most of its time taking fresh pages).
        EZNode warm;
        EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), warm);
    }
    for (auto _ : state)
    {
        EZNode* node = new EZNode();
        benchmark::DoNotOptimize(
            EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *node));
        // The load is measured, not the freeing of a large tree; small ones
        // are freed in the loop, where pausing the clock would cost more.
        const bool large = bytes.size() > (1u << 20);
        if (large)
        {
            state.PauseTiming();
        }
        delete node;
        if (large)
        {
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
    state.counters["document_bytes"] = double(bytes.size());
}

// The tree of a large document is freed off the clock, as the memory parse does.
void FreeUntimed(benchmark::State& state, EZNode* node)
{
    state.PauseTiming();
    delete node;
    state.ResumeTiming();
}

// 365000 components make a document of about 32 MB.
constexpr int kLargeComponents = 365000;

void LargeThroughLoadFile(benchmark::State& state)
{
    Folder folder(1, kLargeComponents);
    VStreamMgr::GetInstance()->AddFolderSource(folder.path.string().c_str());
    const int64_t bytes = int64_t(std::filesystem::file_size(folder.path / folder.names[0]));
    {
        EZNode warm;
        EZNode::LoadFile(folder.names[0].c_str(), warm);
    }
    for (auto _ : state)
    {
        EZNode* node = new EZNode();
        benchmark::DoNotOptimize(EZNode::LoadFile(folder.names[0].c_str(), *node));
        FreeUntimed(state, node);
    }
    VStreamMgr::DestroyInstance();
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The same document as an entry of a package source.
void LargeThroughLoadFileFromPackage(benchmark::State& state)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "vost-bench-datatree-large.vpk";
    const std::string bytes = MakeDocument(kLargeComponents);
    {
        VPackage writer;
        writer.Create(path.string().c_str());
        writer.AddEntry("Data\\Large.vdd", bytes.data(), uint32_t(bytes.size()));
        writer.WriteDirectory();
    }
    VStreamMgr::GetInstance()->AddPackageSource(path.string().c_str());
    {
        EZNode warm;
        EZNode::LoadFile("Data\\Large.vdd", warm);
    }
    for (auto _ : state)
    {
        EZNode* node = new EZNode();
        benchmark::DoNotOptimize(EZNode::LoadFile("Data\\Large.vdd", *node));
        FreeUntimed(state, node);
    }
    VStreamMgr::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void LargeFromMemory(benchmark::State& state)
{
    const std::string bytes = MakeDocument(kLargeComponents);
    {
        EZNode warm;
        EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), warm);
    }
    for (auto _ : state)
    {
        EZNode* node = new EZNode();
        benchmark::DoNotOptimize(
            EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *node));
        FreeUntimed(state, node);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void PlainFileRead(benchmark::State& state)
{
    Folder folder(64, static_cast<int>(state.range(0)));
    std::vector<char> buffer;
    for (auto _ : state)
    {
        for (const std::string& name : folder.names)
        {
            std::FILE* file = std::fopen((folder.path / name).string().c_str(), "rb");
            if (file == nullptr)
            {
                continue;
            }
            std::fseek(file, 0, SEEK_END);
            long size = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            buffer.resize(size > 0 ? size_t(size) : 0);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(folder.names.size()));
}

} // namespace

BENCHMARK(LoadThroughStreamManager)->Arg(4)->Arg(64);
BENCHMARK(PlainFileRead)->Arg(4)->Arg(64);
// 365000 components make a document of about 32 MB.
BENCHMARK(ParseFromMemory)->Arg(4)->Arg(64)->Arg(365000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LargeThroughLoadFile)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(LargeThroughLoadFileFromPackage)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(LargeFromMemory)->Unit(benchmark::kMillisecond)->MinTime(0.5);
