// Fuzz target: game script lines (one per input line) run as commands and
// evaluated as conditions against a small game world: a player with a
// purse, equipment and a camera, a vendor with a teleport entry and a boss,
// with the game's words behind the engine's, and a door standing in the room
// that runs the lines too (a teleport from it clears its own room). After
// each input the scenes a line started run a few passes and are cleared, and
// what was spawned goes.
#include "behaviours/EngineRegistration.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptCommands.h"
#include "entities/VCameraComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VTagComponent.h"
#include "foundation/VCoreApp.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/GameScriptRegistration.h"
#include "physics/VBasingComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VSequence.h"
#include "shell/VSequenceMgr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Built once by GetWorld and kept for all inputs. The entities are held by plain pointer, so
// Settle must spare them.
struct World
{
    HolmakGame* game = nullptr;
    VEntity* player = nullptr;
    VEntity* vendor = nullptr;
    VEntity* boss = nullptr;
};

// The stand-in state of the game components: one inventory and one stock,
// enough for the economy words to take every branch.
std::vector<std::string> gItems;
int32_t gStock = 0;
// A running balance: a lock adds 1 and an unlock takes 1 away.
int32_t gLocks = 0;

// Declared early because the hooks need it, while its body needs GetWorld, which in turn calls
// InstallHooks.
bool IsPlayer(VEntity& e);

bool SameName(const std::string& a, const VString& b)
{
    return VString(a.c_str()).EqualsNoCase(b);
}

// Puts simple answers behind the component hooks. The lambdas capture nothing and share the three
// globals, so a change made through one hook is seen by the others. The inventory hooks return
// false for any entity but the player, while the stock, lock, teleport and title hooks accept
// whichever entity they are given.
void InstallHooks()
{
    HolmakComponentHooks& h = HolmakComponentHooks::Get();
    h.addToInventory = [](VEntity& e, const VString& item)
    {
        // A full bag ends a long "addtoinv" early, as a component without room would.
        if (!IsPlayer(e) || gItems.size() >= 64 || item.GetText() == nullptr)
        {
            return false;
        }
        gItems.emplace_back(item.GetText(), static_cast<size_t>(item.GetLength()));
        return true;
    };
    h.removeFromInventory = [](VEntity& e, const VString& item)
    {
        // Removes the first match only, ignoring case: from Potion, Bomb, Bomb, "bomb" leaves
        // Potion, Bomb. The result tells whether the entity is the player, not whether something
        // was removed.
        for (size_t i = 0; IsPlayer(e) && i < gItems.size(); ++i)
        {
            if (SameName(gItems[i], item))
            {
                gItems.erase(gItems.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        return IsPlayer(e);
    };
    h.countItem = [](VEntity& e, const VString& item, int32_t& count)
    {
        // The count is filled in for any entity, so callers must go by the return value to learn
        // whether it applies.
        count = 0;
        for (const std::string& held : gItems)
        {
            count += SameName(held, item) ? 1 : 0;
        }
        return IsPlayer(e);
    };
    h.holdsItem = [](VEntity& e, const VString& item, bool& holds)
    {
        int32_t count = 0;
        // Asks the installed count hook, so holding and counting can't disagree about a name.
        HolmakComponentHooks::Get().countItem(e, item, count);
        holds = count > 0;
        return IsPlayer(e);
    };
    h.locationItems = [](VEntity& e, HashedString, VArray<VString>& out)
    {
        // Reports the first held item for whichever location is asked about, and none when the bag
        // is empty.
        if (!gItems.empty())
        {
            out.Add(VString(gItems[0].c_str()));
        }
        return IsPlayer(e);
    };
    h.stockOf = [](VEntity&, const VString&, int32_t& stock)
    {
        stock = gStock;
        return true;
    };
    h.decrementStock = [](VEntity&, const VString&)
    {
        --gStock;
        return true;
    };
    h.adjustEventLock = [](VEntity&, bool lock)
    {
        gLocks += lock ? 1 : -1;
        return true;
    };
    h.eventLockCount = [](VEntity&, int32_t& count)
    {
        count = gLocks;
        return true;
    };
    h.teleportEntry = [](VEntity&, HashedString name, HolmakTeleportTarget& out)
    {
        // Any name is a known entry: it becomes the map itself, with room 1, 2, so a teleport line
        // needs no real entry data.
        out.map = name;
        out.roomX = 1;
        out.roomY = 2;
        return true;
    };
    h.titleTexts = [](VEntity&, VString& title, VString& subtitle)
    {
        title = VString("Boss");
        subtitle = VString("Sub");
        return true;
    };
    h.setFlying = [](VEntity&, bool) { return true; };
    // Does nothing, so a teleport line gets as far as the location change without loading a map.
    h.setNextLocationAndLoad = [](HolmakGame&, HashedString, HashedString, uint8_t, uint8_t, int32_t,
                                  int32_t) {};
}

// Gives the entity the components that script words may look up, tags it through a small tree in
// the form the tag component loads, and enters it in the live map. The guid should differ from
// those in use: the fixed three take 0x10 to 0x12 and the door 0x20.
VEntity* MakeEntity(const char* tag, uint32_t guid)
{
    auto* entity = new VEntity();
    entity->GetOrAddComponent<VScriptComponent>();
    entity->GetOrAddComponent<VDeleteComponent>();
    entity->GetOrAddComponent<VDataComponent>();
    entity->GetOrAddComponent<VSpatialComponent>();
    entity->GetOrAddComponent<VRenderableComponent>();
    entity->GetOrAddComponent<VBasingComponent>();
    entity->GetOrAddComponent<VCameraComponent>();
    entity->GetOrAddComponent<VHealthComponent>();
    VArray<VString> strings;
    EZNode tags;
    EZNode t;
    t.SetName(Id("Tag"));
    t.SetText(Id("Name"), tag);
    tags.AddChild(t);
    entity->GetOrAddComponent<VTagComponent>()->Load(tags, strings, false);
    LiveEntityMap::Insert(entity, guid);
    return entity;
}

World& GetWorld()
{
    static World world;
    // The registrations come before the first entity is made. The game is set before the player,
    // so an IsPlayer call from a hook during the rest of the building finds the world begun and
    // doesn't start it again.
    if (world.game == nullptr)
    {
        RegisterEngineComponents();
        RegisterGameScripting();
        const HolmakGameHooks& hooks = HolmakGameHooks::Get();
        ComponentFactoryList::Register(hooks.componentFactory);
        CommandHandlerList::Register(hooks.commandHandler);
        ConditionHandlerList::Register(hooks.conditionHandler);
        VHealthComponent::AddHook(hooks.damageHook);
        InstallHooks();
        world.game = new HolmakGame();
        VCoreApp::SetStored(world.game);
        world.player = MakeEntity("hero", 0x10);
        world.vendor = MakeEntity("vendor", 0x11);
        world.boss = MakeEntity("boss", 0x12);
        world.game->SetPlayerEntity(world.player);
        // The boss also serves as the world entity, so words aimed at the world act on an entity
        // that Reset restores.
        world.game->SetWorldEntity(world.boss);
    }
    return world;
}

bool IsPlayer(VEntity& e)
{
    return &e == GetWorld().player;
}

// The three entities live on between inputs, so what earlier lines changed is put back here.
// Without this, a failure could depend on the inputs before it and not repeat from its own bytes.
void Reset(World& world)
{
    gItems = {"Potion", "Bomb"};
    gStock = 2;
    gLocks = 0;
    for (VEntity* entity : {world.player, world.vendor, world.boss})
    {
        VDataComponent* data = entity->GetComponent<VDataComponent>();
        // Clearing first drops datums that a line added, not just changed values.
        data->ClearDatums();
        data->AddDatum(Id("Coins"));
        data->SetDatum(Id("Coins"), VDatum(int32_t{5}));
        data->AddDatum(Id("Ammo"));
        // One datum starts above zero and one at zero, so spending and comparing meet both cases.
        data->SetDatum(Id("Ammo"), VDatum(int32_t{0}));
        VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>();
        spatial->Current = SpatialTransform();
        spatial->ResetHistory();
        VDeleteComponent* del = entity->GetComponent<VDeleteComponent>();
        // A line may have killed one of the three. They are reused, not rebuilt, so the marks must
        // be taken off.
        del->Dead = false;
        del->Permanent = false;
    }
}

// Scenes run a few passes, then go; spawned entities go too.
void Settle(World& world)
{
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        // Four rounds of 0.5 advance each pass by 2 seconds. Scenes that last longer are cut off
        // by the clear below.
        for (int i = 0; i < 4; ++i)
        {
            sequences->Update(VSequence::kFrameStart, 0.0f, 0.5f);
            sequences->Update(VSequence::kFixedStep, 0.0f, 0.5f);
        }
        sequences->Clear(true);
    }
    world.game->ClearWorld(false);
    VArray<VEntity*> strays;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        VEntity* e = it.node->key;
        // The world still points at these three, so they must survive. Anything else still in the
        // live map, such as spawned entities or the door, is destroyed after the walk.
        if (e != world.player && e != world.vendor && e != world.boss)
        {
            strays.Add(e);
        }
    }
    for (VEntity* e : strays)
    {
        DestroyEntity(e);
    }
}
} // namespace

