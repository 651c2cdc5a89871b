// The game's opening story through the sequence manager's frame pass: the
// scenes' timing and typing, the lead-in's fades with and without the
// screen fade-in, and the palette given back at its end.
#include "FlowTestSupport.h"

#include "game/application/HolmakGameHooks.h"
#include "game/flow/HolmakIntroSequence.h"
#include "game/flow/StoryScenes.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "renderer/VNesPalette.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <string>

using namespace flowtest;

namespace
{
// Drives the opening story with hand-fed frame times and reads the result from two separate fades,
// the game's screen fade and the palette's fade level. A test adds the sequence to the shared
// manager, advances it with Frame and looks it up again by name, so a null Intro() means that it
// ran out or was removed. Scene timing is also checked on StoryScenes directly, without the
// manager. The menu hook is shared too, so it is set after the base set-up and cleared again
// before the base tear-down.
class IntroSequenceTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        HolmakGameHooks::Get().createTitleMenu = [] { return new VMenu(); };
    }
    // The menu manager goes first, since the run-out test leaves an operation queued in it. The
    // hook outlives the fixture, so a lambda left in place would still serve later tests.
    void TearDown() override
    {
        VMenuMgr::DestroyInstance();
        HolmakGameHooks::Get().createTitleMenu = nullptr;
        FlowTest::TearDown();
    }
    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    HolmakIntroSequence* Intro()
    {
        return static_cast<HolmakIntroSequence*>(Sequences().Find(Id(HolmakIntroSequence::kName)));
    }
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
    float Fade() const { return VNesPalette::GetInstance()->GetFadeLevel(); }
};
} // namespace

TEST_F(IntroSequenceTest, ScenesLastTheirTypingAndTypeAtThirtyTwoASecond)
{
    StoryScenes scenes;
    scenes.Add(VString("a.bmp"), VString(std::string(96, 'x').c_str()));
    // Typing 96 characters at 32 a second takes 3 s and the scene lasts 4.125 s more, which gives
    // 7.125.
    EXPECT_FLOAT_EQ(scenes.Get()[0].duration, 7.125f);
    EXPECT_EQ(StoryScenes::CharactersShown(2.99f, 96), 95);
    EXPECT_EQ(StoryScenes::CharactersShown(3.0f, 96), 96);
    EXPECT_EQ(StoryScenes::CharactersShown(5.0f, 96), 96);
    EXPECT_EQ(StoryScenes::CharactersShown(-1.0f, 96), 0);

    StoryScenes two;
    two.Add(VString(), VString(std::string(32, 'y').c_str()));
    two.Add(VString(), VString(std::string(32, 'z').c_str()));
    // 1.5 s of lead-in plus two scenes of 1 + 4.125 s make 11.75. The second scene starts at
    // 6.625, so time 7.0 lies 0.375 s into it, and 12.0 is past the end.
    EXPECT_FLOAT_EQ(two.TotalDuration(), 11.75f);
    const struct
    {
        float t;
        int32_t scene;
        float local;
    } finds[] = {{1.0f, -1, 0.0f}, {1.5f, 0, 0.0f}, {4.0f, 0, 2.5f}, {7.0f, 1, 0.375f}, {12.0f, -1, 0.0f}};
    for (const auto& f : finds)
    {
        const StoryScenes::At at = two.Find(f.t);
        EXPECT_EQ(at.scene, f.scene) << f.t;
        EXPECT_NEAR(at.local, f.local, 1e-4f) << f.t;
    }
    // A character of several bytes counts once.
    EXPECT_EQ(StoryScenes::CharacterCount(VString("\xc3\xa9t\xc3\xa9")), 3);
}

TEST_F(IntroSequenceTest, TheLeadInFadesTheScreenOnlyFromTheStartUpList)
{
    for (const bool fadeIn : {true, false})
    {
        SCOPED_TRACE(fadeIn);
        Sequences().Add(new HolmakIntroSequence(fadeIn), HashedString(), -1);
        HolmakIntroSequence* intro = Intro();
        ASSERT_NE(intro, nullptr);
        ASSERT_EQ(intro->GetScenes().Get().count, 2u); // "Intro.vdd"
        EXPECT_NEAR(intro->duration, intro->GetScenes().TotalDuration(), 1e-5f);
        EXPECT_FLOAT_EQ(game->GetScreenFade(), fadeIn ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(Fade(), 1.0f); // the picture stays dark in the lead-in
        Frame(0.75f);
        EXPECT_NEAR(game->GetScreenFade(), fadeIn ? 0.5f : 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(Fade(), 1.0f);
        Frame(0.75f + 0.3125f); // half way through the first scene's fade-in
        EXPECT_FLOAT_EQ(game->GetScreenFade(), 1.0f);
        EXPECT_NEAR(Fade(), 0.5f, 1e-3f);
        EXPECT_EQ(intro->GetCurrentScene(), 0);
        // The clock stands at 1.8125 s, 0.3125 s into the scene, and 0.3125 * 32 = 10 characters;
        // a shorter text caps the number.
        EXPECT_EQ(intro->GetShownCharacters(),
                  std::min(10, StoryScenes::CharacterCount(intro->GetScenes().Get()[0].text)));
        Sequences().Remove(Id(HolmakIntroSequence::kName)); // skipped
        EXPECT_FLOAT_EQ(Fade(), 0.0f);
    }
}

TEST_F(IntroSequenceTest, RunOutItOpensTheTitleMenu)
{
    Sequences().Add(new HolmakIntroSequence(true), HashedString(), -1);
    ASSERT_NE(Intro(), nullptr);
    const float total = Intro()->duration;
    // The two frames straddle the end, 0.01 s before it and 0.01 s after.
    Frame(total - 0.01f);
    EXPECT_NE(Intro(), nullptr);
    Frame(0.02f);
    EXPECT_EQ(Intro(), nullptr);
    EXPECT_FLOAT_EQ(Fade(), 0.0f);
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    ASSERT_NE(menus, nullptr);
    EXPECT_GT(menus->opQueue.count, 0u);
}
