// The playthrough's run: the front end's keys, the recorder's start and the
// event log (see PlaythroughRun.h).
#include "PlaythroughRun.h"
#include "WholeProgramStart.h"

#include "PlaythroughBot.h"
#include "SceneSupport.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/BossIntroSequence.h"
#include "game/flow/CreditsMenu.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/ItemsRegistration.h"
#include "game/items/VendorComponent.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/TolventInstall.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/player/ClimbComponent.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/HolmakWorld.h"
#include "game/world/ProgressComponents.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/Timer.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "screens/ScreenRegistration.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace playthrough
{
namespace
{
constexpr uint8_t kReturn = 28;
constexpr uint32_t kWardenGuid = 0x00030202;
constexpr const char* kTildaInstance = "HM_EntInst_00020101.vdd";
// In frames, 3600 of them, counted by mFrame from the run's first pump. FrontEnd and
// WaitForControl share the one count, so time spent on the menus leaves less for the title card
// and intro.
constexpr int32_t kFrontEndLimit = 60 * 60;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Compares the hash with each listed name. A map that is not listed comes out as "?" in the bot's
// state and in the room events alike, so a new map a route visits has to be added here before it
// can be told apart.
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

// -1 stands for no player, no data component or no such datum, which keeps a missing counter apart
// from one that holds 0.
int32_t Counter(VEntity* player, const char* name)
{
    VDataComponent* data = player != nullptr ? player->GetComponent<VDataComponent>() : nullptr;
    VDatum value;
    return data != nullptr && data->GetDatum(Id(name), value) ? value.AsInt() : -1;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sequences whose start and end the log notes.
const char* const kSequences[] = {"Level Title Card", "Level Intro",    "Level Complete Outro",
                                  "Ending Sequence",  "Death and Dying", "Game Over Card",
                                  BossIntroSequence::kKey};

// Drives a whole game from inside its own loop. PumpMessages acts for the current phase (front
// end, wait for control, play, tail) and Update looks at the result and writes the event log. The
// phases only go forward, and a run with a start command skips the first.
class PlaythroughGame : public gametest::ShippedGame
{
public:
    // The options are copied, but the result is written through a reference for as long as the
    // game runs, so it has to outlive the game.
    PlaythroughGame(const Options& options, Result& result)
        : ShippedGame(60), mOptions(options), mResult(result), mPhase(options.start.empty() ? kFrontEnd : kWaitForControl)
    {
        if (options.record)
        {
            mBot = std::make_unique<PlaythroughBot>();
            std::string error;
            // The bot is dropped when its route cannot be read. One kept with no steps would count
            // as finished at once (index 0 of 0), and Play would then replace this error with an
            // empty one.
            if (!PlaythroughBot::ParseFile(options.route, *mBot, error))
            {
                result.botStuck = error;
                mBot.reset();
            }
        }
    }

    // Run reads Log.txt back into the result once the game is over.
    bool DoLogging() const override { return true; }

    // The phase acts before the base class pumps, so the keys it sets and any quit it posts are
    // already in place for this frame's pump.
    bool PumpMessages() override
    {
        ++mFrame;
        platform::NullInput& input = platform::NullInput::Get();
        switch (mPhase)
        {
        case kFrontEnd:
            FrontEnd(input);
            break;
        case kWaitForControl:
            WaitForControl();
            break;
        case kPlay:
            Play(input);
            break;
        case kTail:
            // The count drops before the test: with a tail of 3 the quit is posted on the third
            // tail frame, with 0 or 1 on the first.
            if (--mTail <= 0)
            {
                platform::PostNullQuit();
            }
            break;
        }
        return ShippedGame::PumpMessages();
    }

    // The game updates first, so what is noted is the state after this frame's step. Nothing is
    // noted before play starts, which keeps the front end and the loading out of the events.
    void Update() override
    {
        HolmakGame::Update();
        if (mPhase == kPlay || mPhase == kTail)
        {
            Observe();
        }
    }

private:
    enum Phase
    {
        kFrontEnd,
        kWaitForControl,
        kPlay,
        kTail,
    };

    // Enter, held two frames, for what the front end asks.
    void FrontEnd(platform::NullInput& input)
    {
        // Enter goes up at the start of each call and down again only while a hold is left, so a
        // press ends by itself and the key is up by the time this phase is over.
        input.SetKey(kReturn, false);
        if (mHoldReturn > 0)
        {
            --mHoldReturn;
            input.SetKey(kReturn, true);
            return;
        }
        // Giving up here leaves the run without a started recorder, which is how the caller can
        // tell that play never began.
        if (mFrame > kFrontEndLimit)
        {
            platform::PostNullQuit();
            return;
        }
        // Gives the game time to act on a press before the next one. The first 20 frames of the
        // run pass without a press for the same reason, as mLastPress starts at 0.
        if (mFrame - mLastPress <= 20)
        {
            return;
        }
        VMenuMgr* menus = VMenuMgr::GetExisting();
        auto* title = menus != nullptr ? dynamic_cast<HolmakTitleMenu*>(menus->GetTopMenu()) : nullptr;
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        auto* slots = sequences != nullptr ? dynamic_cast<ThreeSlotScreen*>(sequences->Find(Id("Three Slot")))
                                           : nullptr;
        // A title found means menus is not null, so its transition can be read without a test of
        // its own. A press while the menu still moves or takes no input would be spent for
        // nothing.
        if (title != nullptr && menus->transition == VMenuMgr::kIdle && title->IsInputReady())
        {
            Press();
        }
        else if (slots != nullptr && !slots->IsChosen() && slots->GetElapsed() > 1.0f && !IsMenuOpen())
        {
            // The slot screen is absent both before it opens and after it closes. This flag tells
            // the two apart; without it the first frame with no title ready would pass for the end
            // of the front end.
            mChoseSlot = true;
            Press();
        }
        else if (slots == nullptr && mChoseSlot)
        {
            mPhase = kWaitForControl;
        }
    }

    // Only arms the hold; the key itself goes down on the next call. A press on frame 100 holds
    // Enter on frames 101 and 102, lets go on 103, and the next press can come on 121 at the
    // earliest.
    void Press()
    {
        mHoldReturn = 2;
        mLastPress = mFrame;
    }

    // The new game's title card and level intro run before the player moves.
    void WaitForControl()
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        const bool busy = sequences != nullptr && (sequences->Find(Id("Level Title Card")) != nullptr ||
                                                   sequences->Find(Id("Level Intro")) != nullptr);
        // The limit is looked at only while something still holds the player back, so a game that
        // is ready goes on to play whatever the frame.
        if (busy || GetPlayerEntity() == nullptr || IsMenuOpen())
        {
            if (mFrame > kFrontEndLimit)
            {
                platform::PostNullQuit();
            }
            return;
        }
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        if (recorder == nullptr)
        {
            platform::PostNullQuit();
            return;
        }
        // Runs once, before the recorder starts, in recording and playback alike. What it changes
        // is therefore not among the recorded keys, and a playback needs the same prepare to begin
        // from the same state.
        if (mOptions.prepare)
        {
            mOptions.prepare(*this);
        }
        recorder->step = GetTiming().recordingStep;
        if (mOptions.record)
        {
            recorder->ToggleRecording();
            // The same lead-in as a playback's, so both runs see the same ticks.
            recorder->startCountdown = VInputRecorder::kLeadInTicks;
        }
        else
        {
            // The recording is loaded before playback is switched on; whether it could be read is
            // kept for the caller.
            mResult.recordingRead = recorder->LoadFromFile(mOptions.recording.c_str());
            recorder->TogglePlayback();
        }
        mResult.recorderStarted = true;
        mPhase = kPlay;
        // Play counts up before it does anything else, so the first frame of play is 1.
        mPlayFrame = 0;
    }

    // One frame of play, with four ways to end, tried in this order: the bot is done or stuck, the
    // credits have closed, the recording has run out, the frame limit has passed. The first three
    // fill in the result and go to the tail; the limit just posts the quit.
    void Play(platform::NullInput& input)
    {
        ++mPlayFrame;
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        // A recording run without a bot is one whose route could not be read; the reason is
        // already in botStuck.
        if (mOptions.record && mBot == nullptr)
        {
            platform::PostNullQuit();
        }
        if (mOptions.record && mBot != nullptr && !mBotDone)
        {
            const BotState state = ReadState();
            // The test for 0 comes first, as it turns the trace off and also keeps the remainder
            // from dividing by zero. With 60 the trace prints on play frames 60, 120 and so on,
            // before the bot answers, so it shows the state the bot decides from.
            if (mOptions.traceEvery > 0 && mPlayFrame % mOptions.traceEvery == 0)
            {
                std::fprintf(stderr, "[%d] %s step %d %s room %d,%d at %.1f,%.1f v %.1f,%.1f %s%s hp %d c %d k %d boss %.0f\n",
                             mPlayFrame, state.map.c_str(), mBot->StepIndex(), mBot->StepName().c_str(),
                             state.roomX, state.roomY, state.x, state.y, state.vx, state.vy,
                             state.grounded ? "G" : "-", state.climbing ? "L" : "-", state.health, state.coins,
                             state.keys, state.bossHealth);
                for (const BotState::Foe& foe : state.foes)
                {
                    std::fprintf(stderr, "    foe %s at %.1f,%.1f hp %.1f\n", foe.definition.c_str(), foe.x, foe.y,
                                 foe.health);
                }
                TracePickups();
                if (state.dialog)
                {
                    TraceDialog(state);
                }
            }
            const BotKeys keys = mBot->Step(state);
            for (const auto& [code, down] : keys.keys)
            {
                input.SetKey(code, down);
            }
            if (mBot->Finished() || !mBot->Stuck().empty())
            {
                mBotDone = true;
                mResult.botFinished = mBot->Finished();
                mResult.botStuck = mBot->Stuck();
                // Lets go of whatever the last step held, or the player would go on walking or
                // jumping through the tail.
                input.Reset();
                if (recorder != nullptr)
                {
                    // Stopped and saved for a stuck bot too, so the recording up to the place
                    // where it gave up can be looked at.
                    recorder->Stop();
                    mResult.recordingSaved = recorder->Save(mOptions.recording.c_str());
                }
                // A stuck run has nothing more to show and quits now; a finished one plays on for
                // the tail's frames.
                if (!mResult.botStuck.empty())
                {
                    platform::PostNullQuit();
                }
                // Past its route the bot plays no more: what it reached is recorded.
                mResult.playFrames = mPlayFrame;
                mPhase = kTail;
                mTail = mOptions.tailFrames;
                return;
            }
        }
        // Observe sets this during an update, and it is acted on in the next call here.
        if (mCreditsClosed)
        {
            mResult.creditsClosed = true;
            mResult.playFrames = mPlayFrame;
            // The credits can close while the route still has steps. That counts as a finished
            // route, and the recording is saved here because the branch above, which saves it
            // otherwise, was not reached.
            if (mOptions.record && !mBotDone && recorder != nullptr)
            {
                recorder->Stop();
                mResult.recordingSaved = recorder->Save(mOptions.recording.c_str());
                mResult.botFinished = true;
                mBotDone = true;
            }
            mPhase = kTail;
            mTail = mOptions.tailFrames;
            return;
        }
        // Having no more events is not enough by itself: the recorder must be playing and its
        // lead-in counted down, so that the wait before the first key is not taken for the end.
        if (!mOptions.record && recorder != nullptr && recorder->state == VInputRecorder::kPlaying &&
            !recorder->moreEvents && recorder->startCountdown == 0)
        {
            // The recording has run out: what it reached is in the log.
            mResult.recordingEnded = true;
            mResult.playFrames = mPlayFrame;
            mPhase = kTail;
            mTail = mOptions.tailFrames;
            return;
        }
        // Counts frames of play only, not the front end. With a limit of 1800 the quit is posted
        // on play frame 1801.
        if (mPlayFrame > mOptions.frameLimit)
        {
            platform::PostNullQuit();
        }
    }

    // The dialog's page and its choices, for the route's Down and Interact.
    void TraceDialog(const BotState& state)
    {
        std::string text = state.dialogText;
        // Keeps a page of several lines on one line of the trace.
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::string options;
        // The player and this component need no test here: state.dialog is true only when
        // ReadState found both earlier in the same frame.
        const VDialogConsumerComponent* dialog = GetPlayerEntity()->GetComponent<VDialogConsumerComponent>();
        for (const VDialogOption& option : dialog->GetOptionList())
        {
            options += std::string(" [") + (option.text.GetText() != nullptr ? option.text.GetText() : "") + "]";
        }
        std::fprintf(stderr, "    dialog \"%s\" selection %d of%s\n", text.c_str(), state.dialogSelection,
                     options.c_str());
    }

    // Dropped loot, for placing the route's steps that gather it.
    static void TracePickups()
    {
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            VEntity* e = it.node->key;
            const char* name = e->GetDefinitionId().GetText();
            const VSpatialComponent* spatial = e->GetComponent<VSpatialComponent>();
            // The null tests stand first so that no string is built from a null name. After them,
            // an entity is passed over when its name holds neither "Pickup" nor "Drop".
            if (name == nullptr || spatial == nullptr || std::string(name).find("Pickup") == std::string::npos &&
                                                             std::string(name).find("Drop") == std::string::npos)
            {
                continue;
            }
            std::fprintf(stderr, "    loot %s at %.1f,%.1f\n", name, spatial->Current.position.x,
                         spatial->Current.position.y);
        }
    }

    // Builds the state afresh on each call, for the bot in Play and for the log in Observe. What
    // cannot be found keeps BotState's defaults, apart from the counters, which read -1 on a
    // player that lacks them. The player is read before the room is worked out, since the room
    // depends on her position.
    BotState ReadState()
    {
        BotState s;
        s.frame = mPlayFrame;
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        if (location != nullptr)
        {
            s.map = MapName(location->CurrentLoc.Map);
            s.roomX = location->CurrentLoc.RoomX;
            s.roomY = location->CurrentLoc.RoomY;
        }
        VEntity* player = GetPlayerEntity();
        if (player != nullptr)
        {
            s.hasPlayer = true;
            // One definition is the walker; a player of any other counts as side-view in the log.
            s.walker = player->GetDefinitionId() == Id("HK_Zuvivudo.vdd");
            if (const VSpatialComponent* spatial = player->GetComponent<VSpatialComponent>())
            {
                s.x = spatial->Current.position.x;
                s.y = spatial->Current.position.y;
                s.vx = spatial->Current.velocity.x;
                s.vy = spatial->Current.velocity.y;
            }
            const VPhysicsComponent* physics = player->GetComponent<VPhysicsComponent>();
            s.grounded = physics != nullptr && physics->bGrounded;
            s.climbing = ClimbComponent::IsClimbing(player);
            if (const VHealthComponent* health = player->GetComponent<VHealthComponent>())
            {
                // Cuts the fraction off, so a health of 0.5 reads as 0 here, while the boss's
                // health in the log is rounded up.
                s.health = static_cast<int32_t>(health->Health);
            }
            s.coins = Counter(player, "Coins");
            s.keys = Counter(player, "Keys");
            s.ammo = Counter(player, "Ammo");
            if (const VDialogConsumerComponent* dialog = player->GetComponent<VDialogConsumerComponent>())
            {
                s.dialog = dialog->IsBusy();
                s.dialogOptions = dialog->HasOptions();
                s.dialogSelection = dialog->Selection;
                s.dialogText = std::string(dialog->Text.GetText() != nullptr ? dialog->Text.GetText() : "",
                                           static_cast<size_t>(dialog->Text.GetLength()));
            }
            if (const EquipmentComponent* equipment = player->GetComponent<EquipmentComponent>())
            {
                // Bought goods go to the carried inventory, not to a location.
                s.herb = equipment->CountItem(VString("Herb")) > 0;
            }
        }
        if (world != nullptr && s.hasPlayer)
        {
            // A region of several rooms loads as one, from its first room:
            // the player's own room is the one under her feet.
            const WorldMap& map = world->GetLoadedMap();
            const int32_t roomW = WorldComponent::kRoomCellsX * 8;
            const int32_t roomH = WorldComponent::kRoomCellsY * 8;
            // Floor, not a plain cast, so a position just left of the region gives -1 and not 0.
            // In a region from 2 up to but not including 5, an x of one and a half room widths
            // gives 2 + 1 = 3, and an x of -4 gives 2 - 1 = 1, which is clamped to 2. The max
            // keeps the upper bound from falling below the lower one, which clamp does not allow,
            // when the region is empty.
            s.roomX = std::clamp(s.roomX + static_cast<int32_t>(std::floor(s.x / roomW)), map.RegionLeft,
                                 std::max(map.RegionLeft, map.RegionRight - 1));
            s.roomY = std::clamp(s.roomY + static_cast<int32_t>(std::floor(s.y / roomH)), map.RegionTop,
                                 std::max(map.RegionTop, map.RegionBottom - 1));
        }
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            VEntity* e = it.node->key;
            const VHealthComponent* health = e->GetComponent<VHealthComponent>();
            const VSpatialComponent* spatial = e->GetComponent<VSpatialComponent>();
            // Something at 0 health is left out even while its entity is still there.
            // NoteStruckDown relies on this to see a blow land without waiting for the body to go.
            if (e == player || health == nullptr || spatial == nullptr || health->Health <= 0.0f)
            {
                continue;
            }
            BotState::Foe foe;
            foe.x = spatial->Current.position.x;
            foe.y = spatial->Current.position.y;
            foe.health = health->Health;
            const char* name = e->GetDefinitionId().GetText();
            foe.definition = name != nullptr ? name : "";
            s.foes.push_back(foe);
        }
        // A pass of its own, because a shot needs no health to count and the loop above skips
        // whatever has none.
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            const char* name = it.node->key->GetDefinitionId().GetText();
            const VSpatialComponent* spatial = it.node->key->GetComponent<VSpatialComponent>();
            if (name != nullptr && spatial != nullptr && std::string(name).find("Bullet") != std::string::npos)
            {
                s.shots.push_back({spatial->Current.position.x, spatial->Current.position.y,
                                   spatial->Current.velocity.x, spatial->Current.velocity.y});
            }
        }
        // The Warden is looked up by its own id as well, since the list of foes drops it at 0
        // health and the log still has to show that 0.
        if (VEntity* warden = scenetest::FindByGuid(kWardenGuid))
        {
            if (const VHealthComponent* health = warden->GetComponent<VHealthComponent>())
            {
                s.bossHealth = health->Health;
            }
            if (const VSpatialComponent* spatial = warden->GetComponent<VSpatialComponent>())
            {
                s.bossX = spatial->Current.position.x;
                s.bossY = spatial->Current.position.y;
                s.bossFound = true;
            }
        }
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        // The boss's intro and the death sequence do not count as busy; they show only in the log,
        // through kSequences.
        s.busy = sequences != nullptr && (sequences->Find(Id("Level Title Card")) != nullptr ||
                                          sequences->Find(Id("Level Intro")) != nullptr ||
                                          sequences->Find(Id("Level Complete Outro")) != nullptr ||
                                          sequences->Find(Id("Ending Sequence")) != nullptr);
        s.menu = IsMenuOpen();
        return s;
    }

    // The plain list is for matching against expected events, the timed one for reading. During
    // the tail mPlayFrame stands still, so events there carry the last frame of play.
    void Note(const std::string& what)
    {
        mResult.events.push_back(what);
        mResult.timed.push_back(std::to_string(mPlayFrame) + ": " + what);
    }

    // Notes a value only when it changes: keys read as 1, 1, 0 over three frames give "keys 1" and
    // "keys 0". A field seen for the first time starts out empty, so its first value is noted too,
    // even a plain "off".
    void Field(const char* name, const std::string& value)
    {
        std::string& last = mFields[name];
        if (last != value)
        {
            last = value;
            Note(std::string(name) + " " + value);
        }
    }

    // A foe (or the chest) that had health and is gone or at 0 in the same
    // room was struck down; leaving a room only unloads its things.
    void NoteStruckDown(const BotState& s)
    {
        const std::string room = s.map + " " + std::to_string(s.roomX) + "," + std::to_string(s.roomY);
        std::map<std::string, float> now;
        for (const BotState::Foe& foe : s.foes)
        {
            // Keyed by definition, so foes of one kind share an entry. Of two alike, the first to
            // fall leaves the entry in place, and "struck down" is noted once, when the last is
            // gone.
            now[foe.definition] = foe.health;
        }
        // A flow scene (a door, the level's outro, the ending) takes the
        // room's things away without a blow.
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        const bool door = sequences != nullptr && sequences->Find(Id("Door Transition")) != nullptr;
        // On the first call mFoesRoom is still empty and matches no room, so nothing is noted
        // until there is an earlier look at the same room to compare with.
        if (room == mFoesRoom && !s.busy && !door)
        {
            for (const auto& [name, health] : mFoes)
            {
                if (now.count(name) == 0)
                {
                    Note(name + " struck down");
                }
            }
        }
        // Taken over even when nothing may be noted. What a door or an outro removes is then
        // already off the list when the scene ends, and is not reported late as struck down.
        mFoesRoom = room;
        mFoes = std::move(now);
    }

    // The order of the calls below is the order of events that fall in the same frame, so a room
    // change is logged ahead of a key spent in it. Tests that expect events in order depend on
    // this.
    void Observe()
    {
        const BotState s = ReadState();
        Field("player", !s.hasPlayer ? "none" : (s.walker ? "walker" : "side-view"));
        Field("room", s.map + " " + std::to_string(s.roomX) + "," + std::to_string(s.roomY));
        // With no player the counts hold their defaults, and a load between rooms would be logged
        // as coins and keys dropping to 0.
        if (s.hasPlayer)
        {
            Field("coins", std::to_string(s.coins));
            Field("keys", std::to_string(s.keys));
            Field("herb", s.herb ? "carried" : "none");
        }
        Field("dialog", s.dialog ? "open" : "closed");
        NoteStruckDown(s);
        if (s.bossFound)
        {
            // Rounded up, so 11.2 shows as 12 and 0.2 as 1, and "boss health 0" means that none is
            // left.
            Field("boss health", std::to_string(static_cast<int32_t>(std::ceil(s.bossHealth))));
        }
        if (s.map == "Lane" && s.roomX == 1)
        {
            // Tilda's stall; the healer is a vendor with no stock.
            for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
            {
                const VendorComponent* vendor = it.node->key->GetComponent<VendorComponent>();
                // Without the test of the id, a second vendor in the room would write to the same
                // field in turn and could add events on every frame.
                if (vendor != nullptr && it.node->key->GetDefinitionId() == Id(kTildaInstance))
                {
                    const ListingEntry* knife = vendor->FindStock(VString("Knife"));
                    Field("vendor knife stock", knife != nullptr ? std::to_string(knife->count) : "gone");
                }
            }
        }
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        for (const char* name : kSequences)
        {
            Field(name, sequences != nullptr && sequences->Find(Id(name)) != nullptr ? "running" : "off");
        }
        VMenuMgr* menus = VMenuMgr::GetExisting();
        bool credits = false;
        if (menus != nullptr)
        {
            // Looks through the whole stack and not just the top, so a menu opened over the
            // credits does not pass for their end.
            for (uint32_t i = 0; i < menus->stack.count; ++i)
            {
                credits = credits || dynamic_cast<CreditsMenu*>(menus->stack[i]) != nullptr;
            }
        }
        Field("credits", credits ? "rolling" : "off");
        if (credits)
        {
            mCreditsSeen = true;
        }
        else if (mCreditsSeen)
        {
            mCreditsClosed = true;
        }
        // Overwritten while a side-view player is there and never cleared, so the result keeps the
        // last time read after she is gone.
        if (s.hasPlayer && !s.walker)
        {
            if (const PlayTimeComponent* time = GetPlayerEntity()->GetComponent<PlayTimeComponent>())
            {
                mResult.playTime = time->Time;
            }
        }
    }

    Options mOptions;
    Result& mResult;
    // Null in a playback, and in a recording run whose route could not be read.
    std::unique_ptr<PlaythroughBot> mBot;
    Phase mPhase;
    // Counts in every phase and serves the limits and the spacing of key presses; mPlayFrame
    // counts only in Play and stamps the log.
    int32_t mFrame = 0;
    int32_t mPlayFrame = 0;
    int32_t mHoldReturn = 0;
    int32_t mLastPress = 0;
    int32_t mTail = 0;
    bool mChoseSlot = false;
    bool mBotDone = false;
    bool mCreditsSeen = false;
    bool mCreditsClosed = false;
    std::map<std::string, std::string> mFields;
    std::map<std::string, float> mFoes;
    std::string mFoesRoom;
};

} // namespace

