// The console's test saves and attract recordings: plain names only, paths
// inside the recordings folder, and a reload that checks its save before
// anything of the running game is torn down.
#include "engine/foundation/UserFolder.h"

#include "entities/VEntity.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakTestSaves.h"
#include "input/VInputRecorder.h"
#include "shell/VConsole.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// These tests type console lines into a live HolmakGame and judge them by three things: the text
// printed, the state left in the recorder and save manager, and how often the world was torn down.
// The fixture builds the game anew for each test and puts a counter in the tear-down hook, so a
// refused command can be shown to leave the world alone. Run carries a line in and its output
// back, while MakePlayer supplies a player whose survival or loss marks a rebuild. The last test
// goes on to read a recording and its save back through the stream manager.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

int gTearDowns = 0;
void CountTearDown(HolmakGame&)
{
    ++gTearDowns;
}

class TestSavesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VCoreApp::SetExiting(false);
        HolmakGameHooks::Reset();
        // Set after Reset, which would otherwise wipe it. With this hook a rebuild only raises
        // gTearDowns.
        HolmakGameHooks::Get().tearDownWorldForLoad = &CountTearDown;
        gTearDowns = 0;
        game = new HolmakGame();
        // The game becomes the application instance here. TearDown therefore has no delete of its
        // own for it and ends it through VCoreApp::DestroyInstance.
        VCoreApp::SetStored(game);
        game->SetForceLogging(false);
        game->registerConfigVars();
        game->RegisterConsoleCommands();
        VConfigVarMgr::GetInstance()->ParseValue(HashedString::None(), Id("DevMode"), "1");
    }
    void TearDown() override
    {
        // The hooks go first, so that nothing destroyed below can still reach CountTearDown. The
        // string pool goes last, after the objects that may have used it.
        HolmakGameHooks::Reset();
        VStreamMgr::DestroyInstance();
        VInputRecorder::DestroyInstance();
        VSaveMgr::DestroyInstance();
        VCoreApp::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
    }

    // Returns only what this one line printed: older output is cleared first, then blank lines and
    // lines starting with '>' are left out. An empty result means that the command said nothing.
    std::vector<std::string> Run(const char* line)
    {
        game->GetConsole().ClearOutput();
        game->RunConsoleLine(line);
        std::vector<std::string> lines;
        for (int i = 0; i < VConsole::kOutputLines; ++i)
        {
            const VString text = game->GetConsole().GetOutputLine(i);
            // The length is tested first, so the first character is looked at only when there is
            // one.
            if (text.GetLength() > 0 && text.GetText()[0] != '>')
            {
                lines.push_back(text.GetText());
            }
        }
        return lines;
    }

    // The player the commands would tear down; the game forgets it then.
    VEntity* MakePlayer()
    {
        VEntity* player = new VEntity();
        game->SetPlayerEntity(player);
        return player;
    }

    std::string SaveFile(HashedString slot, HashedString save) const
    {
        VString path;
        // EXPECT and not ASSERT: a failing ASSERT leaves with a bare return, which does not
        // compile in a function that returns a value.
        EXPECT_TRUE(VSaveMgr::GetInstance()->GetFilePath(path, slot, save, false));
        std::string text = path.GetText();
        for (char& c : text)
        {
            // Forward slashes work with std::filesystem on every platform, while a backslash
            // separates folders only on Windows.
            c = c == '\\' ? '/' : c;
        }
        return text;
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the user folder
    // outlasts the game that writes into it.
    foundationtest::UserFolder mUser;
    HolmakGame* game = nullptr;
};

TEST_F(TestSavesTest, OnlyPlainNamesOfAtMost32CharactersMakeRecordingPaths)
{
    const struct
    {
        const char* name;
        bool plain;
    } cases[] = {
        {"demo", true},
        {"Demo_2-b", true},
        {"abcdefghijklmnopqrstuvwxyz012345", true},   // 32
        {"abcdefghijklmnopqrstuvwxyz0123456", false}, // 33
        {"", false},
        {"..", false},
        {"../escape", false},
        {"a/b", false},
        {"a\\b", false},
        {"a.b", false},
        {"a b", false},
        {"%s", false},
        {"\xc3\xa9t\xc3\xa9", false},
    };
    for (const auto& c : cases)
    {
        // A fresh string for each case, so the check for a refused name shows that RecordingPath
        // put nothing into it.
        std::string path;
        EXPECT_EQ(HolmakTestSaves::IsPlainName(c.name), c.plain) << c.name;
        EXPECT_EQ(HolmakTestSaves::RecordingPath(c.name, path), c.plain) << c.name;
        if (c.plain)
        {
            const std::filesystem::path file(path);
            EXPECT_EQ(file.filename().string(), std::string("attr_") + c.name + ".vir");
            // Nothing in the test makes this folder, so it has to exist by the time RecordingPath
            // has answered.
            EXPECT_TRUE(std::filesystem::is_directory(file.parent_path())) << path;
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a "begins with" test.
            EXPECT_EQ(path.rfind(mUser.Path(), 0), 0u) << path;
            EXPECT_EQ(file.parent_path().filename().string(), "TEMP_Attract");
        }
        else
        {
            EXPECT_TRUE(path.empty()) << c.name;
        }
    }
    EXPECT_FALSE(HolmakTestSaves::IsPlainName(nullptr));
}

