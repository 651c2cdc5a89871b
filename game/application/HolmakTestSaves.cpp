// The console's test saves and attract recordings.
#include "game/application/HolmakTestSaves.h"

#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "foundation/PathUtils.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "input/VInputRecorder.h"

#include <filesystem>
#include <string>

namespace
{

// Serves the console commands that write, read and delete one test save in the current slot, and
// those that record or play input tied to a save of its own. ForceRebuild and Attract share
// Reload, which replaces the whole world with a saved one. A rebuild or playback first checks that
// the save can be loaded, while a recording reloads the save it has just made. Without a game or a
// save manager the commands return without a message.
HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

void Say(HolmakGame& game, const std::string& text)
{
    game.PrintToConsole(text.c_str());
}

HashedString TestSave()
{
    return HashedString::FromText(HolmakTestSaves::kTestSaveId);
}

// The world entity takes the loaded state and location again. Its spawn
// places only the room's early instances (a room change's sequence spawns
// the rest); no sequence follows a reload, so the rest come here.
void RespawnWorld(HolmakGame& game)
{
    if (VEntity* world = game.GetWorldEntity())
    {
        FinishEntitySpawn(world, HashedString::None(), Handle());
        const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
        if (hooks.spawnRoomEntities != nullptr)
        {
            hooks.spawnRoomEntities(game, false);
        }
    }
}

// Tears the world down and loads the save into it; the save was checked.
void Reload(HolmakGame& game, HashedString slot, HashedString save)
{
    // The order matters: the old world goes first, the save is loaded next, and the world entity
    // spawns last because it takes its state from what was loaded. Callers must already have found
    // the save manager, which is used here without a test.
    game.TearDownWorldForLoad();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    saves->AddSave(slot, save);
    saves->Load(slot, save);
    RespawnWorld(game);
}

} // namespace

// Admits only ASCII letters, digits, "_" and "-", so a name that passes holds no separator, dot or
// drive colon and cannot lead out of the folder. Null and empty names are refused.
bool HolmakTestSaves::IsPlainName(const char* name)
{
    if (name == nullptr)
    {
        return false;
    }
    int32_t length = 0;
    for (const char* p = name; *p != '\0'; ++p, ++length)
    {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        // The length here counts the characters before this one. With a limit of 32, the 32nd
        // character sees 31 and passes, and the 33rd sees 32 and is refused.
        if (!plain || length >= kMaxNameLength)
        {
            return false;
        }
    }
    return length > 0;
}

// Builds the full path of a recording, so "demo" ends in "attr_demo.vir". The output is cleared
// first, so it is empty whenever the result is false.
bool HolmakTestSaves::RecordingPath(const char* name, std::string& out)
{
    out.clear();
    if (!IsPlainName(name))
    {
        return false;
    }
    const VString enginePath = GetUserDataFilePath(VString("TEMP_Attract\\"), kPathKindFolder);
    if (enginePath.IsEmpty())
    {
        return false;
    }
    std::string folderText = enginePath.GetText();
    for (char& c : folderText)
    {
        // Forward slashes split into folders on every platform, while a backslash is an ordinary
        // character to std::filesystem outside Windows.
        c = c == '\\' ? '/' : c;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(folderText).lexically_normal();
    const fs::path file = (folder / (std::string("attr_") + name + ".vir")).lexically_normal();
    // The folder itself, with or without its last separator.
    const fs::path inside = folder.has_filename() ? folder : folder.parent_path();
    // A second guard behind the name check: the file must lie directly in the folder under exactly
    // the name built. A folder "x/TEMP_Attract/" has no filename part, so its parent
    // "x/TEMP_Attract" is what gets compared.
    if (file.parent_path() != inside || file.filename().string() != std::string("attr_") + name + ".vir")
    {
        return false;
    }
    out = file.string();
    return true;
}

// Finds the last listed slot that holds at least one save. The caller's slot is written only on
// success.
bool HolmakTestSaves::FindAttractSlot(HashedString& slot)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves == nullptr)
    {
        return false;
    }
    VArray<uint32_t> slots;
    saves->ListSlots(slots);
    // Counts from the end with the index one below i, so the unsigned counter never wraps and an
    // empty list skips the loop. With three slots and the last one empty, i = 3 finds nothing in
    // slots[2] and i = 2 settles on slots[1].
    for (uint32_t i = slots.count; i > 0; --i)
    {
        VArray<uint32_t> held;
        saves->GetSaveIds(HashedString(slots[i - 1]), held);
        if (held.count > 0)
        {
            slot = HashedString(slots[i - 1]);
            return true;
        }
    }
    return false;
}

void HolmakTestSaves::NukeSave(const ConsoleArgs&)
{
    HolmakGame* game = Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (game == nullptr || saves == nullptr)
    {
        return;
    }
    const HashedString slot = game->GetCurrentSaveSlot();
    saves->AddSave(slot, TestSave());
    saves->Delete(slot, TestSave());
}

