// The shipped sample campaign walked through the game's own world road on
// the null platform, from the packages the build made: the registry lists
// its document, the document lists its maps, and every room of every map is
// entered through the world component. Each room must show the cell kinds,
// exits, regions and instance records its content says, with its tile sheet
// and subpalettes found; only files that other content (entity definitions,
// strings) provides may be missing.
#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/world/CampaignRegistry.h"
#include "game/world/HolmakWorld.h"
#include "game/world/SubpaletteAtlas.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/EZNode.h"
#include "foundation/Timer.h"
#include "foundation/VStreamMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/Subpalettes.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::string Str(const VString& text)
{
    return std::string(text.GetText() != nullptr ? text.GetText() : "", static_cast<size_t>(text.GetLength()));
}

const char kCampaign[] = "HM_Holmak Mirrow.hdd";

// A cell of a room and the collision kind the content gives it.
struct Sample
{
    const char* map;
    int32_t roomX;
    int32_t roomY;
    int32_t cellX;
    int32_t cellY;
    int32_t kind;
};

// A few cells per room, each kind the room uses at least once. Overworld
// cells lie in the 2 x 2 blocks of its grid.
const Sample kSamples[] = {
    // Ashgrove Road: hedge, roofs, a gate arch, the road, grass, the east gap.
    {"Cardamom", 0, 0, 0, 0, 1},
    {"Cardamom", 0, 0, 9, 1, 1},
    {"Cardamom", 0, 0, 10, 0, 0},
    {"Cardamom", 0, 0, 13, 1, 0},
    {"Cardamom", 0, 0, 14, 0, 1},
    {"Cardamom", 0, 0, 3, 4, 1},
    {"Cardamom", 0, 0, 12, 8, 0},
    {"Cardamom", 0, 0, 5, 13, 0},
    {"Cardamom", 0, 0, 31, 12, 0},
    {"Cardamom", 0, 0, 14, 18, 1},
    {"Cardamom", 0, 0, 16, 25, 1},
    // Gloam Fields: the stream (animated water) and its bridge, the keep.
    {"Cardamom", 1, 0, 18, 0, 0},
    {"Cardamom", 1, 0, 17, 0, 1},
    {"Cardamom", 1, 0, 12, 2, 1},
    {"Cardamom", 1, 0, 13, 13, 0},
    {"Cardamom", 1, 0, 12, 12, 0},
    {"Cardamom", 1, 0, 24, 6, 1},
    {"Cardamom", 1, 0, 0, 12, 0},
    {"Cardamom", 1, 0, 0, 9, 1},
    // Lane Gate: steps, the timber ledge, the crate, the AI wall, the street.
    {"Lane", 0, 0, 12, 19, 1},
    {"Lane", 0, 0, 10, 21, 1},
    {"Lane", 0, 0, 11, 20, 0},
    {"Lane", 0, 0, 14, 17, 3},
    {"Lane", 0, 0, 19, 17, 3},
    {"Lane", 0, 0, 24, 22, 10},
    {"Lane", 0, 0, 25, 23, 10},
    {"Lane", 0, 0, 31, 20, 131},
    {"Lane", 0, 0, 31, 19, 0},
    {"Lane", 0, 0, 0, 23, 1},
    {"Lane", 0, 0, 5, 12, 0},
    // Market Row: only the street collides; stalls and lamps are decoration.
    {"Lane", 1, 0, 0, 23, 1},
    {"Lane", 1, 0, 31, 25, 1},
    {"Lane", 1, 0, 10, 22, 0},
    {"Lane", 1, 0, 10, 18, 0},
    {"Lane", 1, 0, 4, 16, 0},
    // Cellar Stair: the roof beam and the street.
    {"Lane", 2, 0, 20, 6, 1},
    {"Lane", 2, 0, 25, 6, 1},
    {"Lane", 2, 0, 19, 6, 0},
    {"Lane", 2, 0, 26, 6, 0},
    {"Lane", 2, 0, 12, 22, 0},
    {"Lane", 2, 0, 31, 23, 1},
    // Flooded Cellar: ladders, planks, the pool, the kerbs, the alcove.
    {"Lane", 2, 1, 8, 7, 9},
    {"Lane", 2, 1, 9, 22, 9},
    {"Lane", 2, 1, 26, 6, 9},
    {"Lane", 2, 1, 27, 18, 9},
    {"Lane", 2, 1, 12, 16, 14},
    {"Lane", 2, 1, 21, 16, 14},
    {"Lane", 2, 1, 11, 16, 0},
    {"Lane", 2, 1, 12, 19, 129},
    {"Lane", 2, 1, 21, 19, 129},
    {"Lane", 2, 1, 12, 20, 4},
    {"Lane", 2, 1, 21, 24, 4},
    {"Lane", 2, 1, 10, 19, 1},
    {"Lane", 2, 1, 4, 19, 1},
    {"Lane", 2, 1, 5, 19, 0},
    {"Lane", 2, 1, 2, 22, 0},
    {"Lane", 2, 1, 7, 7, 1},
    {"Lane", 2, 1, 28, 6, 1},
    // Keep Gate: the spike pit, the chain ladder, the ice shelf, the iron wall.
    {"Basil", 0, 0, 10, 23, 0},
    {"Basil", 0, 0, 10, 24, 2},
    {"Basil", 0, 0, 13, 24, 2},
    {"Basil", 0, 0, 14, 24, 1},
    {"Basil", 0, 0, 20, 0, 9},
    {"Basil", 0, 0, 21, 22, 9},
    {"Basil", 0, 0, 22, 10, 5},
    {"Basil", 0, 0, 31, 10, 5},
    {"Basil", 0, 0, 28, 6, 11},
    {"Basil", 0, 0, 29, 9, 11},
    {"Basil", 0, 0, 30, 6, 0},
    {"Basil", 0, 0, 28, 5, 1},
    {"Basil", 0, 0, 0, 10, 0},
    // Bell Shaft: slabs, hint edges, the smooth pillar, the toxic pool.
    {"Basil", 0, -1, 10, 7, 14},
    {"Basil", 0, -1, 19, 7, 14},
    {"Basil", 0, -1, 20, 7, 1},
    {"Basil", 0, -1, 19, 6, 130},
    {"Basil", 0, -1, 26, 6, 130},
    {"Basil", 0, -1, 28, 9, 7},
    {"Basil", 0, -1, 30, 15, 7},
    {"Basil", 0, -1, 22, 17, 7},
    {"Basil", 0, -1, 23, 20, 129},
    {"Basil", 0, -1, 30, 20, 129},
    {"Basil", 0, -1, 24, 22, 6},
    {"Basil", 0, -1, 20, 16, 9},
    {"Basil", 0, -1, 21, 25, 9},
    {"Basil", 0, -1, 22, 16, 1},
    {"Basil", 0, -1, 31, 6, 0},
    {"Basil", 0, -1, 26, 8, 1},
    // Warden's Hall: the entry ledge, the two ledges, the spike traps.
    {"Basil", 1, -1, 5, 8, 1},
    {"Basil", 1, -1, 6, 8, 0},
    {"Basil", 1, -1, 6, 19, 3},
    {"Basil", 1, -1, 11, 19, 3},
    {"Basil", 1, -1, 20, 19, 3},
    {"Basil", 1, -1, 12, 19, 0},
    {"Basil", 1, -1, 14, 22, 2},
    {"Basil", 1, -1, 17, 22, 2},
    {"Basil", 1, -1, 13, 22, 0},
    {"Basil", 1, -1, 31, 21, 0},
    {"Basil", 1, -1, 0, 6, 0},
    {"Basil", 1, -1, 31, 19, 1},
};

