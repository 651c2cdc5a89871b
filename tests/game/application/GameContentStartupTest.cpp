// The game started headless with the packages the build made: every file
// it opens is found, its tables hold every key the game's list names, the
// fonts and sheets it ships load without complaint, and its hooks stand
// behind the engine's.
#include "ShippedGame.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/GameFont.h"
#include "game/application/HolmakGame.h"
#include "loc/LocTool.h"

#include "audio/VAudioMgr.h"
#include "behaviours/EngineRegistration.h"
#include "entities/EntityHookLists.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VFont.h"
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

// Makes no object. The test needs only this function's address, to find it again at the end of the
// factory list.
VRTTIBase* GameObjects(uint32_t)
{
    return nullptr;
}
// Declines each command, and like GameObjects serves only by its address.
bool GameCommands(const HashedString*, const VArray<VString>&, Handle, Handle)
{
    return false;
}

// The game with the build's packages, stopped after a few frames; it looks
// at what it loaded while the frames run.
class PackagedGame : public gametest::ShippedGame
{
public:
    // The test runs outside the game folder: the same packages by full path.
    PackagedGame() : ShippedGame(60) {}

    // The test judges the run by the log file, so logging must be on.
    bool DoLogging() const override { return true; }

    bool PumpMessages() override
    {
        // The count is compared before it grows, so the quit is posted on the fourth call, when
        // pumps is 3. Equality makes that happen only once, however many more calls follow.
        if (pumps++ == 3)
        {
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }

    // Looks at the content once, after the first frame has been rendered. The flag also tells the
    // test that a frame was reached at all; without it the empty failure lists would pass for
    // success.
    void Render() override
    {
        HolmakGame::Render();
        if (inspected)
        {
            return;
        }
        inspected = true;
        Inspect();
    }

    // Collects its findings in members and asserts nothing. The test copies them out and reports
    // them once the services are down and the log can be read.
    void Inspect()
    {
        VStreamMgr* streams = VStreamMgr::GetInstance();
        for (const char* file : {"RenderPath_Holmak.vdd", "HolFore Language List.ini"})
        {
            // A negative index means that no source holds the file.
            if (streams->FindSource(file, false) < 0)
            {
                unfound.push_back(file);
            }
        }
        // A table that cannot be read is just left out here. The test's check for four tables
        // catches it.
        for (const char* name : {"Controls.txt", "HolmakMenus.txt", "HolmakGame.txt", "Vendors.txt"})
        {
            // Null from the start, so the delete[] below does no harm when the read fails. When it
            // succeeds, the bytes are copied into a string before they are freed.
            char* bytes = nullptr;
            int64_t size = 0;
            if (streams->ReadFile(name, &bytes, &size, false))
            {
                tables.emplace_back(name, std::string(bytes, static_cast<size_t>(size)));
            }
            delete[] bytes;
        }
        VLocMgr* loc = VLocMgr::GetInstance();
        // One known text looked up by file, section and key, which shows that the tables were
        // parsed and not only found.
        const VString text = loc->GetString(Id("Controls"), Id("GameUtil"), Id("QuickSave"));
        quickSaveName = std::string(text.GetText(), text.GetLength());
        // The fonts the game's render set-up will make.
        VFont structia;
        structiaGlyphs = structia.Load(GameFont::kStructiaGlyphFile) ? 1 : 0;
        // Only the making of it matters: a complaint would land in the log, which the test
        // searches.
        GameFont small;
        (void)small;
        VTextureMgr* textures = VTextureMgr::GetInstance();
        for (const char* sheet : {"Structia_40_1024.dds", "PressStart2P_6_Var.dds", "hud_glyphs.dds", "xbox_pixel.dds",
                                  "ps_pixel.dds", "gen_pixel.dds", "hol_underlay.dds", "hol_font_overlay.dds"})
        {
            const HashedString name = Id(sheet);
            // A texture that exists but has no width counts as failed too. Each one is released by
            // name, so the check does not keep it loaded.
            VTexture* texture = textures->GetTextureFromFile(sheet, name);
            if (texture == nullptr || texture->width <= 0)
            {
                badSheets.push_back(sheet);
            }
            textures->ReleaseTexture(name);
        }
    }

    int pumps = 0;
    bool inspected = false;
    std::vector<std::pair<std::string, std::string>> tables;
    std::string quickSaveName;
    int structiaGlyphs = 0;
    std::vector<std::string> badSheets;
    std::vector<std::string> unfound;
};

} // namespace

