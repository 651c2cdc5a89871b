// The attract mode plays in the slot that was played last. The shipped
// demonstration at the bell shaft's lantern post lights the post; its
// checkpoints must not reach that slot's save. A demonstration that reaches
// a level exit, the last exit or the ending must neither read nor write that
// slot, and its end gives the title back with nothing of the run left. The
// whole game runs on the null platform through its own loop with the
// build's packages, on a frozen clock advanced 1/60 s a frame.
#include "ShippedGame.h"
#include "WholeProgramStart.h"

#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/AttractModeSequence.h"
#include "game/flow/DeathSequence.h"
#include "game/flow/EndingSequence.h"
#include "game/flow/LevelCompleteOutroSequence.h"
#include "game/flow/LevelIntroSequence.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/player/PlayerHooks.h"
#include "game/menus/HolmakTitleMenu.h"

#include "foundation/VSaveMgr.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
constexpr int kLimit = 60 * 50;
// How long into the demonstration a staged road is taken (its room is up),
// and how long the title is watched after the mode gave it back.
constexpr int kRoadAt = 60 * 2;
constexpr int kWatch = 60 * 4;
// A road that ends the demonstration gives the title back after the mode's
// fade-out and the title's opening.
constexpr int kBackWithin = 60 * 2;

// What the demonstration reaches besides its own recording.
enum class SlotRoad
{
    Recording,
    LevelExit,
    LastExit,
    Ending,
};

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SlotGame : public gametest::ShippedGame
{
public:
    explicit SlotGame(SlotRoad road = SlotRoad::Recording) : ShippedGame(60), mRoad(road) {}

    bool DoLogging() const override { return true; }

    bool PumpMessages() override
    {
        if (++mFrames > kLimit && !mQuit)
        {
            problem = "the demonstration did not give the title back in time";
            Quit();
        }
        return ShippedGame::PumpMessages();
    }

    void PreRender() override
    {
        HolmakGame::PreRender();
        if (mQuit)
        {
            return;
        }
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        const bool title = menus != nullptr && dynamic_cast<const HolmakTitleMenu*>(menus->GetTopMenu()) != nullptr &&
                           menus->transition == VMenuMgr::kIdle;
        const bool attract = sequences->Contains(Id(AttractModeSequence::kName));
        ++mInStage;
        if (!mStarted && title && mInStage > 30)
        {
            WritePlayersSave();
            sequences->Add(new AttractModeSequence(HolmakTitleMenu::AttractRecordings()[1]), HashedString::None(), -1);
            mStarted = true;
            ran = sequences->Contains(Id(AttractModeSequence::kName));
        }
        else if (mStarted && attract && !mTaken && ++mInDemo > kRoadAt)
        {
            mTaken = true;
            mTakenAt = mFrames;
            TakeRoad();
        }
        else if (mStarted && !attract && title)
        {
            if (mTaken && backAfter < 0)
            {
                backAfter = mFrames - mTakenAt;
            }
            if (mRoad == SlotRoad::Recording || ++mWatched > kWatch)
            {
                Quit();
            }
            else if (const char* scene = RunScene(*sequences))
            {
                leftOver = scene;
                Quit();
            }
        }
        else if (mStarted && !attract && mWatched > 0)
        {
            leftOver = "the title gave way";
            Quit();
        }
    }

    std::string problem;
    std::string path;     // the slot's save file
    std::string before;   // its bytes before the demonstration
    std::string leftOver; // what of the demonstration still ran over the title
    bool ran = false;
    bool taken = false;  // the staged road was taken during the demonstration
    int backAfter = -1; // frames from the road to the title given back

private:
    void TakeRoad()
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        const PlayerHooks& hooks = PlayerHooks::Get();
        if (GetPlayerEntity() == nullptr || hooks.startLevelCompleteOutro == nullptr)
        {
            return;
        }
        switch (mRoad)
        {
            case SlotRoad::Recording:
                return;
            case SlotRoad::LevelExit:
                hooks.startLevelCompleteOutro(Id("Basil"), false);
                taken = sequences->Contains(Id(LevelCompleteOutroSequence::kName));
                return;
            case SlotRoad::LastExit:
                hooks.startLevelCompleteOutro(Id("Basil"), true);
                taken = sequences->Contains(Id(LevelCompleteOutroSequence::kName));
                return;
            case SlotRoad::Ending:
                sequences->Add(new EndingSequence(), HashedString::None(), -1);
                taken = sequences->Contains(Id(EndingSequence::kName));
                return;
        }
    }

    static const char* RunScene(const VSequenceMgr& sequences)
    {
        for (const char* scene : {LevelCompleteOutroSequence::kName, LevelTitleCardSequence::kName,
                                  LevelIntroSequence::kName, EndingSequence::kName, DeathSequence::kName})
        {
            if (sequences.Contains(Id(scene)))
            {
                return scene;
            }
        }
        return nullptr;
    }

    // A run of the player's own, last played in slot 1.
    void WritePlayersSave()
    {
        const HashedString slot = Id("Slot1");
        SetCurrentSaveSlot(slot);
        VSaveMgr* saves = VSaveMgr::GetInstance();
        SaveRecord record;
        record.node.SetText(Id("Mark"), "the player's own");
        if (mRoad != SlotRoad::Recording)
        {
            // Out of lives at the last post: a title card read from this
            // slot would take the game-over road and load it.
            record.node.GetOrAddChild(Id("Lives")).GetOrAddChild(Id("EZNode")).SetText(Id("Lives"), "-1");
        }
        saves->SetRecord(0x80000001u, record);
        saves->CopyPackage(HashedString(), Id("checkpoint_death"));
        saves->CopyPackage(HashedString(), Id("checkpoint_gameover"));
        ApplySaveStamps();
        const HashedString save = saves->AddSave(slot, Id(kDefaultSaveName));
        VString file;
        if (save.IsNone() || !saves->Save(slot, save) || !saves->GetFilePath(file, slot, save, false))
        {
            problem = "the player's save could not be written";
            Quit();
            return;
        }
        path = file.GetText();
        for (char& c : path)
        {
            c = c == '\\' ? '/' : c;
        }
        before = Bytes(path);
    }

    void Quit()
    {
        mQuit = true;
        platform::PostNullQuit();
    }

    SlotRoad mRoad;
    int mFrames = 0;
    int mInStage = 0;
    int mInDemo = 0;
    int mWatched = 0;
    int mTakenAt = 0;
    bool mStarted = false;
    bool mTaken = false;
    bool mQuit = false;
};

