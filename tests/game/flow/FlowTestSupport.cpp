// The component stand-ins, their hooks and the fixture of the flow tests.
#include "FlowTestSupport.h"

#include "audio/VAudioMgr.h"
#include "behaviours/EngineRegistration.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VCameraComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/TempStringPool.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "foundation/WorldUp.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/GameScriptRegistration.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VNesPalette.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace flowtest
{
namespace
{
bool SameNoCase(const std::string& a, const std::string& b)
{
    return VString(a.c_str()).EqualsNoCase(b.c_str());
}

std::string Text(const VString& text)
{
    // A VString may have no text at all, and building a std::string from a null pointer is
    // undefined.
    return text.GetText() != nullptr ? text.GetText() : "";
}

std::string Name(HashedString id)
{
    // An id without a name prints as "none", so a log line keeps the same number of fields.
    return id.IsNone() ? "none" : id.GetText();
}

template <typename T>
T* Of(VEntity& entity)
{
    // Null when the entity lacks the component, which the hooks below turn into a false return.
    return entity.GetComponent<T>();
}

bool NoteWord(const HashedString* word, const VArray<VString>& tokens, Handle, Handle)
{
    // False passes the word on, so the other registered handlers can still take it.
    if (*word != Id("note"))
    {
        return false;
    }
    std::string rest;
    // Token 0 is the word "note" itself. The rest is joined without a separator, so "alive" comes
    // back whole however it was split, while spaces between tokens are lost.
    for (uint32_t i = 1; i < tokens.count; ++i)
    {
        rest += Text(tokens[i]);
    }
    Notes().push_back(rest);
    return true;
}

void InstallHooks()
{
    HolmakComponentHooks& h = HolmakComponentHooks::Get();
    h = HolmakComponentHooks();
    h.reprop = [](VEntity&)
    {
        WorldLog().push_back("reprop");
        return true;
    };
    h.setFlying = [](VEntity& e, bool on)
    {
        FlyingDouble* f = Of<FlyingDouble>(e);
        if (f != nullptr)
        {
            f->Set("Flying", on ? "true" : "false");
        }
        return f != nullptr;
    };
    h.initFlyingPhase = [](VEntity& e)
    {
        FlyingDouble* f = Of<FlyingDouble>(e);
        if (f != nullptr)
        {
            f->log.push_back("phase");
        }
        return f != nullptr;
    };
    h.startCrawl = [](VEntity& e, bool a, bool anywhere)
    {
        CrawlDouble* c = Of<CrawlDouble>(e);
        if (c != nullptr)
        {
            c->log.push_back(std::string("start ") + (a ? "true" : "false") + " " +
                             (anywhere ? "true" : "false"));
        }
        return c != nullptr;
    };
    h.setNextThrow = [](VEntity& e, Handle thrower, const VString& definition)
    {
        InformantDouble* i = Of<InformantDouble>(e);
        if (i != nullptr)
        {
            i->Set("Next", Text(definition));
            // Compared with the entity's own handle, so a test can expect a fixed word instead of
            // a serial that changes from run to run.
            i->Set("Thrower", thrower == e.GetHandle() ? "self" : "other");
        }
        return i != nullptr;
    };
    h.setDefaultTarget = [](VEntity& e, Handle target, float time)
    {
        CombatDouble* c = Of<CombatDouble>(e);
        if (c != nullptr)
        {
            c->Set("Target", std::to_string(target.GetSerial()));
            // to_string writes a float with six decimals, so 1.5 is stored as "1.500000" and a
            // test has to expect that form.
            c->Set("Time", std::to_string(time));
        }
        return c != nullptr;
    };
    h.setDamageModifierFlag = [](VEntity& e, bool on, HashedString name)
    {
        DamageDouble* d = Of<DamageDouble>(e);
        if (d != nullptr)
        {
            // Each modifier name gets its own key, so several flags can be on at once; no name
            // gives "on:none".
            d->Set(std::string("on:") + Name(name), on ? "1" : "0");
        }
        return d != nullptr;
    };
    h.setContactDisabled = [](VEntity& e, bool disabled)
    {
        ContactDouble* c = Of<ContactDouble>(e);
        if (c != nullptr)
        {
            c->Set("Disabled", disabled ? "true" : "false");
        }
        return c != nullptr;
    };
    h.setMusicOverride = [](VEntity& e, const VString& tune, bool suppress)
    {
        MusicDouble* m = Of<MusicDouble>(e);
        if (m != nullptr)
        {
            m->Set("Override", Text(tune));
            m->Set("Suppress", suppress ? "true" : "false");
        }
        return m != nullptr;
    };
    h.cameraDilationStep = [](VEntity& e, Handle target)
    {
        Cam2DDouble* c = Of<Cam2DDouble>(e);
        if (c != nullptr)
        {
            // The entity's own handle is logged as "player", another target as its serial number.
            c->log.push_back(target == e.GetHandle() ? "player" : std::to_string(target.GetSerial()));
        }
        return c != nullptr;
    };
    h.equip = [](VEntity& e, const VString& item)
    {
        EquipmentDouble* q = Of<EquipmentDouble>(e);
        if (q != nullptr)
        {
            q->log.push_back("equip " + Text(item));
        }
        return q != nullptr;
    };
    h.unequip = [](VEntity& e, const VString& item)
    {
        EquipmentDouble* q = Of<EquipmentDouble>(e);
        if (q != nullptr)
        {
            q->log.push_back("unequip " + Text(item));
        }
        return q != nullptr;
    };
    h.addToInventory = [](VEntity& e, const VString& item)
    {
        EquipmentDouble* q = Of<EquipmentDouble>(e);
        if (q != nullptr)
        {
            // The inventory is one comma-separated text, read, extended and written back.
            // Duplicates are kept because countItem counts them, and an item name must not contain
            // a comma.
            std::vector<std::string> items = q->List("Items");
            items.push_back(Text(item));
            q->SetList("Items", items);
        }
        return q != nullptr;
    };
    h.removeFromInventory = [](VEntity& e, const VString& item)
    {
        EquipmentDouble* q = Of<EquipmentDouble>(e);
        if (q == nullptr)
        {
            return false;
        }
        std::vector<std::string> items = q->List("Items");
        // The first match alone is removed, ignoring case: taking "potion" from "Potion,Potion"
        // leaves one "Potion".
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const std::string& s) { return SameNoCase(s, Text(item)); });
        if (it != items.end())
        {
            items.erase(it);
        }
        q->SetList("Items", items);
        // True means that the entity has equipment, not that the item was found; removing an
        // absent item changes nothing.
        return true;
    };
    h.countItem = [](VEntity& e, const VString& item, int32_t& count)
    {
        EquipmentDouble* q = Of<EquipmentDouble>(e);
        if (q == nullptr)
        {
            return false;
        }
        // The caller's variable may hold an old number, so counting starts from zero.
        count = 0;
        for (const std::string& s : q->List("Items"))
        {
            count += SameNoCase(s, Text(item)) ? 1 : 0;
        }
        return true;
    };
    h.holdsItem = [](VEntity& e, const VString& item, bool& holds)
    {
        int32_t count = 0;
        // Goes through the installed table, so a test that replaces countItem changes this answer
        // as well.
        if (!HolmakComponentHooks::Get().countItem(e, item, count))
        {
            return false;
        }
        holds = count > 0;
        return true;
    };
    h.locationItems = [](VEntity& e, HashedString location, VArray<VString>& out)
    {
        EquipmentDouble* q = Of<EquipmentDouble>(e);
        if (q == nullptr)
        {
            return false;
        }
        // The location's name is the key of its list, next to "Items" in the same values. Results
        // are appended, and whatever out already held stays.
        for (const std::string& s : q->List(Name(location)))
        {
            out.Add(VString(s.c_str()));
        }
        return true;
    };
    auto listed = [](const char* set, const VString& item)
    {
        // Indexing a map creates the missing entry, so a category that no test filled is an empty
        // list and the answer is false.
        for (const std::string& s : SalableInfo()[set])
        {
            if (SameNoCase(s, Text(item)))
            {
                return true;
            }
        }
        return false;
    };
    // A static can be used inside a lambda without being captured, so the three hooks below stay
    // free of captures.
    static decltype(listed) sListed = listed;
    h.isConsumable = [](const VString& item) { return sListed("Consumable", item); };
    h.isEquippable = [](const VString& item) { return sListed("Equippable", item); };
    h.isSalable = [](const VString& item) { return sListed("Salable", item); };
    h.stockOf = [](VEntity& e, const VString&, int32_t& stock)
    {
        VendorDouble* v = Of<VendorDouble>(e);
        if (v == nullptr)
        {
            return false;
        }
        // Without a "Stock" value the answer is -1, which keeps "no figure given" apart from a
        // stock of 0.
        stock = v->Get("Stock").empty() ? -1 : v->Int("Stock");
        return true;
    };
    h.decrementStock = [](VEntity& e, const VString& item)
    {
        VendorDouble* v = Of<VendorDouble>(e);
        if (v != nullptr)
        {
            v->log.push_back("sold " + Text(item));
            // The sale is logged either way, but a vendor without a stock figure must not gain one
            // by selling.
            if (!v->Get("Stock").empty())
            {
                v->Set("Stock", std::to_string(v->Int("Stock") - 1));
            }
        }
        return v != nullptr;
    };
    h.rollLoot = [](VEntity& e)
    {
        LootDouble* l = Of<LootDouble>(e);
        if (l != nullptr)
        {
            l->log.push_back("roll");
        }
        return l != nullptr;
    };
    h.adjustEventLock = [](VEntity& e, bool lock)
    {
        EventLockDouble* l = Of<EventLockDouble>(e);
        if (l != nullptr)
        {
            // Locks are counted, so they nest: after two locks and one unlock the count is still
            // 1.
            l->Set("Locks", std::to_string(l->Int("Locks") + (lock ? 1 : -1)));
        }
        return l != nullptr;
    };
    h.eventLockCount = [](VEntity& e, int32_t& count)
    {
        EventLockDouble* l = Of<EventLockDouble>(e);
        if (l != nullptr)
        {
            count = l->Int("Locks");
        }
        return l != nullptr;
    };
    h.groupSetValue = [](VEntity& e, HashedString name)
    {
        GroupDouble* g = Of<GroupDouble>(e);
        if (g != nullptr)
        {
            g->log.push_back("set " + Name(name));
        }
        return g != nullptr;
    };
    h.groupGetValue = [](VEntity& e, HashedString name)
    {
        GroupDouble* g = Of<GroupDouble>(e);
        if (g != nullptr)
        {
            g->log.push_back("get " + Name(name));
        }
        return g != nullptr;
    };
    h.setHudSuppressed = [](VEntity& e, HashedString id, bool suppressed)
    {
        HudDouble* hud = Of<HudDouble>(e);
        if (hud == nullptr)
        {
            return false;
        }
        std::vector<std::string> set = hud->List("Suppression");
        // The id is taken out before it may be added again, so it appears at most once. Unlike
        // event locks this does not nest: after two suppressions a single release is enough.
        set.erase(std::remove(set.begin(), set.end(), Name(id)), set.end());
        if (suppressed)
        {
            set.push_back(Name(id));
        }
        hud->SetList("Suppression", set);
        return true;
    };
    h.addLives = [](VEntity& e, int32_t n)
    {
        LivesDouble* l = Of<LivesDouble>(e);
        if (l != nullptr)
        {
            // The amount is added with its sign, so 3 lives and -1 give 2.
            l->Set("Lives", std::to_string(l->Int("Lives") + n));
        }
        return l != nullptr;
    };
    h.livesOf = [](VEntity& e, int32_t& lives)
    {
        LivesDouble* l = Of<LivesDouble>(e);
        if (l != nullptr)
        {
            lives = l->Int("Lives");
        }
        return l != nullptr;
    };
    h.playTimeOf = [](VEntity& e, float& seconds)
    {
        PlayTimeDouble* t = Of<PlayTimeDouble>(e);
        if (t != nullptr)
        {
            seconds = VString(t->Get("Time").c_str()).ToFloat();
        }
        return t != nullptr;
    };
    h.hasRollover = [](VEntity& e) { return Of<RolloverDouble>(e) != nullptr; };
    h.addPotentialLevel = [](VEntity& e, int32_t n)
    {
        NewGamePlusDouble* g = Of<NewGamePlusDouble>(e);
        if (g != nullptr)
        {
            // Adds to the stored level, so repeated calls accumulate.
            g->Set("PotentialLevel", std::to_string(g->Int("PotentialLevel") + n));
        }
        return g != nullptr;
    };
    h.secretVisible = [](VEntity& e, bool& visible)
    {
        SecretDouble* s = Of<SecretDouble>(e);
        if (s != nullptr)
        {
            visible = VString(s->Get("bVisible").c_str()).ToBool();
        }
        return s != nullptr;
    };
    h.resetSplits = [](VEntity& e)
    {
        SplitsDouble* s = Of<SplitsDouble>(e);
        if (s != nullptr)
        {
            s->log.push_back("reset");
        }
        return s != nullptr;
    };
    h.teleportEntry = [](VEntity& e, HashedString name, HolmakTeleportTarget& out)
    {
        TeleportDouble* t = Of<TeleportDouble>(e);
        if (t == nullptr)
        {
            return false;
        }
        // The entry's name is appended to each key: "A" reads MapA, MapXA, MapYA and EntityA, and
        // no name reads plain Map, MapX, MapY and Entity.
        const std::string key = name.IsNone() ? "" : Name(name);
        const std::string map = t->Get("Map" + key);
        // With neither a map nor an x coordinate the entry counts as new. That is logged, and the
        // hook still returns true with no map and no entry name.
        if (map.empty() && t->Get("MapX" + key).empty())
        {
            t->log.push_back("created '" + key + "'");
        }
        // An empty text becomes the none id, so that the caller can test it with IsNone.
        out.map = map.empty() ? HashedString() : Id(map.c_str());
        out.roomX = t->Int("MapX" + key);
        out.roomY = t->Int("MapY" + key);
        const std::string entry = t->Get("Entity" + key);
        out.entry = entry.empty() ? HashedString() : Id(entry.c_str());
        return true;
    };
    h.titleTexts = [](VEntity& e, VString& title, VString& subtitle)
    {
        TitleDouble* t = Of<TitleDouble>(e);
        if (t != nullptr)
        {
            title = VString(t->Get("Title").c_str());
            subtitle = VString(t->Get("Subtitle").c_str());
        }
        return t != nullptr;
    };
    h.setNextLocationAndLoad = [](HolmakGame&, HashedString map, HashedString entry, uint8_t flags,
                                  uint8_t force, int32_t x, int32_t y)
    {
        // Logged in the order map, entry, flags, force, x, y. to_string promotes the two byte
        // arguments to int, so they print as digits and not as characters.
        WorldLog().push_back("load " + Name(map) + " " + Name(entry) + " " + std::to_string(flags) + " " +
                             std::to_string(force) + " " + std::to_string(x) + " " + std::to_string(y));
    };
    h.spawnRoomEntities = [](HolmakGame&, bool) { WorldLog().push_back("spawn room"); };
    h.hidePreviousMeshes = [](VEntity&) { WorldLog().push_back("hide meshes"); };
    h.destroyTilesInRadius = [](HolmakGame&, float x, float y, float radius)
    {
        char text[96];
        // One decimal keeps the line the same when the floats differ by a tiny rounding error.
        std::snprintf(text, sizeof text, "tiles %.1f %.1f %.1f", x, y, radius);
        WorldLog().push_back(text);
    };
}

