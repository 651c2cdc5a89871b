// Save slot summaries and checkpoints: what a slot's card shows from the
// checkpoints a file holds, the build-stamp test, writing checkpoints with
// the game's own stamps, a failed write leaving the last save loadable, and
// the session's fixed time seed.
#include "WorldTestSupport.h"

#include "engine/foundation/UserFolder.h"
#include "entities/EZNodeAccessors.h"
#include "entities/VEntity.h"
#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGameHooks.h"
#include "game/application/SeedComponent.h"
#include "game/world/ProgressComponents.h"
#include "game/world/SaveSlotSummary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace worldtest;
namespace fs = std::filesystem;

// One component child of a record, its values in the "EZNode" grandchild.
EZNode Piece(const char* name, std::initializer_list<std::pair<const char*, const char*>> values)
{
    EZNode child = Node(name);
    child.AddChild(Node("EZNode", values));
    return child;
}

// The Data component keeps its counters as a list of these nodes, so a counter is found by its
// Name field and the same name can occur twice.
EZNode Datum(const char* name, const char* value)
{
    return Node("Datum", {{"Name", name}, {"Value", value}});
}

// The children of the two records of one checkpoint. An empty world list means that WriteSlot
// stores no world record at all, not an empty one.
struct Checkpoint
{
    std::vector<EZNode> player;
    std::vector<EZNode> world;
};

// The save manager is one shared instance, so it is emptied before each test and again after
// WriteSlot. A summary built afterwards therefore has to come from the file on disk and not from
// packages still in memory.
class SlotSummaryTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        saves = VSaveMgr::GetInstance();
        saves->Clear();
    }

    void TearDown() override
    {
        // The hook is global and would otherwise carry over into the next test;
        // TheOverworldWalkerTakesNoCheckpoint sets it.
        HolmakGameHooks::Get().isSideViewPlayer = nullptr;
        WorldTest::TearDown();
    }

    static SaveRecord Record(const std::vector<EZNode>& children)
    {
        SaveRecord record;
        for (const EZNode& child : children)
        {
            record.node.AddChild(child);
        }
        return record;
    }

    // Writes slot1's "defaultsave" holding the given checkpoints.
    void WriteSlot(const Checkpoint* death, const Checkpoint* gameOver, int32_t engine = 3482, int32_t project = 1115)
    {
        // Starting from an empty manager makes a checkpoint passed as null truly absent from the
        // file.
        saves->Clear();
        const std::pair<const Checkpoint*, const char*> packages[] = {{death, "checkpoint_death"},
                                                                      {gameOver, "checkpoint_gameover"}};
        for (const auto& [checkpoint, name] : packages)
        {
            if (checkpoint == nullptr)
            {
                continue;
            }
            // Records are collected in the unnamed package and then copied under the checkpoint's
            // name. Without this clearing, the death checkpoint's world record would slip into a
            // game-over checkpoint that has none.
            saves->ClearPackage(HashedString::None());
            saves->SetRecord(kPlayerRecordGuid, Record(checkpoint->player));
            if (!checkpoint->world.empty())
            {
                saves->SetRecord(kWorldRecordGuid, Record(checkpoint->world));
            }
            saves->CopyPackage(HashedString::None(), Id(name));
        }
        // The stamps are set before the save is written, so a test can make the file look as if it
        // came from an older build.
        saves->SetVersionNumbers(engine, project);
        // A failed ASSERT in a helper returns only from the helper. The calling test goes on and
        // then fails on its own expectations.
        ASSERT_FALSE(saves->AddSave(slot, Id("defaultsave")).IsNone());
        ASSERT_TRUE(saves->Save(slot, Id("defaultsave")));
        saves->Clear();
    }

    // As a member it exists before SetUp runs and outlives TearDown, so the saves of a test stay
    // within its lifetime.
    foundationtest::UserFolder user;
    VSaveMgr* saves = nullptr;
    const HashedString slot = Id("slot1");
};

