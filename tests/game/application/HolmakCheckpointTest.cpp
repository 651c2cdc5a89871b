// Checkpoint saves: the save name a hint gives, the refusal of hints that
// are no plain name, and saving only while the player lives.
#include "game/application/HolmakGame.h"

#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "foundation/VSaveMgr.h"
#include "foundation/TempStringPool.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Lets a test choose the player: SaveCheckpoint asks for it through this override, and a handle
// left at its default stands for no player.
class PlayerGame : public HolmakGame
{
public:
    Handle GetPlayerHandle() const override { return player; }
    Handle player;
};

class HolmakCheckpointTest : public ::testing::Test
{
protected:
    void SetUp() override { VCoreApp::SetExiting(false); }
    // The save manager goes before the application, and the application's destruction also
    // disposes of the game a test has stored in it. The exiting flag is cleared once more
    // afterwards so that the next test does not inherit it.
    void TearDown() override
    {
        VSaveMgr::DestroyInstance();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
    }
};

// A plain name is made of ASCII letters, digits, underscores and hyphens. It is put in lower case
// behind "checkpoint_", so "Cave_2-b" gives "checkpoint_cave_2-b". An empty hint falls back to the
// death checkpoint, and a refused one gives an empty name.
TEST_F(HolmakCheckpointTest, AHintBecomesASaveNameOnlyAsAPlainName)
{
    struct Case
    {
        const char* hint;
        const char* name;
    };
    // The refused hints cover path separators, dots, blanks, a drive letter, format characters,
    // UTF-8 letters outside ASCII and a name that is too long.
    const Case cases[] = {
        {"", "checkpoint_death"},
        {"death", "checkpoint_death"},
        {"Cave_2-b", "checkpoint_cave_2-b"},
        {"Death", "checkpoint_death"},
        {"../../escape", ""},
        {"a/b", ""},
        {"a b", ""},
        {"a.b", ""},
        {"C:\\x", ""},
        {"%s%n", ""},
        {"\xc3\xa9t\xc3\xa9", ""},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""}, // 65 letters
    };
    for (const Case& c : cases)
    {
        const VString name = HolmakGame::CheckpointSaveName(VString(c.hint));
        // EXPECT_STREQ treats a null pointer and "" as different, so a name without text is
        // compared as "".
        EXPECT_STREQ(name.GetText() != nullptr ? name.GetText() : "", c.name) << c.hint;
    }
}

TEST_F(HolmakCheckpointTest, OnlyALivingPlayerSavesAndTheRecordedCheckpointIsClearedAfter)
{
    auto* game = new PlayerGame();
    // The application holds the game from here on, so the test does not delete it.
    VCoreApp::SetStored(game);
    VEntity checkpoint;
    const Handle cp = checkpoint.GetHandle();
    const HashedString slot = HashedString::FromText("etc");
    const HashedString save = HashedString::FromText("defaultsave");
    const HashedString package = HashedString::FromText("checkpoint_dead-end");
    VSaveMgr* saves = VSaveMgr::GetInstance();
    // A save left by an earlier run would make the checks for no save fail, so it is removed
    // first, and the last line removes the one made here.
    saves->Delete(slot, save);

    // No player: nothing is saved.
    game->SaveCheckpoint(cp, Handle(), VString("dead-end"));
    EXPECT_FALSE(saves->HasSave(slot, save));
    EXPECT_FALSE(saves->HasPackage(package));

    VEntity player;
    game->player = player.GetHandle();
    VDeleteComponent* life = player.GetOrAddComponent<VDeleteComponent>();
    // The handle now leads to a real player, so it is the Dead flag alone that stops this save.
    life->Dead = true;
    game->SaveCheckpoint(cp, Handle(), VString("dead-end"));
    EXPECT_FALSE(saves->HasSave(slot, save));

    life->Dead = false;
    game->SaveCheckpoint(cp, Handle(), VString("dead-end"));
    EXPECT_TRUE(saves->HasSave(slot, save)) << "the run's save of the current slot";
    EXPECT_TRUE(saves->HasPackage(package));
    // The recorded checkpoint is null again once its save has succeeded, and the save is not
    // counted as failed.
    EXPECT_TRUE(game->GetRecordedCheckpoint().IsNull());
    EXPECT_EQ(game->GetFailedCheckpointCount(), 0);

    // A refused hint saves nothing.
    game->SaveCheckpoint(cp, Handle(), VString("../dead-end"));
    EXPECT_FALSE(saves->HasPackage(HashedString::FromText("checkpoint_../dead-end")));
    saves->Delete(slot, save);
}
} // namespace
