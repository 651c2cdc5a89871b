// The level title card, the level intro and the level outro through the
// sequence manager's passes: the road from one to the next, what an
// interruption or a shutdown leaves out, the lives line, the checkpoint
// decision, the level index and its split.
#include "FlowTestSupport.h"
#include "engine/foundation/UserFolder.h"

#include "foundation/SaveRecord.h"
#include "foundation/VCoreApp.h"
#include "foundation/VSaveMgr.h"
#include "game/flow/LevelCompleteOutroSequence.h"
#include "game/flow/LevelIntroSequence.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/world/HolmakWorld.h"
#include "renderer/VNesPalette.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>

using namespace flowtest;

namespace
{
// Follows the level scenes through the shared sequence manager: the title card starts the level
// intro, whose end spawns the room and writes the checkpoint, and an outro that runs out leads to
// the next card. The card advances with the frame pass, the intro and outro with the fixed step,
// so a test must drive a scene through the matching helper. Effects are read from the palette's
// fade, the HUD's suppression list, the world log and the save manager. These are shared, so tests
// that run several cases clear them in between.
class LevelScenesTest : public FlowTest
{
protected:
    // The cards and outros write the slot's save: into a folder of this
    // test's own, never one a later run finds.
    const foundationtest::UserFolder user;

    // The world entity and the player are both in place before any scene is added. The card and
    // the intro do their closing work just when the game has a player, so tests that take it away
    // must give it back.
    void SetUp() override
    {
        FlowTest::SetUp();
        game->SetWorldEntity(Spawn("flow_world"));
        walker = SpawnPlayer("flow_walker");
        ASSERT_NE(walker, nullptr);
    }

    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    bool Running(const char* name) { return Sequences().Find(Id(name)) != nullptr; }
    // Time passed here moves the card but neither the intro nor the outro; Step does the reverse.
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
    void Step(float dt) { Sequences().Update(VSequence::kFixedStep, 0.0f, dt); }
    float Fade() const { return VNesPalette::GetInstance()->GetFadeLevel(); }
    void StartCard() { Sequences().Add(new LevelTitleCardSequence(false, -1.0f, false, {}), HashedString(), -1); }
    // Looks at the walker itself and not at the game's current player, so it still answers after a
    // test has set the player to null.
    bool Staged() const
    {
        const std::vector<std::string> set = Fake<HudDouble>(walker)->List("Suppression");
        return std::find(set.begin(), set.end(), "StagingSuppression") != set.end();
    }
    // The log is shared and grows, so a test that counts several cases must clear it before each
    // one.
    int Spawns() const
    {
        return static_cast<int>(std::count(WorldLog().begin(), WorldLog().end(), std::string("spawn room")));
    }
    // The death checkpoint is a package in the save manager's memory, so clearing the manager
    // resets this answer.
    bool Checkpointed() const { return VSaveMgr::GetInstance()->HasPackage(Id("checkpoint_death")); }

    VEntity* walker = nullptr;
};

// Builds a record nested the way the card reads it: a child named after the component, an "EZNode"
// below it, and the value as that node's text. A null argument leaves the child out altogether,
// which is a different case from a value of "0".
SaveRecord PlayerRecord(const char* lives, const char* playTime)
{
    SaveRecord record;
    if (lives != nullptr)
    {
        record.node.GetOrAddChild(Id("Lives")).GetOrAddChild(Id("EZNode")).SetText(Id("Lives"), lives);
    }
    if (playTime != nullptr)
    {
        record.node.GetOrAddChild(Id("PlayTime")).GetOrAddChild(Id("EZNode")).SetText(Id("PlayTime"), playTime);
    }
    return record;
}
} // namespace

