// The game runs behind the attract recording tests and their maker.
#include "AttractRun.h"
#include "WholeProgramStart.h"

#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/application/HolmakTestSaves.h"
#include "game/flow/AttractModeSequence.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/TolventInstall.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/menus/OptionsMenusRegistration.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "behaviours/VHealthComponent.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VGUIDComponent.h"
#include "entities/VEntity.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "physics/VSpatialComponent.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "screens/ScreenRegistration.h"
#include "shell/StartupRegistrations.h"
#include "shell/VConsole.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace attractrun
{
namespace
{
// Runs the whole game on the null platform either to make an attract recording from a Plan or to
// play one from the title, and returns what happened as a Result. RunGame sets up the process,
// runs an AttractGame and gathers its result and log; Record and PlayAttract choose the mode by
// passing a plan or null. PumpMessages advances the run's script one step at a time, while Update
// notes a Sample for each tick on which the input recorder is active. Samples carry the recorder's
// tick, by which Departure pairs a recording with its playback.
constexpr int kWaitLimit = 900;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Backslashes are ordinary name characters to std::filesystem outside Windows, so the save's path
// is turned before it is copied from. A null text gives an empty path.
std::string Slashed(const VString& path)
{
    std::string text = path.GetText() != nullptr ? path.GetText() : "";
    for (char& c : text)
    {
        c = c == '\\' ? '/' : c;
    }
    return text;
}

// The map's instances of the GUIDs that still live (health above 0); the
// last one's health in health.
int32_t CountLiving(std::initializer_list<uint32_t> guids, float* health)
{
    int32_t count = 0;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        VEntity* entity = it.node->key;
        const VGUIDComponent* guid = entity->GetComponent<VGUIDComponent>();
        if (guid == nullptr || std::find(guids.begin(), guids.end(), guid->guid) == guids.end())
        {
            continue;
        }
        // An instance without a health component counts as living and reports -1. Health is
        // written before the living test, so a dead one still reports its last value; when no
        // instance matches, the caller's value is left alone. With several matches the value
        // depends on the map's order, so it is asked for with a single GUID.
        const VHealthComponent* h = entity->GetComponent<VHealthComponent>();
        if (health != nullptr)
        {
            *health = h != nullptr ? h->Health : -1.0f;
        }
        count += h == nullptr || h->Health > 0.0f ? 1 : 0;
    }
    return count;
}

// The live map's order is its keys' (pointers'), which differ run to run:
// the positions are sorted before they are summed.
void SumOthers(const VEntity* player, Sample& s)
{
    // Float addition rounds differently in a different order, and SamePlace compares the sums bit
    // for bit. The same places added in another order could then look like a departure.
    std::vector<std::pair<float, float>> places;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        VEntity* entity = it.node->key;
        const VHealthComponent* h = entity->GetComponent<VHealthComponent>();
        const VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
        // Things without health are kept, and those whose health is gone are left out. The sums
        // are added to what the sample already holds, so it must be a fresh one.
        if (entity == player || spatial == nullptr || (h != nullptr && !(h->Health > 0.0f)))
        {
            continue;
        }
        places.emplace_back(spatial->Current.position.x, spatial->Current.position.y);
    }
    std::sort(places.begin(), places.end());
    s.others = static_cast<int32_t>(places.size());
    for (const auto& [x, y] : places)
    {
        s.othersX += x;
        s.othersY += y;
    }
}

int32_t Counter(VEntity& player, const char* name)
{
    VDataComponent* data = player.GetComponent<VDataComponent>();
    VDatum datum;
    return data != nullptr && data->GetDatum(Id(name), datum) ? datum.AsInt() : 0;
}

// One game for both modes: a plan means recording, and a null plan means playback. The mode
// decides where streams are read from, whether there is a title menu and which step function runs.
class AttractGame : public gametest::ShippedGame
{
public:
    // The base is initialised before the members, so folder is still whole when it is passed to
    // ShippedGame and is moved from only afterwards.
    AttractGame(const Plan* plan, std::string folder, std::string name, int maxFrames)
        // A playback reads the recording from the test's folder before the
        // packages; a recording run reads only the packages.
        : ShippedGame(60, plan == nullptr ? folder : std::string()), mPlan(plan), mFolder(std::move(folder)),
          mName(std::move(name)), mMaxFrames(maxFrames)
    {
    }

    bool DoLogging() const override { return true; }