// The exits that lead somewhere; every other exit of every room is empty.
struct ExitCase
{
    const char* map;
    int32_t roomX;
    int32_t roomY;
    int32_t side;
    uint8_t flags;
    const char* target;
    const char* entry;
};

const ExitCase kExits[] = {
    {"Cardamom", 0, 0, MapRoom::kNorth, 0x07, "Lane", "FromCardamom"},
    {"Cardamom", 1, 0, MapRoom::kNorth, 0x07, "Basil", "FromCardamom"},
    {"Lane", 2, 0, MapRoom::kEast, 0x47, "Cardamom", "RoadStart"},
    {"Basil", 1, -1, MapRoom::kEast, 0x87, "Basil", "FromCardamom"},
};

// What each room must be: its instance records, its region's room span,
// music and clear colour (red byte).
struct RoomCase
{
    const char* map;
    int32_t roomX;
    int32_t roomY;
    std::vector<uint32_t> instances;
    int32_t regionLeft;
    int32_t regionRight;
    const char* music;
    uint8_t clearRed;
};

const RoomCase kRooms[] = {
    {"Cardamom", 0, 0, {0x00010001, 0x00010002}, 0, 1, "HM_heath", 0x18},
    {"Cardamom", 1, 0, {0x00010101}, 1, 2, "HM_heath", 0x18},
    {"Lane", 0, 0, {0x00020001, 0x00020002, 0x00020003, 0x00020004, 0x00020005, 0x00020006}, 0, 1, "HM_lane", 0x20},
    {"Lane", 1, 0, {0x00020101, 0x00020102, 0x00020103}, 1, 3, "HM_lane", 0x28},
    {"Lane", 2, 0, {0x00020201, 0x00020202}, 1, 3, "HM_lane", 0x28},
    {"Lane", 2, 1, {0x00020301, 0x00020302, 0x00020303, 0x00020304}, 2, 3, "HM_cellar", 0x20},
    {"Basil", 0, 0, {0x00030001, 0x00030002, 0x00030003, 0x00030004}, 0, 1, "HM_keep", 0x08},
    {"Basil", 0, -1, {0x00030101, 0x00030102, 0x00030103, 0x00030104, 0x00030105, 0x00030106}, 0, 1, "HM_keep",
     0x08},
    {"Basil", 1, -1, {0x00030201, 0x00030202}, 1, 2, "HM_keep", 0x08},
};

