// The ending through the sequence manager's frame pass: its length from
// "Ending.vdd", the speedrun line and achievements, and what its End writes
// and opens.
#include "FlowTestSupport.h"

#include "foundation/VCoreApp.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/EndingSequence.h"
#include "game/flow/LevelCompleteOutroSequence.h"
#include "game/flow/StoryScenes.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "renderer/VNesPalette.h"
#include "shell/VSequenceMgr.h"

#include <cstring>

using namespace flowtest;

namespace
{
// What the splitsRun hook reports: its return value, the run's time in seconds and whether the run
// counts as a speedrun.
struct SplitsRun
{
    bool has = false;
    float time = 0.0f;
    bool speedrun = false;
};
// The hook lambda captures nothing, so a test passes its values through this global and has to set
// it before the ending is added.
SplitsRun gRun;

class EndingTest : public FlowTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it replaces the whole component hook table, which would wipe a
        // splitsRun set earlier, and it creates the game used below.
        FlowTest::SetUp();
        gRun = SplitsRun();
        HolmakComponentHooks::Get().splitsRun = [](VEntity&, float& time, bool& speedrun)
        {
            // Both outputs are written even when the hook returns false, so the caller has to go
            // by the return value and not by the values.
            time = gRun.time;
            speedrun = gRun.speedrun;
            return gRun.has;
        };
        // A bare VMenu takes the place of the title menu, so the tests can look for the push
        // without the real title.
        HolmakGameHooks::Get().createTitleMenu = [] { return new VMenu(); };
        game->SetWorldEntity(Spawn("flow_world"));
        SpawnPlayer("flow_mortal");
    }
    void TearDown() override
    {
        // The menus go before the base destroys the game. The title hook is cleared by hand
        // because the base resets the component hooks and not this table.
        VMenuMgr::DestroyInstance();
        HolmakGameHooks::Get().createTitleMenu = nullptr;
        FlowTest::TearDown();
    }

    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    // Null once the ending has left the manager. The cast is unchecked and relies on the name
    // belonging to an EndingSequence.
    EndingSequence* Ending() { return static_cast<EndingSequence*>(Sequences().Find(Id(EndingSequence::kName))); }
    // Runs just the frame-end pass. Sequences that advance in the fixed step need their own Update
    // call, as in the outro test.
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
    float Fade() const { return VNesPalette::GetInstance()->GetFadeLevel(); }
    // The time of a scene of the running ending (its texts are plain ASCII).
    float SceneTime(uint32_t i)
    {
        const char* text = Ending()->GetScenes().Get()[i].text.GetText();
        // A scene without text counts as zero characters and still lasts 4.125 seconds.
        return StoryScenes::SceneDuration(static_cast<int32_t>(text != nullptr ? std::strlen(text) : 0));
    }
    bool Checkpointed() const
    {
        // Both packages have to be there; one alone does not count as a checkpoint.
        return VSaveMgr::GetInstance()->HasPackage(Id("checkpoint_death")) &&
               VSaveMgr::GetInstance()->HasPackage(Id("checkpoint_gameover"));
    }
    static bool TitleQueued()
    {
        // GetExisting is used so that asking does not create a manager. No manager means that
        // nothing was queued.
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        if (menus == nullptr)
        {
            return false;
        }
        for (const VMenuMgr::MenuOp& op : menus->opQueue)
        {
            // The test reads the queue itself because no menu update runs here to carry the push
            // out. Any push counts, whichever menu it carries.
            if (op.kind == VMenuMgr::MenuOp::kPush)
            {
                return true;
            }
        }
        return false;
    }
};
} // namespace

TEST_F(EndingTest, ASceneLastsItsTypingTimePlusItsFrame)
{
    // The expected values follow 4.125 + characters / 32: one character adds 0.03125, 32 add one
    // second and 320 add ten.
    const struct
    {
        int32_t characters;
        float seconds;
    } cases[] = {{0, 4.125f}, {1, 4.15625f}, {32, 5.125f}, {64, 6.125f}, {320, 14.125f}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(StoryScenes::SceneDuration(c.characters), c.seconds) << c.characters;
    }
    // The two scenes of "Ending.vdd" between the lead-in and "TheEnd".
    Sequences().Add(new EndingSequence(), HashedString(), -1);
    ASSERT_NE(Ending(), nullptr);
    ASSERT_EQ(Ending()->GetScenes().Get().count, 2u);
    // 1.5 seconds of lead-in, the two scenes, then 2.8 seconds for "TheEnd". The tolerance covers
    // the rounding of the float sum.
    EXPECT_NEAR(Ending()->duration, 1.5f + SceneTime(0) + SceneTime(1) + 2.8f, 1e-4f);
}

TEST_F(EndingTest, TheRunTimeCountsHoursAndDaysIntoTheMinutes)
{
    // Minutes do not wrap at 60: 3661.25 is 61 * 60 + 1.25 and reads "61:01.25", and 86399.75 is
    // 1439 * 60 + 59.75. The fractions are exact in a float, so rounding cannot blur a case.
    const struct
    {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "00:00.00"},        {62.5f, "01:02.50"},    {1800.0f, "30:00.00"},
                 {3661.25f, "61:01.25"},    {86399.75f, "1439:59.75"}, {90000.0f, "1500:00.00"},
                 {180000.5f, "3000:00.50"}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(EndingSequence::FormatRunTime(c.seconds).GetText(), c.text) << c.seconds;
    }
}

