// A small campaign (two maps, a few rooms; its documents, maps and swatch
// built from their text sources by the vdd, map and swatch tools at test
// time) played through the game object on the null platform:
// a quick start enters it, GoToNextLocation moves the player's location room
// to room and map to map, and each room's instances spawn.
#include "CampaignBuild.h"
#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldRegistration.h"

#include "audio/VAudioMgr.h"
#include "behaviours/EngineRegistration.h"
#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/StartupRegistrations.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Walks all live entities, so it counts what exists at this moment and not what was ever spawned.
int CountLive(const char* definition)
{
    int count = 0;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        count += it.node->key->GetDefinitionId() == Id(definition) ? 1 : 0;
    }
    return count;
}

// What the game showed after each step.
struct Visit
{
    HashedString map;
    int32_t x = 0;
    int32_t y = 0;
    bool loaded = false;
    int instances[4] = {0, 0, 0, 0};
    int players = 0;
    int32_t regionLeft = 0;
    int32_t regionRight = 0;
    std::string music;
    bool underwater = false;
    int32_t swatches = 0;
    int32_t atlasSide = 0;
    // The atlas texels of the sheet's two inks, blue green red alpha.
    std::vector<int> grass;
    std::vector<int> dirt;
};

// Drives the run from inside the game's own loop: each PumpMessages call is one step of the
// script, and Record notes what the world holds after it. The test reads the public members once
// Run has returned.
class CampaignGame : public HolmakGame
{
public:
    explicit CampaignGame(std::string folder) : mFolder(std::move(folder)) {}

    // The test searches the log for errors at the end, so it has to be written.
    bool DoLogging() const override { return true; }

    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            // The test's own definitions come first, over the shipped campaign's.
            streams->AddFolderSource(mFolder.c_str());
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }

    bool PumpMessages() override
    {
        // The clock is frozen by the test, so time moves only here, by a sixtieth of a second in
        // nanoseconds for each call.
        platform::AdvanceClock(1000000000 / 60);
        HolmakWorld* world = HolmakWorld::Get();
        WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
        const int step = pumps++;
        // Without a world the script cannot go on. Quitting ends Run, and the short list of visits
        // then fails the test with the log printed.
        if (component == nullptr)
        {
            platform::PostNullQuit();
            return HolmakGame::PumpMessages();
        }
        if (step == 0)
        {
            // The quick start has already loaded this room, so there is no result to pass on and
            // true is given.
            Record(true);
        }
        else if (step <= 3)
        {
            // East in the town, then into the cave at its start room, then
            // the same room again without a reload.
            if (step == 1)
            {
                // Only the room changes; the map stays as the quick start set it.
                component->NextLoc.RoomX = 1;
            }
            else if (step == 2)
            {
                int32_t x = 0;
                int32_t y = 0;
                // The room comes from the map's own metadata, so the script does not fix it; the
                // expected table has it as 1.
                world->GetMapStartRoom(VString("HT_Trial.hdd"), VString("Cave"), x, y);
                component->NextLoc.Map = Id("Cave");
                component->NextLoc.RoomX = x;
                component->NextLoc.RoomY = y;
            }
            // The move is finished before Record runs, so the visit shows the new room. Step 3
            // leaves NextLoc alone and therefore expects false.
            Record(component->GoToNextLocation(RoomLoadFlags{}));
        }
        else
        {
            // Reached on the fifth call, after four visits.
            platform::PostNullQuit();
        }
        return HolmakGame::PumpMessages();
    }

    void Record(bool loaded)
    {
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* component = world->GetWorldComponent();
        Visit visit;
        visit.map = component->CurrentLoc.Map;
        visit.x = component->CurrentLoc.RoomX;
        visit.y = component->CurrentLoc.RoomY;
        visit.loaded = loaded;
        for (int i = 0; i < 4; ++i)
        {
            // The number is a single digit after seven zeros, which holds only while there are
            // fewer than ten instances.
            const std::string name = "HT_EntInst_0000000" + std::to_string(i + 1) + ".vdd";
            visit.instances[i] = CountLive(name.c_str());
        }
        visit.players = CountLive("HK_Zudod.vdd");
        visit.regionLeft = world->GetLoadedMap().RegionLeft;
        visit.regionRight = world->GetLoadedMap().RegionRight;
        visit.music = std::string(world->GetRoomMusic().GetText(), world->GetRoomMusic().GetLength());
        visit.underwater = world->IsRoomUnderwater();
        visit.swatches = static_cast<int32_t>(world->GetLoadedMap().Swatches.count);
        if (visit.swatches > 0)
        {
            // Overwritten at each visit, so the test sees the grid of the last room.
            collision = world->GetLoadedMap().Swatches[0].Collision;
        }
        if (VTexture* tiles = VTextureMgr::GetInstance()->FindTexture(Id("Texture_WorldTiles")))
        {
            visit.atlasSide = tiles->width;
            int32_t pitch = 0;
            // Unlocked only if the lock gave a pointer. Without one the two colours stay empty,
            // which the test catches by their size.
            if (const uint8_t* texels = tiles->LockPixels(&pitch))
            {
                visit.grass = {texels[0], texels[1], texels[2], texels[3]};
                // Pixel 8 of the first row, at four bytes a pixel: bytes 32 to 35. The sheet is 16
                // wide, so this is where its right half begins. Both samples lie in row 0, so the
                // pitch is not needed.
                visit.dirt = {texels[8 * 4], texels[8 * 4 + 1], texels[8 * 4 + 2], texels[8 * 4 + 3]};
                tiles->UnlockPixels();
            }
        }
        visits.push_back(visit);
    }

    int pumps = 0;
    std::vector<Visit> visits;
    std::vector<uint8_t> collision;

