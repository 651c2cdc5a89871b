// Death and the game-over card through the sequence manager's passes: the
// retry or game-over decision, the rollover records a retry carries, and
// what an interruption or a shutdown leaves out.
#include "FlowTestSupport.h"

#include "entities/VGodModeComponent.h"
#include "foundation/SaveRecord.h"
#include "foundation/VCoreApp.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/DeathSequence.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameOverCardSequence.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/player/PlayerHooks.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "renderer/VNesPalette.h"
#include "shell/VSequenceMgr.h"

using namespace flowtest;

namespace
{
// Deaths are started through the player hook and cards are added to the sequence manager directly;
// time then moves when a test calls Frame or Step. Results are read from the running sequences,
// the palette's fade level, the save packages and the menu queue.
class DeathScenesTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        RegisterGameFlowScenes();
        // A plain menu takes the title's place, so returning to the title can be seen as a queued
        // push without building the real menu.
        HolmakGameHooks::Get().createTitleMenu = [] { return new VMenu(); };
        game->SetWorldEntity(Spawn("flow_world"));
        mortal = SpawnPlayer("flow_mortal");
        ASSERT_NE(mortal, nullptr);
    }
    void TearDown() override
    {
        // The menu manager and the hooks outlive a single test, so they are put back here before
        // the base fixture is torn down.
        VMenuMgr::DestroyInstance();
        HolmakGameHooks::Get().createTitleMenu = nullptr;
        PlayerHooks::Reset();
        FlowTest::TearDown();
    }

    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    bool Running(const char* name) { return Sequences().Find(Id(name)) != nullptr; }
    // The two helpers drive different passes of the manager. A sequence that counts fixed steps
    // does not move on Frame, and the tests rely on that difference.
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
    void Step(float dt) { Sequences().Update(VSequence::kFixedStep, 0.0f, dt); }
    float Fade() const { return VNesPalette::GetInstance()->GetFadeLevel(); }
    void Die(VEntity* who) { PlayerHooks::Get().startDeathSequence(who != nullptr ? who->GetHandle() : Handle()); }
    bool Checkpointed() const { return VSaveMgr::GetInstance()->HasPackage(Id("checkpoint_death")); }
    static int QueuedMenus()
    {
        // GetExisting does not create a manager, so asking has no side effect and a missing one
        // counts as no menus. Pushes remain in the queue because these tests do not update the
        // manager.
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        int pushes = 0;
        if (menus != nullptr)
        {
            for (const VMenuMgr::MenuOp& op : menus->opQueue)
            {
                pushes += op.kind == VMenuMgr::MenuOp::kPush ? 1 : 0;
            }
        }
        return pushes;
    }

    VEntity* mortal = nullptr;
};
} // namespace

