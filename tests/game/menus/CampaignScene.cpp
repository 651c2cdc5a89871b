// The campaign's scene runs (see CampaignScene.h).
#include "CampaignScene.h"
#include "WholeProgramStart.h"

#include "SceneSupport.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/CreditsMenu.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/menus/TolventInstall.h"
#include "game/player/ClimbComponent.h"
#include "game/player/CombatComponent.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/Timer.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace campaignscene
{
namespace
{
// Used for two separate counts, pumps spent waiting for the room and pumps spent in the recorder's
// lead-in. At 60 frames a second, 1800 is half a minute.
constexpr int32_t kStartLimit = 60 * 30;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The default bindings' scan codes, in the order of the Key bits.
constexpr uint8_t kCodes[] = {0xCB, 0xCD, 0xC8, 0xD0, 0x2C, 0x12};

// Map locations hold only a hash, so the text is recovered by hashing each known name and
// comparing. A map that isn't listed gives "?", and two such maps can't be told apart in the
// notes.
const char* MapName(HashedString map)
{
    for (const char* name : {"Cardamom", "Lane", "Basil"})
    {
        if (map == Id(name))
        {
            return name;
        }
    }
    return "?";
}

// The sequences whose start and end are noted.
const char* const kSequences[] = {"Level Title Card", "Level Intro",     "Level Complete Outro", "Ending Sequence",
                                  "Death and Dying",  "Game Over Card", "The Boss Intro",       "Door Transition",
                                  "Room Transition"};

// Searches the whole stack, not just the top, so a menu covered by another still counts. The
// predicate is a plain function pointer, so a lambda passed here can't capture. Without a menu
// manager the loop never starts and the answer is false.
bool MenuOnStack(bool (*is)(VMenu*))
{
    VMenuMgr* menus = VMenuMgr::GetExisting();
    for (uint32_t i = 0; menus != nullptr && i < menus->stack.count; ++i)
    {
        if (is(menus->stack[i]))
        {
            return true;
        }
    }
    return false;
}

// Drives one run from inside the game's own loop. PumpMessages advances the phase and sets input,
// and Update notes what changed once the game has updated. Results go straight into the caller's
// Result, so a run that gives up still leaves its frames and events there.
class SceneGame : public gametest::ShippedGame
{
public:
    SceneGame(const Scene& scene, std::string recording, bool record, Result& result)
        : ShippedGame(60), mScene(scene), mRecording(std::move(recording)), mRecord(record), mResult(result)
    {
    }

    // Run reads the log file back into the result, so logging has to be on.
    bool DoLogging() const override { return true; }

    // The phase's work comes before the base class pumps, so keys set for this frame are already
    // in the null input by then.
    bool PumpMessages() override
    {
        ++mPumps;
        platform::NullInput& input = platform::NullInput::Get();
        switch (mPhase)
        {
        case kWaiting:
            Wait();
            break;
        case kPlay:
            Play(input);
            break;
        case kTail:
            // The pump that starts the tail doesn't count towards it. With tailFrames at 30 the
            // thirtieth tail pump quits, and with 0 the first one does.
            if (--mTail <= 0)
            {
                Quit();
            }
            break;
        case kDone:
            break;
        }
        return ShippedGame::PumpMessages();
    }

    void Update() override
    {
        HolmakGame::Update();
        if (mPhase == kPlay || mPhase == kTail)
        {
            Observe();
        }
    }

private:
    // Phases only move forward. Waiting goes to play, or straight to done on a timeout. Play goes
    // to the tail, or straight to done when the title returns or a limit is passed.
    enum Phase
    {
        kWaiting,
        kPlay,
        kTail,
        kDone,
    };

    // May be called more than once, but the quit message is posted only the first time. Moving to
    // kDone also ends the noting in Update.
    void Quit()
    {
        if (mPhase != kDone)
        {
            mPhase = kDone;
            platform::PostNullQuit();
        }
    }

    // Covers the two sequences that open a level. A missing sequence manager counts as not busy.
    bool Busy() const
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        return sequences != nullptr &&
               (sequences->Find(Id("Level Title Card")) != nullptr || sequences->Find(Id("Level Intro")) != nullptr);
    }

    // Polled each pump until there is a player, a world, no opening sequence and no open menu.
    // Only then is the scene prepared and the recorder started, so both kinds of run begin from
    // the same settled state.
    void Wait()
    {
        // A run that gives up here leaves started false in the result, which tells it apart from
        // one that failed during play.
        if (mPumps > kStartLimit)
        {
            Quit();
            return;
        }
        if (GetPlayerEntity() == nullptr || HolmakWorld::Get() == nullptr || Busy() || IsMenuOpen())
        {
            return;
        }
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        if (recorder == nullptr)
        {
            Quit();
            return;
        }
        // Has to come before the recorder starts, so that what the set-up changes is the starting
        // state and not part of the recorded play.
        if (mScene.prepare)
        {
            mScene.prepare(*this);
        }
        recorder->step = GetTiming().recordingStep;
        if (mRecord)
        {
            recorder->ToggleRecording();
            // The same lead-in as a playback's, so both runs see the same ticks.
            recorder->startCountdown = VInputRecorder::kLeadInTicks;
        }
        else
        {
            // The outcome is only stored and playback is toggled either way, so a caller should
            // check recordingRead before trusting the rest of a playback's result.
            mResult.recordingRead = recorder->LoadFromFile(mRecording.c_str());
            recorder->TogglePlayback();
        }
        mResult.started = true;
        mPhase = kPlay;
    }

    // One frame of play. The order matters: keys first, then act, then the checks for an ending,
    // so done sees what act did in the same frame.
    void Play(platform::NullInput& input)
    {
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        // Play begins when the recorder's lead-in is over, in both runs alike.
        if (mFrame == 0 && recorder != nullptr && recorder->startCountdown > 0)
        {
            // Lead-in pumps leave mFrame at 0, so steer and act aren't called yet and anything
            // noted meanwhile is stamped frame 0.
            if (++mLeadIn > kStartLimit)
            {
                Quit();
            }
            return;
        }
        // Counted before use, so the first frame steer and act see is 1.
        ++mFrame;
        mResult.frames = mFrame;
        if (mRecord && !mStopped)
        {
            // Only a record run steers. In a playback the keys are left to the recorder. A scene
            // without a steer function holds nothing.
            const uint32_t keys = mScene.steer ? mScene.steer(*this, mFrame) : 0u;
            for (uint32_t bit = 0; bit < sizeof kCodes; ++bit)
            {
                // Each key is written every frame, pressed or released, so a key goes up as soon
                // as its bit is missing. For example kRight | kJump is 2 + 16 = 18, which presses
                // kCodes[1] and kCodes[4] and releases the other four.
                input.SetKey(kCodes[bit], (keys & (1u << bit)) != 0);
            }
        }
        if (mScene.act)
        {
            mScene.act(*this, mFrame);
        }
        if (mTrace && mFrame % 30 == 0)
        {
            std::fprintf(stderr, "[%d] at %.1f,%.1f %s%s%s keys %d\n", mFrame, PlayerX(*this), PlayerY(*this),
                         PlayerGrounded(*this) ? "G" : "-", PlayerClimbing(*this) ? "L" : "-",
                         IsModalUIActive() ? "M" : "-", Counter(*this, "Keys"));
        }
        // mTitleBack is set by Observe during Update, so the return of the title is acted on at a
        // later pump. This comes before the done check and skips the tail.
        if (mScene.endAtTitle && mTitleBack)
        {
            mResult.finished = true;
            StopRecording(recorder);
            Quit();
            return;
        }
        if (mRecord && !mStopped && mScene.done && mScene.done(*this))
        {
            mResult.finished = true;
            StopRecording(recorder);
            mPhase = kTail;
            mTail = mScene.tailFrames;
            return;
        }
        // A playback has finished when the recorder is still playing, is past its lead-in and has
        // no events left. Scenes with endAtTitle are left out because they may run on long after
        // the last input, until the title or the frame limit ends them.
        if (!mRecord && !mScene.endAtTitle && recorder != nullptr && recorder->state == VInputRecorder::kPlaying &&
            !recorder->moreEvents && recorder->startCountdown == 0)
        {
            mResult.finished = true;
            mPhase = kTail;
            mTail = mScene.tailFrames;
            return;
        }
        // finished stays false here, but a record run still saves what it has. With the default
        // limit of 3600 this happens on frame 3601. Tail frames aren't checked against the limit.
        if (mFrame > mScene.frameLimit)
        {
            StopRecording(recorder);
            Quit();
        }
    }

    // Does nothing in a playback, without a recorder, or on a second call, so the endings in Play
    // can call it without checking which kind of run this is.
    void StopRecording(VInputRecorder* recorder)
    {
        if (!mRecord || mStopped || recorder == nullptr)
        {
            return;
        }
        mStopped = true;
        platform::NullInput::Get().Reset();
        recorder->Stop();
        mResult.recordingSaved = recorder->Save(mRecording.c_str());
    }

    // Kept twice: events has no frame numbers, so two runs compare equal even if something happens
    // a frame apart, while timed shows when it happened.
    void Note(const std::string& what)
    {
        mResult.events.push_back(what);
        mResult.timed.push_back(std::to_string(mFrame) + ": " + what);
        if (mTrace)
        {
            std::fprintf(stderr, "%d: %s\n", mFrame, what.c_str());
        }
    }

    // Gathers the current value of every field, then notes only those that differ from the last
    // value seen. The first pass notes each non-empty value, because a new map entry starts as an
    // empty string.
    void Observe()
    {
        Fields fields;
        VEntity* player = GetPlayerEntity();
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        // Without a location no room field is added, so the last room is remembered and coming
        // back to it notes nothing. The keys field behaves the same way while there is no player.
        if (location != nullptr)
        {
            fields.emplace_back("room", std::string(MapName(location->CurrentLoc.Map)) + " " +
                                            std::to_string(location->CurrentLoc.RoomX) + "," +
                                            std::to_string(location->CurrentLoc.RoomY));
        }
        fields.emplace_back("player", player == nullptr                                       ? "none"
                                      : player->GetDefinitionId() == Id("HK_Zuvivudo.vdd") ? "walker"
                                                                                            : "side-view");
        if (player != nullptr)
        {
            fields.emplace_back("keys", std::to_string(Counter(*this, "Keys")));
        }
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        for (const char* name : kSequences)
        {
            fields.emplace_back(name, sequences != nullptr && sequences->Find(Id(name)) != nullptr ? "running" : "off");
        }
        const bool credits = MenuOnStack([](VMenu* m) { return dynamic_cast<CreditsMenu*>(m) != nullptr; });
        const bool title = MenuOnStack([](VMenu* m) { return dynamic_cast<HolmakTitleMenu*>(m) != nullptr; });
        fields.emplace_back("credits", credits ? "rolling" : "off");
        fields.emplace_back("title", title ? "open" : "off");
        // Worked out before mCreditsSeen is updated, so the credits must have been seen on an
        // earlier pass and be gone now. A title menu open before any credits therefore doesn't
        // count. Both flags stay set once true.
        mTitleBack = mTitleBack || (title && !credits && mCreditsSeen);
        mCreditsSeen = mCreditsSeen || credits;
        if (mScene.watch)
        {
            // Watched fields share mFields with the standard ones, so their names must differ. A
            // second "keys" with another value would be noted twice on every pass.
            mScene.watch(*this, fields);
        }
        for (const auto& [name, value] : fields)
        {
            std::string& last = mFields[name];
            if (last != value)
            {
                last = value;
                Note(name + " " + value);
            }
        }
    }

    // A reference, as is mResult. Both belong to Run's caller or to Run itself and must outlive
    // the game's loop.
    const Scene& mScene;
    std::string mRecording;
    bool mRecord;
    Result& mResult;
    Phase mPhase = kWaiting;
    int32_t mPumps = 0;
    int32_t mLeadIn = 0;
    int32_t mFrame = 0;
    int32_t mTail = 0;
    bool mStopped = false;
    bool mCreditsSeen = false;
    bool mTitleBack = false;
    // VOST_SCENE_TRACE=1 prints where the player is twice a second (for
    // adjusting a scene's steering).
    bool mTrace = std::getenv("VOST_SCENE_TRACE") != nullptr;
    // The last noted value of each field, by name.
    std::map<std::string, std::string> mFields;
};

VSpatialComponent* SpatialOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
}
} // namespace

