// Campaign preload and map load: lists, prefixes, palettes and the tile
// atlas, the map file, the player's class and the start locations.
#include "WorldTestSupport.h"

#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VDataTreeCache.h"
#include "game/world/WorldComponent.h"
#include "renderer/Subpalettes.h"
#include "renderer/VImage.h"

#include <string>
#include <vector>

using namespace worldtest;

namespace
{
// Each test writes its campaign documents as files first and then drives the world, either step by
// step (PreloadCampaign, LoadCampaignMap) or through Enter, which goes the whole way with
// GoToNextLocation.
class CampaignLoadTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        component = world->GetWorldComponent();
        // Both player classes need a definition before any map loads, since loading a map creates
        // the player from one of them. The session and loot definitions stand behind the two
        // entities the preload test looks up.
        WriteDefinition("HK_Zudod.vdd", {"Name"});
        WriteDefinition("HK_Zuvivudo.vdd", {"Name"});
        WriteDefinition("Session.vdd", {"Tag"});
        WriteDefinition("WorldLoot.vdd", {"Tag"});
    }

    // Goes through VImage's own BMP writer, so the file has exactly the given size; the atlas
    // tests depend on these sizes. ASSERT_TRUE returns from the function, which therefore has to
    // be void.
    void WriteImage(const std::string& name, int32_t width, int32_t height)
    {
        VImage image;
        ASSERT_TRUE(image.Create(width, height, 1, 8));
        const std::vector<uint8_t> bytes = image.SaveBMPToMemory();
        WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // A campaign "HM" with a kernel "Shared"; maps name swatches, swatches
    // name palettes.
    void WriteCampaign(bool withKernel)
    {
        EZNode root;
        EZNode& campaign = Add(root, Node("Campaign", {{"ID", "HM"}}));
        if (withKernel)
        {
            Add(campaign, Node("Kernel", {{"Cooked", "Shared.hdd"}}));
        }
        Add(Add(campaign, Node("Metadata")), Node("Entry", {{"MapName", "Town"}}));
        EZNode& preload = Add(campaign, Node("PreLoad"));
        Add(preload, Node("Entity", {{"Name", "Bat"}, {"Filename", "HM_Bat.vdd"}}));
        Add(preload, Node("Entity", {{"Name", "Ghost"}}));
        EZNode& maps = Add(campaign, Node("Maps"));
        EZNode& town = Add(maps, Node("Map", {{"Name", "Town"}, {"Src", ""}, {"BackColor", "#102030"}}));
        Add(town, Node("Swatch", {{"Name", "Houses"}}));
        // Repeats "Houses" in another case: its palettes must still be packed once.
        Add(town, Node("Swatch", {{"Name", "houses"}}));
        Add(town, Node("Swatch", {{"Name", "Walls"}}));
        EZNode& townMeta = Add(town, Node("Metadata"));
        Add(townMeta, Node("Entry", {{"MapX", "2"}, {"MapY", "3"}}));
        Add(townMeta, Node("BGMusic", {{"Name", "TownTune"}}));
        EZNode& lakeMeta = Add(Add(maps, Node("Map", {{"Name", "Lake"}})), Node("Metadata"));
        Add(lakeMeta, Node("BGMusic", {{"Name", "LakeTune"}}));
        Add(lakeMeta, Node("Underwater", {{"Toxic", "True"}}));
        EZNode& world = Add(maps, Node("Map", {{"Name", "World"}, {"BackColor", "40506070"}}));
        Add(Add(world, Node("Metadata")), Node("Overworld"));
        // Differs from "Town" only in case and comes later in the list. It has a MapX but no MapY,
        // no colour, no music and no swatches, so a test can tell which of the two was used.
        Add(Add(Add(maps, Node("Map", {{"Name", "town"}})), Node("Metadata")), Node("Entry", {{"MapX", "9"}}));
        EZNode& swatches = Add(campaign, Node("Swatches"));
        EZNode& houses = Add(swatches, Node("Swatch", {{"Name", "Houses"}}));
        Add(houses, Node("Palette", {{"Name", "Roofs"}}));
        Add(houses, Node("Palette", {{"Name", "Doors"}}));
        EZNode& walls = Add(swatches, Node("Swatch", {{"Name", "Walls"}}));
        // "Doors" is named by both swatches, to show that a shared palette is not packed twice.
        Add(walls, Node("Palette", {{"Name", "Doors"}}));
        Add(walls, Node("Palette", {{"Name", "Bricks"}}));
        EZNode& palettes = Add(campaign, Node("Palettes"));
        Add(palettes, Node("Palette", {{"Name", "Bricks"}, {"Src", "bricks.bmp"}}));
        Add(palettes, Node("Palette", {{"Name", "Doors"}, {"Src", "doors.bmp"}}));
        // No swatch names this one, and its image is never written; it must stay out of the atlas.
        Add(palettes, Node("Palette", {{"Name", "Unused"}, {"Src", "unused.bmp"}}));
        Add(palettes, Node("Palette", {{"Name", "Roofs"}, {"Src", "roofs.bmp"}}));
        // A second "Doors" with another image. Both definitions are kept, each at its own place in
        // the list.
        Add(palettes, Node("Palette", {{"Name", "Doors"}, {"Src", "doors2.bmp"}}));
        WriteDocument("HM.hdd", root);

        EZNode kernelRoot;
        EZNode& kernel = Add(kernelRoot, Node("Kernel", {{"ID", "Shared"}}));
        Add(Add(kernel, Node("Maps")), Node("Map", {{"Name", "KernelMap"}}));
        // Has the name of a campaign palette but its own image, so the kernel's entry is seen to
        // be added and not to replace the campaign's.
        Add(Add(kernel, Node("Palettes")), Node("Palette", {{"Name", "Roofs"}, {"Src", "kernelroofs.bmp"}}));
        WriteDocument("Shared.hdd", kernelRoot);

        WriteImage("bricks.bmp", 16, 16);
        WriteImage("doors.bmp", 16, 32);
        WriteImage("roofs.bmp", 16, 16);
        WriteImage("doors2.bmp", 8, 8);
        WriteImage("kernelroofs.bmp", 8, 8);
        WriteDefinition("HM_Bat.vdd", {"Name"});
    }

    // Sets the campaign together with the map, because the tests that call this do not preload;
    // GoToNextLocation has to do it for them. The room is left as NextLoc has it.
    void Enter(const char* campaign, const char* map)
    {
        component->NextLoc.Campaign = Id(campaign);
        component->NextLoc.Map = Id(map);
        component->GoToNextLocation(RoomLoadFlags{});
    }

    WorldComponent* component = nullptr;
};

