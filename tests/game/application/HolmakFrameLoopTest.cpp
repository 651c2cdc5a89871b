// The frame hooks as a player meets them: the game runs its real loop on
// the null platform with the build's packages; a menu opens and closes while
// frames pass, Ctrl+T is held down and F8 asks for a quick load that has no
// save behind it. The music thread's lap runs after every frame, so what the
// synthesiser voice was told is read back from the voice itself.
#include "ShippedGame.h"
#include "engine/foundation/UserFolder.h"
#include "game/application/HolmakGame.h"

#include "audio/VAudioMgr.h"
#include "audio/VMultiSynthVoice.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VEngineEntityServices.h"
#include "entities/VEntity.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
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
#include "renderer/VFont.h"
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
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr uint8_t kF8 = 66;

// One string the engine's HUD font was asked to draw.
struct Drawn
{
    std::string text;
    float x;
    float y;
    uint32_t colour;
};

struct Seen
{
    float ducked = -1.0f;
    float voiceVolume = -1.0f;
    float amount = -1.0f;
    bool showPlayTime = false;
    bool playerAlive = false;
    std::string configFile;
    std::vector<Drawn> hud;
    float lineHeight = 0.0f;
};

class ScriptedGame : public gametest::ShippedGame
{
public:
    ScriptedGame() : ShippedGame(60) {}

    bool DoLogging() const override { return true; }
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
        LiveEntityMap::Insert(player, 0x9001u);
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
        // The glyph atlases and fonts the asset preload made, and the music.
        HolmakGame::DestroyRenderObjects();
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
                FindConfigVar(HashedString::None(), Id("SpeedrunWedge"))->value.b = true;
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
        return ShippedGame::PumpMessages();
    }

    void Render() override
    {
        // What the frame queued, before the draw empties the font.
        std::vector<Drawn> hud;
        float lineHeight = 0.0f;
        if (const VFont* font = VBaseGame::GetHudFont())
        {
            lineHeight = static_cast<float>(font->GetLineHeight());
            for (const VTextEntry& e : font->GetEntries())
            {
                hud.push_back({std::string(e.text, static_cast<size_t>(e.length)), e.x, e.y, e.topColour});
            }
        }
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
        s.hud = hud;
        s.lineHeight = lineHeight;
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

namespace
{
struct RunResult
{
    std::map<int, Seen> seen;
    std::string console;
    std::vector<std::string> boxes;
};

// The scripted game's whole run, with the progress hooks answering fixed
// times: play time 12.5 s, splits current (5, 0, 7, 0, 0, 0) against
// records (5, 6, 8, 0, 0, 0), 12 s played against a record of 20 s.
RunResult RunScriptedGame()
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
    VEngineEntityServices::Install();
    HolmakGameHooks& hooks = HolmakGameHooks::Get();
    hooks.readPlayTime = [](VEntity&, float& seconds)
    {
        seconds = 12.5f;
        return true;
    };
    hooks.readSplits = [](VEntity&, HolmakSplitTimes& out)
    {
        const float current[6] = {5, 0, 7, 0, 0, 0};
        const float record[6] = {5, 6, 8, 0, 0, 0};
        for (int i = 0; i < 6; ++i)
        {
            out.current[i] = current[i];
            out.record[i] = record[i];
        }
        out.playTime = 12.0f;
        out.recordTime = 20.0f;
        return true;
    };

    auto* game = new ScriptedGame();
    VCoreApp::SetStored(game);
    // The test runs the music thread's laps itself, one per frame.
    VAudioMgr::GetInstance()->startMusicThread = false;
    game->Run("");
    RunResult result;
    result.seen = game->seen;
    for (int32_t i = 0; i < VConsole::kOutputLines; ++i)
    {
        const VString line = game->GetConsole().GetOutputLine(i);
        result.console += std::string(line.GetText() != nullptr ? line.GetText() : "", line.GetLength()) + "\n";
    }
    for (const auto& box : platform::NullSystem::GetNull()->GetMessageBoxes())
    {
        result.boxes.push_back(box.caption + ": " + box.text);
    }
    DestroyServices();
    platform::ThawClock();
    platform::NullInput::Get().ClearKeys();
    HolmakGameHooks::Reset();
    std::filesystem::current_path(before);
    return result;
}
} // namespace