// Plays one scene from a reset null platform to the end of the program run. The recording path is
// written when record is true and read otherwise, so a playback needs an earlier record run's
// file.
Result Run(const Scene& scene, const std::string& recording, bool record)
{
    Result result;
    // Taken before the program starts and handed back to EndWholeProgramRun.
    const std::filesystem::path before = std::filesystem::current_path();
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().Reset();
    foundationtest::UserFolder user;
    menustest::StartWholeProgramRun();

    if (scene.begin)
    {
        scene.begin();
    }
    // Stored in VCoreApp and not deleted here. The startup result is read before
    // EndWholeProgramRun, and the pointer isn't used after that.
    auto* game = new SceneGame(scene, recording, record, result);
    VCoreApp::SetStored(game);
    game->Run(scene.start.c_str());
    result.startupFailed = game->IsStartupFailed();
    menustest::EndWholeProgramRun(before);
    // The title the credits left behind moved the attract rotation on.
    HolmakTitleMenu::ResetAttractRotation();
    // Read after the program run has ended, while the user folder is still in scope. If the file
    // can't be opened, log is left empty.
    std::ifstream in(user.Path("My Games/Tamberly Solvane Zero/Logs/Log.txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    result.log = text.str();
    return result;
}

VEntity* Player(HolmakGame& game)
{
    return game.GetPlayerEntity();
}

// Clears the velocity and resets the history after the move, so the player starts at rest at the
// new place with no trace of the old one. Does nothing without a player.
void PlacePlayer(HolmakGame& game, float x, float y)
{
    if (VSpatialComponent* spatial = SpatialOf(game.GetPlayerEntity()))
    {
        spatial->Current.position = VVec3(x, y, 0.0f);
        spatial->Current.velocity = VVec3();
        spatial->ResetHistory();
    }
}

float PlayerX(HolmakGame& game)
{
    return EntityX(game.GetPlayerEntity());
}

float PlayerY(HolmakGame& game)
{
    return EntityY(game.GetPlayerEntity());
}

bool PlayerGrounded(HolmakGame& game)
{
    VEntity* player = game.GetPlayerEntity();
    const VPhysicsComponent* physics = player != nullptr ? player->GetComponent<VPhysicsComponent>() : nullptr;
    return physics != nullptr && physics->bGrounded;
}

bool PlayerClimbing(HolmakGame& game)
{
    VEntity* player = game.GetPlayerEntity();
    return player != nullptr && ClimbComponent::IsClimbing(player);
}

// Gives -1 when there is no player, no data component or no such datum, which keeps a missing
// counter distinct from one that is 0.
int32_t Counter(HolmakGame& game, const char* name)
{
    VEntity* player = game.GetPlayerEntity();
    VDataComponent* data = player != nullptr ? player->GetComponent<VDataComponent>() : nullptr;
    VDatum value;
    return data != nullptr && data->GetDatum(Id(name), value) ? value.AsInt() : -1;
}

void SetCounter(HolmakGame& game, const char* name, int32_t value)
{
    VEntity* player = game.GetPlayerEntity();
    if (VDataComponent* data = player != nullptr ? player->GetComponent<VDataComponent>() : nullptr)
    {
        data->SetDatum(Id(name), VDatum(value));
    }
}

VEntity* FindByGuid(uint32_t guid)
{
    return scenetest::FindByGuid(guid);
}

// Returns the first match in the map's iteration order, so with several live entities of one
// definition the caller can't choose which it gets.
VEntity* FindByDefinition(const char* definition)
{
    // Spawned by alias ("HM_WardenCore") or placed by file name.
    const std::string file = std::string(definition) + ".vdd";
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        const HashedString id = it.node->key->GetDefinitionId();
        // "HM_KeyPickup" matches an entity whose id is the hash of either "HM_KeyPickup" or
        // "HM_KeyPickup.vdd". A caller who passes the full file name is matched by the first
        // comparison.
        if (id == Id(definition) || id == Id(file.c_str()))
        {
            return it.node->key;
        }
    }
    return nullptr;
}

bool SequenceRunning(const char* name)
{
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    return sequences != nullptr && sequences->Find(Id(name)) != nullptr;
}

bool RoomIs(const char* map, int32_t x, int32_t y)
{
    HolmakWorld* world = HolmakWorld::Get();
    const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
    return location != nullptr && location->CurrentLoc.Map == Id(map) && location->CurrentLoc.RoomX == x &&
           location->CurrentLoc.RoomY == y;
}

// A null entity is accepted and gives 0, which looks the same as standing at x = 0, so check for
// the entity first where that matters.
float EntityX(VEntity* entity)
{
    const VSpatialComponent* spatial = SpatialOf(entity);
    return spatial != nullptr ? spatial->Current.position.x : 0.0f;
}

float EntityY(VEntity* entity)
{
    const VSpatialComponent* spatial = SpatialOf(entity);
    return spatial != nullptr ? spatial->Current.position.y : 0.0f;
}

// The hook is spawned, placed, used and destroyed within one call, so it gets exactly one hit pass
// and no update of its own in between.
void StrikeWithHook(float x, float y)
{
    VEntity* hook = SpawnEntity<VEntity>(Id("Hook.vdd"));
    VSpatialComponent* spatial = SpatialOf(hook);
    CombatComponent* combat = hook != nullptr ? hook->GetComponent<CombatComponent>() : nullptr;
    if (spatial != nullptr && combat != nullptr)
    {
        spatial->Current.position = VVec3(x, y, 0.0f);
        // The position is set and the history reset before the pass, so the pass works from (x, y)
        // and not from where the hook was spawned.
        spatial->ResetHistory();
        combat->RunHitPass(VVec3());
    }
    // Outside the check above, so a hook that lacks either component is still removed.
    if (hook != nullptr)
    {
        DestroyEntity(hook);
    }
}
} // namespace campaignscene