void RegisterOnce()
{
    // The lists are shared by the whole process and TearDown does not unregister, so a second pass
    // would enter each handler twice.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    // As the program's start and the game's preinit do: the engine's entries, then the game's.
    RegisterEngineComponents();
    RegisterGameScripting();
    // The four fields are read once, here, so whatever fills them has to have run before this
    // point.
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    ComponentFactoryList::Register(hooks.componentFactory);
    CommandHandlerList::Register(hooks.commandHandler);
    ConditionHandlerList::Register(hooks.conditionHandler);
    VHealthComponent::AddHook(hooks.damageHook);
    CommandHandlerList::Register(&NoteWord);
    HolmakComponentFactory::RegisterClass<FlyingDouble>();
    HolmakComponentFactory::RegisterClass<CrawlDouble>();
    HolmakComponentFactory::RegisterClass<EquipmentDouble>();
    HolmakComponentFactory::RegisterClass<VendorDouble>();
    HolmakComponentFactory::RegisterClass<LootDouble>();
    HolmakComponentFactory::RegisterClass<EventLockDouble>();
    HolmakComponentFactory::RegisterClass<GroupDouble>();
    HolmakComponentFactory::RegisterClass<HudDouble>();
    HolmakComponentFactory::RegisterClass<LivesDouble>();
    HolmakComponentFactory::RegisterClass<PlayTimeDouble>();
    HolmakComponentFactory::RegisterClass<RolloverDouble>();
    HolmakComponentFactory::RegisterClass<NewGamePlusDouble>();
    HolmakComponentFactory::RegisterClass<SecretDouble>();
    HolmakComponentFactory::RegisterClass<SplitsDouble>();
    HolmakComponentFactory::RegisterClass<TeleportDouble>();
    HolmakComponentFactory::RegisterClass<TitleDouble>();
    HolmakComponentFactory::RegisterClass<MusicDouble>();
    HolmakComponentFactory::RegisterClass<CombatDouble>();
    HolmakComponentFactory::RegisterClass<InformantDouble>();
    HolmakComponentFactory::RegisterClass<DamageDouble>();
    HolmakComponentFactory::RegisterClass<ContactDouble>();
    HolmakComponentFactory::RegisterClass<Cam2DDouble>();
    HolmakComponentFactory::RegisterClass<BoundingDouble>();
}

