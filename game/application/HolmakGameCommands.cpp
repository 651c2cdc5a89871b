// HolmakGame: the game's console commands and words. The player commands
// (kill, cheats, refill), the packed-value words, the room and camera
// words, the capture presets and the CRT reference; the test saves and the
// attract recordings are in HolmakGameTestSaves.cpp.
#include "game/application/HolmakGame.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSound.h"
#include "behaviours/DamageEvent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "entities/VGodModeComponent.h"
#include "entities/VRenderableComponent.h"
#include "entities/VRespawnComponent.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VMersenneTwister.h"
#include "game/application/HolmakPackedValue.h"
#include "game/application/HolmakTestSaves.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderableInterface.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A decimal word; anything that is no finite number reads as 0.
float ReadDecimal(const char* text)
{
    // The conversion stops at the first character that cannot belong to a number, so "12abc" reads
    // as 12 and "abc" as 0. The words "inf" and "nan" do convert, which is why the result is
    // tested before it can reach a camera position.
    const float value = std::strtof(text, nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

// The player is looked up again through its handle on each call and no pointer is kept between
// commands. Callers have to test the result, since the console can be used while there is no
// player.
VEntity* PlayerOf(const HolmakGame& game)
{
    return ObjectCast<VEntity>(game.GetPlayerHandle());
}

// A text of the formats below; the values are numbers, never outside text.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // The 160 bytes include the closing zero, so a longer text is cut to 159 characters and does
    // not run over the buffer.
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The overworld's map player: known by the definition it was spawned from.
bool IsMapPlayer(const HolmakGame& game, VEntity& player)
{
    // A player without a respawn component, or a game that names no map player, counts as an
    // ordinary player. The empty definition is ruled out before the ids are compared, so that it
    // can never match a definition id by its hash.
    const VRespawnComponent* respawn = player.GetComponent<VRespawnComponent>();
    const VString& map = game.GetMapPlayerDefinition();
    return respawn != nullptr && !map.IsEmpty() && respawn->definitionId == map.ToHashedId();
}

// Six words share this handler: stuck, unstuck, spawn, respawn, die and kill. It hands the kill to
// the installed hook when there is one and otherwise deals the damage itself.
void KillCommand(const ConsoleArgs&)
{
    HolmakGame* game = Game();
    VEntity* player = game != nullptr ? PlayerOf(*game) : nullptr;
    if (player == nullptr)
    {
        return;
    }
    static const HashedString respawn = Id("Respawn");
    const Handle source = game->GetWorldHandle();
    // An installed hook takes the whole job. It comes before the map player test, so the hook also
    // receives the map player and has to decide for itself what to do with it.
    if (HolmakGameHooks::Get().killPlayer != nullptr)
    {
        HolmakGameHooks::Get().killPlayer(*player, source, respawn);
        return;
    }
    // Without a hook the overworld's map player is left alone, and the command ends without a
    // message.
    if (IsMapPlayer(*game, *player))
    {
        return;
    }
    // Until the player library kills its player itself: a hit of the whole
    // health that god mode does not stop, so the death flow takes over.
    VHealthComponent* health = player->GetComponent<VHealthComponent>();
    // A player whose health is already 0 or less gets no second hit; the amount below is taken
    // from the health and would be zero or negative.
    if (health == nullptr || health->Health <= 0.0f)
    {
        return;
    }
    DamageEvent event;
    event.Causer = source;
    event.Instigator = source;
    event.Target = player->GetHandle();
    // The hit is as large as the health left at this moment: a player with 30 health gets a hit of
    // 30, whatever the full health is.
    event.Amount = health->Health;
    event.DamageType = respawn;
    event.bIgnoreGodMode = true;
    health->Damage(event);
}

// The lookup shared by the three cheat toggles. It gives null when the game, the player or the
// component is missing, and the toggles then change nothing and print nothing.
VGodModeComponent* PlayerGodMode()
{
    HolmakGame* game = Game();
    VEntity* player = game != nullptr ? PlayerOf(*game) : nullptr;
    return player != nullptr ? player->GetComponent<VGodModeComponent>() : nullptr;
}

void GodCommand(const ConsoleArgs&)
{
    if (VGodModeComponent* god = PlayerGodMode())
    {
        // The word flips the flag, so entering it twice restores the first state. The three cheat
        // flags are independent: this one leaves infinite lives and no game over as they were.
        god->bEnabled = !god->bEnabled;
    }
}

void InfiniteLivesCommand(const ConsoleArgs&)
{
    if (VGodModeComponent* god = PlayerGodMode())
    {
        god->bInfiniteLivesEnabled = !god->bInfiniteLivesEnabled;
    }
}

void NoGameOverCommand(const ConsoleArgs&)
{
    if (VGodModeComponent* god = PlayerGodMode())
    {
        god->bNoGameOverEnabled = !god->bNoGameOverEnabled;
    }
}

void RefillCommand(const ConsoleArgs&)
{
    HolmakGame* game = Game();
    VEntity* player = game != nullptr ? PlayerOf(*game) : nullptr;
    VDataComponent* data = player != nullptr ? player->GetComponent<VDataComponent>() : nullptr;
    if (data == nullptr)
    {
        return;
    }
    // Each cap stands just before the amount it belongs to, so when 9999 coins are written the
    // stored coin cap is already 9999. Keep that order when adding a pair.
    static const struct
    {
        const char* name;
        int32_t value;
    } kRefills[] = {
        {"CoinsCap", 9999}, {"Coins", 9999}, {"KeysCap", 99},  {"Keys", 99},
        {"AmmoCap", 99},    {"Ammo", 99},    {"BombsCap", 99}, {"Bombs", 99},
    };
    for (const auto& refill : kRefills)
    {
        data->SetDatum(Id(refill.name), VDatum(refill.value));
    }
}

void MultiSynthCommand(const ConsoleArgs&)
{
    HolmakGame* game = Game();
    VSound* sound = game != nullptr ? game->GetMultiSynth() : nullptr;
    // The stream voice may be of another kind, and the cast then gives null, which is reported the
    // same way as no sound at all.
    auto* voice = sound != nullptr ? dynamic_cast<VMultiSynthVoice*>(sound->GetStreamVoice()) : nullptr;
    if (voice == nullptr)
    {
        // Commands of the command line's first pass come before init made it.
        if (game != nullptr)
        {
            game->PrintToConsole("The multisynth is not running.");
        }
        return;
    }
    VArray<VSynthTunePlay> tunes;
    // The list is fetched only for its length; the message gives the number of tunes and not their
    // names.
    voice->GetTunes(tunes);
    game->PrintToConsole(Format("The multisynth is playing %d tunes:", static_cast<int>(tunes.count)).c_str());
}

void ToggleCrtReference(HolmakGame& game)
{
    static const HashedString name = Id("Debug Background Entity");
    VEntity* entity = ObjectCast<VEntity>(game.FindNamedObject(name));
    VRenderableComponent* renderables = entity != nullptr ? entity->GetComponent<VRenderableComponent>() : nullptr;
    // The renderable wanted here is the one registered under no name. If the entity, its component
    // or that renderable is missing, the command does nothing.
    VRenderableInterface* main = renderables != nullptr ? renderables->FindRenderable(HashedString::None()) : nullptr;
    if (main != nullptr)
    {
        main->visible = !main->visible;
    }
}

// Runs the lines of a preset in order through the same console entry point as single lines, so a
// preset can use whatever the console understands. Without a variable manager the lines still run,
// only without holding back callbacks.
void RunCapturePreset(HolmakGame& game, const char* const* lines, size_t count)
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr != nullptr)
    {
        // Several lines change variables that have change callbacks. Held back, the callbacks do
        // not act on a half-applied preset, such as the CRT simulation already off but the pixel
        // sharpness still at its old value.
        mgr->SetDeferCallbacks(true);
    }
    for (size_t i = 0; i < count; ++i)
    {
        game.RunConsoleLine(lines[i]);
    }
    if (mgr != nullptr)
    {
        // This has to be reached whenever the deferral was switched on, so keep early returns out
        // of the loop above.
        mgr->SetDeferCallbacks(false);
    }
}

