// Shared set-up of the menu tests: the game object on the null platform
// with its settings registered, the game's package (texts, the menu font)
// and a folder of the test's own documents as stream sources, the game's
// world with its world component, and a game that counts what the menus
// asked of it.
#pragma once

#include "engine/platform/TempFolder.h"
#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "game/application/HolmakGame.h"

#include "MenusTestIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class VFont;
class VMenu;

namespace menustest
{

std::string Str(const VString& text);

// A menu that only says what it stands for.
class MarkerMenu;

class MenusGame : public HolmakGame
{
public:
    VMenu* CreateOptionsMenu() override;
    VMenu* CreateTitleMenu() override;
    bool ResetRunState() override;
    void ResetGameWorld(bool removePlayer) override;
    void Exiting() override { ++exits; }
    void SetFrameDelta(float dt) { mTiming.frameDelta = dt; }

    int titlesMade = 0;
    int optionsMade = 0;
    int runResets = 0;
    int worldResets = 0;
    int playerRemovals = 0;
    int exits = 0;
    // The chosen map as each run reset found it.
    std::vector<std::string> mapsAtRunReset;
};

class MenusTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a data-tree document into the served folder.
    void WriteDocument(const std::string& name, const EZNode& root);
    // Keeps the packaged campaign out of the registry; again after the served
    // folder is emptied.
    void HideShippedCampaign();
    // A campaign document: "Campaign" with its display name, its entry map
    // (none for an empty name) and its maps, each with a start room.
    void WriteCampaign(const std::string& file, const char* name, const char* entryMap,
                       std::initializer_list<const char*> maps);
    // Lets the menu manager apply its queue and finish its transitions.
    void Settle();
    // The menus queued to open, in order.
    std::vector<VMenu*> QueuedPushes() const;
    void SetSwitch(const char* key, bool on);

    MenusGame* game = nullptr;
    VFont* font = nullptr;
    platformtest::TempFolder folder;
    float now = 0.0f;
};
} // namespace menustest