std::string EngineForm(std::string path)
{
    // Paths from CMake and std::filesystem use forward slashes, while the folder sources are given
    // backslashes.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
} // namespace

void FakeGameComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    // Counted on each call, so a test can tell one component loaded three times from three
    // components.
    ++loads;
    for (auto it = node.GetValues().Begin(); it.IsValid(); it.Next())
    {
        // Values merge across loads: a key from a later element replaces the earlier one, and the
        // other keys stay.
        values[Name(it.node->key)] = Text(it.node->value);
    }
}

std::string FakeGameComponent::Get(const std::string& key) const
{
    const auto it = values.find(key);
    // A missing key reads as an empty text, the same as a key with an empty value. find is used
    // because indexing would insert the key and is not possible on a const map.
    return it != values.end() ? it->second : std::string();
}

int FakeGameComponent::Int(const std::string& key) const
{
    return VString(Get(key).c_str()).ToInt();
}

std::vector<std::string> FakeGameComponent::List(const std::string& key) const
{
    std::vector<std::string> out;
    std::stringstream in(Get(key));
    std::string item;
    while (std::getline(in, item, ','))
    {
        // Empty pieces are skipped, so "a,,b" gives two items and an empty text gives none. Spaces
        // are kept: "a, b" yields " b" as its second item.
        if (!item.empty())
        {
            out.push_back(item);
        }
    }
    return out;
}