// The reset stands first because the lines after it set CRT variables; moved further down it would
// undo them.
const char* const kGifModeLines[] = {
    "resetall crt",         "set crt sim 0",       "set crt pixelaspectrationocrt 1", "set crt pixelsharpness 1",
    "setres 512x480",       "set video vsync 1",   "set showfps 0",                   "set audio volume 0",
    "set audio mute 0",     "set showplaytime 0",  "set fixedgamefps 0",
};
// This is no exact undo of the other preset. CRT and audio go back to their defaults, not to what
// the user had before, and the vsync and play time lines of gifmode have no counterpart here. The
// audio reset must stay ahead of the mute line.
const char* const kUngifModeLines[] = {
    "resetall crt", "setres 1280x720", "resetall audio", "set audio mute 1", "set showfps 1", "set fixedgamefps 30",
};

// One generator for the run: two packs in the same second still differ.
VMersenneTwister& PackRandom()
{
    static VMersenneTwister random(HolmakPackedValue::FreshSeed());
    return random;
}

void PrintRoom(HolmakGame& game)
{
    VEntity* world = game.GetWorldEntity();
    HashedString map;
    int32_t x = 0;
    int32_t y = 0;
    const auto getRoom = HolmakGameHooks::Get().getCurrentRoom;
    // The tests run from left to right, so the hook is called only when both it and the world
    // exist. The map and the coordinates count only when it returns true.
    if (world == nullptr || getRoom == nullptr || !getRoom(*world, map, x, y))
    {
        game.PrintToConsole("There is no active room.");
        return;
    }
    game.PrintToConsole(Format("The active room is located at ( %d, %d ).", static_cast<int>(x), static_cast<int>(y)).c_str());
}

