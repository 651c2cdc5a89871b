// The game's console commands and words: their registration and DevMode
// rule, the player commands through the player's components, the packed
// values, the words handled before the engine's table, and the test saves'
// reload that keeps the game when the save cannot be read.
#include "engine/foundation/UserFolder.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "entities/VGodModeComponent.h"
#include "entities/VRenderableComponent.h"
#include "entities/VRespawnComponent.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakPackedValue.h"
#include "game/application/HolmakTestSaves.h"
#include "input/VInputRecorder.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderableInterface.h"
#include "shell/VConsole.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Builds a game with its variables and commands registered and DevMode on, so a test that needs it
// off switches it off itself. The hooks are static and are reset on both sides, so that a function
// set by one test is not called in another.
class ConsoleCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VCoreApp::SetExiting(false);
        HolmakGameHooks::Reset();
        game = new HolmakGame();
        // The application holds the game from here on; TearDown destroys it through VCoreApp, and
        // the fixture's pointer does not own it.
        VCoreApp::SetStored(game);
        game->SetForceLogging(false);
        game->registerConfigVars();
        game->RegisterConsoleCommands();
        // Set after the variables are registered, since DevMode is one of them.
        SetDevMode(true);
    }
    void TearDown() override
    {
        // The players are locals of the tests and are already gone when TearDown runs, so the
        // game's pointer to them is cleared before anything else is taken down.
        game->SetPlayerEntity(nullptr);
        HolmakGameHooks::Reset();
        VInputRecorder::DestroyInstance();
        VSaveMgr::DestroyInstance();
        VCoreApp::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
    }

    static void SetDevMode(bool on)
    {
        VConfigVarMgr::GetInstance()->ParseValue(HashedString::None(), Id("DevMode"), on ? "1" : "0");
    }

    // The lines the command printed (its echo left out).
    std::vector<std::string> Run(const char* line)
    {
        // Clears the earlier output so that the result holds this command's lines only.
        game->GetConsole().ClearOutput();
        game->RunConsoleLine(line);
        std::vector<std::string> lines;
        for (int i = 0; i < VConsole::kOutputLines; ++i)
        {
            const VString text = game->GetConsole().GetOutputLine(i);
            // The console echoes a typed line with a leading '>', and those lines are dropped
            // here. A command that printed such a line itself would lose it too, so a test of
            // echoed lines has to read the console directly.
            if (text.GetLength() > 0 && text.GetText()[0] != '>')
            {
                lines.push_back(text.GetText());
            }
        }
        return lines;
    }

    foundationtest::UserFolder mUser;
    HolmakGame* game = nullptr;
};

// Looks each command up by its id and compares its DevMode rule and usage text. The order in the
// registry is not checked.
TEST_F(ConsoleCommandsTest, TheEighteenCommandsFollowTheEnginesAndTheLastSevenNeedDevMode)
{
    struct Case
    {
        const char* name;
        bool devOnly;
        const char* usage;
    };
    const Case cases[] = {
        {"nukesave", false, ""},      {"forcesave", false, ""},  {"forceload", false, ""},
        {"forcerebuild", false, ""},  {"multisynth", false, ""}, {"stuck", false, ""},
        {"unstuck", false, ""},       {"spawn", false, ""},      {"respawn", false, ""},
        {"die", false, ""},           {"kill", false, ""},       {"daily", true, "check|claim"},
        {"god", true, ""},            {"godmode", true, ""},     {"infinitelives", true, ""},
        {"nogameover", true, ""},     {"refill", true, ""},      {"attract", true, "record|play|stop name"},
    };
    const VConsoleCommandRegistry& registry = game->GetConsoleCommands();
    for (const Case& c : cases)
    {
        const ConsoleCommand* command = registry.Find(Id(c.name));
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_EQ(command->devOnly, c.devOnly) << c.name;
        // A command without a usage text holds the None string, which is compared as "".
        const char* usage = command->usage.IsNone() ? "" : command->usage.GetText();
        EXPECT_STREQ(usage != nullptr ? usage : "", c.usage) << c.name;
    }
    // The engine's commands are there too.
    EXPECT_NE(registry.Find(Id("set")), nullptr);
}

