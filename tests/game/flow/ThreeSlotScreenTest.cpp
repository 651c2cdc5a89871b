// The save-slot screen: which slots the cards stand for, the fade, the
// play-time and item texts, what each action does on a card with and without
// data, deleting a card's save, and the safety of deletion.
#include "game/flow/ThreeSlotScreen.h"

#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "foundation/SaveRecord.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/SlotSaves.h"
#include "input/VInputActionMgr.h"
#include "platform/Files.h"
#include "foundation/VStreamMgr.h"
#include "renderer/VFont.h"
#include "renderer/VTextEntry.h"
#include "shell/VLocMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Slots, saves, input groups, actions and record nodes are looked up by hash in this file, so the
// readable names in the tests pass through here first.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Every test gets a new game, a new input manager holding just the actions pressed below, and its
// own user folder. Saves reach the screen through files written there by WriteRun, and input
// reaches it through Press.
class ThreeSlotScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The exiting flag is static and would outlast a test, so it is cleared before the game is
        // built and again in TearDown once the app is gone.
        VCoreApp::SetExiting(false);
        game = new HolmakGame();
        // From here the app singleton holds the game. TearDown lets go of it through
        // VCoreApp::DestroyInstance, so the fixture's pointer is for reading and is not deleted
        // here.
        VCoreApp::SetStored(game);
        VInputActionMgr* input = VInputActionMgr::GetInstance();
        // Groups come first because each action is then added to one of them by name. Press finds
        // an action by the same pair of names, so a new test key has to be listed here or Press
        // fails on its null check.
        for (const char* group : {"Menus", "Gameplay"})
        {
            input->AddGroup(Id(group), false, false, false, false);
        }
        for (const char* action : {"Accept", "Cancel", "NavUp", "NavDown"})
        {
            input->AddAction(Id("Menus"), Id(action), false);
        }
        for (const char* action : {"Interact", "AltWeapon", "Bomb"})
        {
            input->AddAction(Id("Gameplay"), Id(action), false);
        }
    }
    void TearDown() override
    {
        // The singletons are dropped so that the next test builds its own and inherits no
        // bindings, texts, saves or config variables. The string pool goes last, after the
        // managers that were running on top of it.
        VInputActionMgr::DestroyInstance();
        VLocMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        VSaveMgr::DestroyInstance();
        VCoreApp::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
    }

    // Writes a slot's "defaultsave" with both checkpoints, stamped as the game does.
    void WriteRun(const char* slot, const char* lives = "2", const char* speedrun = "false")
    {
        VSaveMgr* saves = VSaveMgr::GetInstance();
        // Records left by an earlier WriteRun would otherwise be written into this slot too.
        saves->Clear();
        SaveRecord player;
        // The player's record is a small tree: a child named Lives, below it a node named EZNode,
        // and on that the value. Splits has the same shape with bEnabled, so the summary finds
        // both the way it would in a real save.
        EZNode child;
        child.SetName(Id("Lives"));
        EZNode values;
        values.SetName(Id("EZNode"));
        values.SetText(Id("Lives"), lives);
        child.AddChild(values);
        player.node.AddChild(child);
        EZNode splits;
        splits.SetName(Id("Splits"));
        EZNode splitValues;
        splitValues.SetName(Id("EZNode"));
        splitValues.SetText(Id("bEnabled"), speedrun);
        splits.AddChild(splitValues);
        player.node.AddChild(splits);
        saves->SetRecord(0x80000001u, player);
        // The current package, named by None, is copied to both checkpoints. This has to follow
        // SetRecord, or the checkpoints would be written without the player.
        saves->CopyPackage(HashedString::None(), Id("checkpoint_death"));
        saves->CopyPackage(HashedString::None(), Id("checkpoint_gameover"));
        HolmakGame::ApplySaveStamps();
        // The save is first made known to the slot and then written, and either step may fail. A
        // failing ASSERT leaves this helper only: the test is marked failed, but the calling test
        // body runs on.
        ASSERT_FALSE(saves->AddSave(Id(slot), Id("defaultsave")).IsNone());
        ASSERT_TRUE(saves->Save(Id(slot), Id("defaultsave")));
        // With memory empty again, whatever a screen later shows about the slot has to come from
        // the file.
        saves->Clear();
    }

    // One frame in which the action goes down.
    void Press(ThreeSlotScreen& screen, const char* group, const char* action, float time)
    {
        VInputAction* a = VInputActionMgr::GetInstance()->GetAction(Id(group), Id(action));
        ASSERT_NE(a, nullptr);
        // Going from 0 to 1 makes this the frame in which the key goes down, and the value returns
        // to 0 afterwards so that a later plain Update sees nothing held. Press hands the time to
        // Update but does not set the screen's elapsed, which is why tests set that themselves
        // before pressing.
        a->previousValue = 0.0f;
        a->value = 1.0f;
        screen.Update(time, 0.016f);
        a->value = 0.0f;
    }

    // As a member it exists before SetUp and goes after TearDown, so the managers that write into
    // the folder are gone before it is.
    foundationtest::UserFolder user;
    HolmakGame* game = nullptr;
};

