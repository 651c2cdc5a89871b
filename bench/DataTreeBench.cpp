// Loading ".vdd" documents through the stream manager against reading the
// same bytes with plain file I/O, from a folder of loose files.
#include "foundation/EZNode.h"
#include "foundation/VStreamMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// A document shaped like an entity definition: a few values, a list of components.
std::string MakeDocument(int components)
{
    EZNode root;
    root.SetName(HashedString::FromText("Entity"));
    root.SetText(HashedString::FromText("Class"), "Door");
    root.SetText(HashedString::FromText("GUID"), "0a1b2c3d4e5f");
    for (int i = 0; i < components; ++i)
    {
        EZNode& c = root.AddChild(EZNode());
        c.SetName(HashedString::FromText("Component"));
        c.SetInt(HashedString::FromText("Index"), i);
        c.SetText(HashedString::FromText("Type"), "Physics");
        c.SetText(HashedString::FromText("Params"), "1.0 2.0 3.0 4.0");
    }
    std::string bytes;
    EZNode::WriteDocument(bytes, root);
    return bytes;
}

struct Folder
{
    explicit Folder(int files, int components)
    {
        path = std::filesystem::temp_directory_path() / ("vost-bench-datatree-" + std::to_string(files) + "-" +
                                                         std::to_string(components));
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
    for (auto _ : state)
    {
        EZNode node;
        benchmark::DoNotOptimize(
            EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), node));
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
BENCHMARK(ParseFromMemory)->Arg(4)->Arg(64);