TEST_F(SlotSummaryTest, ACardShowsTheLastCheckpointOrTheGameOverOneWhenNoLifeWasLeft)
{
    const Checkpoint gameOver{{Piece("Lives", {{"Lives", "2"}, {"StartingLives", "3"}}),
                               Piece("PlayTime", {{"PlayTime", "10"}}),
                               Piece("Health", {{"Health", "6"}, {"MaxHealth", "6"}})},
                              {Piece("World", {{"NextLoc.Map", "Start"}, {"NextLoc.Campaign", "HM_Holmak"}})}};
    struct Case
    {
        const char* lives;
        int32_t shown;
        bool fromGameOver;
        float health;
    };
    // The card shows the saved lives plus one: 0 gives 1 and 2 gives 3. A saved -1 means no life
    // was left, so lives, health 6 and the map Start come from the game-over checkpoint. Its play
    // time of 10 is not used, because the death checkpoint's 3725.9 is the later one.
    const Case cases[] = {{"0", 1, false, 2.0f}, {"2", 3, false, 2.0f}, {"-1", 3, true, 6.0f}};
    for (const Case& c : cases)
    {
        const Checkpoint death{{Piece("Lives", {{"Lives", c.lives}, {"StartingLives", "3"}}),
                                Piece("PlayTime", {{"PlayTime", "3725.9"}}),
                                Piece("Health", {{"Health", "2"}, {"MaxHealth", "6"}})},
                               {Piece("World", {{"NextLoc.Map", "Cave"}, {"NextLoc.Campaign", "HM_Holmak"}})}};
        WriteSlot(&death, &gameOver);
        const SaveSlotSummary s = BuildSaveSlotSummary(*game, slot);
        EXPECT_EQ(s.HasData, 1) << c.lives;
        EXPECT_EQ(s.Lives, c.shown) << c.lives;
        EXPECT_EQ(s.FromGameOver, c.fromGameOver ? 1 : 0) << c.lives;
        EXPECT_FLOAT_EQ(s.Health, c.health) << c.lives;
        EXPECT_NEAR(s.PlayTime, 3725.9f, 0.01f) << "the later checkpoint's time, " << c.lives;
        EXPECT_EQ(s.NextMap, Id(c.fromGameOver ? "Start" : "Cave")) << c.lives;
        EXPECT_EQ(s.CampaignStrings, Id("HM_Strings")) << c.lives;
    }
}

