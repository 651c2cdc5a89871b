// The demo mode's idle guard: the count, what holds and restarts it, and the
// idle prompt after 45 seconds of play or 15 under a menu that counts.
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/application/IdleComponent.h"

#include "entities/VEntity.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "input/VInputActionMgr.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"

#include <gtest/gtest.h>

namespace
{
// These tests drive an IdleComponent by hand, one Frame call at a time, and watch its IdleTime and
// the number of prompts it asks for. The fixture replaces the prompt's factory hook with one that
// counts, and registers the demo mode variable and a single Jump action. A test then changes one
// influence at a time, be it input, demo mode or the top menu, and picks frame lengths that land
// on either side of a threshold.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Kept outside the fixture because the hook's lambda captures nothing and so cannot reach a
// member.
int gPrompts = 0;

// A menu whose only trait is its answer to AllowsIdleTimer, fixed when it is built.
class CountingMenu : public VMenu
{
public:
    explicit CountingMenu(bool counts) : mCounts(counts) {}
    bool AllowsIdleTimer() const override { return mCounts; }

private:
    bool mCounts;
};

class IdleComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VCoreApp::SetExiting(false);
        game = new HolmakGame();
        VCoreApp::SetStored(game);
        HolmakGameHooks::Reset();
        gPrompts = 0;
        HolmakGameHooks::Get().createDemoIdleMenu = [](int32_t mode, float seconds) -> VMenu*
        {
            // With "Resume" and the prompt's own count-down.
            EXPECT_EQ(mode, 0);
            EXPECT_LT(seconds, 0.0f);
            ++gPrompts;
            // The prompt itself does not allow the idle timer. It is not deleted here; the first
            // test finds it with the menu manager.
            return new CountingMenu(false);
        };
        VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), Id("DemoMode"), true);
        VInputActionMgr* input = VInputActionMgr::GetInstance();
        input->AddGroup(Id("Gameplay"), false, false, false, false);
        input->AddAction(Id("Gameplay"), Id("Jump"), false);
        idle = entity.GetOrAddComponent<IdleComponent>();
    }

    void TearDown() override
    {
        VMenuMgr::DestroyInstance();
        VInputActionMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        HolmakGameHooks::Reset();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
    }

    // One frame-start tick of dt seconds.
    void Frame(float dt)
    {
        // Group 1 is the one that counts; the first test passes 2 and 4 to show that other groups
        // leave the time alone.
        idle->Tick(dt, 1);
        idle->PostTick(dt, 1);
    }

    void SetDemoMode(bool on)
    {
        VConfigVarMgr::GetInstance()->GetVar(HashedString::None(), Id("DemoMode"))->value.b = on;
    }

    HolmakGame* game = nullptr;
    VEntity entity;
    IdleComponent* idle = nullptr;
};

TEST_F(IdleComponentTest, FortyFiveSecondsOfPlayWithoutInputOpenThePromptAndCountAgain)
{
    // 449 frames of 0.1 s make 44.9 s. The 0.2 s frame after them reaches 45.1 s, which steps
    // clear of the threshold, so rounding in the sum cannot decide the result.
    for (int i = 0; i < 449; ++i)
    {
        Frame(0.1f);
    }
    EXPECT_EQ(gPrompts, 0) << "44.9 s is not yet past the threshold";
    Frame(0.2f);
    EXPECT_EQ(gPrompts, 1);
    EXPECT_EQ(idle->IdleTime, 0.0f);
    EXPECT_EQ(VMenuMgr::GetInstance()->CountOpenAndQueued(), 1) << "the prompt was handed to the menus";
    // The fixed-step and frame groups do nothing.
    idle->Tick(50.0f, 2);
    idle->PostTick(50.0f, 4);
    EXPECT_EQ(idle->IdleTime, 0.0f);
}

TEST_F(IdleComponentTest, InputRestartsTheCountAndOutsideDemoModeNothingOpens)
{
    Frame(40.0f);
    VInputAction* jump = VInputActionMgr::GetInstance()->GetAction(Id("Gameplay"), Id("Jump"));
    jump->value = 1.0f;
    Frame(0.1f);
    EXPECT_EQ(idle->IdleTime, 0.0f);
    // The action has to be released, or the next frame would restart the count again.
    jump->value = 0.0f;
    SetDemoMode(false);
    Frame(100.0f);
    EXPECT_EQ(gPrompts, 0);
    EXPECT_EQ(idle->IdleTime, 100.0f) << "the count runs; only the prompt waits for demo mode";
    SetDemoMode(true);
    // The count already stands at 100 s, so the first short frame in demo mode is enough to open
    // the prompt.
    Frame(0.1f);
    EXPECT_EQ(gPrompts, 1);
}

TEST_F(IdleComponentTest, AMenuThatDoesNotCountHoldsTheTimeAndOneThatCountsOpensAfterFifteen)
{
    VMenuMgr* menus = VMenuMgr::GetInstance();
    ASSERT_TRUE(menus->OpenMenu(new CountingMenu(false)));
    // OpenMenu alone is not relied on to put the menu on top; the update comes before GetTopMenu
    // is asked.
    menus->Update(0.0f);
    ASSERT_NE(menus->GetTopMenu(), nullptr);
    Frame(5.0f);
    // The two frames add up to 25 s, past the 15 s limit, so a time of zero means held and not
    // merely too short.
    Frame(20.0f);
    EXPECT_EQ(idle->IdleTime, 0.0f) << "the menu holds the count";
    EXPECT_EQ(gPrompts, 0);

    menus->DestroyAll();
    ASSERT_TRUE(menus->OpenMenu(new CountingMenu(true)));
    menus->Update(1.0f);
    Frame(14.0f);
    EXPECT_EQ(gPrompts, 0);
    // 14 + 1.5 = 15.5 s, past the menu limit yet far below the 45 s of play, so only the shorter
    // limit can have opened it.
    Frame(1.5f);
    EXPECT_EQ(gPrompts, 1) << "15 s under a menu that counts";
}
} // namespace
