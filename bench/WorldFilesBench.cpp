// Reading a campaign map of 64 rooms: the stream manager and the checked map
// file reader, against a plain file read and a plain unchecked parse of the
// same bytes into standard containers.
#include "foundation/VStreamMgr.h"
#include "worldfiles/MapFile.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A 4.4 map of 8 x 8 rooms with tiles, exits, five instances a room and regions.
struct MapOnDisk
{
    fs::path folder;
    // The same bytes as in the file, kept for the runs that parse from memory and for the
    // throughput figures.
    std::string bytes;

    // Fills a map, lets MapFile serialise it and stores the result on disk, so the engine's reader
    // and the plain parser both work on output of the real writer.
    MapOnDisk()
    {
        MapFileContents map;
        // The fixed seed makes the cells, and with them the file, the same on every run.
        std::mt19937 rng(7);
        for (int32_t x = 0; x < 8; ++x)
        {
            for (int32_t y = 0; y < 8; ++y)
            {
                MapRoom& room = map.Rooms[x][y];
                for (MapCell& cell : room.Cells)
                {
                    // Braces evaluate their elements from left to right, so the random draws reach
                    // the fields in a fixed order. As arguments of an ordinary call their order
                    // would be left to the compiler.
                    cell = MapCell{static_cast<int32_t>(rng() % 16), static_cast<int32_t>(rng() % 16),
                                   static_cast<int32_t>(rng() % 3), 0, static_cast<int32_t>(1 + rng() % 8)};
                }
                room.Exits[MapRoom::kEast].HasRoom = true;
                room.Exits[MapRoom::kEast].RoomX = x + 1;
                room.Exits[MapRoom::kEast].RoomY = y;
                for (int32_t i = 0; i < 5; ++i)
                {
                    MapFileInstance instance;
                    instance.RoomX = x;
                    instance.RoomY = y;
                    instance.Name = "Crate";
                    instance.Definition = "HM_Crate.vdd";
                    // Unique across the map, since y * 10 + i stays below 1000 and i below 10:
                    // room (3, 4) with i = 2 gives 3042.
                    instance.Id = x * 1000 + y * 10 + i;
                    instance.X = 16.0f * static_cast<float>(i);
                    map.AddInstance(instance);
                }
            }
        }
        for (int32_t r = 0; r < 4; ++r)
        {
            MapRegion region;
            // Four strips, each two rooms wide, cover the eight columns side by side: the last
            // runs from 6 to 8.
            region.Left = r * 2;
            region.Right = r * 2 + 2;
            region.Bottom = 8;
            region.Properties = "<BGMusic Name=\"Heath\"/><Sprite Name=\"Wren\"/>";
            map.Regions.Add(region);
        }
        map.SubpaletteRemap.Set(2, 3);
        std::string error;
        MapFile::Write(map, bytes, error);
        std::random_device seed;
        folder = fs::temp_directory_path() / ("vost-bench-map-" + std::to_string(seed()));
        fs::create_directories(folder);
        std::ofstream(folder / "Bench.map", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~MapOnDisk()
    {
        // Errors are swallowed because an exception must not leave the destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Built by the first benchmark that asks, outside its timed loop, and removed at exit. Hold the
// result by reference, since destroying a copy would delete the folder.
const MapOnDisk& Disk()
{
    static MapOnDisk disk;
    return disk;
}

void BM_StreamAndMapFileRead(benchmark::State& state)
{
    const MapOnDisk& disk = Disk();
    VStreamMgr streams;
    streams.AddFolderSource(disk.folder.string().c_str());
    for (auto _ : state)
    {
        char* buffer = nullptr;
        int64_t size = 0;
        streams.ReadFile("Bench.map", &buffer, &size);
        // Takes over the array that ReadFile handed out, so it is freed with delete[] at the end
        // of each iteration, within the measured time.
        std::unique_ptr<char[]> owned(buffer);
        // A fresh map for each iteration keeps rooms from one read out of the next; building and
        // destroying it is timed.
        MapFileContents map;
        std::string error;
        MapFile::Read(reinterpret_cast<const uint8_t*>(buffer), static_cast<std::size_t>(size), map, error);
        benchmark::DoNotOptimize(map.Rooms.GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(disk.bytes.size()));
}
BENCHMARK(BM_StreamAndMapFileRead);

// Runs the same reader on bytes already in memory, so the gap to the run above is the cost of the
// stream manager's file read.
void BM_MapFileReadFromMemory(benchmark::State& state)
{
    const std::string& bytes = Disk().bytes;
    for (auto _ : state)
    {
        MapFileContents map;
        std::string error;
        MapFile::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map, error);
        benchmark::DoNotOptimize(map.Rooms.GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MapFileReadFromMemory);

// ---- the plain peer: standard containers, no checks beyond the end ----

struct PlainRoom
{
    // Room for 3 layers of 32 by 26 cells, 2496 in all, with five values each. Cells that the file
    // does not supply stay zero.
    std::array<std::array<int32_t, 5>, 3 * 32 * 26> cells{};
    std::vector<int32_t> ids;
    // For each side: its first byte, its flags, then two numbers that stay zero unless flag 1 is
    // set.
    std::array<std::array<int32_t, 4>, 4> exits{};
    // Two strings a side, at side * 2 and side * 2 + 1, so side 3 uses slots 6 and 7.
    std::array<std::string, 8> names;
};

struct PlainMap
{
    std::map<std::pair<int32_t, int32_t>, PlainRoom> rooms;
    std::vector<std::pair<std::array<int32_t, 4>, std::string>> regions;
    std::map<int32_t, int32_t> remap;
};

// A read position over bytes it does not own; they must outlive the cursor.
struct PlainCursor
{
    const uint8_t* at;
    const uint8_t* end;
    int32_t I32()
    {
        int32_t v = 0;
        if (end - at >= 4)
        {
            // Copied with memcpy because the numbers follow strings of any length and may be
            // unaligned. The bytes are taken in the host's order, and with fewer than four left
            // the result is 0.
            std::memcpy(&v, at, 4);
        }
        at += 4;
        return v;
    }
    uint8_t U8() { return at < end ? *at++ : (at++, 0); }
    // Reads a length and then that many bytes. A negative length, or one beyond the remaining
    // data, moves the cursor to the end and gives an empty string, which also stops the loops that
    // test for the end.
    std::string Text()
    {
        const int32_t n = I32();
        if (n < 0 || end - at < n)
        {
            at = end;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(at), static_cast<std::size_t>(n));
        at += n;
        return s;
    }
};

// Reads the fields strictly in file order; a field skipped or read at the wrong width would shift
// everything after it. Parts that the peer does not keep are stepped over by their size.
PlainMap PlainParse(const std::vector<uint8_t>& bytes)
{
    PlainMap map;
    PlainCursor in{bytes.data(), bytes.data() + bytes.size()};
    in.at += 2;
    const int32_t width = in.I32();
    const int32_t height = in.I32();
    const int32_t layers = in.I32();
    in.at += 16;
    const int32_t rooms = in.I32();
    for (int32_t r = 0; r < rooms && in.at < in.end; ++r)
    {
        const int32_t x = in.I32();
        const int32_t y = in.I32();
        // Creates the room on first mention. Rooms are keyed by position, so they may come in any
        // order.
        PlainRoom& room = map.rooms[{x, y}];
        const int32_t instances = in.I32();
        for (int32_t i = 0; i < instances && in.at < in.end; ++i)
        {
            // The three strings of an instance are read only to get past them, as their lengths
            // are known just from the data. Only the id is kept.
            in.Text();
            in.Text();
            in.Text();
            room.ids.push_back(in.I32());
            in.at += 16;
        }
        for (int32_t cx = 0; cx < width; ++cx)
        {
            for (int32_t cy = 0; cy < height; ++cy)
            {
                for (int32_t l = 0; l < layers; ++l)
                {
                    // The file holds the layers of a cell together, while the array keeps each
                    // layer apart: layer 1, column 2, row 3 goes to (32 + 2) * 26 + 3 = 887. The
                    // factors are fixed, so width, height and layers must not exceed 32, 26 and 3.
                    auto& cell = room.cells[static_cast<std::size_t>((l * 32 + cx) * 26 + cy)];
                    // The first two values are signed, so a byte of 255 becomes -1.
                    cell[0] = static_cast<int8_t>(in.U8());
                    cell[1] = static_cast<int8_t>(in.U8());
                    cell[2] = in.U8();
                    cell[3] = in.U8();
                    const uint8_t p = in.U8();
                    // The stored value is one less than the one in memory, so 7 becomes 8, except
                    // that 255 stays as it is.
                    cell[4] = p == 255 ? 255 : p + 1;
                }
            }
        }
        for (int32_t side = 0; side < 4; ++side)
        {
            room.exits[side][0] = in.U8();
            // Each flag bit says whether an optional field follows, so the tests below must keep
            // this order.
            const uint8_t flags = in.U8();
            room.exits[side][1] = flags;
            if (flags & 1)
            {
                room.exits[side][2] = in.I32();
                room.exits[side][3] = in.I32();
            }
            if (flags & 2)
            {
                room.names[side * 2] = in.Text();
            }
            if (flags & 4)
            {
                room.names[side * 2 + 1] = in.Text();
            }
            if (flags & 8)
            {
                in.at += 8;
            }
        }
    }
    const int32_t regions = in.I32();
    for (int32_t i = 0; i < regions && in.at < in.end; ++i)
    {
        // The braces guarantee left-to-right evaluation, so the four reads fill the box in file
        // order.
        std::array<int32_t, 4> box{in.I32(), in.I32(), in.I32(), in.I32()};
        in.at += 5;
        map.regions.emplace_back(box, in.Text());
    }
    const int32_t pairs = in.I32();
    for (int32_t i = 0; i < pairs && in.at < in.end; ++i)
    {
        // Read in its own statement so that the key is surely taken before the value. Both are
        // stored one lower: a pair of 1 and 2 maps 2 to 3.
        const int32_t a = in.I32();
        map.remap[a + 1] = in.I32() + 1;
    }
    return map;
}

void BM_PlainReadAndParse(benchmark::State& state)
{
    const MapOnDisk& disk = Disk();
    const std::string path = (disk.folder / "Bench.map").string();
    for (auto _ : state)
    {
        std::ifstream file(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. These
        // iterators cannot tell the length in advance, so the vector grows while reading.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const PlainMap map = PlainParse(bytes);
        benchmark::DoNotOptimize(map.rooms.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(disk.bytes.size()));
}
BENCHMARK(BM_PlainReadAndParse);

void BM_PlainParseFromMemory(benchmark::State& state)
{
    // PlainParse takes a vector of unsigned bytes, so the string is copied once, before timing
    // starts.
    const std::vector<uint8_t> bytes(Disk().bytes.begin(), Disk().bytes.end());
    for (auto _ : state)
    {
        // The map is destroyed at the end of each iteration, so freeing its rooms is timed as it
        // is for the engine's reader.
        const PlainMap map = PlainParse(bytes);
        benchmark::DoNotOptimize(map.rooms.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainParseFromMemory);

} // namespace
