// The engine's controls through the run loop: a key the null platform holds
// reaches its actions in both passes, and a recording saved to a file plays
// the same action values back after the lead-in.
#include "ShellTestSupport.h"

#include "input/VInputActionMgr.h"
#include "input/VInputRecorder.h"
#include "platform/null/NullInput.h"
#include "shell/VLocStringRef.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shelltest;

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class ControlsLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null input is one shared object, so a key that another test left down would still
        // count here. TearDown clears it again for whatever runs next.
        platform::NullInput::Get().Reset();
        PassThrottle(game);
        mgr = VInputActionMgr::GetInstance();
    }
    void TearDown() override { platform::NullInput::Get().Reset(); }

    // One frame of the run loop: the frame pass, then its fixed steps.
    void RunFrame()
    {
        Frame(game, 1.0 / 50.0);
        // Frame decides how many fixed steps are due, so it has to run first; a count of zero runs
        // none.
        for (int32_t i = 0; i < game.GetTiming().stepCount; ++i)
        {
            game.FixedTick();
        }
    }

    // Members are built in the order they are declared, and game reads env.game, so env has to
    // come first.
    ShellEnvironment env;
    CountingGame& game = *env.game;
    VInputActionMgr* mgr = nullptr;
};
} // namespace

TEST_F(ControlsLoopTest, AHeldKeyReachesTheFrameAndTheFixedStepActions)
{
    ASSERT_GE(mgr->FindGroup(Id("GameTimeSubs")), 0);
    // The rates of 50 match the 1/50 s frames of RunFrame, so a frame brings the fixed step that
    // the GameTimeSubs actions are read after.
    game.ApplyFrameRates(0.0f, 50.0f, 0.0f, 50.0f);
    platform::NullInput::Get().SetKey(28, true); // Enter
    RunFrame();
    EXPECT_TRUE(mgr->IsPressed(Id("Menus"), Id("Accept"), 0.5f));
    EXPECT_TRUE(mgr->IsPressed(Id("GameTimeSubs"), Id("Accept"), 0.5f));
    EXPECT_TRUE(mgr->IsHeld(Id("VisOnly"), Id("PressStart"), 0.5f));
    // The key stays down for a second frame: the press is an edge seen once, while the hold goes
    // on.
    RunFrame();
    EXPECT_FALSE(mgr->IsPressed(Id("Menus"), Id("Accept"), 0.5f));
    EXPECT_TRUE(mgr->IsHeld(Id("Menus"), Id("Accept"), 0.5f));
    platform::NullInput::Get().SetKey(28, false);
    RunFrame();
    EXPECT_TRUE(mgr->IsReleased(Id("GameTimeSubs"), Id("Accept"), 0.5f));
}

TEST_F(ControlsLoopTest, ASavedRecordingPlaysTheSameValuesBack)
{
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 50.0f);
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    recorder->step = 0.02f;
    recorder->ToggleRecording();
    std::vector<float> recorded;
    for (int32_t i = 0; i < 12; ++i)
    {
        // The key is down for frames 3 to 7, five of the twelve, so a playback shifted by one
        // frame gives a different list.
        platform::NullInput::Get().SetKey(1, i >= 3 && i < 8); // Escape: GameTimeSubs/Cancel
        RunFrame();
        recorded.push_back(mgr->GetValue(Id("GameTimeSubs"), Id("Cancel")));
    }
    recorder->ToggleRecording();
    platform::NullInput::Get().SetKey(1, false);
    const std::string path = env.userFolder.Path("take.vir");
    std::string enginePath = path;
    for (char& c : enginePath)
    {
        c = c == '/' ? '\\' : c;
    }
    ASSERT_TRUE(recorder->Save(enginePath.c_str()));
    // Reset stands between saving and loading so that the played values have to come from the
    // file.
    recorder->Reset();
    ASSERT_TRUE(recorder->LoadFromFile(enginePath.c_str()));
    EXPECT_FLOAT_EQ(recorder->step, 0.02f);

    recorder->TogglePlayback();
    // The lead-in lasts 60 frames. Each still has one step, but of length 0, so game time stands
    // still until the recorded values begin.
    for (int32_t i = 0; i < 60; ++i)
    {
        RunFrame();
        EXPECT_EQ(game.GetTiming().stepCount, 1);
        EXPECT_FLOAT_EQ(game.GetTiming().stepDelta, 0.0f);
    }
    std::vector<float> played;
    for (int32_t i = 0; i < 12; ++i)
    {
        RunFrame();
        played.push_back(mgr->GetValue(Id("GameTimeSubs"), Id("Cancel")));
    }
    EXPECT_EQ(played, recorded);
    EXPECT_FALSE(recorder->moreEvents);
}

TEST_F(ControlsLoopTest, BindingTextIsRebuiltOnlyWhenTheShownBindingChanges)
{
    VLocStringRef ref(Id("Menus"), Id("Accept"), true);
    bool changed = false;
    const VString first = game.GetBindingText(ref, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(first.GetText()[0], '[');
    game.GetBindingText(ref, changed);
    EXPECT_FALSE(changed);
    // The pad's binding is shown once a pad is the device mode.
    mgr->deviceMode = VInputActionMgr::kXInputPad;
    game.GetBindingText(ref, changed);
    EXPECT_TRUE(changed);
    // After the cache is emptied the same pad binding counts as new again.
    ref.ResetCache();
    game.GetBindingText(ref, changed);
    EXPECT_TRUE(changed);
}