TEST_F(ConsoleCommandsTest, DevOnlyCommandsNeitherRunNorCompleteWithoutDevMode)
{
    VEntity player;
    VDataComponent* data = player.GetOrAddComponent<VDataComponent>();
    data->AddDatum(Id("Coins"));
    // A value of 3 lies well away from the 9999 of a refill, so the test can tell a refused
    // command from one that ran.
    data->SetDatum(Id("Coins"), VDatum(int32_t{3}));
    game->SetPlayerEntity(&player);

    SetDevMode(false);
    EXPECT_EQ(Run("refill"), std::vector<std::string>{"command \"refill\" is available only with DevMode on"});
    VDatum coins;
    ASSERT_TRUE(data->GetDatum(Id("Coins"), coins));
    EXPECT_EQ(coins.AsInt(), 3);
    VArray<ConsoleMatch> matches;
    // Completion follows the same rule as running: with DevMode off the prefix "refi" offers
    // nothing, and with it on exactly one match.
    game->MatchConsoleCommands("refi", matches);
    EXPECT_EQ(matches.count, 0u);
    EXPECT_EQ(Run("daily check"), std::vector<std::string>{"command \"daily\" is available only with DevMode on"});

    SetDevMode(true);
    game->MatchConsoleCommands("refi", matches);
    ASSERT_EQ(matches.count, 1u);
    EXPECT_EQ(matches[0].name, Id("refill"));
    EXPECT_TRUE(Run("refill").empty());
    ASSERT_TRUE(data->GetDatum(Id("Coins"), coins));
    EXPECT_EQ(coins.AsInt(), 9999);
}

TEST_F(ConsoleCommandsTest, RefillAndTheGodTogglesActOnThePlayersComponents)
{
    // Nothing to act on: nothing happens.
    for (const char* line : {"refill", "god", "infinitelives", "nogameover", "kill"})
    {
        EXPECT_TRUE(Run(line).empty()) << line;
    }

    VEntity player;
    game->SetPlayerEntity(&player);
    VDataComponent* data = player.GetOrAddComponent<VDataComponent>();
    // Caps and amounts all start at 1, so each one that the refill misses shows up in the table
    // below: coins and their cap go to 9999, the others to 99.
    const char* const refilled[] = {"CoinsCap", "Coins", "KeysCap", "Keys", "AmmoCap", "Ammo", "BombsCap", "Bombs"};
    for (const char* name : refilled)
    {
        data->AddDatum(Id(name));
        data->SetDatum(Id(name), VDatum(int32_t{1}));
    }
    Run("refill");
    const struct
    {
        const char* name;
        int32_t value;
    } expected[] = {{"CoinsCap", 9999}, {"Coins", 9999}, {"KeysCap", 99},  {"Keys", 99},
                    {"AmmoCap", 99},    {"Ammo", 99},    {"BombsCap", 99}, {"Bombs", 99}};
    for (const auto& e : expected)
    {
        VDatum datum;
        ASSERT_TRUE(data->GetDatum(Id(e.name), datum)) << e.name;
        EXPECT_EQ(datum.AsInt(), e.value) << e.name;
    }
    // A datum the player does not carry is not made.
    EXPECT_FALSE(data->HasDatum(Id("Lives")));

    VGodModeComponent* god = player.GetOrAddComponent<VGodModeComponent>();
    const struct
    {
        const char* word;
        // A pointer to member lets one loop read a different flag for each word. "god" and
        // "godmode" share bEnabled, so the two words act on the same switch.
        bool VGodModeComponent::*flag;
    } toggles[] = {
        {"god", &VGodModeComponent::bEnabled},
        {"godmode", &VGodModeComponent::bEnabled},
        {"infinitelives", &VGodModeComponent::bInfiniteLivesEnabled},
        {"nogameover", &VGodModeComponent::bNoGameOverEnabled},
    };
    // Each word is run twice, because the commands flip the flag rather than set it. The second
    // run also puts the flag back for the next row, which matters for the two words that share
    // one.
    for (const auto& t : toggles)
    {
        const bool before = god->*t.flag;
        EXPECT_TRUE(Run(t.word).empty()) << t.word;
        EXPECT_EQ(god->*t.flag, !before) << t.word;
        Run(t.word);
        EXPECT_EQ(god->*t.flag, before) << t.word;
    }
}