TEST_F(TestSavesTest, AttractRefusesNamesThatAreNotPlainAndIgnoresShortOrUnknownLines)
{
    for (const char* line : {"attract record ../x", "attract play a/b", "attract stop .."})
    {
        EXPECT_EQ(Run(line), std::vector<std::string>{"attract: a name is 1 to 32 letters, digits, \"_\" or \"-\"."})
            << line;
    }
    // The name is judged only after a known verb. In "attract ../x demo" the bad text stands where
    // the verb belongs, so the line is ignored without the message about names.
    for (const char* line : {"attract", "attract record", "attract dance demo", "attract ../x demo"})
    {
        EXPECT_TRUE(Run(line).empty()) << line;
    }
    EXPECT_EQ(VInputRecorder::GetInstance()->state, VInputRecorder::kIdle);
}

TEST_F(TestSavesTest, AttractWithoutAnySaveSaysSoAndChangesNothing)
{
    VEntity* player = MakePlayer();
    for (const char* line : {"attract record demo", "attract play demo"})
    {
        EXPECT_EQ(Run(line), std::vector<std::string>{"attract: no save exists in any slot."}) << line;
    }
    EXPECT_EQ(VInputRecorder::GetInstance()->state, VInputRecorder::kIdle);
    EXPECT_EQ(game->GetPlayerEntity(), player);
    // The game must let go of the player before the delete, or it would hold a dead pointer during
    // TearDown.
    game->SetPlayerEntity(nullptr);
    delete player;
}

