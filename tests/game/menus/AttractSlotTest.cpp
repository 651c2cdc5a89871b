// The attract mode plays in the slot that was played last. The shipped
// demonstration at the bell shaft's lantern post lights the post; its
// checkpoints must not reach that slot's save. The whole game runs on the
// null platform through its own loop with the build's packages, on a frozen
// clock advanced 1/60 s a frame.
#include "ShippedGame.h"
#include "WholeProgramStart.h"

#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/AttractModeSequence.h"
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
    SlotGame() : ShippedGame(60) {}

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
        else if (mStarted && !attract && title)
        {
            Quit();
        }
    }

    std::string problem;
    std::string path;   // the slot's save file
    std::string before; // its bytes before the demonstration
    bool ran = false;

private:
    // A run of the player's own, last played in slot 1.
    void WritePlayersSave()
    {
        const HashedString slot = Id("Slot1");
        SetCurrentSaveSlot(slot);
        VSaveMgr* saves = VSaveMgr::GetInstance();
        SaveRecord record;
        record.node.SetText(Id("Mark"), "the player's own");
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

    int mFrames = 0;
    int mInStage = 0;
    bool mStarted = false;
    bool mQuit = false;
};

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
} // namespace