TEST_F(ThreeSlotScreenTest, TheCardsStandForSlotOneToThreeAndNeverTheScratchSlot)
{
    EXPECT_EQ(ThreeSlotScreen::SlotOfCard(0), Id("slot1"));
    EXPECT_EQ(ThreeSlotScreen::SlotOfCard(1), Id("slot2"));
    EXPECT_EQ(ThreeSlotScreen::SlotOfCard(2), Id("slot3"));
    // One run goes to the scratch slot and one to the third card, so a card wrongly tied to "etc"
    // would show data where none is expected.
    WriteRun("etc");
    WriteRun("slot3", "4");
    ThreeSlotScreen screen;
    screen.Begin();
    EXPECT_EQ(screen.GetSummary(0).HasData, 0) << "the scratch slot's run is on no card";
    EXPECT_EQ(screen.GetSummary(1).HasData, 0);
    EXPECT_EQ(screen.GetSummary(2).HasData, 1);
    // The card counts one more than the file stores: 4 in the save reads as 5 here.
    EXPECT_EQ(screen.GetSummary(2).Lives, 5);
    screen.End(true);
}

// A level of 1 is fully covered and 0 is fully clear. Both fades last 0.65 seconds, and the second
// is timed from the moment of the choice and not from the start of the screen.
TEST_F(ThreeSlotScreenTest, TheScreenFadesInFromATenthToThreeQuartersOfASecondAndOutAfterAChoice)
{
    ThreeSlotScreen screen;
    screen.Begin();
    struct Case
    {
        float t;
        float level;
    };
    // The fade-in runs from 0.1 to 0.75, so its middle is 0.1 + 0.325 = 0.425, where the level is
    // half. Times before and after the span stay at 1 and 0.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.1f, 1.0f}, Case{0.425f, 0.5f}, Case{0.75f, 0.0f}, Case{5.0f, 0.0f}})
    {
        EXPECT_NEAR(screen.FadeLevelAt(c.t), c.level, 1e-5f) << c.t;
    }
    // Nothing is read while fading in.
    Press(screen, "Menus", "Accept", 0.5f);
    EXPECT_FALSE(screen.IsChosen());
    // This moves the screen past the 0.75 seconds of fade-in, after which the same key press is
    // accepted.
    screen.elapsed = 1.0f;
    Press(screen, "Menus", "Accept", 1.0f);
    ASSERT_TRUE(screen.IsChosen());
    // The fade-out is measured from here. With a choice at 1.0 the screen stays clear until 1.8,
    // is half covered at 2.125 and fully covered at 2.45, which is also when it ends.
    const float chosenAt = screen.elapsed;
    EXPECT_NEAR(screen.FadeLevelAt(chosenAt + 0.8f), 0.0f, 1e-5f);
    EXPECT_NEAR(screen.FadeLevelAt(chosenAt + 0.8f + 0.325f), 0.5f, 1e-4f);
    EXPECT_NEAR(screen.FadeLevelAt(chosenAt + 1.45f), 1.0f, 1e-5f);
    EXPECT_NEAR(screen.duration, chosenAt + 1.45f, 1e-4f) << "the screen ends when the fade-out is complete";
    screen.End(true);
}

TEST_F(ThreeSlotScreenTest, PlayTimeAndSecondaryItemTexts)
{
    struct Case
    {
        float seconds;
        int32_t h, m, s;
    };
    // The fraction is dropped and not rounded: 3725.9 becomes 3725 = 3600 + 2 x 60 + 5. A negative
    // time counts as zero, and hours run on past a day, so 90000 seconds are 25 hours.
    for (const Case& c : {Case{3725.9f, 1, 2, 5}, Case{0.0f, 0, 0, 0}, Case{-5.0f, 0, 0, 0}, Case{90000.0f, 25, 0, 0}})
    {
        // Starting from -1, which no case expects, an output that SplitPlayTime leaves unwritten
        // shows up as a failure.
        int32_t h = -1, m = -1, s = -1;
        ThreeSlotScreen::SplitPlayTime(c.seconds, h, m, s);
        EXPECT_EQ(h, c.h) << c.seconds;
        EXPECT_EQ(m, c.m) << c.seconds;
        EXPECT_EQ(s, c.s) << c.seconds;
    }
    EXPECT_EQ(ThreeSlotScreen::SecondaryImageName(VString("")), "hud:");
    EXPECT_EQ(ThreeSlotScreen::SecondaryImageName(VString("HK_Bomb.VDD")), "hud:hk_bomb.vdd");
}