TEST_F(EndingTest, ASpeedrunUnlocksItsAchievementsByTime)
{
    struct Case
    {
        bool has;
        bool speedrun;
        float time;
        std::vector<std::string> unlocked;
    };
    // The second achievement needs a time strictly below 1800 seconds: 1799.99 earns both, 1800
    // just the first. The last two rows have a fast time but lack the speedrun flag or the run
    // itself, and unlock nothing.
    const Case cases[] = {
        {true, true, 1799.99f, {"ACH_SPEEDRUN", "ACH_SPEEDIER"}},
        {true, true, 1800.0f, {"ACH_SPEEDRUN"}},
        {true, true, 5000.0f, {"ACH_SPEEDRUN"}},
        {true, false, 100.0f, {}},
        {false, true, 100.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        // No frame runs between Add and the checks, so the hook's values have to be in place
        // before the ending is added.
        gRun = SplitsRun{c.has, c.time, c.speedrun};
        // The list lives in the game, which all the cases share, so an earlier case's achievements
        // would be counted again.
        game->unlocked.clear();
        Sequences().Add(new EndingSequence(), HashedString(), -1);
        ASSERT_NE(Ending(), nullptr);
        EXPECT_EQ(game->unlocked, c.unlocked);
        // The time line is shown in exactly the cases that unlock something.
        EXPECT_EQ(Ending()->GetTimeLine().IsEmpty(), c.unlocked.empty());
        game->SetPlayerEntity(nullptr); // the End then leaves the game alone
        Sequences().Clear(true);
        // The next case needs a player again, since the line before Clear took it away.
        game->SetPlayerEntity(Spawn("flow_mortal"));
    }
}

TEST_F(EndingTest, ThePictureFadesThroughTheLeadInTheScenesAndTheEnd)
{
    Sequences().Add(new EndingSequence(), HashedString(), -1);
    ASSERT_NE(Ending(), nullptr);
    const float k = SceneTime(0) - 0.375f; // the first scene's fade-out ends here
    // The moment "TheEnd" begins; the last three samples are measured from it.
    const float end = 1.5f + SceneTime(0) + SceneTime(1);
    // Level 1 is fully faded and 0 is the clear picture. The half levels lie 0.3125 seconds after
    // the first scene starts and before k. "TheEnd" mirrors itself: 0.325 after its start and
    // 2.475, which is 0.325 before its 2.8 seconds are over.
    const struct
    {
        float at;
        float fade;
    } samples[] = {{1.0f, 1.0f},          {1.5f + 0.3125f, 0.5f},        {1.5f + 2.0f, 0.0f},
                   {1.5f + k - 0.3125f, 0.5f}, {1.5f + k + 0.2f, 1.0f}, {end + 0.325f, 0.5f},
                   {end + 1.5f, 0.0f},    {end + 2.475f, 0.5f}};
    float now = 0.0f;
    for (const auto& s : samples)
    {
        // Frame takes a step and not a point in time, so the samples have to stay in rising order
        // or the step would be negative.
        Frame(s.at - now);
        now = s.at;
        EXPECT_NEAR(Fade(), s.fade, 1e-3f) << s.at;
    }
}

TEST_F(EndingTest, TheNaturalEndWritesTheNewRunCheckpointAndAnyEndReturnsToTheTitle)
{
    struct Case
    {
        const char* what;
        bool interrupt;
        bool exiting;
        bool checkpoint;
        bool title;
    };
    // The checkpoint is expected when the time runs out, not when the ending is cut short.
    // Shutdown suppresses both the checkpoint and the title, although the time does run out there.
    const Case cases[] = {
        {"runs out", false, false, true, true},
        {"interrupted", true, false, false, true},
        {"during shutdown", false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The queued title and the saved packages of one case would satisfy the checks of the
        // next, so both are cleared.
        VMenuMgr::DestroyInstance();
        VSaveMgr::GetInstance()->Clear();
        game->SetWorldEntity(Spawn("flow_world"));
        SpawnPlayer("flow_mortal");
        Sequences().Add(new EndingSequence(), HashedString(), -1);
        // Two seconds pass the 1.5-second lead-in, so the ending is cut off or continued from
        // within its first scene.
        Frame(2.0f);
        VCoreApp::SetExiting(c.exiting);
        if (c.interrupt)
        {
            Sequences().Remove(Id(EndingSequence::kName));
        }
        else
        {
            // The two steps add up to 22 seconds, which has to outlast the ending. With 12.55
            // seconds fixed and 1/32 per character, the two scene texts may hold about 302
            // characters together before this step needs to grow.
            Frame(20.0f);
        }
        // The flag is global, so it is put back before the checks and the next case's spawning.
        VCoreApp::SetExiting(false);
        EXPECT_EQ(Ending(), nullptr);
        // All three ways out leave the picture fully faded.
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
        EXPECT_EQ(Checkpointed(), c.checkpoint);
        EXPECT_EQ(TitleQueued(), c.title);
    }
}

TEST_F(EndingTest, TheFinalExitsOutroStartsTheEnding)
{
    Sequences().Add(new LevelCompleteOutroSequence(Id("Fennel"), true), HashedString(), -1);
    // The outro is driven by the fixed-step pass, unlike the ending. One second is enough for the
    // ending to be in the manager when Update returns.
    Sequences().Update(VSequence::kFixedStep, 0.0f, 1.0f);
    EXPECT_NE(Ending(), nullptr);
}