TEST_F(DeathScenesTest, TheDeathFadesOutAndThenRetriesOrEndsTheGame)
{
    struct Case
    {
        const char* what;
        const char* definition;
        const char* lives;
        bool retry;
    };
    // A retry needs at least one life left, with two exceptions: god mode's no-game-over switch,
    // and an entity that has no lives to count.
    const Case cases[] = {
        {"one life left", "flow_mortal", "1", true},
        {"no life left", "flow_mortal", "0", false},
        {"below none", "flow_mortal", "-1", false},
        {"no game over in god mode", "flow_saint", "0", true},
        {"no lives component", "flow_world", nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The dying entity is spawned without becoming the player, so the outcome follows from its
        // own components and the fixture's mortal stays the player.
        VEntity* dying = Spawn(c.definition);
        if (c.lives != nullptr)
        {
            Fake<LivesDouble>(dying)->Set("Lives", c.lives);
        }
        if (VGodModeComponent* god = dying->GetComponent<VGodModeComponent>())
        {
            god->bNoGameOverEnabled = true;
        }
        Die(dying);
        ASSERT_TRUE(Running(DeathSequence::kName));
        EXPECT_FLOAT_EQ(Fade(), 0.0f);
        // Two seconds would outlast the whole death if frame time counted; the fade staying at 0
        // after the next step shows that it does not.
        Frame(2.0f); // per fixed step only
        Step(0.5f);
        EXPECT_FLOAT_EQ(Fade(), 0.0f);
        // The steps add up to 0.825 s, where the fade is half done, and the last one brings them
        // to 1.155 s, just past the end.
        Step(0.325f);
        EXPECT_NEAR(Fade(), 0.5f, 1e-4f);
        // Had this call restarted the sequence, the remaining 0.33 s would not be enough to finish
        // it and the check below would fail.
        Die(dying); // a second death while one runs is refused
        Step(0.33f);
        EXPECT_FALSE(Running(DeathSequence::kName));
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
        EXPECT_EQ(Running(LevelTitleCardSequence::kName), c.retry);
        EXPECT_EQ(Running(GameOverCardSequence::kName), !c.retry);
        if (c.retry)
        {
            // The cast depends on the name being registered for this class, since Find returns the
            // base type.
            auto* card = static_cast<LevelTitleCardSequence*>(Sequences().Find(Id(LevelTitleCardSequence::kName)));
            ASSERT_NE(card, nullptr);
            EXPECT_TRUE(card->IsRetry());
            EXPECT_TRUE(card->ReloadsCheckpoint());
        }
        Sequences().Clear(true);
        if (!c.retry)
        {
            // The game over card's world reset took the player with it.
            mortal = SpawnPlayer("flow_mortal");
        }
        game->SetPlayerEntity(mortal);
    }
}

TEST_F(DeathScenesTest, TheRetryCarriesThePlayTime)
{
    Die(mortal);
    // One step longer than the whole death is enough: the sequence ends within it and the retry
    // card is already running when it is looked up.
    Step(1.2f);
    auto* card = static_cast<LevelTitleCardSequence*>(Sequences().Find(Id(LevelTitleCardSequence::kName)));
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->GetRestorePlayTime(), 77.5f);
}

TEST_F(DeathScenesTest, AnInterruptedDeathOrOneEndingInShutdownStartsNothing)
{
    Die(mortal);
    Step(0.7f);
    // Removing the death midway still leaves the screen fully faded, but neither card may follow
    // it.
    Sequences().Remove(Id(DeathSequence::kName));
    EXPECT_FLOAT_EQ(Fade(), 1.0f);
    EXPECT_EQ(Sequences().GetRunningCount(), 0u);

    Die(mortal);
    Sequences().Clear(false);
    EXPECT_EQ(Sequences().GetRunningCount(), 0u);

    Die(mortal);
    // The exiting flag is global, so it is raised just for the step that ends the death and
    // lowered before the checks. Left on, it would change how later sequences end.
    VCoreApp::SetExiting(true);
    Step(1.2f);
    VCoreApp::SetExiting(false);
    EXPECT_EQ(Sequences().GetRunningCount(), 0u);
}

TEST_F(DeathScenesTest, RolloverRecordsAreCarriedWithoutTheirExceptions)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    // A working-set record marked for rollover, with "Health" excepted.
    SaveRecord marked;
    // The record is marked by its Rollover child, and each Exception below that names a child that
    // must not be carried over.
    EZNode& rollover = marked.node.GetOrAddChild(Id("Rollover"));
    EZNode exception;
    exception.SetName(Id("Exception"));
    exception.SetText(Id("Text"), "Health");
    rollover.AddChild(exception);
    marked.node.GetOrAddChild(Id("Health")).SetInt(Id("Value"), 1);
    marked.node.GetOrAddChild(Id("Coins")).SetInt(Id("Value"), 30);
    saves->SetRecord(0x00000C01u, marked);
    // A record without rollover stays behind.
    SaveRecord plain;
    plain.node.GetOrAddChild(Id("Coins")).SetInt(Id("Value"), 5);
    saves->SetRecord(0x00000C02u, plain);
    // A live carrier that was never saved.
    VEntity* keepsake = Spawn("flow_keepsake");
    ASSERT_NE(keepsake, nullptr);
    // This makes sure the keepsake has no record beforehand, so finding one later proves that the
    // collection wrote it.
    EXPECT_FALSE(saves->HasRecord(0x00000B07u));

    // Collecting needs no running death. It takes marked records from the save manager and also
    // saves live carriers, so it changes the manager as well as returning a map.
    const VMap<uint32_t, SaveRecord> carried = DeathSequence::CollectRollover();
    ASSERT_NE(carried.Find(0x00000C01u), nullptr);
    const EZNode& kept = carried.Find(0x00000C01u)->value.node;
    EXPECT_TRUE(kept.FindChild(0, Id("Health")).IsNull());
    EXPECT_FALSE(kept.FindChild(0, Id("Coins")).IsNull());
    // The mark itself is carried along with the coins, so the record is still marked for rollover
    // at the next death.
    EXPECT_FALSE(kept.FindChild(0, Id("Rollover")).IsNull());
    EXPECT_EQ(carried.Find(0x00000C02u), nullptr);
    EXPECT_NE(carried.Find(0x00000B07u), nullptr); // its current state was written and carried
    EXPECT_TRUE(saves->HasRecord(0x00000B07u));
}

