// Writes the seed corpora of the map and swatch fuzz targets with the files'
// own writer: world_file_seeds <fuzz/corpus folder>. Run by hand when the
// formats change; the seeds are kept in the corpus folders.
#include "worldfiles/MapFile.h"
#include "worldfiles/SwatchFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Makes the folder if needed and replaces a file of the same name, so the tool can be run again.
// Binary mode keeps newline bytes from being translated on Windows.
void Put(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Builds one map with something in each part of the format: cells, exits, an instance, a second
// room, a region and a subpalette remap. The version goes only into the header; the contents are
// the same for each, so seeds of different versions show what the writer does with the same data.
MapFileContents SmallMap(uint8_t major, uint8_t minor)
{
    MapFileContents map;
    map.Header.Major = major;
    map.Header.Minor = minor;
    MapRoom& room = map.Rooms[0][0];
    room.Cell(1, 2, 3) = MapCell{4, 5, 1, 1, 255};
    // Negative values here and 255 in the cell above put unusual numbers into the cells.
    room.Cell(0, 31, 25) = MapCell{-1, -1, 2, 0, 3};
    room.Exits[MapRoom::kNorth].HasRoom = true;
    // A negative room coordinate, so the sign has to survive the file.
    room.Exits[MapRoom::kNorth].RoomY = -1;
    room.Exits[MapRoom::kNorth].Options[3] = true;
    room.Exits[MapRoom::kEast].HasMap = true;
    room.Exits[MapRoom::kEast].MapName = HashedString::FromText("Lane");
    room.Exits[MapRoom::kEast].HasEntry = true;
    room.Exits[MapRoom::kEast].EntryName = HashedString::FromText("Gate");
    room.Exits[MapRoom::kEast].HasOffset = true;
    MapFileInstance instance;
    instance.Name = "Door";
    instance.Definition = "Door.hdd";
    instance.Extra = "x";
    instance.Id = 0x10001;
    instance.X = 16.0f;
    map.AddInstance(instance);
    // Indexing alone creates this room; it stays empty and has a negative coordinate.
    map.Rooms[-1][2];
    MapRegion region;
    region.Right = 2;
    region.Bottom = 1;
    region.HasBackColor = 1;
    // Two sibling elements with no common root, so a reader of this text must accept a list.
    region.Properties = "<BGMusic Name=\"Heath\"/><Underwater Toxic=\"true\"/>";
    map.Regions.Add(region);
    map.SubpaletteRemap.Set(1, 4);
    return map;
}

// A failed write is reported on stderr, and the caller gets whatever bytes there are, so the run
// continues.
std::string Bytes(const MapFileContents& map)
{
    std::string bytes;
    std::string error;
    if (!MapFile::Write(map, bytes, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return bytes;
}

} // namespace

// Writes a set of map seeds, then fills one swatch and writes its three files. Each format also
// gets cut copies, which lead the fuzzer to the paths for truncated input. The subfolder names
// select the corpus each seed belongs to.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: world_file_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path maps = root / "fuzz_map_file";
    const struct
    {
        uint8_t major, minor;
    } versions[] = {{4, 4}, {4, 3}, {3, 4}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}};
    for (const auto& v : versions)
    {
        // Version 4, 4 becomes "v4_4.map".
        Put(maps, "v" + std::to_string(v.major) + "_" + std::to_string(v.minor) + ".map", Bytes(SmallMap(v.major, v.minor)));
    }
    MapFileContents wide = SmallMap(4, 4);
    wide.Header.Width = 34;
    wide.Header.Height = 28;
    Put(maps, "wide_34x28.map", Bytes(wide));
    MapFileContents narrow = SmallMap(4, 4);
    // The size changes after the cells were set, so the cell SmallMap put at 31, 25 now lies
    // outside 30 by 24.
    narrow.Header.Width = 30;
    narrow.Header.Height = 24;
    narrow.Header.Layers = 4;
    Put(maps, "narrow_30x24x4.map", Bytes(narrow));
    const std::string whole = Bytes(SmallMap(4, 4));
    // substr stops at the end of the string, so a whole file shorter than the cut would simply be
    // kept complete.
    Put(maps, "cut_in_cells.map", whole.substr(0, 200));
    Put(maps, "cut_header.map", whole.substr(0, 20));
    MapFileContents empty;
    Put(maps, "empty.map", Bytes(empty));

    SwatchInfo swatch;
    swatch.CollisionRows = 2;
    swatch.CollisionColumns = 3;
    // Six values, to match the 2 rows by 3 columns set above.
    swatch.Collision = {0, 1, 2, 14, 131, 255};
    SwatchCustomEntry entry;
    entry.Name = "Spikes";
    entry.Properties = "<Replace Visual=\"2\"/><VKill/>";
    SwatchCustomVariant variant;
    variant.Name = "On";
    variant.Properties = "<Deadly/>";
    variant.Column = 3;
    entry.Variants.Add(variant);
    // An all-default variant beside a filled one covers empty names and texts; the default
    // animation below does the same.
    entry.Variants.Add(SwatchCustomVariant());
    swatch.Customs.Add(entry);
    SwatchAnimation animation;
    animation.Name = "Water";
    animation.Frames.Add({0, 1});
    animation.Frames.Add({1, 1});
    animation.Period = 0.5f;
    animation.RandomPhase = 1;
    swatch.Animations.Add(animation);
    swatch.Animations.Add(SwatchAnimation());
    std::string bytes;
    std::string error;
    SwatchFile::WriteCollision(swatch, bytes, error);
    // The buffer is shared by the three writers, so both files of a format must be put before the
    // next write.
    Put(root / "fuzz_swatch_collision", "grid_2x3.col", bytes);
    Put(root / "fuzz_swatch_collision", "cut.col", bytes.substr(0, 9));
    SwatchFile::WriteCustoms(swatch, bytes, error);
    Put(root / "fuzz_swatch_custom", "spikes.cus", bytes);
    Put(root / "fuzz_swatch_custom", "cut.cus", bytes.substr(0, bytes.size() / 2));
    SwatchFile::WriteAnimations(swatch, bytes, error);
    Put(root / "fuzz_swatch_animation", "water.ani", bytes);
    Put(root / "fuzz_swatch_animation", "cut.ani", bytes.substr(0, bytes.size() - 3));
    return 0;
}
