/*
 * Drives VTimedSequence by hand, with no manager, and checks when a scene ends: by running out its
 * duration or by a skip press, which may first have to be confirmed through a prompt. Input, key
 * names and text drawing go through VSkipPromptHost, here a fake whose fields the tests set and
 * whose queued texts they read. Each Update takes the time step as its second argument and returns
 * false once the scene is done. The fixture must install the prompt text and the host before a
 * scene is updated.
 */
#include "shell/VTimedSequence.h"

#include "ShellTestFiles.h"
#include "shell/VLocMgr.h"
#include "shell/VSkipPromptHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Answers from plain fields and records prompts instead of drawing them.
class FakeHost : public VSkipPromptHost
{
public:
    struct Queued
    {
        std::string text;
        float x, y, scale;
    };

    bool IsMenuModal() override { return modal; }
    bool IsPressed(HashedString set, HashedString action, float threshold) override
    {
        EXPECT_FLOAT_EQ(threshold, 0.5f);
        // Set and action are matched as a pair, so "Accept" pressed in one set does not count in
        // the other.
        return pressed.count({set.GetId(), action.GetId()}) > 0;
    }
    bool IsAltHeld() override { return alt; }
    VString GetBindingText(VLocStringRef& ref, bool& changed) override
    {
        // The key name is asked for from "Menus" even when the press came from "GameTimeSubs".
        EXPECT_EQ(ref.actionSet, Id("Menus"));
        askedAction = ref.action;
        // Must be compared before the next line stores the new text, or no change would ever be
        // reported.
        changed = ref.text != VString(binding.c_str());
        ref.text = binding.c_str();
        return ref.text;
    }
    float GetPromptFontHeight() override { return 40.0f; }
    void MeasurePromptText(const VString& text, float scale, float& width, float& height) override
    {
        // Ten units per character and forty per line at scale 1 let the tests work out positions
        // by hand.
        width = 10.0f * static_cast<float>(text.GetLength()) * scale;
        height = 40.0f * scale;
    }
    void QueuePromptText(const VString& text, float x, float y, float scale) override
    {
        queued.push_back({std::string(text.GetText()), x, y, scale});
    }

    // A press stays held over later updates until Release.
    void Press(const char* set, const char* action) { pressed.insert({Id(set).GetId(), Id(action).GetId()}); }
    void Release() { pressed.clear(); }

    bool modal = false;
    bool alt = false;
    std::string binding = "[A]";
    HashedString askedAction;
    std::set<std::pair<uint32_t, uint32_t>> pressed;
    std::vector<Queued> queued;
};

class Scene : public VTimedSequence
{
public:
    // A negative delay makes the scene unskippable and a negative length makes it endless. A
    // confirm window of 0 lets the first press end it without a prompt.
    Scene(float delay, float confirm, float length = -1.0f, uint8_t mask = kFixedStep)
    {
        skipDelay = delay;
        skipConfirmWindow = confirm;
        duration = length;
        updateMask = mask;
    }
};

class VTimedSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file has to exist before AddFile reads it. The %s is where the key's name goes.
        files.Content("General.txt", "Confirm: Press %s again\r\n");
        VLocMgr::GetInstance()->AddFile("General.txt");
        VLocMgr::GetInstance()->SetDefaultPath(false);
        VSkipPromptHost::Set(&host);
        // The prompt action is shared by all timed sequences, so a value left by an earlier test
        // is cleared.
        VTimedSequence::SetPromptAction(HashedString());
    }
    void TearDown() override
    {
        // The host is a member of this fixture and is about to be destroyed, so its pointer must
        // not stay installed.
        VSkipPromptHost::Set(nullptr);
        VLocMgr::DestroyInstance();
    }

    // Runs passes of dt until elapsed reaches the time.
    static void RunTo(Scene& scene, float time, float dt = 0.1f)
    {
        // The small margin absorbs rounding: steps of 0.1 may add up to slightly less than 0.6,
        // and without it one pass too many would run.
        while (scene.elapsed + 1e-4f < time && !scene.done)
        {
            scene.Update(0.0f, dt);
        }
    }

    shelltest::ContentFolders files;
    FakeHost host;
};