// What the game showed in one room.
struct Visit
{
    std::string map;
    int32_t x = 0;
    int32_t y = 0;
    bool loaded = false;
    std::map<std::pair<int32_t, int32_t>, int32_t> kinds;
    RoomExit exits[MapRoom::kExitCount];
    std::vector<uint32_t> instances;
    int32_t regionLeft = 0;
    int32_t regionRight = 0;
    std::string music;
    uint8_t clearRed = 0;
    uint32_t swatches = 0;
    int32_t atlasSide = 0;
    bool overworld = false;
    // Cells that no layer draws: they show only the back colour, which the
    // NES palette takes to black.
    std::vector<std::pair<int32_t, int32_t>> bare;
};

// The road the walk took: what the registry and the document said.
struct Road
{
    std::string defaultCampaign;
    std::vector<std::string> registry;
    std::string startMap;
    std::vector<std::string> maps;
    std::map<std::string, std::set<std::pair<int32_t, int32_t>>> rooms;
    std::vector<Visit> visits;
    std::vector<std::string> missed;
    size_t subpalettes = 0;
    uint32_t subpaletteCoords = 0;
};

class ShippedCampaignGame : public HolmakGame
{
public:
    explicit ShippedCampaignGame(std::string folder) : mFolder(std::move(folder)) {}

    bool DoLogging() const override { return true; }

    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
            // Only what the packages lack is taken from here.
            streams->AddFolderSource(mFolder.c_str());
        }
    }

    bool PumpMessages() override
    {
        platform::AdvanceClock(1000000000 / 60);
        HolmakWorld* world = HolmakWorld::Get();
        WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
        if (component == nullptr || mDone)
        {
            platform::PostNullQuit();
            return HolmakGame::PumpMessages();
        }
        if (!mStarted)
        {
            Start(*world);
        }
        else
        {
            Step(*world, *component);
        }
        return HolmakGame::PumpMessages();
    }

    Road road;