TEST_F(SlotSummaryTest, ARecordReadsKeyByKeyWithDefaultsForWhatIsMissingOrDamaged)
{
    EZNode equipment = Node("Equipment");
    // A location without a Capacity is passed over together with its equipment, so Skipped.vdd
    // must not show up although it sits under the right name.
    EZNode noCapacity = Node("Location", {{"Name", "Secondary"}});
    noCapacity.AddChild(Node("Equipment", {{"Definition", "Skipped.vdd"}}));
    equipment.AddChild(noCapacity);
    // This location has a Capacity and counts. It holds two items, and the expected definition is
    // the last one, Boomerang.vdd.
    EZNode secondary = Node("Location", {{"Name", "Secondary"}, {"Capacity", "1"}});
    secondary.AddChild(Node("Equipment", {{"Definition", "Bomb.vdd"}}));
    secondary.AddChild(Node("Equipment", {{"Definition", "Boomerang.vdd"}}));
    equipment.AddChild(secondary);
    EZNode data = Node("Data");
    // One damaged or doubled entry must not spoil the others: Coins is given twice, Bombs is not a
    // number, AmmoCap is empty and BombsCap is left out, while Keys and KeysCap still read as 2
    // and 9.
    for (const EZNode& d : {Datum("Coins", "5"), Datum("Coins", "7"), Datum("Keys", "2"), Datum("KeysCap", "9"),
                            Datum("Bombs", "lots"), Datum("AmmoCap", "")})
    {
        data.AddChild(d);
    }
    struct Case
    {
        const char* campaign;
        const char* strings;
    };
    // The strings name is the campaign's text before its first underscore plus "_Strings". Without
    // an underscore the whole name is the prefix, and an empty name leaves just "_Strings".
    const Case cases[] = {{"HM_Holmak_Mirrow", "HM_Strings"}, {"Holmak", "Holmak_Strings"}, {"", "_Strings"}};
    for (const Case& c : cases)
    {
        const Checkpoint death{{Piece("Lives", {{"Lives", "1"}}), data, equipment,
                                Piece("NewGamePlus", {{"ActualLevel", "2"}}), Piece("Splits", {{"bEnabled", "true"}}),
                                Piece("Health", {{"Health", "x"}, {"MaxHealth", "4"}})},
                               {Piece("World", {{"NextLoc.Campaign", c.campaign}})}};
        // Both checkpoints get the same content, so the file counts as complete and the values do
        // not depend on which one is chosen.
        WriteSlot(&death, &death);
        const SaveSlotSummary s = BuildSaveSlotSummary(*game, slot);
        EXPECT_EQ(s.CampaignStrings, Id(c.strings)) << c.campaign;
        EXPECT_EQ(s.Coins, 7) << "the later datum wins";
        EXPECT_EQ(s.Keys, 2);
        EXPECT_EQ(s.Bombs, 0) << "a damaged count is refused";
        EXPECT_EQ(s.KeysCap, 9);
        EXPECT_EQ(s.BombsCap, SaveSlotSummary::kDefaultCap) << "a missing cap is the counter's default";
        EXPECT_EQ(s.AmmoCap, SaveSlotSummary::kDefaultCap);
        EXPECT_EQ(s.CoinsCap, SaveSlotSummary::kDefaultCoinsCap);
        EXPECT_STREQ(s.SecondaryDefinition.GetText(), "Boomerang.vdd");
        EXPECT_EQ(s.NewGamePlusLevel, 2);
        EXPECT_EQ(s.SpeedrunEnabled, 1);
        // The unreadable "x" yields 0 for Health alone; MaxHealth beside it is still read.
        EXPECT_FLOAT_EQ(s.Health, 0.0f);
        EXPECT_FLOAT_EQ(s.MaxHealth, 4.0f);
    }
}

TEST_F(SlotSummaryTest, AFinishedSpeedrunShowsTheReducedGameOverRecord)
{
    // Neither record has a Lives piece, so the summary falls to the game-over checkpoint and shows
    // 0 lives, without the usual plus one. The 900 belongs to Splits and must not appear as the
    // card's play time, which stays 0.
    const Checkpoint reduced{{Piece("Splits", {{"bEnabled", "true"}, {"PlayTime", "900"}})}, {}};
    WriteSlot(&reduced, &reduced);
    const SaveSlotSummary s = BuildSaveSlotSummary(*game, slot);
    EXPECT_EQ(s.HasData, 1);
    EXPECT_EQ(s.FromGameOver, 1);
    EXPECT_EQ(s.Lives, 0);
    EXPECT_EQ(s.Coins, 0);
    EXPECT_FLOAT_EQ(s.MaxHealth, 0.0f);
    EXPECT_FLOAT_EQ(s.PlayTime, 0.0f);
    EXPECT_EQ(s.SpeedrunEnabled, 1);
}