// One screen is led through a chain of presses, so each check depends on the state left by the one
// before. The first card holds a run and the second is empty; Bomb asks for a new speedrun and
// AltWeapon asks to delete.
TEST_F(ThreeSlotScreenTest, DeleteAndSpeedrunActsOnlyOnTheCardsTheyFit)
{
    WriteRun("slot1");
    ThreeSlotScreen screen;
    screen.Begin();
    screen.elapsed = 1.0f;
    ASSERT_EQ(screen.GetSummary(0).HasData, 1);
    Press(screen, "Gameplay", "Bomb", 1.0f);
    EXPECT_FALSE(screen.IsChosen()) << "no new speedrun over a card with data";

    Press(screen, "Menus", "NavDown", 1.1f);
    EXPECT_EQ(screen.GetSelected(), 1);
    Press(screen, "Gameplay", "AltWeapon", 1.2f);
    EXPECT_FALSE(screen.IsConfirmingDelete()) << "nothing to delete on an empty card";

    Press(screen, "Menus", "NavUp", 1.3f);
    Press(screen, "Gameplay", "AltWeapon", 1.4f);
    ASSERT_TRUE(screen.IsConfirmingDelete());
    // While browsing, the same key leaves the screen. With the question open it must be used up by
    // the answer, or one press would do both.
    Press(screen, "Menus", "Cancel", 1.5f);
    EXPECT_FALSE(screen.IsConfirmingDelete());
    EXPECT_FALSE(screen.IsGoingBack()) << "the cancel answered the question only";
    EXPECT_TRUE(VSaveMgr::GetInstance()->HasSave(Id("slot1"), Id("defaultsave")));

    Press(screen, "Gameplay", "AltWeapon", 1.6f);
    // Accept is shared in the same way: it answers the question here and chooses a card otherwise.
    // The summary has to turn empty at once, without another Begin.
    Press(screen, "Menus", "Accept", 1.7f);
    EXPECT_FALSE(screen.IsChosen()) << "the accept confirmed the delete only";
    EXPECT_EQ(screen.GetSummary(0).HasData, 0);
    VString path;
    // The engine path is turned into one of the host, so the last check looks at the disk itself
    // and not at what the save manager believes.
    ASSERT_TRUE(VSaveMgr::GetInstance()->GetFilePath(path, Id("slot1"), Id("defaultsave"), false));
    EXPECT_FALSE(fs::exists(platform::MapPath(path.GetText())));
    screen.End(true);
}

// The back road used below is a lambda without captures, so it counts in a variable outside the
// test.
int gBackRoadsTaken = 0;

TEST_F(ThreeSlotScreenTest, CancelWhileBrowsingEndsTheScreenAndTakesItsBackRoadUnlessInterrupted)
{
    // Both ways of ending go through the same steps, and only the flag given to End differs. The
    // counter starts from zero in each round, so one round cannot cover for the other.
    for (const bool interrupted : {false, true})
    {
        SCOPED_TRACE(interrupted ? "interrupted" : "ended");
        gBackRoadsTaken = 0;
        ThreeSlotScreen screen;
        screen.SetBackRoad([] { ++gBackRoadsTaken; });
        screen.Begin();
        screen.elapsed = 0.5f;
        Press(screen, "Menus", "Cancel", 0.5f);
        EXPECT_FALSE(screen.IsGoingBack()) << "no input while the screen fades in";
        screen.elapsed = 1.0f;
        Press(screen, "Menus", "Cancel", 1.0f);
        EXPECT_TRUE(screen.IsGoingBack());
        EXPECT_TRUE(screen.done) << "the screen ends at once";
        EXPECT_FALSE(screen.IsChosen());
        screen.End(interrupted);
        EXPECT_EQ(gBackRoadsTaken, interrupted ? 0 : 1);
        // The current slot is still the scratch slot, the one no card stands for; taking up a card
        // would have changed it.
        EXPECT_EQ(game->GetCurrentSaveSlot(), Id("etc")) << "no slot was taken up";
    }
}