void FakeGameComponent::SetList(const std::string& key, const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
    {
        // The comma goes in front of each item except the first, so List reads the result back
        // unchanged as long as no item is empty or contains a comma.
        joined += (joined.empty() ? "" : ",") + item;
    }
    values[key] = joined;
}

std::vector<std::string>& WorldLog()
{
    // Created on first use and kept for the whole process, so hooks and tests see the same log.
    // SetUp has to empty it between tests, as it does for the two stores below.
    static std::vector<std::string> log;
    return log;
}

std::map<std::string, std::vector<std::string>>& SalableInfo()
{
    static std::map<std::string, std::vector<std::string>> info;
    return info;
}

std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

void FlowTest::SetUp()
{
    // Factories and handlers have to be known before a test spawns its first definition. The
    // hooks, unlike the registration, are renewed each time.
    RegisterOnce();
    InstallHooks();
    WorldLog().clear();
    SalableInfo().clear();
    Notes().clear();
    VCoreApp::SetExiting(false);
    game = new FlowGame();
    // The application singleton holds the game from here on. TearDown ends it through
    // VCoreApp::DestroyInstance, so the fixture must not delete its own pointer.
    VCoreApp::SetStored(game);
    game->camera.SetOrthographic(true);
    game->SetWorldCamera(&game->camera);
    gWorldUp = VVec3(0.0f, 0.0f, 1.0f);
    // Destroyed first in case one is left over, then created anew, so that each test starts with
    // an empty collision world.
    VCollisionWorld::DestroyInstance();
    VCollisionWorld::GetInstance();
    // Spawn passes a bare file name, so this folder has to be a source before the first spawn.
    VStreamMgr::GetInstance()->AddFolderSource(EngineForm(VOST_FLOW_DEFS).c_str());
    VSaveMgr::GetInstance()->Clear();
    // The shake state is static and outlives the cameras, so a shake from an earlier test is reset
    // here.
    VCameraComponent::GetShake() = VCameraComponent::ShakeState();
    // The palette may be absent. Its fade level outlasts a test, and the ending leaves it at 1, so
    // it is put back to 0.
    if (VNesPalette* palette = VNesPalette::GetInstance())
    {
        palette->SetFadeLevel(0.0f);
    }
}