// The damage types of the player's depletions, in order.
std::vector<HashedString> gDepletions;

// The health component takes plain functions, which cannot capture a test's locals, so the damage
// type goes into a global that the test clears before each word.
bool RecordDepletion(VEntity*, Handle, float, bool, HashedString type)
{
    gDepletions.push_back(type);
    return true;
}

// The player takes every hit its own rules allow; here, all of them.
bool TakesEveryHit(VEntity*, Handle, bool, bool, HashedString)
{
    return true;
}

TEST_F(ConsoleCommandsTest, EveryKillWordDepletesTheSideViewPlayerEvenInGodMode)
{
    // The first definition is the side-view player, the second the overworld's. The kill compares
    // the player with the second one further down.
    game->SetPlayerDefinitions(VString("Player.vdd"), VString("MapPlayer.vdd"));
    for (const char* word : {"stuck", "unstuck", "spawn", "respawn", "die", "kill", "KILL"})
    {
        VEntity player;
        VHealthComponent* health = player.GetOrAddComponent<VHealthComponent>();
        health->Health = 3.0f;
        health->MaxHealth = 3.0f;
        // The hit must pass the player's damage filters first, so one that accepts everything is
        // added.
        health->DamageFilters.Add(&TakesEveryHit);
        health->OnDepletedCallbacks.Add(&RecordDepletion);
        // God mode is on for every word, which shows that the kill goes past it.
        player.GetOrAddComponent<VGodModeComponent>()->bEnabled = true;
        game->SetPlayerEntity(&player);
        gDepletions.clear();
        EXPECT_TRUE(Run(word).empty()) << word;
        EXPECT_EQ(health->Health, 0.0f) << word;
        // The list must hold exactly one entry: a kill that depleted the player twice would fail
        // here, and so would one with another damage type.
        EXPECT_EQ(gDepletions, std::vector<HashedString>{Id("Respawn")}) << word;
        // Cleared inside the loop because this round's player is destroyed at the end of it.
        game->SetPlayerEntity(nullptr);
    }

    // The overworld's map player is left alone.
    VEntity mapPlayer;
    // The respawn component's definition id is what marks this player as the overworld's. The
    // filter below would let the hit through, so health staying at 3 shows that the command held
    // back by itself.
    mapPlayer.GetOrAddComponent<VRespawnComponent>()->definitionId = Id("MapPlayer.vdd");
    VHealthComponent* health = mapPlayer.GetOrAddComponent<VHealthComponent>();
    health->Health = 3.0f;
    health->DamageFilters.Add(&TakesEveryHit);
    game->SetPlayerEntity(&mapPlayer);
    Run("kill");
    EXPECT_EQ(health->Health, 3.0f);
}

// What the kill hook was last called with, and how often. It is a global because the hook is a
// plain function pointer.
struct KillCall
{
    VEntity* player = nullptr;
    Handle source;
    HashedString type;
    int calls = 0;
} gKill;

bool RecordKill(VEntity& player, Handle source, HashedString type)
{
    gKill.player = &player;
    gKill.source = source;
    gKill.type = type;
    ++gKill.calls;
    return true;
}

