// The program started headless with the package the build made: the
// engine's own files are all found, its render path has every pass and group
// the code looks up, and its texts are in the tables.
#include "ShellTestSupport.h"

#include "platform/null/NullSystem.h"
#include "renderer/VRenderer.h"
#include "renderer/VRenderPassInterface.h"
#include "shell/VLocMgr.h"
#include "foundation/VStreamMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Runs the whole game loop on the null platform with the built package, then judges the run from
// what was gathered while it lasted. On its first rendered frame the game subclass looks up
// passes, groups and texts and notes each miss as a string instead of failing at once. The test
// copies those notes, the message box count and the log out of the block in which the environment
// lives. Once the old working folder is back, it turns them into test failures.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Looks at the renderer and the tables while the frames run.
class InspectingGame : public shelltest::CountingGame
{
public:
    bool DoLogging() const override { return true; }

    // Start-up moves to the program's folder, which for a test is not the
    // game folder: the package is the same one, named by its full path.
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            // The folder macro and the file name are adjacent string literals, joined at compile
            // time into one path, so the working folder plays no part as long as the macro holds a
            // full path.
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        }
    }

    // The base class draws first, so the look-ups see the renderer as a finished frame leaves it.
    // Only the first call inspects; later frames return early and the fault list holds each miss
    // once.
    void Render() override
    {
        CountingGame::Render();
        if (inspected)
        {
            return;
        }
        // Set before the renderer is checked, so a missing renderer is noted once and not again on
        // the following frames.
        inspected = true;
        VRenderer* renderer = VRenderer::GetExisting();
        if (renderer == nullptr)
        {
            faults.push_back("no renderer");
            return;
        }
        const HashedString passes[] = {GetPreHudTargetSetterName(), GetDefaultPassName(),
                                       GetFinalTargetSetterName(),  GetPreHudPassName(),
                                       GetHudPassName(),            GetMenuPassName(),
                                       GetConsolePassName(),        GetActualTargetSetterName(),
                                       GetFinalPassName(),          Id("__VOST_Final_Pass_Clear"),
                                       Id("__VOST_Final_Pass_Viewport")};
        for (HashedString name : passes)
        {
            // The look-up asks for the base interface, so this checks that a pass of that name is
            // there and not which kind it is.
            if (renderer->FindPass<VRenderPassInterface>(name) == nullptr)
            {
                faults.push_back(std::string("no pass ") + name.GetText());
            }
        }
        const HashedString groups[] = {GetDefaultGroupName(),
                                       GetDefaultBackdropGroupName(),
                                       GetDefaultAlphaGroupName(),
                                       GetPreHudGroupName(),
                                       GetHudGroupName(),
                                       GetHudGlyphGroupName(),
                                       GetMenuGroupName(),
                                       GetMenuGlyphGroupName(),
                                       GetMenuBackdropGroupName(),
                                       GetMenuUnderlayGroupName(),
                                       GetConsoleBackdropGroupName(),
                                       Id("__VOST_Console_Group"),
                                       Id("__VOST_Console_Glyph_Group"),
                                       Id("__VOST_Final_Group"),
                                       Id("__VOST_Default_Title_Screen_Group")};
        for (HashedString name : groups)
        {
            if (renderer->FindRenderGroup(name) == nullptr)
            {
                faults.push_back(std::string("no group ") + name.GetText());
            }
        }
        // May be null. Each key below then yields an empty text and is listed as a fault, so a
        // missing table manager shows up as sixteen faults and not as a crash.
        VLocMgr* loc = VLocMgr::GetInstance();
        struct Key
        {
            const char* file;
            const char* section; // null: before any section line
            const char* key;
        };
        const Key keys[] = {
            {"Startup", nullptr, "Autoglottonym"},       {"General", nullptr, "Confirm"},
            {"General", nullptr, "RM_Rec"},              {"General", nullptr, "RM_Play"},
            {"General", nullptr, "FPS"},                 {"General", "D3DInitWarnings", "Header"},
            {"General", "D3DInitWarnings", "NonP2Cond"}, {"Input", "Devices", "DualShock4"},
            {"Input", "Keyboard", "Key1"},               {"Input", "Keyboard", "Key255"},
            {"Input", "Mouse", "MouseZ(-)"},             {"Input", "Joystick", "JB127"},
            {"Input", "Joystick", "JoyPOVHatY(+)"},      {"Input", "Xbox", "XB4096"},
            {"Input", "Xbox", "XboxRT(+)"},              {"EngineControls", "Utility", "OpenConsole"},
        };
        for (const Key& k : keys)
        {
            // A null section becomes the None name, which stands for the keys ahead of any section
            // line.
            const VString text = loc != nullptr ? loc->GetString(Id(k.file), k.section != nullptr ? Id(k.section)
                                                                                                 : HashedString::None(),
                                                                 Id(k.key))
                                                : VString();
            // A std::string must not be built from a null pointer, so a text without characters is
            // turned into an empty string first.
            const std::string value = text.GetText() != nullptr ? text.GetText() : "";
            // An opening bracket counts as a miss, like an empty text, so none of the keys listed
            // above may have a real text that starts with one.
            if (value.empty() || value[0] == '[')
            {
                // The parts are joined with dots: an empty Key1 reads "Input.Keyboard.Key1: ''".
                // Without a section two dots meet, as in "General..FPS: ''".
                faults.push_back(std::string(k.file) + "." + (k.section != nullptr ? k.section : "") + "." + k.key +
                                 ": '" + value + "'");
            }
        }
    }

    bool inspected = false;
    std::vector<std::string> faults;
};