void FlowTest::TearDown()
{
    // Sequences go first, while the game, its player and its world still exist for whatever they
    // do on their way out.
    VSequenceMgr::DestroyInstance();
    // The game lets go of its player, world and camera before the entities behind them are
    // destroyed.
    game->SetPlayerEntity(nullptr);
    game->SetWorldEntity(nullptr);
    game->SetWorldCamera(nullptr);
    game->GetEntities().Clear();
    // Starts again from the beginning each time, because destroying an entity changes the map and
    // would invalidate an iterator. Each call has to shrink the map, or the loop does not end.
    while (LiveEntityMap::GetCount() > 0)
    {
        DestroyEntity(LiveEntityMap::Get().Begin().node->key);
    }
    // Emptied after the entities are gone, so that commands queued by their scripts, even during
    // destruction, do not run in the next test.
    GetDeferredCommandQueue().RemoveAll();
    VCoreApp::DestroyInstance();
    // DestroyInstance has ended the game, so the pointer is cleared before anything can use it.
    game = nullptr;
    VTickMgr::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VSaveMgr::DestroyInstance();
    VCollisionWorld::DestroyInstance();
    TempStringPool::DestroyInstance();
    HolmakComponentHooks::Reset();
    gWorldUp = VVec3(0.0f, 0.0f, 1.0f);
    if (!mExtraFolder.empty())
    {
        // The folder is deleted after the stream manager that had it as a source is gone.
        std::filesystem::remove_all(mExtraFolder);
    }
}