TEST_F(CampaignLoadTest, PreloadTakesTheCampaignsListsThenTheKernelsAndTheirPrefixes)
{
    WriteCampaign(true);
    // Puts one entry in, so that the count of 0 below shows that the preload clears the table.
    game->GetEntityRooms().Set(5u, RoomCoords{1, 1});
    world->PreloadCampaign(VString("HM.hdd"));
    EXPECT_EQ(Str(game->GetCampaignPrefix()), "HM_");
    EXPECT_EQ(Str(world->GetKernelPrefix()), "Shared_");
    // Town, Lake, World and town from the campaign make four; the kernel's map is the fifth, at
    // index 4. The palettes go the same way: five and then one, at index 5.
    ASSERT_EQ(world->GetCampaignMaps().count, 5u);
    EXPECT_EQ(Str(world->GetCampaignMaps()[4].GetValue(Id("Name"))), "KernelMap");
    ASSERT_EQ(world->GetCampaignPalettes().count, 6u);
    EXPECT_EQ(Str(world->GetCampaignPalettes()[5].GetValue(Id("Src"))), "kernelroofs.bmp");
    EXPECT_EQ(world->GetCampaignSwatches().count, 2u);
    EXPECT_EQ(game->GetEntityRooms().GetCount(), 0);
    EXPECT_NE(world->GetNamedEntity("Session Entity"), nullptr);
    EXPECT_NE(world->GetWorldLootEntity(), nullptr);
    // The preloaded definition answers by its name; the entry without a file adds nothing.
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    EXPECT_FALSE(cache->GetByKey(Id("Bat")).IsNull());
    EXPECT_EQ(cache->GetAliasMap().Find(Id("Ghost")), nullptr);

    // A second preload replaces, never appends; without a kernel its prefix is "_".
    VEntity* session = world->GetNamedEntity("Session Entity");
    // The handle is kept because the second preload destroys this entity: afterwards the pointer
    // may not be used, while the handle can still be asked and gives null.
    const Handle first = session->GetHandle();
    WriteCampaign(false);
    EZNode lone;
    // Neither the "Kernel" attribute nor the Kernel element beside the campaign, which has no
    // "Cooked", brings in a kernel.
    Add(lone, Node("Campaign", {{"ID", "Lone"}, {"Kernel", "ignored"}}));
    Add(Add(lone, Node("Kernel")), Node("Nothing"));
    WriteDocument("Lone.hdd", lone);
    world->PreloadCampaign(VString("Lone.hdd"));
    EXPECT_EQ(Str(game->GetCampaignPrefix()), "Lone_");
    EXPECT_EQ(Str(world->GetKernelPrefix()), "_");
    EXPECT_EQ(world->GetCampaignMaps().count, 0u);
    EXPECT_EQ(ObjectCast<VEntity>(first), nullptr);
    EXPECT_NE(world->GetNamedEntity("Session Entity"), nullptr);
}