TEST_F(SlotSummaryTest, OnlyBothCheckpointsFromANewEnoughBuildCount)
{
    const Checkpoint one{{Piece("Lives", {{"Lives", "1"}})}, {}};
    struct Case
    {
        const char* name;
        bool gameOver;
        int32_t engine;
        int32_t project;
        bool counts;
        bool deathWritten;
    };
    // Both stamps must reach their own limit: project 9999 does not make up for engine 3481. A
    // file refused for its stamps leaves the outputs alone, whereas one lacking only the game-over
    // checkpoint still reports the death name while returning false.
    const Case cases[] = {
        {"both, at the limits", true, 3482, 1115, true, true},
        {"only a death checkpoint", false, 3482, 1115, false, true},
        {"project one short", true, 3482, 1114, false, false},
        {"engine one short", true, 3481, 9999, false, false},
    };
    for (const Case& c : cases)
    {
        WriteSlot(&one, c.gameOver ? &one : nullptr, c.engine, c.project);
        // A marker value tells an output that was never written from one that was set.
        HashedString gameOver = Id("untouched");
        HashedString death = Id("untouched");
        EXPECT_EQ(game->FindCheckpointSaves(slot, gameOver, death), c.counts) << c.name;
        EXPECT_EQ(death, Id(c.deathWritten ? "checkpoint_death" : "untouched")) << c.name;
        EXPECT_EQ(BuildSaveSlotSummary(*game, slot).HasData, c.counts ? 1 : 0) << c.name;
    }
    HashedString a;
    HashedString b;
    EXPECT_FALSE(game->FindCheckpointSaves(Id("slot2"), a, b)) << "a slot without a save";
}

// Here the game itself writes the file. StorePlayer puts the player's record into the manager's
// memory, SaveCheckpoint turns it into a package and a file, and SavedLives reads the result back
// from that file.
class CheckpointTest : public SlotSummaryTest
{
protected:
    void SetUp() override
    {
        SlotSummaryTest::SetUp();
        game->SetCurrentSaveSlot(slot);
        player = new VEntity();
        LivesComponent* lives = player->GetOrAddComponent<LivesComponent>();
        lives->Lives = 2;
        lives->StartingLives = 3;
        game->SetPlayerEntity(player);
    }
    void TearDown() override
    {
        // The game must let go of the player before it is deleted, or it would keep a dangling
        // pointer during the base teardown.
        game->SetPlayerEntity(nullptr);
        delete player;
        SlotSummaryTest::TearDown();
    }
    // The player's saved lives in the slot's file, -99 when unreadable.
    int32_t SavedLives(const char* package)
    {
        SaveRecord record;
        if (!saves->ReadRecord(record, kPlayerRecordGuid, slot, Id("defaultsave"), Id(package)))
        {
            return -99;
        }
        // The -99 stays in place when the field cannot be read. It cannot be mistaken for 0 or -1,
        // which are real saved values.
        int32_t lives = -99;
        EZNodeReadInt(record.node.FindChild(0, Id("Lives")), Id("Lives"), lives);
        return lives;
    }
    void StorePlayer()
    {
        SaveRecord record;
        player->GetComponent<LivesComponent>()->SaveTo(record);
        saves->SetRecord(kPlayerRecordGuid, record);
    }

    VEntity* player = nullptr;
};

TEST_F(CheckpointTest, EachNameWritesItsPackageAndTheFileWithStampsTheGameAccepts)
{
    StorePlayer();
    // Earlier log text is taken away first, so the count below covers only the two checkpoints.
    TakeLog();
    game->SaveCheckpoint(Handle(), Handle(), VString("Death"));
    game->SaveCheckpoint(Handle(), Handle(), VString("GameOver"));
    const std::string log = TakeLog();
    size_t writes = 0;
    for (size_t at = log.find("SAVING: Checkpoint"); at != std::string::npos; at = log.find("SAVING: Checkpoint", at + 1))
    {
        ++writes;
    }
    EXPECT_EQ(writes, 2u);
    EXPECT_EQ(SavedLives("checkpoint_death"), 2);
    EXPECT_EQ(SavedLives("checkpoint_gameover"), 2);
    HashedString gameOver;
    HashedString death;
    EXPECT_TRUE(game->FindCheckpointSaves(slot, gameOver, death)) << "the game's own stamps pass its check";
    // The saved 2 lives appear as 3, by the same plus one that the hand-written files show.
    EXPECT_EQ(BuildSaveSlotSummary(*game, slot).Lives, 3);
    EXPECT_FALSE(saves->HasSave(Id("etc"), Id("defaultsave"))) << "only the chosen slot is written";
}