TEST_F(VTimedSequenceTest, NeverSkippableSceneEndsOnlyByTime)
{
    // Steps of 0.25 are exact in binary, so the fourth one reaches 1.0 precisely. The held key
    // changes nothing because the delay is negative.
    Scene scene(-1.0f, 0.0f, 1.0f);
    scene.Begin();
    host.Press("GameTimeSubs", "Accept");
    RunTo(scene, 0.5f, 0.25f);
    EXPECT_FALSE(scene.done);
    EXPECT_TRUE(scene.Update(0.0f, 0.25f));
    EXPECT_FALSE(scene.Update(0.0f, 0.25f)); // reaches 1.0 in this very update
    EXPECT_TRUE(scene.done);
}

TEST_F(VTimedSequenceTest, PressCountsOnlyFromTheSkipDelayOfThePreviousPass)
{
    // The press is tested against the time before the step is added: 0.6 is short of 0.65, and the
    // next pass sees 0.7.
    Scene scene(0.65f, 0.0f);
    scene.Begin();
    RunTo(scene, 0.6f);
    host.Press("GameTimeSubs", "Cancel");
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));  // tested at 0.6
    EXPECT_FALSE(scene.Update(0.0f, 0.1f)); // tested at 0.7
    EXPECT_TRUE(host.queued.empty());
}

TEST_F(VTimedSequenceTest, ConfirmationPromptShowsThenSecondPressSkips)
{
    Scene scene(0.0f, 2.0f);
    scene.Begin();
    host.Press("GameTimeSubs", "Click");
    // Both keys are down in "Menus", and Cancel is the one chosen for the prompt, ahead of Click.
    host.Press("Menus", "Cancel");
    host.Press("Menus", "Click");
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));
    // The pass that opens the prompt does not yet count it down.
    EXPECT_FLOAT_EQ(scene.promptTimer, 2.0f);
    EXPECT_EQ(VTimedSequence::GetPromptAction(), Id("Cancel"));
    EXPECT_EQ(host.askedAction, Id("Cancel"));
    ASSERT_EQ(host.queued.size(), 1u);
    // Comes to 0.91. The 15 characters are then 136.5 wide and 36.4 high, which puts the text at x
    // 855.5 and y 699.6, its lower right corner at 992, 736.
    const float scale = 56.0f / 40.0f * 0.65f;
    EXPECT_EQ(host.queued[0].text, "Press [A] again");
    EXPECT_FLOAT_EQ(host.queued[0].scale, scale);
    EXPECT_FLOAT_EQ(host.queued[0].x, 992.0f - 10.0f * 15.0f * scale);
    EXPECT_FLOAT_EQ(host.queued[0].y, 736.0f - 40.0f * scale);

    host.Release();
    // The timer falls from 2.0 to 1.0, so the next press still counts as the confirmation.
    EXPECT_TRUE(scene.Update(0.0f, 1.0f)); // prompt up, counting down
    host.Press("GameTimeSubs", "Accept");
    EXPECT_FALSE(scene.Update(0.0f, 0.1f));
}

TEST_F(VTimedSequenceTest, PressAfterThePromptHasGoneShowsItAgain)
{
    Scene scene(0.0f, 0.5f);
    scene.Begin();
    host.Press("GameTimeSubs", "Accept");
    scene.Update(0.0f, 0.1f);
    host.Release();
    // Five steps bring 0.5 down to about zero; the sixth makes up for rounding.
    for (int i = 0; i < 6; ++i)
    {
        scene.Update(0.0f, 0.1f);
    }
    EXPECT_LE(scene.promptTimer, 0.0f);
    const size_t drawn = host.queued.size();
    scene.Update(0.0f, 0.1f);
    EXPECT_EQ(host.queued.size(), drawn); // hidden
    host.Press("GameTimeSubs", "Accept");
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));
    // A late press opens a full new window instead of skipping.
    EXPECT_FLOAT_EQ(scene.promptTimer, 0.5f);
}

