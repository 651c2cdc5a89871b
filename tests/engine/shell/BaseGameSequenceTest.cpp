// The run loop's sequence passes, the exit and title clears, and input
// blocking by a running sequence.
#include "ShellTestSupport.h"

#include "input/VInputActionMgr.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VSequence.h"
#include "shell/VSequenceMgr.h"
#include "shell/VSkipPromptHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace shelltest;

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct PassRecord
{
    int32_t begins = 0;
    int32_t updates = 0;
    int32_t interruptedEnds = 0;
    int32_t destroyed = 0;
    // The received values start at -1 and the loop's at -2. A probe that was never updated
    // therefore fails the comparison of the two instead of passing with equal defaults.
    float time = -1.0f;
    float delta = -1.0f;
    // The loop's own values at the moment of the call.
    float loopTime = -2.0f;
    float loopDelta = -2.0f;
};

// Records what the manager hands it and the timing the pass belongs to.
class Probe : public VSequence
{
public:
    // Keeps a reference to the record, because the manager destroys the probe and the counts must
    // still be readable afterwards. The mask decides which pass calls Update.
    Probe(PassRecord& record, uint8_t mask, const char* name) : mRecord(record)
    {
        updateMask = mask;
        nameId = Id(name);
    }
    ~Probe() override { ++mRecord.destroyed; }

    void Begin() override { ++mRecord.begins; }
    // Counts only ends by interruption; a sequence that finishes by itself leaves the number
    // unchanged.
    void End(bool interrupted) override { mRecord.interruptedEnds += interrupted ? 1 : 0; }
    bool Update(float time, float delta) override
    {
        ++mRecord.updates;
        mRecord.time = time;
        mRecord.delta = delta;
        const VFrameTiming& t = VBaseGame::GetInstance()->GetTiming();
        // Picks the clock that belongs to the probe's pass: unscaled time at the frame's start,
        // fixed time in the steps, scaled time at the frame's end. A manager call with the wrong
        // pair then shows as a mismatch.
        switch (updateMask)
        {
            case kFrameStart:
                mRecord.loopTime = t.unscaledTotalTime;
                mRecord.loopDelta = t.frameDelta;
                break;
            case kFixedStep:
                mRecord.loopTime = t.fixedTime;
                mRecord.loopDelta = t.stepDelta;
                break;
            default:
                mRecord.loopTime = t.scaledTotalTime;
                mRecord.loopDelta = t.scaledFrameDelta;
                break;
        }
        // Keeps the probe in the list, so the counts depend on the loop alone; the tests end a
        // probe through the done flag or by clearing the manager.
        return true;
    }

private:
    PassRecord& mRecord;
};

class BaseGameSequenceTest : public ::testing::Test
{
protected:
    // Outlive the environment, whose teardown destroys the sequences still listed.
    PassRecord start;
    PassRecord fixed;
    PassRecord end;
    PassRecord running;
    PassRecord pending;

    ShellEnvironment env;
    // Has to be declared after env, since members are initialised in the order of their
    // declaration.
    CountingGame& game = *env.game;
};