TEST(EngineContentStartupTest, GameFolderStartsWithEveryEngineFileAndText)
{
    // Kept because start-up changes the working folder of the whole process, which other tests in
    // the same program share.
    const std::filesystem::path before = std::filesystem::current_path();
    if (platform::NullSystem* system = platform::NullSystem::GetNull())
    {
        // The null system outlives a single test, and the message boxes counted further down are
        // read from this same object.
        system->Reset();
    }
    // These three are declared outside the block because the environment, its user folder and the
    // game are not to be used after it.
    std::string log;
    std::vector<std::string> faults;
    size_t boxes = 0;
    {
        shelltest::ShellEnvironment env;
        auto* game = new InspectingGame();
        // The new game is stored before the old one is deleted, so the application pointer never
        // refers to a dead object. The environment's own pointer is then replaced for the same
        // reason.
        VCoreApp::SetStored(game);
        delete env.game;
        env.game = game;
        // Must be set before Run, which otherwise has no frame count to end on. The inspection
        // needs just the first of the three frames.
        game->quitAfterFrames = 3;
        game->Run("");
        faults = game->faults;
        // An empty fault list proves nothing if no frame was drawn, so the test also demands that
        // the inspection took place.
        EXPECT_TRUE(game->inspected);
        boxes = platform::NullSystem::GetNull()->GetMessageBoxes().size();
        // Read inside the block, while the user folder still exists. A file that cannot be opened
        // leaves the log empty, which the first log check below catches.
        std::ifstream in(env.userFolder.Path("My Games/VOST Base Game/Logs/Log.txt"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        log = text.str();
    }
    // Done ahead of the checks, because a failing ASSERT leaves the function and would skip it.
    std::filesystem::current_path(before);

    for (const std::string& fault : faults)
    {
        ADD_FAILURE() << fault;
    }
    EXPECT_EQ(boxes, 0u);
    // Shows that the log was really read and that start-up got as far as the render passes. An
    // empty log would pass the search for bad words below.
    ASSERT_NE(log.find("VBaseGame::CreateRenderPasses"), std::string::npos) << log;
    // Each entry is a fragment searched for anywhere in the log, so one harmless line containing
    // such a word, for example "refused", is enough to fail the test.
    for (const char* bad : {"could not be read", "was not loaded", "refused", "Dev Error", "No stream source",
                            "[String", "[File", "compiling failed"})
    {
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
}

} // namespace