// The key is held throughout and no confirmation is needed, so the scene would end in the first
// update if either block failed.
TEST_F(VTimedSequenceTest, AltOrAModalMenuKeepsPressesFromCounting)
{
    Scene scene(0.0f, 0.0f);
    scene.Begin();
    host.Press("GameTimeSubs", "Accept");
    host.alt = true;
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));
    host.alt = false;
    host.modal = true;
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));
    host.modal = false;
    EXPECT_FALSE(scene.Update(0.0f, 0.1f));
}

TEST_F(VTimedSequenceTest, ModalMenuLetsThePromptRunDown)
{
    Scene scene(0.0f, 1.0f);
    scene.Begin();
    host.Press("GameTimeSubs", "Accept");
    scene.Update(0.0f, 0.1f);
    host.modal = true;
    scene.Update(0.0f, 0.4f);
    // The prompt opened at 1.0 and lost 0.4. Accept is still held but does not confirm while the
    // menu is modal.
    EXPECT_FLOAT_EQ(scene.promptTimer, 0.6f);
    EXPECT_FALSE(scene.done);
}

// The update mask decides which action set is read: a fixed-step scene listens to "GameTimeSubs",
// this one to "Menus".
TEST_F(VTimedSequenceTest, SceneOutsideTheFixedStepListensToMenus)
{
    Scene scene(0.0f, 0.0f, -1.0f, VSequence::kFrameEnd);
    scene.Begin();
    host.Press("GameTimeSubs", "Accept");
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));
    host.Press("Menus", "Accept");
    EXPECT_FALSE(scene.Update(0.0f, 0.1f));
}

TEST_F(VTimedSequenceTest, BindingTextIsInsertedLiterallyNeverAsAFormat)
{
    // If the finished text were used as a format again, these specifiers would be expanded or
    // would read arguments that do not exist.
    host.binding = "%n%s%d";
    Scene scene(0.0f, 1.0f);
    scene.Begin();
    host.Press("GameTimeSubs", "Accept");
    scene.Update(0.0f, 0.1f);
    ASSERT_EQ(host.queued.size(), 1u);
    EXPECT_EQ(host.queued[0].text, "Press %n%s%d again");
}

TEST_F(VTimedSequenceTest, DurationRules)
{
    Scene endless(-1.0f, 0.0f, -1.0f);
    endless.Begin();
    for (int i = 0; i < 100; ++i)
    {
        // A hundred seconds pass without ending the scene, since a negative duration sets no
        // limit.
        endless.Update(0.0f, 1.0f);
    }
    EXPECT_FALSE(endless.done);
    EXPECT_TRUE(endless.IsRunnable());

    Scene zero(-1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(zero.IsRunnable());
    // Even a step of zero finishes it, because the elapsed time of 0 already equals the duration.
    EXPECT_FALSE(zero.Update(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(zero.GetDuration(), 0.0f);
}

// The scene could be skipped from the start, but with no host to ask for presses it ends by time
// alone, in its third step of 0.1.
TEST_F(VTimedSequenceTest, WithoutAHostNothingSkipsAndTimeStillRuns)
{
    VSkipPromptHost::Set(nullptr);
    Scene scene(0.0f, 0.0f, 0.3f);
    scene.Begin();
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));
    EXPECT_TRUE(scene.Update(0.0f, 0.1f));
    EXPECT_FALSE(scene.Update(0.0f, 0.1f));
    EXPECT_FLOAT_EQ(scene.GetElapsed(), 0.3f);
}

} // namespace