TEST_F(LevelScenesTest, TheCardRunsItsTimeStagedThenStartsTheIntroWhichSpawnsAndSaves)
{
    StartCard();
    ASSERT_TRUE(Running(LevelTitleCardSequence::kName));
    EXPECT_FLOAT_EQ(Fade(), 1.0f);
    EXPECT_TRUE(Staged());
    Step(5.0f); // the card runs per frame, not per fixed step
    EXPECT_TRUE(Running(LevelTitleCardSequence::kName));
    Frame(2.79f);
    EXPECT_TRUE(Running(LevelTitleCardSequence::kName));
    // 2.79 + 0.02 passes the card's 2.8 s. Its end releases the HUD and starts the intro, but the
    // room is not spawned yet.
    Frame(0.02f);
    EXPECT_FALSE(Running(LevelTitleCardSequence::kName));
    EXPECT_FALSE(Staged());
    ASSERT_TRUE(Running(LevelIntroSequence::kName));
    EXPECT_EQ(Spawns(), 0);

    // Half of the intro's 0.65 s gives half the fade, and the later 0.33 s carries it past the
    // end.
    Step(0.325f);
    EXPECT_NEAR(Fade(), 0.5f, 1e-4f);
    Frame(1.0f); // per fixed step only
    EXPECT_TRUE(Running(LevelIntroSequence::kName));
    Step(0.33f);
    EXPECT_FALSE(Running(LevelIntroSequence::kName));
    EXPECT_FLOAT_EQ(Fade(), 0.0f);
    EXPECT_EQ(Spawns(), 1);
    EXPECT_TRUE(Checkpointed());
}

TEST_F(LevelScenesTest, TheCardFadesInHoldsAndFadesOut)
{
    // The fade falls from 1 to 0 in 0.65 s, stays at 0 for 1.5 s and rises again from 2.15 to 2.8.
    // At 2.475 it is (2.475 - 2.15) / 0.65 = 0.5, and times past the end stay at 1.
    const struct
    {
        float e;
        float fade;
    } cases[] = {{0.0f, 1.0f},   {0.325f, 0.5f}, {0.65f, 0.0f},  {1.4f, 0.0f},
                 {2.15f, 0.0f},  {2.475f, 0.5f}, {2.8f, 1.0f},   {9.0f, 1.0f}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(LevelTitleCardSequence::FadeAt(c.e), c.fade, 1e-5f) << c.e;
    }
}