TEST_F(ThreeSlotScreenTest, ASpeedrunContinuedFromGameOverStartsAgainKeepingOnlyItsSplits)
{
    VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), Id("SpeedrunWedge"), false);
    // A stored count of -1 is what marks the run as coming from a game over, and "true" turns its
    // splits on. The two summary checks below make sure the screen read it that way before Accept
    // is pressed.
    WriteRun("slot1", "-1", "true");
    ThreeSlotScreen screen;
    screen.Begin();
    ASSERT_EQ(screen.GetSummary(0).FromGameOver, 1);
    ASSERT_EQ(screen.GetSummary(0).SpeedrunEnabled, 1);
    screen.elapsed = 1.0f;
    Press(screen, "Menus", "Accept", 1.0f);
    ASSERT_TRUE(screen.IsChosen());
    screen.End(false);

    // What the slot's file holds now, as the next start reads it.
    VSaveMgr* saves = VSaveMgr::GetInstance();
    // What the screen left in memory is thrown away first, so everything found below was brought
    // in by Load.
    saves->Clear();
    ASSERT_TRUE(saves->Load(Id("slot1"), Id("defaultsave")));
    // The package is a copy held by this test, and the player pointer points into it, so the copy
    // has to live as long as the pointer is used.
    const SavePackage current = saves->GetPackageCopy(HashedString::None());
    const auto* player = current.records.Find(0x80000001u);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->value.node.FindChild(0, Id("Splits")).IsNull()) << "the records are kept";
    EXPECT_TRUE(player->value.node.FindChild(0, Id("Lives")).IsNull()) << "the rest of the run is not";
    // A checkpoint that still held the player would carry the old run along, so both must be
    // without the record. Each copy is a temporary and the pointer into it is compared before it
    // goes.
    for (const char* checkpoint : {"checkpoint_death", "checkpoint_gameover"})
    {
        EXPECT_EQ(saves->GetPackageCopy(Id(checkpoint)).records.Find(0x80000001u), nullptr) << checkpoint;
    }
}

TEST_F(ThreeSlotScreenTest, DeletionFollowsNoSymbolicLinkOutOfTheSavesFolder)
{
    // A save folder that is a link to a folder outside holds a file of that name.
    const fs::path outside = fs::path(user.Path()) / "outside";
    // The target lies beside the saves but still inside the test's user folder, so it is cleaned
    // up with the rest.
    fs::create_directories(outside);
    std::ofstream(outside / "packages.vsd") << "keep me";
    WriteRun("slot2");
    VSaveMgr* saves = VSaveMgr::GetInstance();
    const VString slotFolder = saves->GetSlotFolder(Id("slot2"));
    const fs::path slot = platform::MapPath(slotFolder.GetText());
    // WriteRun has created the slot's folder by now, which the link needs. This overload throws
    // when the link cannot be made, so the test cannot pass without one.
    fs::create_directory_symlink(outside, slot / "linked");
    // An empty path is the refusal. Both questions are asked before DeleteSlotSaves, since the
    // real save is gone afterwards.
    EXPECT_TRUE(DeletableSavePath(Id("slot2"), Id("linked")).empty());
    EXPECT_FALSE(DeletableSavePath(Id("slot2"), Id("defaultsave")).empty());
    EXPECT_EQ(DeleteSlotSaves(Id("slot2")), 1) << "only the real save";
    EXPECT_TRUE(fs::exists(outside / "packages.vsd"));
    EXPECT_FALSE(saves->HasSave(Id("slot2"), Id("defaultsave")));
}
} // namespace