private:
    std::string mFolder;
};

class CampaignPlayTest : public ::testing::Test
{
protected:
    void BuildCampaign()
    {
        std::string errors;
        // The namespace is needed, since this method's own name hides the function it calls. The
        // tool's errors become the failure message.
        ASSERT_TRUE(worldtest::BuildCampaign({VOST_TEST_SOURCE_DIR "/campaign"}, mFolder.Path(), errors)) << errors;
    }

    platformtest::TempFolder mFolder;
};

TEST_F(CampaignPlayTest, AQuickStartEntersTheCampaignAndEachRoomSpawnsItsInstances)
{
    BuildCampaign();
    // Put back after the run, so that later tests start in the same folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The engine keeps its state in globals, so everything an earlier test could have left is
    // reset before the game is made: platform, exit flag, instance, hooks and registrations.
    platform::NullSystem::GetNull()->Reset();
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    // Before the timer starts, so that it begins on the frozen time and the run does not depend on
    // the machine's speed.
    platform::FreezeClock();
    gTimer.Start();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    // As the program's start does.
    AddStartupRegistration(&RegisterEngineComponents);
    AddStartupRegistration(&RegisterGameWorldComponents);
    InstallWorldHooks();

    auto* game = new CampaignGame(mFolder.Path("game"));
    VCoreApp::SetStored(game);
    game->SetPlayerDefinitions(VString("HK_Zudod.vdd"), VString("HK_Zuvivudo.vdd"));
    game->Run("QuickStart HT_Trial.hdd Town 0 0");
    // Copied out before the services are destroyed; the game is not touched after that.
    const std::vector<Visit> visits = game->visits;
    const std::vector<uint8_t> collision = game->collision;
    shelltest::DestroyRunServices();
    platform::ThawClock();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    std::filesystem::current_path(before);
    std::ifstream in(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();

    struct Expected
    {
        const char* map;
        int32_t x;
        bool loaded;
        int instances[4];
        int32_t regionLeft;
        int32_t regionRight;
        const char* music;
        bool underwater;
    };
    // Going east moves the region from 0..1 to 1..2 and swaps instance 1 for 2, so the old room's
    // entity must be gone. The last row differs from the one before only in loaded: staying in
    // place spawns nothing twice.
    const Expected expected[] = {
        {"Town", 0, true, {1, 0, 0, 0}, 0, 1, "TownTune", false},
        {"Town", 1, true, {0, 1, 0, 0}, 1, 2, "TownTune", false},
        {"Cave", 1, true, {0, 0, 1, 1}, 0, 2, "CaveTune", true},
        {"Cave", 1, false, {0, 0, 1, 1}, 0, 2, "CaveTune", true},
    };
    // Has to stop the test on a mismatch, as the loop uses the same index for both lists.
    ASSERT_EQ(visits.size(), std::size(expected)) << log;
    for (size_t i = 0; i < visits.size(); ++i)
    {
        const Visit& v = visits[i];
        const Expected& e = expected[i];
        EXPECT_EQ(v.map, Id(e.map)) << "step " << i;
        EXPECT_EQ(v.x, e.x) << "step " << i;
        EXPECT_EQ(v.y, 0) << "step " << i;
        EXPECT_EQ(v.loaded, e.loaded) << "step " << i;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(v.instances[k], e.instances[k]) << "step " << i << " instance " << k + 1;
        }
        EXPECT_EQ(v.players, 1) << "step " << i;
        EXPECT_EQ(v.regionLeft, e.regionLeft) << "step " << i;
        EXPECT_EQ(v.regionRight, e.regionRight) << "step " << i;
        EXPECT_EQ(v.music, e.music) << "step " << i;
        EXPECT_EQ(v.underwater, e.underwater) << "step " << i;
        EXPECT_EQ(v.swatches, 1) << "step " << i;
        // The 16 x 8 sheet in a 16 x 16 atlas, every texel opaque.
        EXPECT_EQ(v.atlasSide, 16) << "step " << i;
        // Checked before the alpha is read by index. Both colours are filled together, so the size
        // of one speaks for the other.
        ASSERT_EQ(v.grass.size(), 4u) << "step " << i;
        EXPECT_EQ(v.grass[3], 255) << "step " << i;
        EXPECT_EQ(v.dirt[3], 255) << "step " << i;
        EXPECT_NE(v.grass, v.dirt) << "step " << i;
    }
    // The swatch's files were read: its collision grid is the source's.
    EXPECT_EQ(collision, (std::vector<uint8_t>{1, 0}));
    // Comes before the search for bad words, which an empty log would pass.
    ASSERT_NE(log.find("VBaseGame::preinit"), std::string::npos) << "no log was read";
    for (const char* bad : {"damaged", "cannot be opened", "refused", "Dev Error"})
    {
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
}
// Doors, map exits, the level intro and the room pans load and spawn through
// these entries; the world fills them, or no door of the game leads anywhere.
TEST(CampaignHooksTest, TheWorldFillsTheLocationEntriesTheScenesCall)
{
    HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    // The hooks are shared by the whole program, so the full set is copied and put back at the
    // end.
    const HolmakComponentHooks saved = hooks;
    // Cleared first, so that entries filled by an earlier test cannot make this one pass.
    hooks.setNextLocationAndLoad = nullptr;
    hooks.spawnRoomEntities = nullptr;
    hooks.hidePreviousMeshes = nullptr;
    InstallWorldHooks();
    EXPECT_NE(hooks.setNextLocationAndLoad, nullptr);
    EXPECT_NE(hooks.spawnRoomEntities, nullptr);
    EXPECT_NE(hooks.hidePreviousMeshes, nullptr);
    hooks = saved;
}
} // namespace
