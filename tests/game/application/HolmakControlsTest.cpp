// The game's and the engine's input groups, their default bindings, and the
// bindings file the first start writes.
#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"

#include "foundation/TempStringPool.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Each test gets a game made anew, with its user files going to a temporary folder of its own.
// SetUp redirects the user root before it asks for the game. TearDown destroys the singletons by
// hand, since they don't belong to the fixture and would carry groups, bindings and key states
// into the next test.
class HolmakControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is static and outlasts any one app instance, so it is cleared before the game
        // is made and again after the game is destroyed.
        VCoreApp::SetExiting(false);
        setenv("VOST_USER_ROOT", mRoot.Path().c_str(), 1);
        game = HolmakGame::GetInstance();
        // A fatal failure here leaves SetUp before mgr is set; gtest then skips the test body but
        // still runs TearDown.
        ASSERT_NE(game, nullptr);
        mgr = VInputActionMgr::GetInstance();
    }
    void TearDown() override
    {
        VInputActionMgr::DestroyInstance();
        VDeviceTranslations::DestroyInstance();
        VInputHandler::DestroyInstance();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
        // mRoot is a member and is removed after TearDown, so the variable stops naming the folder
        // while it still exists.
        unsetenv("VOST_USER_ROOT");
    }
    const VInputAction* Action(const char* group, const char* action) const
    {
        return mgr->GetAction(Id(group), Id(action));
    }
    // Searches the action's bindings for a button with this input and index; other kinds of
    // binding are passed over. The group and action must exist. For input 1 the index is the key's
    // place in the handler's keys array, such as 63 for QuickSave.
    bool Holds(const char* group, const char* action, int32_t input, int32_t index) const
    {
        const VInputAction* a = Action(group, action);
        for (const BindingDesc& d : a->bindings)
        {
            if (d.kind == BindingDesc::kButton && d.input == input && d.index == index)
            {
                return true;
            }
        }
        return false;
    }
    // Counts hidden groups and actions too, so Overworld's bindings are part of the sum.
    uint32_t TotalBindings() const
    {
        uint32_t n = 0;
        for (uint32_t g = 0; g < mgr->GetGroupCount(); ++g)
        {
            for (const VInputAction* a : mgr->GetGroup(g)->actions)
            {
                n += a->bindings.count;
            }
        }
        return n;
    }

    platformtest::TempFolder mRoot;
    HolmakGame* game = nullptr;
    VInputActionMgr* mgr = nullptr;
};
} // namespace

TEST_F(HolmakControlsTest, TheGamesGroupsComeFirstAndASecondCallAddsNothing)
{
    game->CreateControls();
    game->CreateControls();
    const char* expected[] = {"Gameplay", "Overworld", "GameUtil", "General", "Utility", "Menus", "VisOnly", "GameTimeSubs"};
    // Fatal on a mismatch, because the loop below uses the same positions to index the manager's
    // groups.
    ASSERT_EQ(mgr->GetGroupCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(mgr->GetGroupId(static_cast<int32_t>(i)), Id(expected[i])) << i;
    }
    EXPECT_EQ(mgr->GetGroup(Id("Gameplay"))->actions.count, 10u);
    EXPECT_EQ(mgr->GetActionId(Id("Gameplay"), 4), Id("CrouchOnly"));
    EXPECT_TRUE(mgr->GetGroup(Id("Overworld"))->hidden);
    EXPECT_FALSE(mgr->GetGroup(Id("Gameplay"))->perFrame);
    const VInputGroup* util = mgr->GetGroup(Id("GameUtil"));
    EXPECT_TRUE(util->blockable);
    EXPECT_TRUE(util->rebindable);
    EXPECT_FALSE(util->perFrame);
    EXPECT_FALSE(util->hidden);
    ASSERT_EQ(util->actions.count, 2u);
    EXPECT_EQ(mgr->GetActionId(Id("GameUtil"), 0), Id("QuickSave"));
    EXPECT_EQ(mgr->GetActionId(Id("GameUtil"), 1), Id("QuickLoad"));
    EXPECT_TRUE(mgr->GetGroup(Id("General"))->blockable);
    EXPECT_EQ(mgr->CountVisibleActions(Id("Utility")), 1);
    // Accept is in this group and gets a binding, yet it isn't visible, so the count is 0.
    EXPECT_EQ(mgr->CountVisibleActions(Id("GameTimeSubs")), 0);
    EXPECT_EQ(mgr->GetAxisCount(), 1u);
    EXPECT_EQ(mgr->GetComboCount(), 1u);
}

