// Map loading through the player library's classes: the player a map needs
// is spawned as its class from its definition, stored and set up; a player
// of the right class survives the next map of its kind.
#include "PlayerTestSupport.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/player/MapPlayer.h"
#include "game/player/Player.h"
#include "game/world/HolmakWorld.h"

#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VStreamMgr.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// Writes a small campaign and player definitions as real files into a temporary folder, then loads
// maps through the world and looks at which player entity the game holds. SetUp registers the
// folder as a stream source, names the two definition files and writes the campaign; each test
// then writes the definitions itself, so it can choose their classes. That has to happen before
// PreloadCampaign and the first map load. Handles tell a surviving player from a new one, and the
// live entity count shows leftovers.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

EZNode Node(const char* name, std::initializer_list<std::pair<const char*, const char*>> values = {})
{
    EZNode node;
    node.SetName(Id(name));
    for (const auto& [key, value] : values)
    {
        node.SetText(Id(key), value);
    }
    return node;
}

// Walks the whole live map, so an entity counts even when the game no longer points to it as the
// player.
int CountLive()
{
    int count = 0;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        ++count;
    }
    return count;
}

class PlayerMapLoadTest : public playertest::PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        VStreamMgr::GetInstance()->AddFolderSource(folder.Path().c_str());
        game->SetPlayerDefinitions(VString("Side.vdd"), VString("Walker.vdd"));
        EZNode campaign;
        // AddChild returns the child as it sits in the tree. Keeping references matters here:
        // children added to a copy would be missing from the written file.
        EZNode& root = campaign.AddChild(Node("Campaign", {{"ID", "HM"}}));
        EZNode& maps = root.AddChild(Node("Maps"));
        maps.AddChild(Node("Map", {{"Name", "Town"}}));
        maps.AddChild(Node("Map", {{"Name", "Cave"}}));
        // The "Overworld" node under "Metadata" is what makes this map ask for the walker; "Town"
        // and "Cave" have none and get the side-view player.
        maps.AddChild(Node("Map", {{"Name", "World"}})).AddChild(Node("Metadata")).AddChild(Node("Overworld"));
        Write("HM.hdd", campaign);
    }

    void Write(const std::string& name, const EZNode& root)
    {
        std::string bytes;
        // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
        ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before anything loads it.
        std::ofstream(folder.Path() + "/" + name, std::ios::binary) << bytes;
    }

    // A definition of the class with a spatial component.
    void WriteDefinition(const char* name, const char* className)
    {
        EZNode root;
        root.AddChild(Node("Class", {{"Name", className}}));
        root.AddChild(Node("Spatial"));
        Write(name, root);
    }

    // A member, so the folder lasts through TearDown and is gone with the fixture.
    platformtest::TempFolder folder;
};

TEST_F(PlayerMapLoadTest, EachMapGetsThePlayerOfItsKindSetUpAndAPlayerOfTheRightKindSurvives)
{
    WriteDefinition("Side.vdd", "Player");
    WriteDefinition("Walker.vdd", "MapPlayer");
    world->PreloadCampaign(VString("HM.hdd"));
    struct Step
    {
        const char* map;
        bool overworld;
        bool replaced;
    };
    // "Cave" follows a map of its own kind and the second "World" repeats one, so both keep the
    // player; the other steps change kind, or have no player yet, and get a new one.
    const Step steps[] = {
        {"Town", false, true}, {"Cave", false, false}, {"World", true, true}, {"World", true, false},
        {"Town", false, true},
    };
    // A default handle matches no spawned player, so the first step counts as replaced.
    Handle previous;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.map);
        world->LoadCampaignMap(VString(step.map));
        VEntity* player = game->GetPlayerEntity();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->IsA(MapPlayer::StaticTypeId()), step.overworld);
        EXPECT_EQ(player->IsA(Player::StaticTypeId()), !step.overworld);
        EXPECT_EQ(player->GetHandle() != previous, step.replaced);
        // The set-up gave the spatial component the player's one contact callback.
        const VSpatialComponent* spatial = player->GetComponent<VSpatialComponent>();
        ASSERT_NE(spatial, nullptr);
        // Still one after a map the player survived: setting it up again must not add a second
        // callback.
        EXPECT_EQ(spatial->ContactCallbacks.callbacks.count, 1u);
        // One live entity also after a change of kind, so the old player is really gone and not
        // just forgotten.
        EXPECT_EQ(CountLive(), 1);
        previous = player->GetHandle();
    }
}

TEST_F(PlayerMapLoadTest, ADefinitionOfAnotherClassLeavesNoPlayerAndNoEntity)
{
    // The class can be spawned but is not a Player, which is what "Town" needs.
    WriteDefinition("Side.vdd", "HolmakEntity");
    WriteDefinition("Walker.vdd", "MapPlayer");
    world->PreloadCampaign(VString("HM.hdd"));
    world->LoadCampaignMap(VString("Town"));
    EXPECT_EQ(game->GetPlayerEntity(), nullptr);
    // The entity of the wrong class must not stay alive without an owner, and the spawn is not
    // counted either.
    EXPECT_EQ(CountLive(), 0);
    EXPECT_EQ(world->GetPlayerSpawnCount(), 0);
}
} // namespace