TEST_F(LevelScenesTest, InterruptionsAndShutdownDecideWhatTheEndsStillDo)
{
    struct Case
    {
        const char* what;
        bool interruptCard;
        bool exiting;
        bool player;
        bool introStarts;
        bool spawnsAndSaves;
    };
    const Case cases[] = {
        {"card interrupted", true, false, true, false, false},
        {"card ends during shutdown", false, true, true, false, false},
        {"card ends without a player", false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WorldLog().clear();
        VSaveMgr::GetInstance()->Clear();
        StartCard();
        // The player is taken away after the card has started, so the HUD is already suppressed
        // and the card's end has to release it without a player.
        game->SetPlayerEntity(c.player ? walker : nullptr);
        VCoreApp::SetExiting(c.exiting);
        if (c.interruptCard)
        {
            Sequences().Remove(Id(LevelTitleCardSequence::kName));
        }
        else
        {
            // Longer than the card's 2.8 s, so it ends by running out and not by being removed.
            Frame(3.0f);
        }
        // The flag is global to the program. It is put back right after the card has ended, so the
        // checks and the next case run as in normal play.
        VCoreApp::SetExiting(false);
        EXPECT_FALSE(Running(LevelTitleCardSequence::kName));
        EXPECT_EQ(Running(LevelIntroSequence::kName), c.introStarts);
        EXPECT_FALSE(Staged()); // the HUD and the fade are always given back
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
        // Sequences left from one case would be found by name in the next, so the manager is
        // emptied before the player is restored.
        Sequences().Clear(true);
        game->SetPlayerEntity(walker);
    }

    // The intro's End spawns and saves even when interrupted, but not while
    // the program shuts down nor without a player.
    const struct
    {
        const char* what;
        bool exiting;
        bool player;
        bool spawnsAndSaves;
    } intros[] = {{"intro interrupted", false, true, true},
                  {"intro ends during shutdown", true, true, false},
                  {"intro ends without a player", false, false, false}};
    for (const auto& c : intros)
    {
        SCOPED_TRACE(c.what);
        WorldLog().clear();
        VSaveMgr::GetInstance()->Clear();
        Sequences().Add(new LevelIntroSequence(), HashedString(), -1);
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
        game->SetPlayerEntity(c.player ? walker : nullptr);
        VCoreApp::SetExiting(c.exiting);
        // Removal is what runs the intro's end here, with no step taken before it.
        Sequences().Remove(Id(LevelIntroSequence::kName));
        VCoreApp::SetExiting(false);
        EXPECT_FLOAT_EQ(Fade(), 0.0f);
        EXPECT_EQ(Spawns(), c.spawnsAndSaves ? 1 : 0);
        EXPECT_EQ(Checkpointed(), c.spawnsAndSaves);
        game->SetPlayerEntity(walker);
    }
}

TEST_F(LevelScenesTest, TheLivesLineCountsTheLifeInPlayAndPicksTheWord)
{
    struct Case
    {
        bool hasLives;
        int32_t lives;
        bool infinite;
        const char* line;
    };
    // The count is lives + 1, because the life in play is not among the spare ones: 2 gives 3, and
    // -1 gives 0. Without a lives component it is 0, and the infinite setting gives 99 whatever
    // the rest says. The singular word is used for exactly 1, so 0 takes the plural.
    const Case cases[] = {
        {true, 2, false, "3 LIVES LEFT"},  {true, 0, false, "1 LIFE LEFT"},   {true, 1, false, "2 LIVES LEFT"},
        {true, -1, false, "0 LIVES LEFT"}, {false, 0, false, "0 LIVES LEFT"}, {true, 2, true, "99 LIVES LEFT"},
        {false, 0, true, "99 LIVES LEFT"},
    };
    for (const Case& c : cases)
    {
        const int32_t count = LevelTitleCardSequence::LivesCount(c.hasLives, c.lives, c.infinite);
        EXPECT_STREQ(LevelTitleCardSequence::LivesLine(VString("%d %s LEFT"), count, VString("LIFE"),
                                                       VString("LIVES"))
                         .GetText(),
                     c.line)
            << c.lives;
    }
    // The template is text, never a format: other markers stay as written.
    EXPECT_STREQ(
        LevelTitleCardSequence::LivesLine(VString("%n%x %d"), 4, VString("a"), VString("b")).GetText(), "%n%x 4");
    // From the player: the lives component's count, 0 without one.
    Fake<LivesDouble>(walker)->Set("Lives", "0");
    EXPECT_EQ(LevelTitleCardSequence::LivesCountOf(walker), 1);
    Fake<LivesDouble>(walker)->Set("Lives", "2");
    EXPECT_EQ(LevelTitleCardSequence::LivesCountOf(walker), 3);
    // The world entity carries no lives component. It and a null player both count as 0 and not as
    // one life in play.
    EXPECT_EQ(LevelTitleCardSequence::LivesCountOf(Spawn("flow_world")), 0);
    EXPECT_EQ(LevelTitleCardSequence::LivesCountOf(nullptr), 0);
}

TEST_F(LevelScenesTest, TheDeathCheckpointsPlayerRecordDecidesTheGameOverPath)
{
    struct Case
    {
        const char* what;
        bool read;
        const char* lives;
        const char* playTime;
        bool gameOver;
        float playTimeAfter;
    };
    // A game over is a record that could not be read, or one whose lives are -1. A readable record
    // without a lives child is not one. The play time is handed out just on the game over path and
    // when it is above zero: 42.5 comes through, "0" does not.
    const Case cases[] = {
        {"unreadable", false, nullptr, nullptr, true, -1.0f},
        {"lives -1 with a play time", true, "-1", "42.5", true, 42.5f},
        {"lives -1 without play time", true, "-1", "0", true, -1.0f},
        {"lives 0", true, "0", "42.5", false, -1.0f},
        {"lives 3", true, "3", nullptr, false, -1.0f},
        {"no lives child", true, nullptr, "42.5", false, -1.0f},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a value the function did not write can be told from one it did.
        float playTime = -1.0f;
        EXPECT_EQ(LevelTitleCardSequence::IsGameOverPath(c.read, PlayerRecord(c.lives, c.playTime), playTime),
                  c.gameOver)
            << c.what;
        EXPECT_FLOAT_EQ(playTime, c.playTimeAfter) << c.what;
    }
}

TEST_F(LevelScenesTest, OnlyTheSixLevelsHaveAnIndexAndAnAchievement)
{
    // The index counts from 0 and the achievement from 1, so Basil has index 1 and "ACH_LEVEL_2".
    // A map outside the six, or an empty name, gets -1 and unlocks nothing.
    const struct
    {
        const char* map;
        int32_t index;
        const char* achievement;
    } cases[] = {{"Cardamom", 0, "ACH_LEVEL_1"}, {"Basil", 1, "ACH_LEVEL_2"},   {"Sage", 2, "ACH_LEVEL_3"},
                 {"Tarragon", 3, "ACH_LEVEL_4"}, {"Cilantro", 4, "ACH_LEVEL_5"}, {"Fennel", 5, "ACH_LEVEL_6"},
                 {"Nutmeg", -1, nullptr},        {"", -1, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.map);
        const HashedString map = *c.map != '\0' ? Id(c.map) : HashedString();
        EXPECT_EQ(LevelCompleteOutroSequence::LevelIndexOf(map), c.index);
        game->unlocked.clear();
        Sequences().Add(new LevelCompleteOutroSequence(map, false), HashedString(), -1);
        auto* outro = static_cast<LevelCompleteOutroSequence*>(Sequences().Find(Id(LevelCompleteOutroSequence::kName)));
        ASSERT_NE(outro, nullptr);
        EXPECT_EQ(outro->GetLevelIndex(), c.index);
        if (c.achievement != nullptr)
        {
            // No step has run yet: the achievement is unlocked as the outro starts, so a later
            // interruption cannot lose it.
            EXPECT_EQ(game->unlocked, std::vector<std::string>{c.achievement});
        }
        else
        {
            EXPECT_TRUE(game->unlocked.empty());
        }
        // Removed before a single step, the outro still leaves the picture at full fade.
        Sequences().Remove(Id(LevelCompleteOutroSequence::kName)); // interrupted: nothing follows
        EXPECT_FALSE(Running(LevelTitleCardSequence::kName));
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
    }
}

TEST_F(LevelScenesTest, AnOutroThatRunsOutKeepsThePermanentRecordsSavesAndStartsTheNextCard)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    SaveRecord kept = PlayerRecord("2", nullptr);
    saves->SetRecord(0x80000001u, kept);
    saves->SetRecord(0x80000003u, kept);
    // The id has its top bit clear, unlike the two above. The outro drops this record and keeps
    // those, so a room's state does not reach the next level.
    saves->SetRecord(0x00000042u, kept); // a room entity's state
    Sequences().Add(new LevelCompleteOutroSequence(Id("Basil"), false), HashedString(), -1);
    Step(0.325f);
    EXPECT_NEAR(Fade(), 0.5f, 1e-4f);
    // 0.325 + 0.33 passes the outro's 0.65 s, and its end filters the records, writes the
    // checkpoint and starts the card.
    Step(0.33f);
    EXPECT_FALSE(Running(LevelCompleteOutroSequence::kName));
    EXPECT_TRUE(saves->HasRecord(0x80000001u));
    EXPECT_TRUE(saves->HasRecord(0x80000003u));
    EXPECT_FALSE(saves->HasRecord(0x00000042u));
    EXPECT_TRUE(Checkpointed());
    EXPECT_TRUE(Running(LevelTitleCardSequence::kName));

    // The final exit writes no checkpoint and starts no card.
    Sequences().Clear(true);
    saves->Clear();
    Sequences().Add(new LevelCompleteOutroSequence(Id("Fennel"), true), HashedString(), -1);
    Step(1.0f);
    EXPECT_FALSE(Checkpointed());
    EXPECT_FALSE(Running(LevelTitleCardSequence::kName));
}