TEST_F(HolmakControlsTest, TheFirstStartWritesExactlyTheDefaultsOfEngineAndGame)
{
    game->CreateControls();
    game->LoadControlBindings();
    VString path;
    ASSERT_TRUE(game->GetConfigFilePath("ControlBindings.bnd", path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(platform::MapPath(path.GetText()), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), mgr->WriteBindings());

    // 113 of the engine; the game's 80 (C moves from CrouchOnly to AltWeapon).
    EXPECT_EQ(TotalBindings(), 113u + 80u);
    EXPECT_TRUE(Holds("GameUtil", "QuickSave", 1, 63));
    EXPECT_TRUE(Holds("GameUtil", "QuickLoad", 1, 66));
    EXPECT_TRUE(Holds("General", "Pause", 1, 1));
    EXPECT_TRUE(Holds("Menus", "Cancel", 1, 1));
    // std::pair deduces const char* for both members, so names of different lengths still give one
    // element type for the list.
    for (const auto& [group, action] : {std::pair{"Menus", "Accept"}, std::pair{"VisOnly", "PressStart"},
                                        std::pair{"GameTimeSubs", "Accept"}})
    {
        EXPECT_TRUE(Holds(group, action, 1, 28)) << group << "/" << action;
    }
    EXPECT_TRUE(Holds("Gameplay", "AltWeapon", 1, 46));
    EXPECT_FALSE(Holds("Gameplay", "CrouchOnly", 1, 46));
    EXPECT_TRUE(Holds("Gameplay", "CrouchOnly", 1, 29));
    // Key 203 stays bound in two groups at once, unlike key 46, which moves from one action to
    // another.
    EXPECT_TRUE(Holds("Overworld", "MoveWest", 1, 203));
    EXPECT_TRUE(Holds("Gameplay", "MoveLeft", 1, 203));
    EXPECT_EQ(Action("Utility", "DeviceRecognition")->bindings.count, 40u);

    // The second start reads the file back to the same bindings.
    const std::string written = mgr->WriteBindings();
    // Emptied first, so that the comparison can't pass merely because the old bindings were still
    // in memory.
    mgr->ClearBindings(false);
    game->LoadControlBindings();
    EXPECT_EQ(mgr->WriteBindings(), written);
}

TEST_F(HolmakControlsTest, AfterTheDefaultsCTriggersAltWeaponAndBothMoveGroupsFire)
{
    game->CreateControls();
    game->LoadControlBindings();
    VInputHandler* h = VInputHandler::GetInstance();
    // The keys are then set in current alone: up in previous and down in current, which makes them
    // new presses.
    h->previous = h->current;
    h->current.keys[46] = 1;  // C
    h->current.keys[203] = 1; // Left
    mgr->Update(0.01f, 0.0f, 2);
    EXPECT_TRUE(mgr->IsPressed(Id("Gameplay"), Id("AltWeapon"), 0.5f));
    // CrouchOnly is still bound to key 29, which is up here; key 46 must not reach it.
    EXPECT_FALSE(mgr->IsHeld(Id("Gameplay"), Id("CrouchOnly"), 0.5f));
    EXPECT_TRUE(mgr->IsPressed(Id("Gameplay"), Id("MoveLeft"), 0.5f));
    EXPECT_TRUE(mgr->IsPressed(Id("Overworld"), Id("MoveWest"), 0.5f));
}

TEST_F(HolmakControlsTest, F5AndF8ReachQuickSaveAndQuickLoadInTheFixedStep)
{
    game->CreateControls();
    game->LoadControlBindings();
    VInputHandler* h = VInputHandler::GetInstance();
    struct Case
    {
        int32_t key;
        bool save;
        bool load;
    };
    // Key 64 is the counter-check: a neighbouring key that must trigger neither action.
    for (const Case& c : {Case{63, true, false}, Case{66, false, true}, Case{64, false, false}})
    {
        h->previous = h->current;
        // A frame with all three keys up separates the cases. Without it key 63 would still be
        // down from the first case when the second presses 66.
        h->current.keys[63] = h->current.keys[64] = h->current.keys[66] = 0;
        mgr->Update(0.01f, 0.0f, 2);
        h->previous = h->current;
        h->current.keys[c.key] = 1;
        mgr->Update(0.01f, 0.0f, 2);
        EXPECT_EQ(mgr->IsPressed(Id("GameUtil"), Id("QuickSave"), 0.5f), c.save) << c.key;
        EXPECT_EQ(mgr->IsPressed(Id("GameUtil"), Id("QuickLoad"), 0.5f), c.load) << c.key;
    }
}