struct SlotRun
{
    std::string problem;
    std::string path;
    std::string before;
    std::string after;
    std::string leftOver;
    std::string log;
    bool ran = false;
    bool taken = false;
    int backAfter = -1;
};

SlotRun RunSlotDemonstration(SlotRoad road)
{
    const std::filesystem::path folder = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().Reset();
    SlotRun result;
    {
        foundationtest::UserFolder user;
        menustest::StartWholeProgramRun();
        auto* game = new SlotGame(road);
        VCoreApp::SetStored(game);
        game->Run("");
        result.problem = game->problem;
        result.path = game->path;
        result.before = game->before;
        result.leftOver = game->leftOver;
        result.ran = game->ran;
        result.taken = game->taken;
        result.backAfter = game->backAfter;
        shelltest::DestroyRunServices();
        platform::ThawClock();
        platform::NullInput::Get().Reset();
        HolmakGameHooks::Reset();
        ClearStartupRegistrations();
        std::filesystem::current_path(folder);
        result.log = Bytes(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt"));
        // The slot's bytes are read while its folder still stands.
        result.after = Bytes(result.path);
    }
    return result;
}

TEST(AttractSlotTest, TheDemonstrationAtTheLanternLeavesTheSlotPlayedLastAsItWas)
{
    const std::filesystem::path folder = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().Reset();
    foundationtest::UserFolder user;
    menustest::StartWholeProgramRun();
    auto* game = new SlotGame();
    VCoreApp::SetStored(game);
    game->Run("");
    const std::string problem = game->problem;
    const bool ran = game->ran;
    const std::string path = game->path;
    const std::string before = game->before;
    shelltest::DestroyRunServices();
    platform::ThawClock();
    platform::NullInput::Get().Reset();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    std::filesystem::current_path(folder);

    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_TRUE(ran);
    ASSERT_FALSE(before.empty());
    std::ifstream in(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt"), std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    // The demonstration reached the post: its checkpoints were asked for.
    EXPECT_NE(log.str().find("Checkpoint (death) not saved: the attract mode plays"), std::string::npos);
    EXPECT_EQ(log.str().find("SAVING: Checkpoint"), std::string::npos);
    EXPECT_TRUE(Bytes(path) == before) << "the demonstration wrote into the player's slot";
}

TEST(AttractSlotTest, ADemonstrationAtAnExitOrTheEndingNeitherReadsNorWritesTheSlotAndEndsAtTheTitle)
{
    const struct
    {
        const char* name;
        SlotRoad road;
    } cases[] = {
        {"a level exit", SlotRoad::LevelExit},
        {"the last exit", SlotRoad::LastExit},
        {"the ending", SlotRoad::Ending},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SlotRun run = RunSlotDemonstration(c.road);
        EXPECT_TRUE(run.problem.empty()) << run.problem;
        if (!run.ran || !run.taken || run.before.empty())
        {
            ADD_FAILURE() << "the demonstration did not run, or the road was not taken during it";
            continue;
        }
        EXPECT_GE(run.backAfter, 0);
        EXPECT_LE(run.backAfter, kBackWithin) << "the demonstration went on past the road";
        EXPECT_TRUE(run.after == run.before) << "the demonstration wrote into the player's slot";
        EXPECT_TRUE(run.leftOver.empty()) << run.leftOver << " after the demonstration";
        EXPECT_EQ(run.log.find("LOADING: Checkpoint save"), std::string::npos) << "the slot's save was loaded";
        EXPECT_EQ(run.log.find("SAVING: Ending"), std::string::npos);
        EXPECT_EQ(run.log.find("SAVING: Checkpoint"), std::string::npos);
    }
}
} // namespace