TEST_F(CampaignLoadTest, PreloadReadsTheCampaignsSubpalettesByItsPrefix)
{
    WriteCampaign(true);
    EZNode table;
    EZNode& list = Add(table, Node("Subpalettes"));
    // X and Y pick the first pixel in the image; the colours are then read to the right from
    // there, so pixel 2 becomes colors[2].
    Add(list, Node("Subpalette", {{"Name", "Rust"}, {"X", "0"}, {"Y", "0"}}));
    WriteDocument("HM_Subpalettes.vdd", table);
    VImage image;
    ASSERT_TRUE(image.Create(3, 1, 3, 24));
    // The image has 24 bits a pixel, so the alpha given here does not reach the table: 0xFF112233
    // is expected back as 0x112233.
    image.SetPixel(0, 0, 0xFF112233u);
    image.SetPixel(1, 0, 0xFF445566u);
    image.SetPixel(2, 0, 0xFF778899u);
    const std::vector<uint8_t> bytes = image.SaveBMPToMemory();
    WriteFile("HM_Subpalettes.bmp", std::string(bytes.begin(), bytes.end()));

    world->PreloadCampaign(VString("HM.hdd"));
    const auto* rust = GetSubpaletteTable().Find(Id("Rust"));
    ASSERT_NE(rust, nullptr);
    EXPECT_EQ(rust->value.colors[0], 0x112233u);
    EXPECT_EQ(rust->value.colors[2], 0x778899u);
}

TEST_F(CampaignLoadTest, TheMapsPalettesArePackedOnceInDefinitionOrder)
{
    WriteCampaign(true);
    // "TOWN" is spelled like neither map and still finds both, as names are matched here without
    // regard to case. The swatches come from the first of them, since the second lists none.
    Enter("HM.hdd", "TOWN");
    // Bricks, Doors (twice defined: both), Roofs, then the kernel's Roofs.
    const std::vector<std::string> expected = {"bricks.bmp", "doors.bmp", "roofs.bmp", "doors2.bmp",
                                               "kernelroofs.bmp"};
    std::vector<std::string> images;
    for (const VString& image : world->GetPaletteImages())
    {
        images.push_back(Str(image));
    }
    EXPECT_EQ(images, expected);
    // 256 + 512 + 256 + 64 + 64 pixels want side 64; one shelf then fits them all.
    EXPECT_EQ(world->GetAtlasSide(), 64);
    const WorldMap& map = world->GetLoadedMap();
    // One entry for each packed image, not for each swatch the map names: two swatches lead to
    // five images.
    ASSERT_EQ(map.Swatches.count, 5u);
    // Left edges in pixels, each the sum of the widths before it: 16, 16, 16, 8 and 8 fill the 64
    // exactly. A side of 32 would hold only 1024 of the 1152 pixels.
    const float u[] = {0.0f, 16.0f, 32.0f, 48.0f, 56.0f};
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(map.Swatches[i].AtlasU, u[i] / 64.0f) << i;
        EXPECT_FLOAT_EQ(map.Swatches[i].AtlasV, 0.0f) << i;
        EXPECT_FLOAT_EQ(map.Swatches[i].ScaleU, 1.0f / 64.0f) << i;
    }
    // The last map of the name wins for the colour ("town" has none: black, opaque).
    EXPECT_EQ(map.BackColor[2], 0);
    EXPECT_EQ(map.BackColor[3], 255);
}

TEST_F(CampaignLoadTest, AMapWithoutPalettesHasAnAtlasOfSideOneAndAnUnknownMapLoadsNothing)
{
    WriteCampaign(true);
    // Indexing is enough to create the room, so this line fills the map with something the next
    // load must remove.
    world->GetLoadedMap().Rooms[4][4];
    world->GetLoadedMap().AddRegion(MapRegion());
    Enter("HM.hdd", "World");
    EXPECT_EQ(world->GetAtlasSide(), 1);
    EXPECT_EQ(world->GetLoadedMap().Swatches.count, 0u);
    const WorldMap& map = world->GetLoadedMap();
    // The text is red, green, blue, alpha, and the bytes are stored blue first: "40506070" becomes
    // 60 50 40 70.
    EXPECT_EQ(map.BackColor[0], 0x60);
    EXPECT_EQ(map.BackColor[1], 0x50);
    EXPECT_EQ(map.BackColor[2], 0x40);
    EXPECT_EQ(map.BackColor[3], 0x70);
    // No "Src": the previous map's rooms and regions are gone all the same.
    EXPECT_TRUE(map.Rooms.IsEmpty());
    EXPECT_EQ(map.Regions.count, 0u);
    EXPECT_TRUE(world->IsOverworldMap());

    // Filled again, because a name that matches no map must clear the old rooms just as a real map
    // does.
    world->GetLoadedMap().Rooms[1][1];
    Enter("HM.hdd", "Nowhere");
    EXPECT_TRUE(world->GetLoadedMap().Rooms.IsEmpty());
    EXPECT_FALSE(world->IsOverworldMap());
    // The name is looked up as a localised string, and this is the text given for a key that does
    // not exist.
    EXPECT_EQ(Str(world->GetLoadedMap().Name), "[Unable to resolve string Strings.Nowhere.Name.]");
}

