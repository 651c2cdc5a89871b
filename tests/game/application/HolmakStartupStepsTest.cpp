// The game's own start-up steps: the quick start from the command line, the
// campaign string tables found in the sources.
#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include "foundation/EZNode.h"
#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/DebugOutput.h"
#include "shell/VLocMgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct QuickStartCalls
{
    int characterReads = 0;
    std::vector<HolmakQuickStartPlace> places;
};
// Global because the hook lambdas capture nothing and have no other place to record to. SetUp and
// each quick start case replace it with an empty record.
QuickStartCalls gCalls;

// Logging is forced on so that the usage line can be found in the captured output, and applying
// the CRT mode is reduced to a count.
class QuickStartGame : public HolmakGame
{
public:
    bool DoLogging() const override { return true; }
    void ApplyCrtMode() override { ++crtModeApplied; }
    int crtModeApplied = 0;
};

class HolmakStartupStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VCoreApp::SetExiting(false);
        gCalls = QuickStartCalls();
        HolmakGameHooks::Reset();
        HolmakGameHooks& hooks = HolmakGameHooks::Get();
        // Returns names different from those the test sets on the game, so it shows whether the
        // character read through the hook was really taken over.
        hooks.readFirstCharacter = [](VString& definition, VString& map)
        {
            ++gCalls.characterReads;
            definition = VString("HK_Other.vdd");
            map = VString("HK_OtherMap.vdd");
            return true;
        };
        hooks.quickStartAt = [](HolmakGame&, const HolmakQuickStartPlace& place) { gCalls.places.push_back(place); };
        game = new QuickStartGame();
        // Stored by hand, because the accessor would create a plain HolmakGame without the
        // counters. The teardown removes it through DestroyInstance and so has no delete.
        VCoreApp::SetStored(game);
        platform::StartDebugCapture();
    }
    void TearDown() override
    {
        // The hooks are reset before the application goes, and the managers it used are destroyed
        // after it.
        platform::StopDebugCapture();
        HolmakGameHooks::Reset();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        VLocMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        VLog::DestroyInstance();
        TempStringPool::DestroyInstance();
    }

    // The words as the tokeniser hands them over.
    void Run(std::vector<std::string> words, bool secondPass)
    {
        // The arguments are pointers into the strings' own buffers. Taking words by value gives
        // writable text that lives until the handler has returned.
        ConsoleArgs args;
        for (std::string& w : words)
        {
            args.Add(w.data());
        }
        game->HandleCommandLineTools(args, secondPass);
    }

    QuickStartGame* game = nullptr;
};
} // namespace

TEST_F(HolmakStartupStepsTest, QuickStartNeedsItsFourWordsOrSetsNothing)
{
    struct Case
    {
        std::vector<std::string> words;
        bool starts;
        const char* campaign;
        const char* map;
        int32_t x;
        int32_t y;
    };
    // The keyword matches in any case and at any position, and extra words are ignored.
    // Coordinates that are not numbers or do not fit, like x and 99999999999, become 0 and still
    // start. Fewer than four words after the keyword start nothing, and QuickStarter is not the
    // keyword.
    const Case cases[] = {
        {{"QuickStart", "HM_Camp", "Map_1", "2", "-3"}, true, "HM_Camp", "Map_1", 2, -3},
        {{"-windowed", "quickstart", "HM_Camp", "Map_1", "0", "7", "extra"}, true, "HM_Camp", "Map_1", 0, 7},
        {{"QuickStart", "HM_Camp", "Map_1", "x", "99999999999"}, true, "HM_Camp", "Map_1", 0, 0},
        {{"QuickStart", "HM_Camp", "Map_1", "2"}, false, "", "", 0, 0},
        {{"QuickStart", "HM_Camp"}, false, "", "", 0, 0},
        {{"QuickStart"}, false, "", "", 0, 0},
        {{"QuickStarter", "a", "b", "1", "2"}, false, "", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        gCalls = QuickStartCalls();
        game->SetForcedQuickStart(false);
        // A fade of 0.25 is neither of the usual ends, so an untouched fade can be told from the
        // 1.0 that a quick start sets.
        game->SetScreenFade(0.25f);
        game->SetPlayerDefinitions(VString("HK_Zudod.vdd"), VString("HK_Zuvivudo.vdd"));
        // Stopping and starting again throws away earlier output, so a usage line from the
        // previous case cannot be found in this one.
        platform::StopDebugCapture();
        platform::StartDebugCapture();
        const std::string line = c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : "");

        Run(c.words, false);
        EXPECT_EQ(game->IsForcedQuickStart(), c.starts) << line;
        EXPECT_FLOAT_EQ(game->GetScreenFade(), c.starts ? 1.0f : 0.25f) << line;
        EXPECT_EQ(game->GetQuickStartMode(), c.starts ? 2 : 0) << line;
        // The first pass only raises the flag, the fade and the mode; going to the place waits for
        // the second pass.
        EXPECT_TRUE(gCalls.places.empty()) << line;

        // Undone between the passes, so the second pass has to recognise the words and set the
        // flag by itself.
        game->SetForcedQuickStart(false);
        game->SetScreenFade(0.25f);
        Run(c.words, true);
        EXPECT_EQ(game->IsForcedQuickStart(), c.starts) << line;
        EXPECT_EQ(game->crtModeApplied > 0, c.starts) << line;
        game->crtModeApplied = 0;
        const std::string log = platform::StopDebugCapture();
        platform::StartDebugCapture();
        const bool usage = log.find(HolmakGame::kQuickStartUsage) != std::string::npos;
        // The usage line is expected when the keyword is there but its words are too few, as in
        // the three short cases. An unrelated word must not bring it up.
        const bool named = c.words[0] == "QuickStart";
        EXPECT_EQ(usage, named && !c.starts) << line << "\n" << log;
        // Must end the test on a wrong count, because places[0] is read below. The character is
        // likewise read once over both passes, not once per pass.
        ASSERT_EQ(gCalls.places.size(), c.starts ? 1u : 0u) << line;
        EXPECT_EQ(gCalls.characterReads, c.starts ? 1 : 0) << line;
        const VString& definition = game->GetPlayerDefinition();
        EXPECT_EQ(std::string(definition.GetText(), definition.GetLength()),
                  c.starts ? "HK_Other.vdd" : "HK_Zudod.vdd")
            << line;
        if (c.starts)
        {
            const HolmakQuickStartPlace& p = gCalls.places[0];
            EXPECT_EQ(p.campaign, Id(c.campaign)) << line;
            EXPECT_EQ(p.map, Id(c.map)) << line;
            EXPECT_EQ(p.roomX, c.x) << line;
            EXPECT_EQ(p.roomY, c.y) << line;
        }
    }
}