TEST_F(ConsoleCommandsTest, TheKillGoesToThePlayerLibraryWithTheWorldAsSource)
{
    // With this hook set, the command hands the kill over to it. The player here has no health
    // component, so the hook is the only thing that can show the kill.
    HolmakGameHooks::Get().killPlayer = &RecordKill;
    VEntity world;
    VEntity player;
    game->SetWorldEntity(&world);
    game->SetPlayerEntity(&player);
    gKill = KillCall();
    Run("respawn");
    EXPECT_EQ(gKill.calls, 1);
    EXPECT_EQ(gKill.player, &player);
    EXPECT_EQ(gKill.source, world.GetHandle());
    EXPECT_EQ(gKill.type, Id("Respawn"));
    // TearDown clears the player but not the world, so a test that sets a local entity as the
    // world has to clear it itself.
    game->SetWorldEntity(nullptr);
}

// The value is packed under a mask that changes from call to call, so equal values give different
// codes. The code must carry what is needed to undo the mask, since unpack gets nothing else.
TEST_F(ConsoleCommandsTest, PackTwiceGivesTwoCodesThatBothRecoverTheValue)
{
    const std::vector<std::string> first = Run("pack 1");
    const std::vector<std::string> second = Run("pack 1");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const std::string prefix = "Base 32 string: ";
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    ASSERT_EQ(first[0].rfind(prefix, 0), 0u) << first[0];
    EXPECT_NE(first[0], second[0]);
    for (const std::string& line : {first[0], second[0]})
    {
        const std::string code = line.substr(prefix.size());
        EXPECT_EQ(code.size(), static_cast<size_t>(HolmakPackedValue::kCodeLength));
        EXPECT_EQ(Run(("unpack " + code).c_str()), std::vector<std::string>{"Recovered value: 0x00000001"});
    }

    // Any value under any mask comes back; digits beyond hex count as 0.
    const struct
    {
        const char* hex;
        uint32_t value;
        // Here the mask is passed in rather than left to the command, so the extremes can be
        // tested on purpose: no mask at all, and one with every bit set.
        uint32_t mask;
    } cases[] = {{"0", 0u, 0u},
                 {"ffffffff", 0xFFFFFFFFu, 0x12345678u},
                 {"DEADBEEF", 0xDEADBEEFu, 0xFFFFFFFFu},
                 {"1g", 0x10u, 0xA5A5A5A5u}};
    for (const auto& c : cases)
    {
        const char* words[] = {"pack", c.hex};
        ConsoleArgs args;
        for (const char* w : words)
        {
            // ConsoleArgs holds char pointers, but these words are literals that must not be
            // written to. The cast holds only as long as the command just reads its words.
            args.Add(const_cast<char*>(w));
        }
        const std::string line = HolmakPackedValue::PackCommand(args, c.mask);
        uint32_t value = 0;
        ASSERT_TRUE(HolmakPackedValue::Unpack(line.substr(prefix.size()).c_str(), value)) << c.hex;
        EXPECT_EQ(value, c.value) << c.hex;
    }
}