    // A recording goes straight to its room by the plan's command line. A playback needs the real
    // title, since StepPlayback waits for it at the start and looks for it again at the end.
    VMenu* CreateTitleMenu() override { return mPlan != nullptr ? nullptr : HolmakGame::CreateTitleMenu(); }

    // The step runs before the base pump, so changed keys and a posted quit are already in place
    // when that pump runs. After Quit no further step is taken.
    bool PumpMessages() override
    {
        ++mPumps;
        if (mPumps == 1)
        {
            if (VConfigVar* var = VConfigVarMgr::GetInstance()->GetVar(HashedString::None(), Id("DevMode")))
            {
                var->value.b = true;
            }
        }
        if (!mQuit)
        {
            if (mPlan != nullptr)
            {
                StepRecording();
            }
            else
            {
                StepPlayback();
            }
        }
        return ShippedGame::PumpMessages();
    }

    void Update() override
    {
        // The base update comes first so that a sample shows the state after the tick. Lead-in
        // ticks are left out, as are ticks without a player or a location.
        HolmakGame::Update();
        const VInputRecorder* recorder = VInputRecorder::GetExisting();
        if (recorder == nullptr || !recorder->IsActive() || recorder->startCountdown > 0)
        {
            return;
        }
        VEntity* player = GetPlayerEntity();
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial == nullptr || location == nullptr)
        {
            return;
        }
        Sample s;
        s.tick = recorder->tickCounter;
        s.map = location->CurrentLoc.Map;
        s.roomX = location->CurrentLoc.RoomX;
        s.roomY = location->CurrentLoc.RoomY;
        s.x = spatial->Current.position.x;
        s.y = spatial->Current.position.y;
        const VHealthComponent* health = player->GetComponent<VHealthComponent>();
        s.health = health != nullptr ? health->Health : -1.0f;
        s.coins = Counter(*player, "Coins");
        s.keys = Counter(*player, "Keys");
        s.bombs = Counter(*player, "Bombs");
        s.mosslings = CountLiving({kLaneGateMosslings[0], kLaneGateMosslings[1]}, nullptr);
        s.guards = CountLiving({kKeepGateGuard}, nullptr);
        s.warden = CountLiving({kWarden}, &s.wardenHealth);
        SumOthers(player, s);
        result.samples.push_back(s);
    }

    Result result;

private:
    void Say(const char* line)
    {
        // Clearing first means that the lines gathered below belong to this command and not to an
        // earlier one.
        GetConsole().ClearOutput();
        RunConsoleLine(line);
        for (int i = 0; i < VConsole::kOutputLines; ++i)
        {
            const VString text = GetConsole().GetOutputLine(i);
            if (text.GetLength() > 0)
            {
                result.console.push_back(text.GetText());
            }
        }
    }

    void Quit(const std::string& problem)
    {
        // The first problem is kept, and an empty one marks a planned end. Result::ok is not
        // touched here: a playback that started and then timed out has ok true and tells of the
        // timeout in problem.
        if (!problem.empty() && result.problem.empty())
        {
            result.problem = problem;
        }
        mQuit = true;
        platform::PostNullQuit();
    }

public:
    // Puts the player at a place of the room, standing still.
    static void PlacePlayer(HolmakGame& game, float x, float y)
    {
        VEntity* player = game.GetPlayerEntity();
        VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial != nullptr)
        {
            spatial->Current.position.x = x;
            spatial->Current.position.y = y;
            spatial->ResetHistory();
        }
    }