TEST_F(CheckpointTest, TheOverworldWalkerTakesNoCheckpoint)
{
    HolmakGameHooks::Get().isSideViewPlayer = [](VEntity&) { return false; };
    StorePlayer();
    // An empty name stands for the death checkpoint, so that is the package looked for below, in
    // memory as well as in the file.
    game->SaveCheckpoint(Handle(), Handle(), VString(""));
    EXPECT_FALSE(saves->HasSave(slot, Id("defaultsave")));
    EXPECT_FALSE(saves->HasPackage(Id("checkpoint_death")));
}

TEST_F(CheckpointTest, AFailedWriteIsReportedAndTheLastSaveStaysLoadable)
{
    StorePlayer();
    game->SaveCheckpoint(Handle(), Handle(), VString(""));
    ASSERT_EQ(SavedLives("checkpoint_death"), 2);
    VString path;
    ASSERT_TRUE(saves->GetFilePath(path, slot, Id("defaultsave"), false));
    // The new file's spot beside the old one cannot be written.
    std::string system = path.GetText();
    // The path may hold backslashes, which std::filesystem does not treat as separators on this
    // platform; parent_path would then cut in the wrong place.
    for (char& ch : system)
    {
        ch = ch == '\\' ? '/' : ch;
    }
    const fs::path blocked = fs::path(system).parent_path() / "packages.vsd.new";
    // A directory cannot be opened as a file, and the child inside keeps a plain remove from
    // clearing it out of the way.
    fs::create_directories(blocked / "x");

    // The new value differs from the saved 2, so a write that got through would be seen as 0.
    player->GetComponent<LivesComponent>()->Lives = 0;
    StorePlayer();
    TakeLog();
    game->SaveCheckpoint(Handle(), Handle(), VString(""));
    EXPECT_EQ(game->GetFailedCheckpointCount(), 1);
    EXPECT_NE(TakeLog().find("could not be written"), std::string::npos);
    EXPECT_EQ(SavedLives("checkpoint_death"), 2) << "the previous checkpoint is still there";
    ASSERT_TRUE(saves->Load(slot, Id("defaultsave")));
    fs::remove_all(blocked);
}

