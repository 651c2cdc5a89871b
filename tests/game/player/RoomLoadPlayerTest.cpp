// A room load hands its region's tune to the player's music and its water
// marks to the side-view player's swimming; the swim lookup reads the
// loaded map's own tiles of the current room.
#include "PlayerTestSupport.h"
#include "game/world/TileWorldSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "game/player/BGMusicComponent.h"
#include "game/player/HolmakEntity.h"
#include "game/player/Player.h"
#include "game/player/SwimComponent.h"
#include "game/world/WorldComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Loads rooms of a small hand-made map and checks what the player's music and swim components take
// from each room's region. The fixture lays five rooms in a row, and Swimmer must make and
// register the player before Enter loads a room, because the load hands its data to the registered
// player. Tunes go to a recorder instead of being played. The last test leaves the region out of
// it and reads water from single tiles at the player's position.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The value is read only when a key is given; without one the node has just its name.
EZNode Element(const char* name, const char* key = nullptr, const char* value = nullptr)
{
    EZNode node;
    node.SetName(Id(name));
    if (key != nullptr)
    {
        node.SetText(Id(key), value);
    }
    return node;
}

// The right and bottom edges are exclusive, so left 1 and right 2 cover room 1 alone. The toxic
// argument has three meanings: null for a dry region, an empty text for water without a Toxic
// entry, and other text for water with that entry.
MapRegion Region(int32_t left, int32_t right, const char* music, const char* toxic)
{
    MapRegion region;
    region.Left = left;
    region.Top = 0;
    region.Right = right;
    region.Bottom = 1;
    if (music != nullptr)
    {
        region.Data.AddChild(Element("BGMusic", "Name", music));
    }
    if (toxic != nullptr)
    {
        region.Data.AddChild(*toxic != 0 ? Element("Underwater", "Toxic", toxic) : Element("Underwater"));
    }
    return region;
}

std::vector<std::string> gTunes;

class RoomLoadPlayerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        gTunes.clear();
        // Both players are static and outlive the fixture, so TearDown sets them back to null.
        BGMusicComponent::SetTunePlayer([](const VString& file) { gTunes.push_back(file.GetText()); });
        SwimComponent::SetSplashPlayer([](VEntity*, const char*) {});
        game->SetCampaignPrefixes(VString("HM_"), VString("_"));
        location = world->GetWorldComponent();
        ASSERT_NE(location, nullptr);
        WorldMap& map = world->GetLoadedMap();
        map.DefaultMusic = VString("overworld");
        map.Swatches.Add(worldtest::KindSwatch());
        // Rooms 0..4 in a row: 1 sings "cave", 2 is under water, 3 is toxic water.
        for (int32_t x = 0; x < 5; ++x)
        {
            worldtest::AddAirRoom(map, x, 0);
        }
        map.Regions.Add(Region(1, 2, "cave", nullptr));
        map.Regions.Add(Region(2, 3, "cave", ""));
        map.Regions.Add(Region(3, 4, "lagoon", "TRUE"));
    }

    void TearDown() override
    {
        game->SetPlayerEntity(nullptr);
        BGMusicComponent::SetTunePlayer(nullptr);
        SwimComponent::SetSplashPlayer(nullptr);
        PlayerTest::TearDown();
    }

    // Gives the entity a walking speed of 80, which the water tests need as their dry value: under
    // water it is halved to 40. The entity type is a parameter because only the side-view player
    // takes water from a region.
    template <typename T> VEntity* Swimmer()
    {
        VEntity* entity = SpawnEntity<T>(HashedString());
        entity->GetOrAddComponent<VSpatialComponent>();
        VPhysicsComponent* physics = entity->GetOrAddComponent<VPhysicsComponent>();
        VPhysicsConstants set;
        set.FootSpeed = 80.0f;
        set.JumpTime = 0.5f;
        set.AddJumpHeight(40.0f, "test");
        physics->DeriveCanonConstants(set, true);
        entity->GetOrAddComponent<BGMusicComponent>();
        entity->GetOrAddComponent<SwimComponent>();
        game->SetPlayerEntity(entity);
        return entity;
    }

    void Enter(int32_t x)
    {
        // The current location is set along with the load, so both name the same room.
        location->CurrentLoc.RoomX = x;
        location->CurrentLoc.RoomY = 0;
        world->LoadRoom(RoomLoadFlags{}, x, 0);
    }

    WorldComponent* location = nullptr;
};