private:
    // mFrame below 0 means still waiting for the room; from 0 on it is the plan's frame. The pump
    // that starts the recording goes on into the key handling below.
    void StepRecording()
    {
        platform::NullInput& keys = platform::NullInput::Get();
        if (mFrame < 0)
        {
            // The short circuit lets mSettling grow only on pumps where both player and world
            // exist. With settleFrames 400 the recording starts on the 400th such pump; with 0 it
            // starts on the first. The limit below counts all pumps, here 900 + 400 = 1300.
            if (GetPlayerEntity() == nullptr || HolmakWorld::Get() == nullptr || ++mSettling < mPlan->settleFrames)
            {
                if (mPumps > kWaitLimit + mPlan->settleFrames)
                {
                    Quit("the player never stood in the room");
                }
                return;
            }
            // The set-up precedes the forced save and the recording, so both begin from the
            // prepared room. A plan may leave it empty.
            if (mPlan->prepare)
            {
                mPlan->prepare(*this);
            }
            // The attract save goes to the last slot holding a save: the test
            // save gives the quick start's slot one.
            Say("forcesave");
            const std::string line = "attract record " + mName;
            Say(line.c_str());
            const VInputRecorder* recorder = VInputRecorder::GetExisting();
            if (recorder == nullptr || recorder->state != VInputRecorder::kRecording)
            {
                Quit("\"" + line + "\" did not start a recording");
                return;
            }
            mFrame = 0;
        }
        // All the plan's keys are released before the current ones are pressed, so a window that
        // has ended cannot release a key that another still holds. With Right planned for 214 to
        // 250 and again for 250 to 290, frame 250 ends with Right down.
        for (const Press& p : mPlan->presses)
        {
            keys.SetKey(p.key, false);
        }
        // The plan's frames count from the first recorded tick, after the
        // recorder's lead-in.
        const VInputRecorder* recorder = VInputRecorder::GetExisting();
        // Returning here leaves mFrame where it is and the plan's keys up until the lead-in is
        // over.
        if (recorder != nullptr && recorder->state == VInputRecorder::kRecording && recorder->startCountdown > 0)
        {
            return;
        }
        for (const Press& p : mPlan->presses)
        {
            // The end is exclusive: a press from 60 to 80 is held on frames 60 to 79, which makes
            // 20 frames.
            if (mFrame >= p.from && mFrame < p.to)
            {
                keys.SetKey(p.key, true);
            }
        }
        // The recording is stopped before its files are copied. Quit with an empty problem then
        // keeps whatever CopyOut reported.
        if (mFrame == mPlan->frames)
        {
            const std::string line = "attract stop " + mName;
            Say(line.c_str());
            CopyOut();
            Quit("");
            return;
        }
        ++mFrame;
    }

    void CopyOut()
    {
        namespace fs = std::filesystem;
        std::string recording;
        HashedString slot;
        VString save;
        // The order matters: the slot found by the second call is what the third needs to build
        // the save's path. For "lanegate" the save is looked up as "ATTR_lanegate" and copied out
        // as lanegate.vsd.
        if (!HolmakTestSaves::RecordingPath(mName.c_str(), recording) || !HolmakTestSaves::FindAttractSlot(slot) ||
            !VSaveMgr::GetInstance()->GetFilePath(save, slot, Id(("ATTR_" + mName).c_str()), false))
        {
            result.problem = "no recording or save path";
            return;
        }
        // The error_code forms report failure without throwing. A folder that could not be made
        // shows up as a failed copy, and the second copy runs only after a good first one, so it
        // cannot overwrite that error.
        std::error_code error;
        fs::create_directories(mFolder, error);
        const fs::path out(mFolder);
        fs::copy_file(recording, out / (mName + ".vir"), fs::copy_options::overwrite_existing, error);
        if (!error)
        {
            fs::copy_file(Slashed(save), out / (mName + ".vsd"), fs::copy_options::overwrite_existing, error);
        }
        if (error)
        {
            result.problem = "copying the recording: " + error.message();
            return;
        }
        result.ok = true;
    }

    // Goes through three stages: waiting for an idle title, counting pumps while the attract mode
    // is among the sequences, and waiting for the title's return. The sequence is looked up by
    // name on each pump; no pointer to it is kept.
    void StepPlayback()
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        VMenuMgr* menus = VMenuMgr::GetExisting();
        const bool attract = sequences != nullptr && sequences->Contains(Id(AttractModeSequence::kName));
        const bool title = menus != nullptr && dynamic_cast<HolmakTitleMenu*>(menus->GetTopMenu()) != nullptr;
        if (!mStarted)
        {
            if (title && menus->transition == VMenuMgr::kIdle)
            {
                sequences->Add(new AttractModeSequence(VString(mName.c_str())), HashedString::None(), -1);
                mStarted = true;
                // For a playback, ok says only that the attract mode started. How it ended is told
                // by attractEnded, titleBack and problem.
                result.ok = sequences->Contains(Id(AttractModeSequence::kName));
                if (!result.ok)
                {
                    Quit("the attract mode did not start");
                }
            }
            else if (mPumps > kWaitLimit)
            {
                Quit("the title never showed");
            }
            return;
        }
        if (attract)
        {
            // The count starts from -1, so the first pump in the attract mode makes it 0.
            ++mFrame;
            if (mFrame > mMaxFrames)
            {
                Quit("the attract mode did not end");
            }
            return;
        }
        result.attractEnded = true;
        if (title)
        {
            result.titleBack = true;
            // The title may take up to 120 pumps to come back; the 121st without it ends the run
            // with a problem.
            Quit("");
        }
        else if (++mAfter > 120)
        {
            Quit("the title did not come back");
        }
    }

    // Not owned: the plan has to outlive the run, which holds because Record's caller keeps it
    // until RunGame returns.
    const Plan* mPlan;
    std::string mFolder;
    std::string mName;
    int mMaxFrames;
    int mPumps = 0;
    // Counts the plan's frames when recording and the pumps spent in the attract mode when playing
    // back.
    int mFrame = -1;
    int mAfter = 0;
    int mSettling = 0;
    bool mStarted = false;
    bool mQuit = false;
};