// The set-up before Run and the clean-up after it touch process-wide state, so their order
// matters. The checks come only after everything has been put back, so a failed assertion cannot
// leave a frozen clock or the test's hooks behind.
TEST(GameContentStartupTest, TheGameStartsWithItsPackagesTablesAndHooks)
{
    // Put back after the run, so that later tests find their relative paths unchanged.
    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    // Frozen before the timer starts, so the timer takes its start from the frozen clock.
    platform::FreezeClock();
    gTimer.Start();
    // Cleared, then filled before Run, because start-up is where the hooks are put into the
    // engine's lists.
    HolmakGameHooks::Reset();
    HolmakGameHooks::Get().objectFactory = &GameObjects;
    HolmakGameHooks::Get().commandHandler = &GameCommands;
    // As the program's start does.
    AddStartupRegistration(&RegisterEngineComponents);

    auto* game = new PackagedGame();
    VCoreApp::SetStored(game);
    game->Run("");
    // The results are copied because the game does not outlive DestroyRunServices, and the pointer
    // must not be used after it.
    const bool inspected = game->inspected;
    const auto tables = game->tables;
    const std::string quickSave = game->quickSaveName;
    const int structia = game->structiaGlyphs;
    const auto badSheets = game->badSheets;
    const auto unfound = game->unfound;
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    shelltest::DestroyRunServices();
    platform::ThawClock();
    HolmakGameHooks::Reset();
    std::filesystem::current_path(before);
    std::ifstream in(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();

    ASSERT_TRUE(inspected) << log;
    // Nobody is there to answer a message box, so each one shown counts as a failure with its own
    // text.
    for (const auto& box : boxes)
    {
        ADD_FAILURE() << box.caption << ": " << box.text;
    }
    // Any one of these pieces in the log fails the test. The whole log is printed with it, so the
    // cause can be read in place.
    for (const char* bad : {"could not be read", "was not loaded", "refused", "Dev Error", "No stream source",
                            "[String", "[File", "compiling failed"})
    {
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
    EXPECT_EQ(quickSave, "Quick save");
    EXPECT_EQ(structia, 1);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(badSheets.empty()) << badSheets.front();
    EXPECT_TRUE(unfound.empty()) << unfound.front();

    // The game's tables hold every key of its list.
    std::vector<uint8_t> list;
    ASSERT_TRUE(platform::ReadWholeFile(VOST_SOURCE_DIR "/tests/game/application/GameLocKeys.txt", list));
    ASSERT_EQ(tables.size(), 4u);
    std::vector<std::string> missing;
    std::string error;
    // A false result means that the comparison itself could not be done, and error says why. Keys
    // that are absent come back in missing and are reported one by one.
    ASSERT_TRUE(loctool::FindMissingKeys(std::string(list.begin(), list.end()), "GameLocKeys.txt", tables, missing,
                                         error))
        << error;
    for (const std::string& line : missing)
    {
        ADD_FAILURE() << line;
    }

    // The game's hooks answer only after the engine's.
    const VArray<ObjectFactoryList::Factory>& objects = ObjectFactoryList::GetEntries();
    // At least two entries are needed, or the game's hook could be last merely by being alone. The
    // command list below is checked the same way.
    ASSERT_GE(objects.count, 2u);
    EXPECT_EQ(objects[objects.count - 1], &GameObjects);
    const VArray<CommandHandlerList::Hook>& commands = CommandHandlerList::GetEntries();
    ASSERT_GE(commands.count, 2u);
    EXPECT_EQ(commands[commands.count - 1], &GameCommands);
}