void HolmakTestSaves::ForceSave(const ConsoleArgs&)
{
    HolmakGame* game = Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (game == nullptr || saves == nullptr)
    {
        return;
    }
    // Entity states are gathered before the save is written, so the file holds the world as it
    // stands now.
    SaveAllEntityStates();
    const HashedString slot = game->GetCurrentSaveSlot();
    saves->AddSave(slot, TestSave());
    if (!saves->Save(slot, TestSave()))
    {
        Say(*game, "The test save could not be written.");
    }
}

// Only loads the save: the world is neither torn down nor spawned again, which is what
// ForceRebuild adds.
void HolmakTestSaves::ForceLoad(const ConsoleArgs&)
{
    HolmakGame* game = Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (game == nullptr || saves == nullptr)
    {
        return;
    }
    const HashedString slot = game->GetCurrentSaveSlot();
    saves->AddSave(slot, TestSave());
    if (!saves->Load(slot, TestSave()))
    {
        Say(*game, "The test save could not be read.");
    }
}

void HolmakTestSaves::ForceRebuild(const ConsoleArgs&)
{
    HolmakGame* game = Game();
    if (game == nullptr || VSaveMgr::GetInstance() == nullptr)
    {
        return;
    }
    const HashedString slot = game->GetCurrentSaveSlot();
    // Checked before Reload, since the teardown comes first there and a failed load would leave no
    // old world to return to.
    if (!HolmakGame::CanLoadSave(slot, TestSave()))
    {
        Say(*game, "No readable test save: the world was kept. (\"forcesave\" writes one.)");
        return;
    }
    Reload(*game, slot, TestSave());
}

void HolmakTestSaves::Attract(const ConsoleArgs& args)
{
    HolmakGame* game = Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    // The action is args[1] and the name args[2]; "stop" needs a name too, because a finished
    // recording is written under it.
    if (game == nullptr || saves == nullptr || recorder == nullptr || args.count < 3 || args[1] == nullptr ||
        args[2] == nullptr)
    {
        return;
    }
    const VString action = VString::FromOutside(args[1]);
    const bool record = action.EqualsNoCase("record");
    const bool play = action.EqualsNoCase("play");
    const bool stop = action.EqualsNoCase("stop");
    if (!record && !play && !stop)
    {
        return;
    }
    const char* name = args[2];
    std::string path;
    if (!RecordingPath(name, path))
    {
        Say(*game, "attract: a name is 1 to 32 letters, digits, \"_\" or \"-\".");
        return;
    }
    // One name ties the pair together: "demo" stands for the save "ATTR_demo" and the recording
    // "attr_demo.vir".
    const HashedString save = HashedString::FromText(("ATTR_" + std::string(name)).c_str());

    // Handled before the slot search, so stopping works even when no slot holds a save. A
    // recording is stopped and then written, a playback is just stopped, and an idle recorder is
    // left alone.
    if (stop)
    {
        if (recorder->state == VInputRecorder::kRecording)
        {
            recorder->Stop();
            if (!recorder->Save(path.c_str()))
            {
                Say(*game, "attract: the recording could not be written to " + path);
            }
        }
        else if (recorder->state == VInputRecorder::kPlaying)
        {
            recorder->Stop();
        }
        return;
    }

    HashedString slot;
    // Record and play take the slot from this same search, not from the game's current slot, so
    // they meet on the same save as long as the last filled slot stays the same.
    if (!FindAttractSlot(slot))
    {
        Say(*game, "attract: no save exists in any slot.");
        return;
    }
    if (record)
    {
        // The save must be complete before the Reload below, which builds the recording's starting
        // world from it.
        SaveAllEntityStates();
        saves->AddSave(slot, save);
        saves->Save(slot, save);
        recorder->step = game->GetTiming().recordingStep;
        recorder->tickCounter = 0;
        if (recorder->state == VInputRecorder::kRecording)
        {
            // A second "record" abandons the recording.
            recorder->Stop();
            // The events are dropped as well, so nothing of the abandoned recording remains, and
            // the return keeps a new one from starting.
            recorder->events.RemoveAll();
            return;
        }
        // The recording starts where playback will: in the world rebuilt
        // from the save (what the save leaves out, foes without a GUID and
        // passing physics state, would differ from the first tick), on a
        // clock started again as playback starts it, and after the same
        // zero-length lead-in ticks.
        recorder->Stop();
        game->RestartFixedClock();
        Reload(*game, slot, save);
        // Follows the Stop above, so the toggle acts on a stopped recorder, and follows the
        // Reload, so no input is recorded while the old world is torn down.
        recorder->ToggleRecording();
        recorder->startCountdown = VInputRecorder::kLeadInTicks;
        return;
    }

    // play: the recording and its save are checked before the world goes.
    if (!recorder->LoadFromFile(path.c_str()))
    {
        Say(*game, "attract: no readable recording " + path);
        return;
    }
    if (!HolmakGame::CanLoadSave(slot, save))
    {
        Say(*game, std::string("attract: no readable save for ") + name + ": the world was kept.");
        return;
    }
    // The same order as when recording, clock first and world second, so that playback begins from
    // the same state and its ticks line up with the recorded ones.
    game->RestartFixedClock();
    Reload(*game, slot, save);
    // Ends whatever the recorder was doing, so the toggle that follows starts the playback instead
    // of ending one already running.
    recorder->Stop();
    recorder->TogglePlayback();
}