TEST_F(CampaignLoadTest, ThePlayerIsReplacedOnlyWhenTheMapWantsTheOtherClass)
{
    WriteCampaign(true);
    struct Step
    {
        const char* map;
        bool replaced;
        const char* definition;
    };
    // The order matters, as each step is compared with the one before. World has the Overworld
    // element and wants the second class; the others want the first, and so does a name that
    // matches no map.
    const Step steps[] = {
        {"Town", true, "HK_Zudod.vdd"},     {"town", false, "HK_Zudod.vdd"},
        {"World", true, "HK_Zuvivudo.vdd"}, {"World", false, "HK_Zuvivudo.vdd"},
        {"Nowhere", true, "HK_Zudod.vdd"},
    };
    world->PreloadCampaign(VString("HM.hdd"));
    Handle previous;
    for (const Step& step : steps)
    {
        world->LoadCampaignMap(VString(step.map));
        VEntity* player = game->GetPlayerEntity();
        ASSERT_NE(player, nullptr) << step.map;
        // The handle tells a kept player from a new one of the same class, which the definition
        // alone could not.
        EXPECT_EQ(player->GetHandle() != previous, step.replaced) << step.map;
        EXPECT_EQ(player->GetDefinitionId(), Id(step.definition)) << step.map;
        // The sum over both classes must stay 1, so a replaced player is gone as soon as the load
        // returns.
        EXPECT_EQ(CountLive("HK_Zudod.vdd") + CountLive("HK_Zuvivudo.vdd"), 1) << step.map;
        previous = player->GetHandle();
    }
}

TEST_F(CampaignLoadTest, TheMapsMetadataGivesTheRoomDefaults)
{
    WriteCampaign(true);
    world->PreloadCampaign(VString("HM.hdd"));
    struct Case
    {
        const char* map;
        const char* music;
        bool underwater;
        bool toxic;
    };
    // Lake comes first on purpose: the maps after it have no Underwater element, so they pass only
    // if each load resets the flags. On Lake the element alone means underwater, and its attribute
    // adds toxic.
    const Case cases[] = {
        {"Lake", "LakeTune", true, true},
        // "town" comes after "Town" and matches it too: the later one, without metadata, counts.
        {"Town", "", false, false},
        {"World", "", false, false},
    };
    for (const Case& c : cases)
    {
        world->LoadCampaignMap(VString(c.map));
        const WorldMap& map = world->GetLoadedMap();
        EXPECT_EQ(Str(map.DefaultMusic), c.music) << c.map;
        EXPECT_EQ(map.DefaultUnderwater, c.underwater) << c.map;
        EXPECT_EQ(map.DefaultToxic, c.toxic) << c.map;
    }
}

TEST_F(CampaignLoadTest, TheStartMapAndRoomComeFromTheCampaignOrTheOverride)
{
    WriteCampaign(true);
    struct Case
    {
        const char* override;
        const char* map;
        int32_t x;
        int32_t y;
    };
    // The first case takes the map from the campaign's metadata entry. Unlike a map load, this
    // lookup keeps "Town" and "town" apart: one starts at 2, 3 and the other at 9. A -1 stands for
    // a coordinate the map does not give.
    const Case cases[] = {
        {"", "Town", 2, 3},
        {"town", "town", 9, -1},
        {"World", "World", -1, -1},
        {"KernelMap", "KernelMap", -1, -1},
    };
    for (const Case& c : cases)
    {
        world->SetStartMapOverride(VString(c.override));
        VString map;
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_TRUE(world->GetCampaignStart(VString("HM.hdd"), map, x, y));
        EXPECT_EQ(Str(map), c.map) << c.override;
        // A missing coordinate comes back as 0. Since x and y start at -1, the call must have
        // written it.
        EXPECT_EQ(x, c.x < 0 ? 0 : c.x) << c.override;
        EXPECT_EQ(y, c.y < 0 ? 0 : c.y) << c.override;
    }
    // 5 is in none of the maps, so a value left unwritten would show. The override still names
    // KernelMap here and must not matter, as the map is passed in.
    int32_t x = 5;
    int32_t y = 5;
    ASSERT_TRUE(world->GetMapStartRoom(VString("HM.hdd"), VString("Town"), x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
}
} // namespace