// Resets the world, then runs each line directly as a command and as a condition while collecting
// it as an action of one function. The door then runs that function, so the same lines are also
// taken through the script component, on the state the direct runs left. Settle ends the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = GetWorld();
    Reset(world);
    const Handle self = world.vendor->GetHandle();
    const Handle other = world.player->GetHandle();
    EZNode script;
    EZNode function;
    function.SetName(Id("Function"));
    function.SetText(Id("Name"), "Lines");
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t start = 0;
    // With <=, an empty input still runs one empty line, and so does a closing newline: "a\n"
    // gives "a" and then an empty line, while "a" gives just one.
    while (start <= size)
    {
        size_t end = start;
        while (end < size && bytes[end] != '\n')
        {
            ++end;
        }
        const VString line = VString::FromOutside(bytes + start, end - start);
        ExecuteScriptCommand(line, self, other);
        // Run again with the boss as self and the vendor as other, so words that depend on the
        // player also meet a pair without one.
        ExecuteScriptCommand(line, world.boss->GetHandle(), self);
        EZNode action;
        action.SetName(Id("Action"));
        action.SetText(Id("Text"), line);
        function.AddChild(action);
        // The conditions come after the commands, so they see what the line has just changed, and
        // are tried with the roles both ways round.
        EvaluateScriptCondition(line, self, other);
        EvaluateScriptCondition(line, other, self);
        start = end + 1;
    }
    script.AddChild(function);
    // The door: a room entity whose own script runs every line as one function.
    VEntity* door = MakeEntity("door", 0x20);
    // Being in the game's entity list makes the door part of the room, so a line it runs can clear
    // the room with the door in it.
    world.game->GetEntities().Add(door);
    VArray<VString> strings;
    door->GetComponent<VScriptComponent>()->Load(script, strings, false);
    VScriptComponent::CallFunction(door->GetComponent<VScriptComponent>(), VString("Lines"),
                                   door->GetHandle(), other);
    Settle(world);
    return 0;
}