TEST_F(TestSavesTest, ForceRebuildOfAMissingOrDamagedSaveReportsAndKeepsTheGame)
{
    const HashedString slot = Id("slot2");
    game->SetCurrentSaveSlot(slot);
    VEntity* player = MakePlayer();
    const std::string kept = "No readable test save: the world was kept. (\"forcesave\" writes one.)";

    Run("nukesave");
    EXPECT_EQ(Run("forcerebuild"), std::vector<std::string>{kept});
    EXPECT_EQ(game->GetPlayerEntity(), player);
    EXPECT_EQ(gTearDowns, 0);

    EXPECT_TRUE(Run("forcesave").empty());
    const std::string file = SaveFile(slot, Id("CC_Test_Save"));
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    // The temporary stream closes at the end of this statement, so the ten bytes are in the file
    // before "forcerebuild" reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a save";
    // The working set holds a record that a failed load would have dropped.
    VSaveMgr::GetInstance()->SetCurrentKey(0xC0000010u);
    EXPECT_EQ(Run("forcerebuild"), std::vector<std::string>{kept});
    EXPECT_EQ(game->GetPlayerEntity(), player);
    EXPECT_EQ(gTearDowns, 0);
    // The counter still has the value set above, so the refused load did not reach the working set
    // either.
    EXPECT_EQ(VSaveMgr::GetInstance()->GetKeyCounter(), 0xC0000010u);

    // A sound save: the world goes down and comes back from it.
    EXPECT_TRUE(Run("forcesave").empty());
    EXPECT_TRUE(Run("forcerebuild").empty());
    EXPECT_EQ(game->GetPlayerEntity(), nullptr);
    // One in total: the two refused rebuilds added nothing and the sound one added 1.
    EXPECT_EQ(gTearDowns, 1);
    Run("nukesave");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(TestSavesTest, RecordTwiceAbandonsStopWritesAndPlayChecksRecordingAndSaveFirst)
{
    game->SetCurrentSaveSlot(Id("slot1"));
    Run("forcesave"); // a slot that holds a save
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    std::string path;
    ASSERT_TRUE(HolmakTestSaves::RecordingPath("demo", path));

    EXPECT_TRUE(Run("attract record demo").empty());
    EXPECT_EQ(recorder->state, VInputRecorder::kRecording);
    EXPECT_EQ(recorder->startCountdown, VInputRecorder::kLeadInTicks) << "the still ticks playback starts with";
    // Gives the recording something to lose, so that the empty list after the second "record"
    // proves it was dropped.
    recorder->events.Add(VInputRecorder::Event{0, 1.0f, 3});
    Run("attract record demo");
    EXPECT_EQ(recorder->state, VInputRecorder::kIdle);
    EXPECT_EQ(recorder->events.count, 0u);
    // Abandoning writes no file; only "stop" does, as the next lines show.
    EXPECT_FALSE(std::filesystem::exists(path));

    Run("attract record demo");
    EXPECT_TRUE(Run("attract stop demo").empty());
    EXPECT_EQ(recorder->state, VInputRecorder::kIdle);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Each recording starts in the world rebuilt from its save; the
    // abandoning second "record" rebuilds nothing.
    EXPECT_EQ(gTearDowns, 2);
    // Counting starts again from zero, so the checks below see only what "play" tears down.
    gTearDowns = 0;

    // No recording of that name: the game is kept.
    VEntity* player = MakePlayer();
    std::string other;
    ASSERT_TRUE(HolmakTestSaves::RecordingPath("other", other));
    // Neither a recording nor a save exists for this name, and the message names the recording:
    // that is the check that comes first.
    EXPECT_EQ(Run("attract play other"), std::vector<std::string>{"attract: no readable recording " + other});
    // A recording without its save: kept too.
    std::filesystem::copy_file(path, other);
    EXPECT_EQ(Run("attract play other"),
              std::vector<std::string>{"attract: no readable save for other: the world was kept."});
    EXPECT_EQ(game->GetPlayerEntity(), player);
    EXPECT_EQ(gTearDowns, 0);

    EXPECT_TRUE(Run("attract play demo").empty());
    EXPECT_EQ(recorder->state, VInputRecorder::kPlaying);
    EXPECT_EQ(game->GetPlayerEntity(), nullptr);
    EXPECT_EQ(gTearDowns, 1);
    Run("attract stop demo");
    EXPECT_EQ(recorder->state, VInputRecorder::kIdle);
}

TEST_F(TestSavesTest, ARecordingAndItsSaveCopiedToAStreamFolderReadBackAsTheAttractModeReadsThem)
{
    const HashedString slot = Id("slot3");
    game->SetCurrentSaveSlot(slot);
    Run("forcesave");
    // Where the recording starts: a position in the working set.
    SaveRecord start;
    start.node.GetOrAddChild(Id("Spatial")).SetText(Id("Position"), "12.5 -3 0");
    // Must come before "attract record", whose save takes in the working set as it stands at that
    // moment.
    VSaveMgr::GetInstance()->SetRecord(0x00001234u, start);
    Run("attract record fennel");
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    ASSERT_EQ(recorder->state, VInputRecorder::kRecording);
    const VInputRecorder::Event events[] = {{0, 1.0f, 3}, {0, 0.0f, 40}, {1, -0.5f, 41}};
    for (const VInputRecorder::Event& e : events)
    {
        recorder->events.Add(e);
    }
    Run("attract stop fennel");

    std::string recording;
    ASSERT_TRUE(HolmakTestSaves::RecordingPath("fennel", recording));
    const std::filesystem::path shipped = mUser.Path("shipped");
    std::filesystem::create_directories(shipped);
    // The shipped names differ from the recorded ones: attr_fennel.vir becomes fennel.vir, and the
    // save ATTR_fennel becomes fennel.vsd.
    std::filesystem::copy_file(recording, shipped / "fennel.vir");
    std::filesystem::copy_file(SaveFile(slot, Id("ATTR_fennel")), shipped / "fennel.vsd");
    // Makes the folder a stream source, so the bare file names used below can be found in it.
    VStreamMgr::GetInstance()->AddFolderSource(shipped.string().c_str());

    // Both managers still hold the recording and the record in memory. Destroying them means that
    // whatever is found later was read from the copied files. The old recorder pointer is dead
    // after this and is fetched again.
    VInputRecorder::DestroyInstance();
    VSaveMgr::DestroyInstance();
    recorder = VInputRecorder::GetInstance();
    ASSERT_EQ(recorder->LoadFromStream("fennel.vir"), 0);
    // An ASSERT, because the loop runs to the loaded count and a larger one would index past the
    // end of the local array.
    ASSERT_EQ(recorder->events.count, std::size(events));
    for (uint32_t i = 0; i < recorder->events.count; ++i)
    {
        EXPECT_EQ(recorder->events[i].entry, events[i].entry) << i;
        EXPECT_EQ(recorder->events[i].tick, events[i].tick) << i;
        // Exact comparison is fine for these floats: 1, 0 and -0.5 have exact binary forms.
        EXPECT_EQ(recorder->events[i].value, events[i].value) << i;
    }
    ASSERT_TRUE(VSaveMgr::GetInstance()->LoadFromData("fennel.vsd"));
    bool found = false;
    const SaveRecord& loaded = VSaveMgr::GetInstance()->GetRecord(0x00001234u, &found);
    ASSERT_TRUE(found);
    EXPECT_STREQ(loaded.node.FindChild(0, Id("Spatial")).GetValue(Id("Position")).GetText(), "12.5 -3 0");
}
} // namespace