TEST_F(LevelScenesTest, TheCardShowsTheMapsFourTextsTheSeparatorAndTheLives)
{
    // Without a world the map's lines are empty but keep their places.
    VArray<LevelTitleCardSequence::CardLine> lines = LevelTitleCardSequence::CardLines(walker);
    ASSERT_EQ(lines.count, 6u);
    // The lines have fixed heights, also when their text is empty, so a missing text does not pull
    // the others up.
    const float ys[] = {56.0f, 72.0f, 96.0f, 112.0f, 136.0f, 160.0f};
    for (uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(lines[i].y, ys[i]) << i;
    }
    EXPECT_TRUE(lines[0].text.IsEmpty());

    HolmakWorld* world = HolmakWorld::CreateFor(*game);
    ASSERT_NE(world, nullptr);
    // A reference to the world's own map, so the texts written here are the ones the next
    // CardLines call reads. The first four lines follow the order header, name, description
    // header, description.
    WorldMap& map = world->GetLoadedMap();
    map.NameHeader = VString("LEVEL 2");
    map.Name = VString("THE SALT CAVES");
    map.DescHeader = VString("WHERE");
    map.Desc = VString("UNDER THE HILL");
    lines = LevelTitleCardSequence::CardLines(walker);
    const char* texts[] = {"LEVEL 2", "THE SALT CAVES", "WHERE", "UNDER THE HILL"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(lines[i].text.GetText(), texts[i]) << i;
    }
    // The world is shared, and the first half of this test relies on there being none, so it must
    // not outlive the test.
    HolmakWorld::Destroy();
}

