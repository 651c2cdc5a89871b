// The frame hooks as a player meets them: the game runs its real loop on
// the null platform with the build's packages; a menu opens and closes while
// frames pass, Ctrl+T is held down and F8 asks for a quick load that has no
// save behind it. The music thread's lap runs after every frame, so what the
// synthesiser voice was told is read back from the voice itself.
#include "engine/foundation/UserFolder.h"
#include "game/application/HolmakGame.h"

#include "audio/VAudioMgr.h"
#include "audio/VMultiSynthVoice.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr uint8_t kF8 = 66;

struct Seen
{
    float ducked = -1.0f;
    float voiceVolume = -1.0f;
    float amount = -1.0f;
    bool showPlayTime = false;
    bool playerAlive = false;
    std::string configFile;
};

class ScriptedGame : public HolmakGame
{
public:
    bool DoLogging() const override { return true; }
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }
    void registerConfigVars() override
    {
        HolmakGame::registerConfigVars();
        // The CRT simulation on, the filmic treatment all the way down.
        FindConfigVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
        FindConfigVar(Id("CRT"), Id("CameraEffects"))->value.f = 0.0f;
    }
    // No intro scenes: the frames belong to the script.
    void QueueStartupSequences() override {}
    // The part of the render set-up these hooks need: the music object and a player.
    void CreateRenderObjects() override
    {
        CreateMusicObject();
        player = new VEntity();
        SetPlayerEntity(player);
        playerHandle = player->GetHandle();
    }
    void DestroyRenderObjects() override
    {
        if (VEntity* p = GetPlayerEntity())
        {
            SetPlayerEntity(nullptr);
            DestroyEntity(p);
        }
    }

    bool PumpMessages() override
    {
        const int frame = pumps++;
        platform::NullInput& input = platform::NullInput::Get();
        VMenuMgr* menus = VMenuMgr::GetInstance();
        switch (frame)
        {
            case 22:
                EXPECT_TRUE(menus->OpenMenu(new VMenu()));
                break;
            case 52:
                menus->CloseAll(VMenuMgr::kForward);
                break;
            case 82:
                input.SetKey(VInputHandler::kKeyLeftCtrl, true);
                input.SetKey(VInputHandler::kKeyT, true);
                break;
            case 96:
                input.ClearKeys();
                break;
            case 100:
                input.SetKey(kF8, true);
                break;
            case 102:
                input.ClearKeys();
                break;
            case 110:
                platform::PostNullQuit();
                break;
            default:
                break;
        }
        platform::AdvanceClock(1000000000 / 60);
        return HolmakGame::PumpMessages();
    }

    void Render() override
    {
        HolmakGame::Render();
        VAudioMgr* audio = VAudioMgr::GetExisting();
        if (audio != nullptr)
        {
            audio->RunMusicStep();
        }
        Seen s;
        s.ducked = GetDuckedMusicVolume();
        if (auto* synth = dynamic_cast<VMultiSynthVoice*>(GetMultiSynth()))
        {
            s.voiceVolume = synth->volume;
        }
        s.amount = GetCameraEffectsAmount();
        s.showPlayTime = ReadConfigBool(HashedString::None(), Id("ShowPlayTime"), false);
        s.playerAlive = ObjectCast<VEntity>(playerHandle) != nullptr;
        VString path;
        EXPECT_TRUE(GetConfigFilePath(GetConfigFileName(), path));
        std::ifstream in(platform::MapPath(path.GetText()), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        s.configFile = text.str();
        seen[pumps - 1] = s;
    }

    int pumps = 0;
    VEntity* player = nullptr;
    Handle playerHandle;
    std::map<int, Seen> seen;
};

void DestroyServices()
{
    VSequenceMgr::DestroyInstance();
    VLocMgr::DestroyInstance();
    VMenuMgr::DestroyInstance();
    VRenderer::DestroyInstance();
    VInputActionMgr::DestroyInstance();
    VInputHandler::DestroyInstance();
    VInputRecorder::DestroyInstance();
    VAudioMgr::DestroyInstance();
    VTickMgr::DestroyInstance();
    VConfigVarMgr::DestroyInstance();
    TempStringPool::DestroyInstance();
    VCoreApp::DestroyInstance();
    VCoreApp::SetExiting(false);
}

// The value of a key in the configuration file's text, "" when absent.
std::string ConfigValue(const std::string& file, const std::string& key)
{
    std::istringstream lines(file);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind(key + ": ", 0) == 0)
        {
            std::string value = line.substr(key.size() + 2);
            while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            {
                value.pop_back();
            }
            return value;
        }
    }
    return std::string();
}
} // namespace

TEST(HolmakFrameLoopTest, MenusDuckTheMusicCtrlTTogglesThePlayTimeAndAFailedQuickLoadKeepsPlaying)
{
    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().ClearKeys();
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    platform::FreezeClock();
    gTimer.Start();
    HolmakGameHooks::Reset();

    auto* game = new ScriptedGame();
    VCoreApp::SetStored(game);
    // The test runs the music thread's laps itself, one per frame.
    VAudioMgr::GetInstance()->startMusicThread = false;
    game->Run("");
    const std::map<int, Seen> seen = game->seen;
    std::string console;
    for (int32_t i = 0; i < VConsole::kOutputLines; ++i)
    {
        const VString line = game->GetConsole().GetOutputLine(i);
        console += std::string(line.GetText() != nullptr ? line.GetText() : "", line.GetLength()) + "\n";
    }
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    DestroyServices();
    platform::ThawClock();
    platform::NullInput::Get().ClearKeys();
    HolmakGameHooks::Reset();
    std::filesystem::current_path(before);

    for (const auto& box : boxes)
    {
        ADD_FAILURE() << box.caption << ": " << box.text;
    }
    ASSERT_TRUE(seen.count(20) && seen.count(50) && seen.count(80) && seen.count(98) && seen.count(108))
        << "the loop ran " << seen.size() << " frames";

    struct Expect
    {
        int frame;
        const char* what;
        float volume;
        float amount;
    };
    for (const Expect& e : {Expect{20, "no menu", 1.0f, 0.0f}, Expect{50, "a menu fully shown", 0.35f, 0.0001f},
                            Expect{80, "the menu closed again", 1.0f, 0.0f}})
    {
        const Seen& s = seen.at(e.frame);
        EXPECT_FLOAT_EQ(s.ducked, e.volume) << e.what;
        EXPECT_FLOAT_EQ(s.voiceVolume, e.volume) << e.what;
        EXPECT_NEAR(s.amount, e.amount, 1e-7f) << e.what;
    }

    // Held down for many frames, Ctrl+T toggles once and writes the file at once.
    EXPECT_FALSE(seen.at(80).showPlayTime);
    EXPECT_TRUE(seen.at(98).showPlayTime);
    EXPECT_EQ(ConfigValue(seen.at(98).configFile, "ShowPlayTime"), "true") << seen.at(98).configFile;
    EXPECT_TRUE(seen.at(108).showPlayTime);

    // F8 without a quick save: reported, and the game goes on with its player.
    EXPECT_NE(console.find("Quick load: no quick save"), std::string::npos) << console;
    EXPECT_TRUE(seen.at(108).playerAlive);
}