// The same guarantee against what a player's machine does: a disk that is
// full (the new file's writes end in /dev/full) and a folder that may not be
// written.
// Leaves this process's effective rights without the override of file
// permissions, so a folder's mode binds even the super-user.
bool DropPermissionOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the capability interface spreads its bits over two 32-bit words, hence two
    // elements. The current sets are read first so that the other rights stay as they are.
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
    {
        return false;
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    {
        // The word is the number divided by 32 and the bit is the remainder. CAP_FOWNER is 3, so
        // it clears bit 3 of word 0.
        data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

TEST_F(CheckpointTest, AFullDiskOrAReadOnlyFolderKeepsTheLastSaveLoadable)
{
    enum class Trouble
    {
        FullDisk,
        ReadOnlyFolder
    };
    for (const Trouble trouble : {Trouble::FullDisk, Trouble::ReadOnlyFolder})
    {
        const char* name = trouble == Trouble::FullDisk ? "full disk" : "read-only folder";
        if (trouble == Trouble::FullDisk && !fs::exists("/dev/full"))
        {
            ADD_FAILURE() << "this system has no /dev/full";
            continue;
        }
        // The super-user writes through a folder's permissions; a child that
        // has given that power up meets them as a player does.
        const bool asChild = trouble == Trouble::ReadOnlyFolder && geteuid() == 0;
        // The previous round left the player at 0 lives, so each round first writes a good save
        // with 2.
        player->GetComponent<LivesComponent>()->Lives = 2;
        StorePlayer();
        game->SaveCheckpoint(Handle(), Handle(), VString(""));
        ASSERT_EQ(SavedLives("checkpoint_death"), 2) << name;
        VString path;
        ASSERT_TRUE(saves->GetFilePath(path, slot, Id("defaultsave"), false)) << name;
        std::string system = path.GetText();
        for (char& ch : system)
        {
            ch = ch == '\\' ? '/' : ch;
        }
        const fs::path folder = fs::path(system).parent_path();
        if (trouble == Trouble::FullDisk)
        {
            // Opening the new file follows the link to /dev/full, where opening succeeds but
            // writing reports that no space is left.
            fs::create_symlink("/dev/full", folder / "packages.vsd.new");
        }
        else
        {
            // Read and search rights keep the old save readable, while no file can be created,
            // renamed or removed in the folder.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        }

        player->GetComponent<LivesComponent>()->Lives = 0;
        StorePlayer();
        TakeLog();
        // The count runs on across rounds, so each round compares against its own starting value.
        const int32_t failed = game->GetFailedCheckpointCount();
        if (asChild)
        {
            // The rights are dropped in a child because the parent needs them for the rest of the
            // run. The child's counter and log are copies, so its verdict travels back as the exit
            // code.
            const pid_t child = fork();
            ASSERT_GE(child, 0) << name;
            if (child == 0)
            {
                bool reported = false;
                // If the rights cannot be dropped, reported stays false and the test fails instead
                // of passing without having tried anything.
                if (DropPermissionOverride())
                {
                    game->SaveCheckpoint(Handle(), Handle(), VString(""));
                    reported = game->GetFailedCheckpointCount() == failed + 1 &&
                               TakeLog().find("could not be written") != std::string::npos;
                }
                // _exit skips destructors and exit handlers, so the child neither runs the
                // fixture's teardown nor removes files the parent still uses.
                _exit(reported ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << name << ": the write failed, was counted and logged";
        }
        else
        {
            game->SaveCheckpoint(Handle(), Handle(), VString(""));
            EXPECT_EQ(game->GetFailedCheckpointCount(), failed + 1) << name;
            EXPECT_NE(TakeLog().find("could not be written"), std::string::npos) << name;
        }
        // The rights come back first, since nothing can be removed from the folder without them
        // and the next round or the cleanup needs them too. Removing the link leaves /dev/full
        // itself alone.
        fs::permissions(folder, fs::perms::owner_all);
        std::error_code ignored;
        fs::remove(folder / "packages.vsd.new", ignored);
        EXPECT_EQ(SavedLives("checkpoint_death"), 2) << name << ": the previous checkpoint is still there";
        EXPECT_TRUE(saves->Load(slot, Id("defaultsave"))) << name;
    }
}

TEST_F(CheckpointTest, TheSessionSeedIsRenewedOrWaitsForItsEntity)
{
    EXPECT_EQ(game->GetSessionSeed(), 0u);
    game->ReseedSession(true);
    EXPECT_TRUE(game->IsReseedPending()) << "no session entity yet";

    VEntity session;
    SeedComponent* seed = session.GetOrAddComponent<SeedComponent>();
    game->GetNamedObjects().Set(Id("Session Entity"), &session);
    // Taken before the reseed, so any calendar time chosen later is at least this value.
    const uint32_t before = SeedComponent::CalendarSeconds();
    game->ApplyPendingReseed();
    EXPECT_FALSE(game->IsReseedPending());
    EXPECT_GE(seed->FixedTimeSeed, before) << "a seed of 0 takes the calendar time even with increment";
    // With a seed that is not 0, true adds one, 41 to 42, while false takes the calendar time
    // again.
    seed->FixedTimeSeed = 41;
    game->ReseedSession(true);
    EXPECT_EQ(game->GetSessionSeed(), 42u);
    game->ReseedSession(false);
    EXPECT_GE(game->GetSessionSeed(), before);
    // The session entity lives on this test's stack, so its name must be gone before it is
    // destroyed.
    game->GetNamedObjects().Erase(Id("Session Entity"));
}
} // namespace
