// The recorded scene runs of the player tests.
#include "SceneRun.h"

#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputRecorder.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "shell/StartupRegistrations.h"

#include <filesystem>

namespace playertest
{
namespace
{
// Plays a scene script through the real run loop, recording its keys or replaying them. RunScene
// resets the process-wide state, registers components, runs this game and then puts the globals
// back. Inside the run, PumpMessages moves the clock, works the recorder and posts the quit, while
// Update reports frames to the script. Both count by mFrame, which advances only in pumps that
// find a player entity and a recorder. The outcome travels back in ok.
class RecordedSceneGame : public HolmakGame
{
public:
    RecordedSceneGame(const SceneScript& script, std::string folder, std::string recording, bool record)
        : mScript(script), mFolder(std::move(folder)), mRecording(std::move(recording)), mRecord(record)
    {
    }

    // Play starts at once: no title after the start-up.
    VMenu* CreateTitleMenu() override { return nullptr; }

    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            // The test's own definitions come first, over the shipped campaign's.
            streams->AddFolderSource(mFolder.c_str());
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }

    bool PumpMessages() override
    {
        // RunScene freezes the clock, so game time moves by this step alone: 1000000000 / 60
        // truncates to 16666666 per pump, however fast the machine is.
        platform::AdvanceClock(1000000000 / 60);
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        if (GetPlayerEntity() == nullptr || recorder == nullptr)
        {
            // Ends a run whose player never appears: the 121st waiting pump posts the quit, and ok
            // is still false because no recording was saved or loaded. The count is never reset,
            // so later gaps without a player add to it.
            if (++mWaiting > 120)
            {
                platform::PostNullQuit();
            }
            return HolmakGame::PumpMessages();
        }
        if (mFrame == 0)
        {
            if (mRecord)
            {
                recorder->ToggleRecording();
                if (mScript.recordLeadIn)
                {
                    recorder->startCountdown = VInputRecorder::kLeadInTicks;
                }
            }
            else
            {
                // In a playback ok tells only whether the file could be read. How the scene went
                // is for the script's onFrame to judge.
                ok = recorder->LoadFromFile(mRecording.c_str());
                recorder->TogglePlayback();
            }
        }
        const int leadIn = mScript.recordLeadIn ? VInputRecorder::kLeadInTicks : 0;
        if (mRecord)
        {
            platform::NullInput& keys = platform::NullInput::Get();
            // Negative during the lead-in, so the script's frame 0 falls on the first frame after
            // it. Without recordLeadIn it equals mFrame.
            const int keyFrame = mFrame - leadIn;
            for (uint8_t key : SceneKeys())
            {
                // Each key is written every frame, so one the script stops holding is released.
                // The range is tested first, so held is never asked about a frame outside 0 to
                // recordFrames - 1.
                keys.SetKey(key, keyFrame >= 0 && keyFrame < mScript.recordFrames && mScript.held &&
                                     mScript.held(keyFrame, key));
            }
            // Reached once, one frame after the last scripted one, when the loop above has just
            // released the keys.
            if (keyFrame == mScript.recordFrames)
            {
                recorder->Stop();
                ok = recorder->Save(mRecording.c_str());
                platform::PostNullQuit();
            }
        }
        else if (mFrame == mScript.recordFrames + VInputRecorder::kLeadInTicks + mScript.tailFrames)
        {
            // The lead-in counts here even if the recording run skipped it: 100 recorded frames
            // and a tail of 20 end at frame 120 + kLeadInTicks.
            platform::PostNullQuit();
        }
        ++mFrame;
        return HolmakGame::PumpMessages();
    }

    void Update() override
    {
        HolmakGame::Update();
        // mFrame is 0 until play starts, so start-up updates go unreported and the script never
        // sees frame 0.
        if (mFrame > 0 && mScript.onFrame)
        {
            mScript.onFrame(mFrame);
        }
    }

    bool ok = false;

private:
    // A reference, so the script must outlive the game; RunScene's caller holds it for the whole
    // call.
    const SceneScript& mScript;
    std::string mFolder;
    std::string mRecording;
    bool mRecord;
    int mFrame = 0;
    int mWaiting = 0;
};
} // namespace

const std::vector<uint8_t>& SceneKeys()
{
    static const std::vector<uint8_t> keys = {kKeyRight, kKeyLeft, kKeyUp, kKeyDown, kKeyJump, kKeyInteract};
    return keys;
}

bool RunScene(const SceneScript& script, const std::string& gameFolder, const std::string& recording, bool record)
{
    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    // Frozen before gTimer starts, so the timer never sees real time pass.
    platform::FreezeClock();
    gTimer.Start();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    // As the program's start does.
    AddStartupRegistration(&RegisterEngineComponents);
    AddStartupRegistration(&RegisterGameWorldComponents);
    AddStartupRegistration(&RegisterGamePlayerComponents);
    for (void (*registration)() : script.registrations)
    {
        AddStartupRegistration(registration);
    }
    InstallWorldHooks();
    InstallPlayerClasses();
    for (void (*install)() : script.installs)
    {
        install();
    }

    auto* game = new RecordedSceneGame(script, gameFolder, recording, record);
    VCoreApp::SetStored(game);
    game->SetPlayerDefinitions(VString("HK_Zudod.vdd"), VString("HK_Zuvivudo.vdd"));
    game->Run(script.start.c_str());
    // Copied before the run services are destroyed, since game is not touched after that.
    const bool ok = game->ok;
    shelltest::DestroyRunServices();
    platform::ThawClock();
    // Hooks, player classes, the entry placer and registrations are process-wide, and left set
    // they would reach into the next test.
    HolmakGameHooks::Reset();
    HolmakWorld::SetPlayerClasses(HolmakWorld::PlayerClasses{});
    HolmakWorld::SetEntryPlacer(nullptr);
    ClearStartupRegistrations();
    platform::NullInput::Get().Reset();
    std::filesystem::current_path(before);
    return ok;
}
} // namespace playertest