// Several runs may share one process, so the null system and input are reset first and no key
// stays down from an earlier run. The working folder is noted before the start so that the end can
// be given it.
Result RunGame(const Plan* plan, const std::string& folder, const std::string& name, int maxFrames)
{
    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().Reset();
    foundationtest::UserFolder user;
    menustest::StartWholeProgramRun();

    auto* game = new AttractGame(plan, folder, name, maxFrames);
    VCoreApp::SetStored(game);
    game->Run(plan != nullptr ? plan->commandLine.c_str() : "");
    // The result is copied before the run is ended, and the game is not used after that. The log
    // is read last, while user still exists; a log that cannot be opened gives an empty text.
    Result result = game->result;
    menustest::EndWholeProgramRun(before);
    std::ifstream in(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    result.log = text.str();
    return result;
}
} // namespace

void PlacePlayer(HolmakGame& game, float x, float y)
{
    AttractGame::PlacePlayer(game, x, y);
}

bool Sample::SamePlace(const Sample& other) const
{
    return tick == other.tick && map == other.map && roomX == other.roomX && roomY == other.roomY &&
           std::memcmp(&x, &other.x, sizeof x) == 0 && std::memcmp(&y, &other.y, sizeof y) == 0 &&
           health == other.health && coins == other.coins && mosslings == other.mosslings &&
           others == other.others && std::memcmp(&othersX, &other.othersX, sizeof othersX) == 0 &&
           std::memcmp(&othersY, &other.othersY, sizeof othersY) == 0;
}

Result Record(const Plan& plan, const std::string& outFolder)
{
    return RunGame(&plan, outFolder, plan.name, 0);
}

Result PlayAttract(const std::string& sourceFolder, const std::string& name, int maxFrames)
{
    return RunGame(nullptr, sourceFolder, name, maxFrames);
}

std::string Describe(const Sample& s)
{
    std::ostringstream out;
    // Enough digits to tell apart two floats that differ in their last bit.
    out.precision(9);
    out << "tick " << s.tick << " room " << s.roomX << "," << s.roomY << " at " << s.x << "," << s.y << " health "
        << s.health << " coins " << s.coins << " keys " << s.keys << " bombs " << s.bombs << " mosslings "
        << s.mosslings << " guards " << s.guards << " warden " << s.warden << "/" << s.wardenHealth << " others "
        << s.others << " at " << s.othersX << "," << s.othersY;
    return out.str();
}
// Returns an empty text when the two runs agree, otherwise the first difference in the recording's
// order.
std::string Departure(const Result& recorded, const Result& played)
{
    if (played.samples.empty())
    {
        return "the playback noted no tick";
    }
    std::map<int32_t, Sample> byTick;
    for (const Sample& s : played.samples)
    {
        byTick.emplace(s.tick, s);
    }
    for (const Sample& r : recorded.samples)
    {
        // Recorded ticks after the playback's last one are not judged, so a playback that ends
        // early gives no departure, and a caller has to check its length separately. A tick
        // missing before that point, even at the very start, is reported as skipped.
        if (r.tick > played.samples.back().tick)
        {
            break;
        }
        const auto it = byTick.find(r.tick);
        if (it == byTick.end())
        {
            return "the playback skipped tick " + std::to_string(r.tick);
        }
        if (!r.SamePlace(it->second))
        {
            return "recorded " + Describe(r) + "\nplayed   " + Describe(it->second);
        }
    }
    return {};
}
} // namespace attractrun