namespace
{
// Builds the smallest tree that can name a string table. A null id leaves its whole child out, so
// the lookup also meets documents without a Campaign or Kernel node.
EZNode Document(const char* campaignId, const char* kernelId)
{
    EZNode root;
    if (campaignId != nullptr)
    {
        root.GetOrAddChild(Id("Campaign")).SetText(Id("ID"), campaignId);
    }
    if (kernelId != nullptr)
    {
        root.GetOrAddChild(Id("Kernel")).SetText(Id("ID"), kernelId);
    }
    return root;
}
} // namespace

TEST(CampaignStringTable, TheCampaignsIdWinsOverTheKernelsAndNoIdGivesNone)
{
    struct Case
    {
        const char* campaign;
        const char* kernel;
        const char* table;
    };
    const Case cases[] = {
        {"Alpha", "Kern", "Alpha_Strings.txt"},
        {nullptr, "Beta", "Beta_Strings.txt"},
        {"", "Gamma", "Gamma_Strings.txt"},
        {"Solo", nullptr, "Solo_Strings.txt"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        const VString table = HolmakGame::CampaignStringTableOf(Document(c.campaign, c.kernel));
        // A document without ids gives a string whose text may be null, and std::string cannot be
        // built from that, so an empty literal takes its place.
        EXPECT_EQ(std::string(table.GetText() != nullptr ? table.GetText() : "", table.GetLength()), c.table)
            << (c.campaign != nullptr ? c.campaign : "-") << " " << (c.kernel != nullptr ? c.kernel : "-");
    }
}

TEST_F(HolmakStartupStepsTest, EveryCampaignDocumentInTheSourcesAddsItsTable)
{
    platformtest::TempFolder folder;
    auto write = [&](const char* name, const std::string& bytes)
    { std::ofstream(folder.Path(name), std::ios::binary) << bytes; };
    // Writes the tree in the engine's own document format, so the game has to parse it like any
    // other file. The assert leaves just this lambda, not the test.
    auto document = [&](const char* name, const EZNode& root)
    {
        std::string bytes;
        ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
        write(name, bytes);
    };
    document("HM_First.hdd", Document("Alpha", "Kern"));
    document("HM_Second.hdd", Document(nullptr, "Beta"));
    document("HM_Third.hdd", Document(nullptr, nullptr));
    // A file that cannot be parsed must not keep the tables of the other documents from being
    // added.
    write("HM_Broken.hdd", "not a data tree");
    // Kern_Strings.txt exists on purpose: when its string is missing later, the reason is that
    // Alpha won in the first document, not that the file was absent.
    for (const char* table : {"Alpha_Strings.txt", "Kern_Strings.txt", "Beta_Strings.txt"})
    {
        write(table, "[Names]\r\nHero: Someone\r\n");
    }
    VStreamMgr::GetInstance()->AddFolderSource(folder.Path().c_str());

    game->AddLocStringFiles();
    VLocMgr* loc = VLocMgr::GetInstance();
    loc->SetDefaultPath(false);
    bool localized = false;
    // A table is looked up by its file name without the extension, so Alpha_Strings.txt answers as
    // Alpha_Strings.
    EXPECT_TRUE(loc->HasString(Id("Alpha_Strings"), Id("Names"), Id("Hero"), localized));
    EXPECT_TRUE(loc->HasString(Id("Beta_Strings"), Id("Names"), Id("Hero"), localized));
    EXPECT_FALSE(loc->HasString(Id("Kern_Strings"), Id("Names"), Id("Hero"), localized));
}