TEST(HolmakFrameLoopTest, MenusDuckTheMusicCtrlTTogglesThePlayTimeAndAFailedQuickLoadKeepsPlaying)
{
    const RunResult run = RunScriptedGame();
    const std::map<int, Seen>& seen = run.seen;
    const std::string& console = run.console;
    for (const std::string& box : run.boxes)
    {
        ADD_FAILURE() << box;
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

namespace
{
// The strings drawn at x on the row's line.
std::vector<const Drawn*> At(const Seen& s, float x, int line)
{
    std::vector<const Drawn*> out;
    for (const Drawn& d : s.hud)
    {
        if (d.x == x && d.y == s.lineHeight * static_cast<float>(line) + 8.0f)
        {
            out.push_back(&d);
        }
    }
    return out;
}
} // namespace

TEST(HolmakFrameLoopTest, ThePlayTimeAndTheSplitTableAreDrawnInTheEnginesFont)
{
    const RunResult run = RunScriptedGame();
    const std::map<int, Seen>& seen = run.seen;
    ASSERT_TRUE(seen.count(80) && seen.count(98) && seen.count(104));
    ASSERT_GT(seen.at(98).lineHeight, 0.0f);
    auto texts = [](const std::vector<const Drawn*>& list)
    {
        std::string out;
        for (const Drawn* d : list)
        {
            out += "[" + d->text + "]";
        }
        return out;
    };

    // Before Ctrl+T and the speed-run switch: neither.
    EXPECT_TRUE(At(seen.at(80), 8.0f, 4).empty()) << texts(At(seen.at(80), 8.0f, 4));
    EXPECT_TRUE(At(seen.at(80), 20.0f, 0).empty());

    // The play time, shadowed: the black copy one pixel off, then the line.
    const Seen& shown = seen.at(98);
    const std::vector<const Drawn*> playTime = At(shown, 8.0f, 4);
    ASSERT_EQ(playTime.size(), 1u) << texts(playTime);
    EXPECT_EQ(playTime[0]->text, "Play time: 12.50");
    EXPECT_EQ(playTime[0]->colour, 0xFFFFFF00u);

    const Seen& splits = seen.at(104);
    struct Row
    {
        int line;
        const char* label;
        const char* difference; // at x 72, "" for none
        uint32_t differenceColour;
        const char* time; // at x 140
        uint32_t timeColour;
        bool marked;
    };
    const Row rows[] = {
        {0, "Stretch 1", "+00:00.00", 0xFF00FF00u, "00:05.00", 0xFFFFFFFFu, false},
        {1, "Stretch 2", "", 0, "00:06.00", 0xFFA0A0A0u, false},
        {2, "Stretch 3", "-00:01.00", 0xFF00FF00u, "00:07.00", 0xFFFFFFFFu, false},
        {3, "Stretch 4", "", 0, "----", 0xFFA0A0A0u, true},
        {4, "Stretch 5", "", 0, "----", 0xFFA0A0A0u, false},
        {5, "Stretch 6", "", 0, "----", 0xFFA0A0A0u, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.label);
        const auto label = At(splits, 20.0f, r.line);
        ASSERT_EQ(label.size(), 1u) << texts(label);
        EXPECT_EQ(label[0]->text, r.label);
        const auto difference = At(splits, 72.0f, r.line);
        if (*r.difference != 0)
        {
            ASSERT_EQ(difference.size(), 1u) << texts(difference);
            EXPECT_EQ(difference[0]->text, r.difference);
            EXPECT_EQ(difference[0]->colour, r.differenceColour);
        }
        else
        {
            EXPECT_TRUE(difference.empty()) << texts(difference);
        }
        const auto time = At(splits, 140.0f, r.line);
        ASSERT_EQ(time.size(), 1u) << texts(time);
        EXPECT_EQ(time[0]->text, r.time);
        EXPECT_EQ(time[0]->colour, r.timeColour);
        bool marked = false;
        for (const Drawn* d : At(splits, 8.0f, r.line))
        {
            marked = marked || d->text == ">";
        }
        EXPECT_EQ(marked, r.marked);
    }
    // The totals: the play time green (under the record), the record grey.
    bool total = false;
    for (const Drawn* d : At(splits, 8.0f, 7))
    {
        if (d->text == "00:12.00")
        {
            total = true;
            EXPECT_EQ(d->colour, 0xFF00FF00u);
        }
    }
    EXPECT_TRUE(total) << texts(At(splits, 8.0f, 7));
    const auto record = At(splits, 8.0f, 8);
    ASSERT_EQ(record.size(), 1u) << texts(record);
    EXPECT_EQ(record[0]->text, "00:20.00");
    EXPECT_EQ(record[0]->colour, 0xFFA0A0A0u);
}