TEST_F(LevelScenesTest, AnOutroMarksTheSplitOfItsLevelAndNoneForAnUnknownMap)
{
    // Static, so that the lambda below can reach it without a capture. It keeps its contents
    // between runs of the test and is therefore cleared first.
    static std::vector<int32_t> marked;
    marked.clear();
    HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    // The hooks are shared by the flow tests, so the earlier one is kept and put back on the last
    // line.
    const auto before = hooks.markLevelSplit;
    hooks.markLevelSplit = [](VEntity&, int32_t level)
    {
        marked.push_back(level);
        return true;
    };
    const struct
    {
        const char* map;
        std::vector<int32_t> marks;
    } cases[] = {{"Basil", {1}}, {"Fennel", {5}}, {"Nutmeg", {}}};
    // The hook receives the index that counts from 0, 1 for Basil and 5 for Fennel. For Nutmeg,
    // whose index is -1, it must not be called at all.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.map);
        marked.clear();
        // An outro that runs out starts a title card, which must be gone before the next case.
        Sequences().Clear(true);
        Sequences().Add(new LevelCompleteOutroSequence(Id(c.map), false), HashedString(), -1);
        Step(1.0f);
        EXPECT_FALSE(Running(LevelCompleteOutroSequence::kName));
        EXPECT_EQ(marked, c.marks);
    }
    // Interrupted, the outro marks nothing.
    marked.clear();
    Sequences().Clear(true);
    Sequences().Add(new LevelCompleteOutroSequence(Id("Basil"), false), HashedString(), -1);
    Sequences().Remove(Id(LevelCompleteOutroSequence::kName));
    EXPECT_TRUE(marked.empty());
    hooks.markLevelSplit = before;
}

TEST_F(LevelScenesTest, ACardThatRetriesFromTheCheckpointsTakesANewRunSeed)
{
    struct Case
    {
        const char* what;
        const char* lives;
        bool isRetry;
        bool gameOverPath;
        bool reseeds;
    };
    // A plain card first: the request, once made, waits for the next campaign load.
    const Case cases[] = {{"a new level", "2", false, false, false},
                          {"a death retry", "2", true, false, true},
                          {"a game over", "-1", false, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VSaveMgr* saves = VSaveMgr::GetInstance();
        saves->Clear();
        // The order matters. The record goes into the live set, is copied into both checkpoint
        // packages and saved to the slot, and then the memory is cleared, so the card has to get
        // its checkpoints from the saved file.
        saves->SetRecord(0x80000001u, PlayerRecord(c.lives, "10"));
        saves->CopyPackage(HashedString::None(), Id("checkpoint_death"));
        saves->CopyPackage(HashedString::None(), Id("checkpoint_gameover"));
        const HashedString slot = game->GetCurrentSaveSlot();
        ASSERT_FALSE(saves->AddSave(slot, Id("defaultsave")).IsNone());
        ASSERT_TRUE(saves->Save(slot, Id("defaultsave")));
        saves->Clear();
        Sequences().Add(new LevelTitleCardSequence(c.isRetry, -1.0f, c.isRetry, {}), HashedString(), -1);
        auto* card = static_cast<LevelTitleCardSequence*>(Sequences().Find(Id(LevelTitleCardSequence::kName)));
        ASSERT_NE(card, nullptr);
        // Read straight after adding the card, with no frame run: the path and the seed request
        // are settled when the card starts.
        EXPECT_EQ(card->TookGameOverPath(), c.gameOverPath);
        EXPECT_EQ(game->IsReseedPending(), c.reseeds);
        Sequences().Clear(true);
        // A card that goes back to a checkpoint can leave the game without a player, and the next
        // case needs one.
        if (game->GetPlayerEntity() == nullptr)
        {
            walker = SpawnPlayer("flow_walker");
        }
    }
}