private:
    void Start(HolmakWorld& world)
    {
        mStarted = true;
        road.defaultCampaign = Str(GetDefaultCampaign());
        VArray<NamedFlag> registry;
        LoadCampaignRegistry(registry);
        for (const NamedFlag& record : registry)
        {
            road.registry.push_back(Str(record.Name) + (record.Flag ? "" : " (no start)"));
            if (record.Flag && record.Name.EqualsNoCase(kCampaign))
            {
                mCampaign = record.Name;
            }
        }
        VArray<NamedFlag> maps;
        ReadCampaignMapList(mCampaign, maps);
        for (const NamedFlag& map : maps)
        {
            road.maps.push_back(Str(map.Name));
        }
        VString start;
        int32_t x = 0;
        int32_t y = 0;
        world.GetCampaignStart(mCampaign, start, x, y);
        road.startMap = Str(start);
        // Each map's start room first; the rest follow once the map is read.
        for (const std::string& map : road.maps)
        {
            VString name = VString::FromOutside(map.data(), map.size());
            world.GetMapStartRoom(mCampaign, name, x, y);
            mPlan.push_back({map, x, y, true});
        }
    }

    struct Stop
    {
        std::string map;
        int32_t x;
        int32_t y;
        bool first;
    };

    void Step(HolmakWorld& world, WorldComponent& component)
    {
        if (mPlan.empty())
        {
            VStreamMgr* streams = VStreamMgr::GetInstance();
            road.missed = streams->GetMissedPaths();
            road.subpalettes = static_cast<size_t>(GetSubpaletteTable().GetCount());
            road.subpaletteCoords = GetSubpaletteCoordTable().count;
            mDone = true;
            return;
        }
        const Stop stop = mPlan.front();
        mPlan.erase(mPlan.begin());
        component.NextLoc.Campaign = mCampaign.ToHashedId();
        component.NextLoc.Map = Id(stop.map.c_str());
        component.NextLoc.RoomX = stop.x;
        component.NextLoc.RoomY = stop.y;
        const bool loaded = component.GoToNextLocation(RoomLoadFlags{false, true});
        WorldMap& map = world.GetLoadedMap();
        if (stop.first)
        {
            // The rooms after the start room, in the map's order.
            std::vector<Stop> rest;
            for (auto column = map.Rooms.Begin(); column.IsValid(); column.Next())
            {
                for (auto room = column.node->value.Begin(); room.IsValid(); room.Next())
                {
                    const int32_t rx = column.node->key;
                    const int32_t ry = room.node->key;
                    road.rooms[stop.map].insert({rx, ry});
                    if (rx != stop.x || ry != stop.y)
                    {
                        rest.push_back({stop.map, rx, ry, false});
                    }
                }
            }
            mPlan.insert(mPlan.begin(), rest.begin(), rest.end());
        }
        Visit visit;
        visit.map = stop.map;
        visit.x = stop.x;
        visit.y = stop.y;
        visit.loaded = loaded && map.HasRoom(stop.x, stop.y);
        for (const Sample& sample : kSamples)
        {
            if (stop.map == sample.map && sample.roomX == stop.x && sample.roomY == stop.y)
            {
                visit.kinds[{sample.cellX, sample.cellY}] =
                    map.GetTileCollision(stop.x, stop.y, sample.cellX, sample.cellY);
            }
        }
        const MapRoom& room = map.GetRoom(stop.x, stop.y);
        for (int32_t side = 0; side < MapRoom::kExitCount; ++side)
        {
            visit.exits[side] = room.Exits[side];
        }
        for (int32_t id : room.InstanceIds)
        {
            visit.instances.push_back(static_cast<uint32_t>(id));
        }
        for (int32_t cy = 0; cy < MapRoom::kHeight; ++cy)
        {
            for (int32_t cx = 0; cx < MapRoom::kWidth; ++cx)
            {
                bool drawn = false;
                for (int32_t layer = 0; layer < MapRoom::kLayers; ++layer)
                {
                    const MapCell& cell = room.Cell(layer, cx, cy);
                    drawn = drawn || (cell.HasTile() && cell.Mode != static_cast<int32_t>(CellMode::Empty));
                }
                if (!drawn)
                {
                    visit.bare.push_back({cx, cy});
                }
            }
        }
        visit.regionLeft = map.RegionLeft;
        visit.regionRight = map.RegionRight;
        visit.music = Str(world.GetRoomMusic());
        visit.clearRed = world.GetRoomClearColor().r;
        visit.swatches = map.Swatches.count;
        visit.atlasSide = world.GetAtlasSide();
        visit.overworld = world.IsOverworldMap();
        road.visits.push_back(visit);
    }

    std::string mFolder;
    VString mCampaign;
    std::vector<Stop> mPlan;
    bool mStarted = false;
    bool mDone = false;
};