namespace
{
// Text and position of one drawn entry, with the text copied so that it outlives the font's next
// ResetFrame.
struct Shown
{
    std::string text;
    float x;
    float y;
};

std::vector<Shown> Drawn(const VFont& font)
{
    std::vector<Shown> out;
    for (const VTextEntry& entry : font.GetEntries())
    {
        // The length is taken from the entry, so the text need not end in a zero.
        out.push_back({std::string(entry.text, static_cast<size_t>(entry.length)), entry.x, entry.y});
    }
    return out;
}

// Gives the first entry at exactly this place, or null. Comparing floats for equality works
// because the positions used are small whole numbers. The pointer leads into the given vector, so
// it must not outlive it.
const Shown* At(const std::vector<Shown>& shown, float x, float y)
{
    for (const Shown& s : shown)
    {
        if (s.x == x && s.y == y)
        {
            return &s;
        }
    }
    return nullptr;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size is tested first because the subtraction is unsigned and would wrap for a short
    // text. For "[Z] PLAY" and " PLAY" the compare starts at 8 - 5 = 3.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

TEST_F(ThreeSlotScreenTest, PromptsFillTheBindingIntoTheirTextOnlyWhereItSays)
{
    struct Case
    {
        const char* pattern;
        const char* binding;
        const char* expected;
    };
    const Case cases[] = {
        {"%s PLAY", "[Z]", "[Z] PLAY"},
        {"PLAY", "[Z]", "PLAY"},
        {"%s or %s", "[Z]", "[Z] or %s"}, // one binding, one place
        {"%d %n %s", "%x", "%d %n %x"},   // the text is never a format
        {"", "[Z]", ""},
    };
    for (const Case& c : cases)
    {
        const VString filled = ThreeSlotScreen::FillPrompt(VString(c.pattern), VString(c.binding));
        // The filled string may hold a null pointer, from which std::string must not be built.
        EXPECT_EQ(std::string(filled.GetText() != nullptr ? filled.GetText() : ""), c.expected) << c.pattern;
    }
}

TEST_F(ThreeSlotScreenTest, ThePromptsFollowTheSelectedCardAndTheDeleteQuestion)
{
    platformtest::TempFolder texts;
    std::ofstream(texts.Path("HolmakGame.txt"), std::ios::binary)
        << "[ThreeSlot]\nConfirm: ERASE?\nSelect: %s PLAY\nDelete: %s ERASE\nAccept: %s YES\nCancel: %s NO\n"
           "NewGame: %s NEW GAME\nNewSpeedrun: %s NEW SPEEDRUN\n";
    // The folder is made a source before the table is added by its bare name, so that the name can
    // be found in it.
    VStreamMgr::GetInstance()->AddFolderSource(texts.Path().c_str());
    VLocMgr::GetInstance()->AddFile(VString("HolmakGame.txt"));
    VLocMgr::GetInstance()->SetDefaultPath(false);
    VFont font;
    // The font is a local, while the game lives until TearDown. The last line of the test
    // therefore takes it back before it goes out of scope.
    game->SetHudFont(&font);
    WriteRun("slot2");
    ThreeSlotScreen screen;
    screen.Begin();
    screen.elapsed = 1.0f;
    struct Step
    {
        const char* group;
        const char* action;
        const char* first; // at (64, 200), or (80, 208) while asking
        const char* second;
        bool asking;
    };
    // The first step presses nothing and shows the screen as Begin left it. The others walk to the
    // card with data, open the question and cancel it, after which the browsing prompts must
    // return.
    const Step steps[] = {
        {nullptr, nullptr, " NEW GAME", " NEW SPEEDRUN", false}, // slot 1 is empty
        {"Menus", "NavDown", " PLAY", " ERASE", false},          // slot 2 holds a run
        {"Gameplay", "AltWeapon", " YES", " NO", true},
        {"Menus", "Cancel", " PLAY", " ERASE", false},
    };
    float t = 1.0f;
    for (const Step& step : steps)
    {
        font.ResetFrame();
        if (step.group != nullptr)
        {
            Press(screen, step.group, step.action, t);
            // Press runs an Update of its own, which may draw. Resetting again leaves only the
            // texts of the next Update to be read.
            font.ResetFrame();
        }
        screen.Update(t, 0.016f);
        t += 0.1f;
        const std::vector<Shown> shown = Drawn(font);
        // Two prompts stand 8 apart. Browsing puts them at (64, 200) and (64, 208); asking moves
        // them to (80, 208) and (80, 216), because the question itself takes (64, 200).
        const float x = step.asking ? 80.0f : 64.0f;
        const float y = step.asking ? 208.0f : 200.0f;
        ASSERT_NE(At(shown, x, y), nullptr) << step.first;
        ASSERT_NE(At(shown, x, y + 8.0f), nullptr) << step.second;
        // What replaces %s depends on the key bindings, so only the end of the text is compared.
        EXPECT_TRUE(EndsWith(At(shown, x, y)->text, step.first)) << At(shown, x, y)->text;
        EXPECT_TRUE(EndsWith(At(shown, x, y + 8.0f)->text, step.second)) << At(shown, x, y + 8.0f)->text;
        if (step.asking)
        {
            ASSERT_NE(At(shown, 64.0f, 200.0f), nullptr);
            EXPECT_EQ(At(shown, 64.0f, 200.0f)->text, "ERASE?");
        }
    }
    // Once a slot is chosen no prompt is drawn.
    Press(screen, "Menus", "Accept", t);
    font.ResetFrame();
    screen.Update(t + 0.1f, 0.016f);
    EXPECT_EQ(At(Drawn(font), 64.0f, 200.0f), nullptr);
    screen.End(true);
    game->SetHudFont(nullptr);
}