// Plays one whole run and gathers what it left behind. The log and the saves are read after the
// game has ended but before the user folder goes out of scope, as they lie under its path.
Result Run(const Options& options)
{
    Result result;
    const std::filesystem::path before = std::filesystem::current_path();
    // The null system and input are shared by the whole process, so a run starts by clearing what
    // an earlier one may have left, such as a key still down.
    platform::NullSystem::GetNull()->Reset();
    platform::NullInput::Get().Reset();
    foundationtest::UserFolder user;
    menustest::StartWholeProgramRun();

    auto* game = new PlaythroughGame(options, result);
    VCoreApp::SetStored(game);
    // An empty start goes to the front end, the same test by which the constructor picks the first
    // phase.
    game->Run(options.start.c_str());
    // Asked before the program's end is run, after which nothing here touches the game.
    result.startupFailed = game->IsStartupFailed();
    menustest::EndWholeProgramRun(before);

    const std::filesystem::path gameFolder = std::filesystem::path(user.Path()) / "My Games" / "Tamberly Solvane Zero";
    result.log = ReadText(gameFolder / "Logs" / "Log.txt");
    // With an error code a missing folder does not throw; the loop just does not run, and the list
    // of saves stays empty.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(gameFolder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_regular_file())
        {
            // Lists each regular file under the game's folder, the log included, as a path
            // relative to it with forward slashes, such as Logs/Log.txt, so that it reads the same
            // on each platform.
            result.saves.push_back(std::filesystem::relative(it->path(), gameFolder).generic_string());
        }
    }
    return result;
}
} // namespace playthrough