// Stand-ins for the two player definitions: the map loads spawn the player of
// the map's kind, and a map's music is read only with a player. The shipped
// players need the player road's components, which this test leaves out.
const char* const kStandInSide = "Test_SidePlayer.vdd";
const char* const kStandInMap = "Test_MapPlayer.vdd";

void WriteStandInPlayers(const std::string& folder)
{
    for (const char* name : {kStandInSide, kStandInMap})
    {
        EZNode root;
        EZNode child;
        child.SetName(HashedString::FromText("Name"));
        root.AddChild(child);
        std::string bytes;
        ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << bytes;
    }
}

// Files the world's own content provides: none of them may be missing.
bool IsWorldFile(const std::string& path)
{
    static const char* const kWorld[] = {".map", ".col", ".cus", ".ani", ".hdd", "HM_tiles_", "HM_Subpalettes"};
    return std::any_of(std::begin(kWorld), std::end(kWorld),
                       [&](const char* part) { return path.find(part) != std::string::npos; });
}

TEST(ShippedCampaignTest, EveryRoomOfEveryMapLoadsAsTheContentSays)
{
    platformtest::TempFolder folder;
    WriteStandInPlayers(folder.Path());
    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    platform::FreezeClock();
    gTimer.Start();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    AddStartupRegistration(&RegisterEngineComponents);
    AddStartupRegistration(&RegisterGameWorldComponents);
    InstallWorldHooks();

    auto* game = new ShippedCampaignGame(folder.Path());
    VCoreApp::SetStored(game);
    // The program sets the game's data files so.
    game->SetDefaultDataFiles();
    game->SetPlayerDefinitions(VString(kStandInSide), VString(kStandInMap));
    game->Run("QuickStart \"HM_Holmak Mirrow.hdd\" Cardamom 0 0");
    const Road road = game->road;
    const std::vector<platform::NullSystem::MessageBoxRecord> boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    shelltest::DestroyRunServices();
    platform::ThawClock();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    std::filesystem::current_path(before);
    std::ifstream in(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();

    // The registry finds the document by itself; the game's default names it.
    EXPECT_EQ(road.defaultCampaign, kCampaign);
    EXPECT_NE(std::find(road.registry.begin(), road.registry.end(), kCampaign), road.registry.end()) << log;
    EXPECT_EQ(road.startMap, "Cardamom");
    EXPECT_EQ(road.maps, (std::vector<std::string>{"Cardamom", "Lane", "Basil"}));
    const std::map<std::string, std::set<std::pair<int32_t, int32_t>>> rooms = {
        {"Cardamom", {{0, 0}, {1, 0}}},
        {"Lane", {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        {"Basil", {{0, 0}, {0, -1}, {1, -1}}},
    };
    EXPECT_EQ(road.rooms, rooms);
    ASSERT_EQ(road.visits.size(), 9u) << log;

    std::map<std::tuple<std::string, int32_t, int32_t>, const Visit*> byRoom;
    for (const Visit& visit : road.visits)
    {
        const std::string where = visit.map + " (" + std::to_string(visit.x) + ", " + std::to_string(visit.y) + ")";
        EXPECT_TRUE(visit.loaded) << where;
        // One 128 x 128 sheet per map.
        EXPECT_EQ(visit.swatches, 1u) << where;
        EXPECT_EQ(visit.atlasSide, 128) << where;
        EXPECT_EQ(visit.overworld, visit.map == "Cardamom") << where;
        // Every cell of every room shows a tile on some layer.
        EXPECT_TRUE(visit.bare.empty()) << where << ": " << visit.bare.size() << " bare cells, the first ("
                                        << (visit.bare.empty() ? 0 : visit.bare.front().first) << ", "
                                        << (visit.bare.empty() ? 0 : visit.bare.front().second) << ")";
        byRoom[{visit.map, visit.x, visit.y}] = &visit;
    }

    for (const Sample& sample : kSamples)
    {
        const auto found = byRoom.find({sample.map, sample.roomX, sample.roomY});
        ASSERT_NE(found, byRoom.end()) << sample.map << " " << sample.roomX << " " << sample.roomY;
        const auto kind = found->second->kinds.find({sample.cellX, sample.cellY});
        ASSERT_NE(kind, found->second->kinds.end());
        EXPECT_EQ(kind->second, sample.kind) << sample.map << " room (" << sample.roomX << ", " << sample.roomY
                                             << ") cell (" << sample.cellX << ", " << sample.cellY << ")";
    }

    for (const Visit& visit : road.visits)
    {
        for (int32_t side = 0; side < MapRoom::kExitCount; ++side)
        {
            const std::string where = visit.map + " (" + std::to_string(visit.x) + ", " +
                                      std::to_string(visit.y) + ") side " + std::to_string(side);
            const ExitCase* expected = nullptr;
            for (const ExitCase& c : kExits)
            {
                if (visit.map == c.map && visit.x == c.roomX && visit.y == c.roomY && side == c.side)
                {
                    expected = &c;
                }
            }
            const RoomExit& exit = visit.exits[side];
            if (expected == nullptr)
            {
                EXPECT_EQ(exit.GetFlags(), 0) << where;
                continue;
            }
            EXPECT_EQ(exit.GetFlags(), expected->flags) << where;
            EXPECT_EQ(exit.Kind, 0) << where;
            EXPECT_EQ(exit.MapName, Id(expected->target)) << where;
            EXPECT_EQ(exit.EntryName, Id(expected->entry)) << where;
            // It leads to a room the road entered: the target map's start room.
            EXPECT_EQ(exit.RoomX, 0) << where;
            EXPECT_EQ(exit.RoomY, 0) << where;
            EXPECT_NE(byRoom.find({expected->target, exit.RoomX, exit.RoomY}), byRoom.end()) << where;
        }
    }

    for (const RoomCase& c : kRooms)
    {
        const auto found = byRoom.find({c.map, c.roomX, c.roomY});
        ASSERT_NE(found, byRoom.end()) << c.map << " " << c.roomX << " " << c.roomY;
        const Visit& visit = *found->second;
        const std::string where = visit.map + " (" + std::to_string(visit.x) + ", " + std::to_string(visit.y) + ")";
        EXPECT_EQ(visit.instances, c.instances) << where;
        EXPECT_EQ(visit.regionLeft, c.regionLeft) << where;
        EXPECT_EQ(visit.regionRight, c.regionRight) << where;
        EXPECT_EQ(visit.music, c.music) << where;
        EXPECT_EQ(visit.clearRed, c.clearRed) << where;
    }

    // The nineteen subpalettes, read by the campaign's prefix.
    EXPECT_EQ(road.subpalettes, 19u);
    EXPECT_EQ(road.subpaletteCoords, 19u);

    // Missing files are only what other content provides (entity
    // definitions, the campaign's strings); the world's own are all there.
    for (const std::string& path : road.missed)
    {
        EXPECT_FALSE(IsWorldFile(path)) << path;
    }
    for (const auto& box : boxes)
    {
        ADD_FAILURE() << "message box: " << box.text;
    }
    ASSERT_NE(log.find("VBaseGame::preinit"), std::string::npos) << "no log was read";
    for (const char* bad : {"damaged", "cannot be opened", "refused", "Dev Error", "out of space"})
    {
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
    std::string missed;
    for (const std::string& path : road.missed)
    {
        missed += path + "\n";
    }
    std::cout << "Files the packages lack (provided by other content):\n" << missed;
}
} // namespace