VEntity* FlowTest::Spawn(const char* name)
{
    return SpawnEntity<VEntity>(Id((std::string(name) + ".vdd").c_str()));
}

VEntity* FlowTest::SpawnPlayer(const char* name)
{
    VEntity* player = Spawn(name);
    // The new entity takes over the player role; a previous player stays alive until TearDown
    // destroys it.
    game->SetPlayerEntity(player);
    return player;
}

void FlowTest::Run(const char* line, VEntity* self, VEntity* other)
{
    // A null entity becomes a default handle, so a test can run a line without a self or an other.
    ExecuteScriptCommand(VString(line), self != nullptr ? self->GetHandle() : Handle(),
                         other != nullptr ? other->GetHandle() : Handle());
}

bool FlowTest::Holds(const char* line, VEntity* self, VEntity* other)
{
    return EvaluateScriptCondition(VString(line), self != nullptr ? self->GetHandle() : Handle(),
                                   other != nullptr ? other->GetHandle() : Handle());
}

void FlowTest::Call(VEntity* entity, const char* function, VEntity* other)
{
    // Unlike Run and Holds, entity is dereferenced here and must not be null; it also serves as
    // the script's self.
    VScriptComponent::CallFunction(ObjectCast<VScriptComponent>(entity), VString(function),
                                   entity->GetHandle(), other != nullptr ? other->GetHandle() : Handle());
}

void FlowTest::WriteFile(const std::string& fileName, const std::string& bytes)
{
    // The folder is made on the first write and reused by later ones, so it is added as a source
    // once and a test that writes nothing leaves no trace on disk.
    if (mExtraFolder.empty())
    {
        // The fixture's address and the test's name together keep the folders of different tests
        // apart in the shared temporary directory.
        mExtraFolder = (std::filesystem::temp_directory_path() /
                        ("vost-flow-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                           .string();
        std::filesystem::create_directories(mExtraFolder + "/source");
        VStreamMgr::GetInstance()->AddFolderSource(EngineForm(mExtraFolder + "/source").c_str());
    }
    // Binary mode keeps the bytes exactly as given, without newline conversion, and trunc lets a
    // second write replace the file. The stream closes on return, so the file is complete before a
    // test spawns from it.
    std::ofstream out(mExtraFolder + "/source/" + fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FlowTest::WriteDefinition(const std::string& fileName, const EZNode& root)
{
    std::string bytes;
    // Uses the engine's own writer, so a definition built in code takes the same path through the
    // loader as one from the folder.
    EZNode::WriteDocument(bytes, root);
    WriteFile(fileName, bytes);
}

VSpatialComponent* FlowTest::SpatialOf(VEntity* entity)
{
    // Accepts null, so the result of a failed spawn can be passed straight in. The result is also
    // null when the entity has no spatial component.
    return entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
}
} // namespace flowtest