TEST_F(BaseGameSequenceTest, LoopUpdatesEachMaskInItsPassAndExitingClearsThem)
{
    // Run registers the frame-rate variables, so the rates come from the configuration file.
    const std::filesystem::path folder = env.userFolder.Path("My Games/VOST Base Game/Config");
    std::filesystem::create_directories(folder);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // Run reads it. A fixed rate of 50 gives steps of 1/50 = 0.02 s, and a minimum of 10 caps a
    // game frame at 1/10 = 0.1 s.
    std::ofstream(folder / "Config.ini", std::ios::binary)
        << "FixedEngineFPS: 0\r\nFixedGameFPS: 50\r\nMinGameFPS: 10\r\nRecGameFPS: 60\r\n";
    // Halves scaled time, so a pass that was given the unscaled clock by mistake could not produce
    // the expected numbers.
    game.SetTimeScaleFactor(Id("Half"), 0.5f);
    VSequenceMgr* mgr = VSequenceMgr::GetInstance();
    // The manager takes the probes over: none is deleted here, and each record must show one
    // destruction at the end.
    mgr->Add(new Probe(start, VSequence::kFrameStart, "start"), HashedString(), -1);
    mgr->Add(new Probe(fixed, VSequence::kFixedStep, "fixed"), HashedString(), -1);
    mgr->Add(new Probe(end, VSequence::kFrameEnd, "end"), HashedString(), -1);
    ASSERT_EQ(mgr->GetRunningCount(), 3u);

    game.frameSeconds = 0.3; // the throttle holds until 5 s have passed
    game.quitAfterFrames = 20;
    game.Run("");

    EXPECT_EQ(start.updates, 20);
    // The raw frame time, neither capped at 0.1 nor halved, as this pass runs on the unscaled
    // clock.
    EXPECT_NEAR(start.delta, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(start.time, start.loopTime);
    EXPECT_FLOAT_EQ(start.delta, start.loopDelta);

    // Compared with the game's own tick count, so each fixed step must make one update. More than
    // 20 shows that the pass runs by steps and not once a frame.
    EXPECT_EQ(fixed.updates, game.fixedTicks);
    EXPECT_GT(fixed.updates, 20);
    EXPECT_FLOAT_EQ(fixed.delta, 0.02f);
    EXPECT_FLOAT_EQ(fixed.time, fixed.loopTime);
    EXPECT_FLOAT_EQ(fixed.delta, fixed.loopDelta);

    EXPECT_EQ(end.updates, 20);
    EXPECT_FLOAT_EQ(end.delta, 0.05f); // min(0.3, 0.1) x 0.5
    EXPECT_FLOAT_EQ(end.time, end.loopTime);
    EXPECT_FLOAT_EQ(end.delta, end.loopDelta);
    EXPECT_GT(start.time, end.time); // unscaled against scaled total time

    // The quit's Exiting ended every sequence as interrupted.
    for (const PassRecord* record : {&start, &fixed, &end})
    {
        EXPECT_EQ(record->begins, 1);
        EXPECT_EQ(record->interruptedEnds, 1);
        EXPECT_EQ(record->destroyed, 1);
    }
}

TEST_F(BaseGameSequenceTest, ExitingDiscardsPendingSequencesUnbegun)
{
    // Pending sequences have not begun, so on exit they are destroyed without a Begin.
    VSequenceMgr::GetInstance()->AddPending(new Probe(pending, VSequence::kFixedStep, "later"),
                                            HashedString(), -1);
    game.Exiting();
    EXPECT_EQ(pending.begins, 0);
    EXPECT_EQ(pending.destroyed, 1);
    EXPECT_EQ(VSequenceMgr::GetInstance()->GetPendingCount(), 0u);
}

TEST_F(BaseGameSequenceTest, ExitingDestroysTheQueuedStartupScreensUnbegun)
{
    game.QueueStartupSequence(new Probe(pending, VSequence::kFixedStep, "first"));
    game.QueueStartupSequence(new Probe(pending, VSequence::kFixedStep, "second"));
    // Two of the five are the probes added here; the others were in the queue before. A change to
    // the engine's own start-up screens changes this number.
    ASSERT_EQ(game.GetStartupSequenceCount(), 5u);
    game.Exiting();
    EXPECT_EQ(game.GetStartupSequenceCount(), 0u);
    // Both probes write to one record, so 2 means one destruction each.
    EXPECT_EQ(pending.destroyed, 2);
    EXPECT_EQ(pending.begins, 0);
}

TEST(BaseGameStartupQueueTest, GameObjectDestroysWhatIsStillQueued)
{
    // Declared outside the block, because the probe's destructor still writes to it while the
    // environment is torn down at the block's end.
    PassRecord queued;
    {
        ShellEnvironment env;
        env.game->QueueStartupSequence(new Probe(queued, VSequence::kFixedStep, "screen"));
        // The environment deletes the game object without an exit.
    }
    EXPECT_EQ(queued.destroyed, 1);
    EXPECT_EQ(queued.begins, 0);
}

TEST_F(BaseGameSequenceTest, ReturnToTitleEndsRunningAndStartsPending)
{
    VSequenceMgr* mgr = VSequenceMgr::GetInstance();
    mgr->Add(new Probe(running, VSequence::kFixedStep, "scene"), HashedString(), -1);
    mgr->AddPending(new Probe(pending, VSequence::kFixedStep, "titlecard"), HashedString(), -1);
    // No frame is run: within this one call the running sequence is interrupted and destroyed and
    // the pending one begins. Exiting differs in that it throws the pending ones away.
    game.ReturnToTitle();
    EXPECT_EQ(running.interruptedEnds, 1);
    EXPECT_EQ(running.destroyed, 1);
    EXPECT_EQ(pending.begins, 1);
    EXPECT_TRUE(mgr->Contains(Id("titlecard")));
}

TEST_F(BaseGameSequenceTest, BlockingSequenceSilencesOnlyBlockableSets)
{
    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    actions->AddGroup(Id("Gameplay"), false, true, false, false);
    actions->AddGroup(Id("Utility"), false, true, true, false);
    // Only this group is made blockable. The other one is the control: the same sequence must
    // leave it alone.
    actions->SetBlockable(Id("Gameplay"), true);
    EXPECT_FALSE(actions->IsBlocked(Id("Gameplay")));

    auto* blocker = new Probe(running, VSequence::kFrameEnd, "cutscene");
    blocker->blocksInput = true;
    VSequenceMgr* mgr = VSequenceMgr::GetInstance();
    mgr->Add(blocker, HashedString(), -1);
    // The block holds from the moment the sequence is added, before any update.
    EXPECT_TRUE(actions->IsBlocked(Id("Gameplay")));
    EXPECT_FALSE(actions->IsBlocked(Id("Utility")));

    // Unblocked from the pass in which it leaves.
    blocker->done = true;
    // Setting done does not remove the sequence; this pass does, and the block ends with it.
    mgr->Update(VSequence::kFrameEnd, 0.0f, 0.0f);
    EXPECT_FALSE(actions->IsBlocked(Id("Gameplay")));

    // Repeats the blocking with the group's mark taken back, so the result depends on the group's
    // setting as well as on the sequence.
    actions->SetBlockable(Id("Gameplay"), false);
    auto* again = new Probe(running, VSequence::kFrameEnd, "cutscene");
    again->blocksInput = true;
    mgr->Add(again, HashedString(), -1);
    EXPECT_FALSE(actions->IsBlocked(Id("Gameplay")));
}

TEST_F(BaseGameSequenceTest, GameIsTheSkipPromptHostWhileItLives)
{
    // The cast gives the address of the host base inside the game object, which need not equal the
    // address of the game itself.
    ASSERT_EQ(VSkipPromptHost::Get(), static_cast<VSkipPromptHost*>(&game));
    EXPECT_FALSE(game.IsMenuModal());
    VMenuMgr::GetInstance()->OpenMenu(new VMenu());
    EXPECT_TRUE(game.IsMenuModal());
    EXPECT_FALSE(game.GetPromptFontHeight() > 0.0f);

    // Destroys the game, so the game reference must not be used after this line. The host pointer
    // has to be cleared with it, or it would point at freed memory.
    VCoreApp::DestroyInstance();
    EXPECT_EQ(VSkipPromptHost::Get(), nullptr);
}

} // namespace