TEST_F(DeathScenesTest, TheGameOverCardSavesAndReturnsToTheTitleUnlessTheGameIsGoing)
{
    struct Case
    {
        const char* what;
        bool interrupt;
        bool exiting;
        bool player;
        bool savesAndReturns;
    };
    const Case cases[] = {
        {"runs out", false, false, true, true},
        {"interrupted", true, false, true, true},
        {"ends during shutdown", false, true, true, false},
        {"ends without a player", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Menus and saves are emptied for every case; otherwise the push or the checkpoint of an
        // earlier case would make a later one look as if it had saved and returned.
        VMenuMgr::DestroyInstance();
        VSaveMgr::GetInstance()->Clear();
        // The world reset of a finished card takes every entity: a fresh player each time.
        SpawnPlayer("flow_mortal");
        Sequences().Add(new GameOverCardSequence(), HashedString(), -1);
        ASSERT_TRUE(Running(GameOverCardSequence::kName));
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
        // After one second the card has faded in completely and is still running. The conditions
        // are changed at this point, so what is tested is how the card ends, not how it starts.
        Frame(1.0f);
        EXPECT_FLOAT_EQ(Fade(), 0.0f);
        if (!c.player)
        {
            game->SetPlayerEntity(nullptr);
        }
        VCoreApp::SetExiting(c.exiting);
        if (c.interrupt)
        {
            // Interrupting the card must have the same outcome as letting it run out: the
            // checkpoint is saved and the title menu is queued.
            Sequences().Remove(Id(GameOverCardSequence::kName));
        }
        else
        {
            // Three seconds in total take the card past its end.
            Frame(2.0f);
        }
        VCoreApp::SetExiting(false);
        EXPECT_FALSE(Running(GameOverCardSequence::kName));
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
        EXPECT_EQ(Checkpointed(), c.savesAndReturns);
        EXPECT_EQ(QueuedMenus() > 0, c.savesAndReturns);
        game->SetPlayerEntity(nullptr);
    }
}

TEST_F(DeathScenesTest, TheGameOverCardFadesTheCameraEffectsOnlyAtTheEnd)
{
    Sequences().Add(new GameOverCardSequence(), HashedString(), -1);
    auto* card = static_cast<GameOverCardSequence*>(Sequences().Find(Id(GameOverCardSequence::kName)));
    const struct
    {
        float at;
        // The closing fade begins at 2.15 s and takes 0.65 s: at 2.475 it is 0.325 / 0.65 = 0.5,
        // at 2.79 it is 0.64 / 0.65 = 0.984615. The last sample stops just short of the end so
        // that the card is still there to be asked.
        float amount;
    } samples[] = {{1.0f, 0.7f}, {2.15f, 0.0f}, {2.475f, 0.5f}, {2.79f, 0.984615f}};
    float now = 0.0f;
    for (const auto& s : samples)
    {
        // Frame takes a step while the samples give times since the start, so the difference to
        // the previous sample is passed.
        Frame(s.at - now);
        now = s.at;
        // The amount is set again for each sample. At 1.0 s the card must leave the caller's 0.7
        // alone, and at 2.15 s it must overwrite it with 0.
        float amount = 0.7f;
        card->GetEffectsFade(amount);
        EXPECT_NEAR(amount, s.amount, 1e-4f) << s.at;
    }
}