TEST_F(ConsoleCommandsTest, PackAndUnpackOfMissingOrForeignTextPrintOneLine)
{
    // The refused codes are too short with 1 and 12 characters, too long with 14, or 13 long with
    // a character outside the alphabet, such as A or %. The alphabet is ten digits, 21 consonants
    // and the hyphen, which makes 32.
    const struct
    {
        const char* line;
        const char* printed;
    } cases[] = {
        {"pack", "Usage: pack <hex value>"},
        {"unpack", "Usage: unpack <base 32 string>"},
        {"unpack 0", "unpack: not a packed value (13 characters of 0-9 and BCDFGHJKLMNPQRSTVWXYZ-)"},
        {"unpack 0123456789BC", "unpack: not a packed value (13 characters of 0-9 and BCDFGHJKLMNPQRSTVWXYZ-)"},
        {"unpack 0123456789BCDF", "unpack: not a packed value (13 characters of 0-9 and BCDFGHJKLMNPQRSTVWXYZ-)"},
        {"unpack AAAAAAAAAAAAA", "unpack: not a packed value (13 characters of 0-9 and BCDFGHJKLMNPQRSTVWXYZ-)"},
        {"unpack 0123456789BC%", "unpack: not a packed value (13 characters of 0-9 and BCDFGHJKLMNPQRSTVWXYZ-)"},
        {"unpack 0000000000000", "Recovered value: 0x00000000"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(c.line), std::vector<std::string>{c.printed}) << c.line;
    }
    // Small letters are the same code.
    const std::string code = Run("pack 2a")[0].substr(16);
    std::string lower = code;
    for (char& ch : lower)
    {
        // Only A to Z are changed; digits and the hyphen have no lower case and stay as they are.
        ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    EXPECT_EQ(Run(("unpack " + lower).c_str()), std::vector<std::string>{"Recovered value: 0x0000002a"});
}

TEST_F(ConsoleCommandsTest, TestPackAlwaysRecoversDeadBeef)
{
    const std::vector<std::string> lines = Run("testpack");
    ASSERT_EQ(lines.size(), 2u);
    // The code itself differs between runs, so only the text before it is compared. The recovered
    // value is fixed.
    EXPECT_EQ(lines[0].rfind("Base 32 string: ", 0), 0u);
    EXPECT_EQ(lines[1], "Recovered value: 0xdeadbeef");
}

// Counts the runs of a table command named like one of the words handled first, so the test can
// show that it is never reached.
int gTableRoomRuns = 0;
void TableRoom(const ConsoleArgs&)
{
    ++gTableRoomRuns;
}

// Takes the place of the room lookup. The negative coordinate checks that the sign is printed.
bool FakeRoom(VEntity&, HashedString& map, int32_t& x, int32_t& y)
{
    map = Id("m");
    x = 3;
    y = -2;
    return true;
}

TEST_F(ConsoleCommandsTest, TheWordsHandledFirstIgnoreCaseAndHideTableCommandsOfTheirNames)
{
    game->AddConsoleCommand(Id("room"), &TableRoom, VString(), false);
    gTableRoomRuns = 0;
    // Neither a hook nor a world is set yet, so there is no room to name. This answer also shows
    // that the word did not go to the table command.
    EXPECT_EQ(Run("ROOM"), std::vector<std::string>{"There is no active room."});
    HolmakGameHooks::Get().getCurrentRoom = &FakeRoom;
    VEntity world;
    // The hook takes the world by reference, so a world must be set before the command can call
    // it.
    game->SetWorldEntity(&world);
    for (const char* word : {"room", "Room", "currentroom", "WHICH"})
    {
        EXPECT_EQ(Run(word), std::vector<std::string>{"The active room is located at ( 3, -2 )."}) << word;
    }
    EXPECT_EQ(gTableRoomRuns, 0);
    game->SetWorldEntity(nullptr);

    // Words of a first command-line pass, before the objects they need: no failure.
    EXPECT_EQ(Run("glitch 1 2"), std::vector<std::string>{"There is no world camera yet."});
    EXPECT_EQ(Run("multisynth"), std::vector<std::string>{"The multisynth is not running."});
    EXPECT_TRUE(Run("crtref").empty());
    // Anything else goes on to the engine's table.
    EXPECT_EQ(Run("nosuchword"), std::vector<std::string>{"command \"nosuchword\" unrecognized"});
}

TEST_F(ConsoleCommandsTest, GlitchPrintsTheEyeAndMovesItByTheWordsGiven)
{
    VCamera camera(60.0f, 1.0f, 0.1f, 100.0f);
    camera.SetEye(VVec3{1.0f, 2.0f, 3.0f});
    game->SetWorldCamera(&camera);
    EXPECT_EQ(Run("glitch"), std::vector<std::string>{"Camera position is: 1.000000 2.000000 3.000000"});
    // The first word sets the height and the second sets x, so a single word leaves x alone.
    // Further words such as "junk" are passed over.
    Run("glitch 5.5");
    EXPECT_EQ(camera.eye.y, 5.5f);
    EXPECT_EQ(camera.eye.x, 1.0f);
    Run("glitch 6 -4 junk");
    EXPECT_EQ(camera.eye.y, 6.0f);
    EXPECT_EQ(camera.eye.x, -4.0f);
    // Text that is not a usable number counts as 0, so a NaN does not get into the camera's
    // position.
    Run("glitch nan");
    EXPECT_EQ(camera.eye.y, 0.0f);
    // The camera is a local of this test and must not stay with the game.
    game->SetWorldCamera(nullptr);
}

TEST_F(ConsoleCommandsTest, DailyWithoutAnActionPrintsTheUsageErrorAndOtherWordsNothing)
{
    EXPECT_EQ(Run("daily"), std::vector<std::string>{"\"daily\" command requires action"});
    // An unknown action is not an error: it prints nothing, while a missing one is reported.
    EXPECT_TRUE(Run("daily fetch").empty());
}

TEST_F(ConsoleCommandsTest, CrtRefTogglesOnlyTheMainRenderableOfTheReferenceEntity)
{
    VEntity reference;
    VRenderableComponent* renderables = reference.GetOrAddComponent<VRenderableComponent>();
    auto* main = new VRenderableInterface();
    auto* other = new VRenderableInterface();
    // The main renderable is the one stored under the None key. The command must leave those under
    // other keys as they are.
    renderables->Renderables[HashedString::None()] = main;
    renderables->Renderables[Id("Other")] = other;
    game->GetNamedObjects().Set(Id("Debug Background Entity"), &reference);
    EXPECT_TRUE(Run("crtref").empty());
    EXPECT_FALSE(main->visible);
    EXPECT_TRUE(other->visible);
    Run("CRTREF");
    EXPECT_TRUE(main->visible);
    // The entity is a local, so its name is taken back before it goes out of scope.
    game->GetNamedObjects().Set(Id("Debug Background Entity"), nullptr);
}

TEST_F(ConsoleCommandsTest, GifModeAndUngifModeRunTheirPresetLinesAsTyped)
{
    VConfigVarMgr& mgr = *VConfigVarMgr::GetInstance();
    // An empty section text stands for a variable outside any section, which the manager files
    // under None.
    const auto var = [&mgr](const char* section, const char* key)
    { return mgr.GetVar(*section != '\0' ? Id(section) : HashedString::None(), Id(key)); };
    game->GetConsole().ClearOutput();
    // Run is not used here because it drops the echoed lines, and those are what this test reads.
    game->RunConsoleLine("gifmode");
    std::vector<std::string> echoed;
    for (int i = 0; i < VConsole::kOutputLines; ++i)
    {
        const VString text = game->GetConsole().GetOutputLine(i);
        if (text.GetLength() > 0 && text.GetText()[0] == '>')
        {
            echoed.push_back(text.GetText());
        }
    }
    // One echo is for "gifmode" itself at index 0 and eleven are for its preset lines, so indexes
    // 1 and 11 are the first and the last of the preset.
    ASSERT_EQ(echoed.size(), 12u);
    EXPECT_EQ(echoed[1], "> resetall crt");
    EXPECT_EQ(echoed[11], "> set fixedgamefps 0");
    // The preset lines are not just echoed but carried out: these three flags are off after
    // gifmode and on after ungifmode.
    EXPECT_FALSE(var("CRT", "Sim")->value.b);
    EXPECT_FALSE(var("", "ShowFPS")->value.b);
    EXPECT_FALSE(var("Audio", "Mute")->value.b);

    Run("UNGIFMODE");
    EXPECT_TRUE(var("CRT", "Sim")->value.b);
    EXPECT_TRUE(var("", "ShowFPS")->value.b);
    EXPECT_TRUE(var("Audio", "Mute")->value.b);
}
} // namespace