// Prints where the camera is and then moves it. The first argument is y and the second x: "glitch
// 40" changes only y, while "glitch 40 10" gives y 40 and x 10. The z value is kept.
void Glitch(HolmakGame& game, const ConsoleArgs& args)
{
    VCamera* camera = game.GetWorldCamera();
    if (camera == nullptr)
    {
        game.PrintToConsole("There is no world camera yet.");
        return;
    }
    // The position is printed before the move, so the old values can be typed in again to go back.
    game.PrintToConsole(Format("Camera position is: %f %f %f", static_cast<double>(camera->eye.x),
                               static_cast<double>(camera->eye.y), static_cast<double>(camera->eye.z))
                            .c_str());
    VVec3 eye = camera->eye;
    if (args.count > 1 && args[1] != nullptr)
    {
        // An argument that is no number moves the axis to 0; only a missing argument leaves it
        // unchanged.
        eye.y = ReadDecimal(args[1]);
    }
    if (args.count > 2 && args[2] != nullptr)
    {
        eye.x = ReadDecimal(args[2]);
    }
    camera->SetEye(eye);
}

} // namespace

void HolmakGame::RegisterConsoleCommands()
{
    VBaseGame::RegisterConsoleCommands();
    struct Entry
    {
        const char* name;
        ConsoleCommandFn handler;
        const char* usage;
        bool devOnly;
    };
    // Words that share a handler are plain aliases, and each needs its own row. The last field
    // marks the developer commands: the daily, cheat, refill and attract words have it set, while
    // the save, multisynth and kill words do not.
    static const Entry kCommands[] = {
        {"nukesave", &HolmakTestSaves::NukeSave, "", false},
        {"forcesave", &HolmakTestSaves::ForceSave, "", false},
        {"forceload", &HolmakTestSaves::ForceLoad, "", false},
        {"forcerebuild", &HolmakTestSaves::ForceRebuild, "", false},
        {"multisynth", &MultiSynthCommand, "", false},
        {"stuck", &KillCommand, "", false},
        {"unstuck", &KillCommand, "", false},
        {"spawn", &KillCommand, "", false},
        {"respawn", &KillCommand, "", false},
        {"die", &KillCommand, "", false},
        {"kill", &KillCommand, "", false},
        {"daily", &DailyChallenge::RunCommand, "check|claim", true},
        {"god", &GodCommand, "", true},
        {"godmode", &GodCommand, "", true},
        {"infinitelives", &InfiniteLivesCommand, "", true},
        {"nogameover", &NoGameOverCommand, "", true},
        {"refill", &RefillCommand, "", true},
        {"attract", &HolmakTestSaves::Attract, "record|play|stop name", true},
    };
    for (const Entry& entry : kCommands)
    {
        AddConsoleCommand(Id(entry.name), entry.handler, VString(entry.usage), entry.devOnly);
    }
}

// Handles the words that are not in the table of RegisterConsoleCommands. They are compared
// without regard to case and tested ahead of the base class, so a word listed here hides one of
// the same name there.
void HolmakGame::ExecuteConsoleCommand(ConsoleArgs& args)
{
    // An empty line or a null first argument gives an empty word, which matches none of the names
    // below and goes on to the base class.
    const VString word = args.count > 0 && args[0] != nullptr ? VString::FromOutside(args[0]) : VString();
    const auto is = [&word](const char* name) { return word.EqualsNoCase(name); };
    if (is("crtref"))
    {
        ToggleCrtReference(*this);
    }
    else if (is("gifmode"))
    {
        RunCapturePreset(*this, kGifModeLines, std::size(kGifModeLines));
    }
    else if (is("ungifmode"))
    {
        RunCapturePreset(*this, kUngifModeLines, std::size(kUngifModeLines));
    }
    else if (is("pack"))
    {
        // Each pack draws the next number of the shared generator; the other two packed-value
        // words draw none.
        PrintToConsole(HolmakPackedValue::PackCommand(args, PackRandom().Next()).c_str());
    }
    else if (is("unpack"))
    {
        PrintToConsole(HolmakPackedValue::UnpackCommand(args).c_str());
    }
    else if (is("testpack"))
    {
        for (const std::string& line : HolmakPackedValue::TestPackCommand())
        {
            PrintToConsole(line.c_str());
        }
    }
    else if (is("currentroom") || is("room") || is("which"))
    {
        PrintRoom(*this);
    }
    else if (is("glitch"))
    {
        Glitch(*this, args);
    }
    else
    {
        // Without this call, whatever this chain does not know would be dropped.
        VBaseGame::ExecuteConsoleCommand(args);
    }
}