TEST_F(RoomLoadPlayerTest, EachRoomGivesThePlayerItsTuneAndItsWater)
{
    VEntity* player = Swimmer<Player>();
    auto* music = player->GetComponent<BGMusicComponent>();
    auto* swim = player->GetComponent<SwimComponent>();
    const auto* physics = player->GetComponent<VPhysicsComponent>();
    struct Case
    {
        int32_t room;
        const char* tune;
        bool submerged;
        bool toxic;
        float footSpeed;
    };
    const Case cases[] = {
        {0, "overworld", false, false, 80.0f}, // the map's own tune, dry
        {1, "cave", false, false, 80.0f},
        {2, "cave", true, false, 40.0f}, // the same tune: no restart
        {3, "lagoon", true, true, 40.0f},
        {4, "overworld", false, false, 80.0f},
    };
    for (const Case& c : cases)
    {
        Enter(c.room);
        EXPECT_EQ(std::string(music->Tune.GetText()), c.tune) << c.room;
        EXPECT_EQ(swim->RegionUnderwater, c.submerged) << c.room;
        EXPECT_EQ(swim->Submerged, c.submerged) << c.room;
        EXPECT_EQ(swim->RegionToxic, c.toxic) << c.room;
        EXPECT_FLOAT_EQ(physics->MyConstants.FootSpeed, c.footSpeed) << c.room;
    }
    // Four changes ("overworld", "cave", "lagoon", "overworld"), each stopping
    // the tune (an empty file); the second "cave" room left it playing. The
    // last one starts 0.35 real seconds later.
    EXPECT_FLOAT_EQ(music->StartDelay, BGMusicComponent::kStartDelay);
    // No tick ran between the rooms, so the delayed starts of "cave" and "lagoon" never came due.
    // The 0.4 seconds exceed the delay of 0.35, and only the last tune starts, with ".vm2" added
    // to its name.
    music->PostTick(0.4f, 4);
    EXPECT_EQ(gTunes, (std::vector<std::string>{"", "", "", "", "overworld.vm2"}));
}

TEST_F(RoomLoadPlayerTest, OnlyTheSideViewPlayerSwimsByRegionButAnyPlayerHearsTheRoom)
{
    // The same components on a plain entity: the tune of room 3 arrives, but its toxic water does
    // not.
    VEntity* walker = Swimmer<HolmakEntity>();
    Enter(3);
    EXPECT_EQ(std::string(walker->GetComponent<BGMusicComponent>()->Tune.GetText()), "lagoon");
    EXPECT_FALSE(walker->GetComponent<SwimComponent>()->Submerged);
    EXPECT_FALSE(walker->GetComponent<SwimComponent>()->RegionUnderwater);
}

TEST_F(RoomLoadPlayerTest, LeavingAnUnderwaterRoomWhileInAWaterTileStaysSubmerged)
{
    VEntity* player = Swimmer<Player>();
    auto* swim = player->GetComponent<SwimComponent>();
    Enter(2);
    // Being submerged takes either the region or a water tile. Room 1 is dry, so the tile flag
    // alone keeps the player under; once it is cleared, the next room load lets the player
    // surface.
    swim->InWaterTile = true;
    Enter(1);
    EXPECT_TRUE(swim->Submerged);
    swim->InWaterTile = false;
    Enter(0);
    EXPECT_FALSE(swim->Submerged);
}

TEST_F(RoomLoadPlayerTest, ThePlacementReadsTheWaterTilesOfTheCurrentRoomAndItsWestNeighbour)
{
    WorldMap& map = world->GetLoadedMap();
    // Tiles are 8 units wide and high. The test height of 84 falls in row 10, x 36 in column 4 and
    // x 44 in column 5, which is air. At x -0.5 the lookup moves to the last column, 31, of the
    // room to the west.
    map.Rooms[1][0].Cell(1, 4, 10) = worldtest::KindCell(SwimComponent::kWaterTile);
    map.Rooms[0][0].Cell(1, 31, 10) = worldtest::KindCell(SwimComponent::kToxicTile);
    VEntity* player = Swimmer<Player>();
    auto* swim = player->GetComponent<SwimComponent>();
    auto* spatial = player->GetComponent<VSpatialComponent>();
    Enter(1);
    struct Case
    {
        float x;
        bool water;
        bool toxic;
    };
    // A toxic tile counts as water too, so the last case sets both flags. Room 1 has no water in
    // its region, so here Submerged follows the tile alone.
    const Case cases[] = {
        {36.0f, true, false}, // column 4 of room 1
        {44.0f, false, false},
        {-0.5f, true, true}, // column 31 of room 0, west of the current room
    };
    for (const Case& c : cases)
    {
        spatial->Current.position = VVec3(c.x, 84.0f, 0.0f);
        swim->UpdateWaterState();
        EXPECT_EQ(swim->InWaterTile, c.water) << c.x;
        EXPECT_EQ(swim->ToxicTile, c.toxic) << c.x;
        EXPECT_EQ(swim->Submerged, c.water) << c.x;
    }
}
} // namespace
