// The sample campaign's shipped definitions, read from the built HolFore.vpk
// and spawned through the game's real entity factory on the null platform:
// every one spawns without a line in the log, every element of it became a
// component, the components the campaign's design lists are there, the
// player starts with its counters and caps, and Tilda's shop offers her
// stock at her prices. The campaign's text tables hold every key its list
// names.
#include "ItemsTestSupport.h"
#include "game/player/PlayerTestSupport.h"

#include "behaviours/EngineRegistration.h"
#include "behaviours/VAIComponent.h"
#include "behaviours/VDialogNode.h"
#include "behaviours/VDialogProviderComponent.h"
#include "behaviours/VHealthComponent.h"
#include "engine/foundation/UserFolder.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDataComponent.h"
#include "entities/VRNGComponent.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/ItemsRegistration.h"
#include "game/items/VendorComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/PlayerHooks.h"
#include "game/world/ProgressComponents.h"
#include "loc/LocTool.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VLocMgr.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace itemstest;

namespace
{
// The source folder serves only to list which definitions exist; their content is spawned from the
// built packages, so a definition left out of the package is noticed.
const char kCampaignSource[] = VOST_SOURCE_DIR "/data/campaign";

// The names the campaign's preload list registers.
const char* const kPreloaded[] = {"Hook",         "Knife",         "Bomb",           "Herb",         "LampOil",
                                  "HM_Mossling",  "HM_CinderBat",  "HM_Bellfish",    "HM_PikeGuard", "HM_Warden",
                                  "HM_WardenCore", "HM_WardenVolley", "HM_CoinDrop", "HM_HeartPickup", "HM_KeyPickup"};

std::string ReadText(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string and no error, so callers that depend on
    // the content check for that.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shipped names of the campaign's entity definitions: the sources whose
// document element is "Entity".
std::vector<std::string> EntityDefinitions()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCampaignSource))
    {
        const std::string file = entry.path().filename().string();
        // The ending is 8 characters long, and the size test keeps the subtraction from wrapping.
        // The element must stand at the start of a line after the first, which passes over sources
        // with another document element.
        if (file.size() > 8 && file.compare(file.size() - 8, 8, ".vdd.xml") == 0 &&
            ReadText(entry.path()).find("\n<Entity>") != std::string::npos)
        {
            // Only ".xml" is cut off, so "Herb.vdd.xml" is listed as "Herb.vdd", the name it has
            // in the package.
            names.push_back(file.substr(0, file.size() - 4));
        }
    }
    // A directory is walked in no fixed order, so sorting keeps the order of spawning the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PackageText(const char* path)
{
    char* buffer = nullptr;
    int64_t size = 0;
    if (!VStreamMgr::GetInstance()->ReadFile(path, &buffer, &size, false))
    {
        return "";
    }
    // ReadFile hands over a buffer that the caller has to free, and its size is what bounds the
    // text. A file that is not found ends above with an empty string, before there is anything to
    // free.
    std::string text(buffer, static_cast<size_t>(size));
    delete[] buffer;
    return text;
}

// The class type id a definition element names, 0 for none.
uint32_t ComponentTypeOf(HashedString element)
{
    // The engine's registry is asked first and the game's own factory only for names it does not
    // know, so for a name in both the engine's class is the one reported.
    HashedString name = GetComponentClassName(element);
    if (name.IsNone())
    {
        name = HolmakComponentFactory::GetClassName(element);
    }
    return name.IsNone() ? 0u : VRTTIBase::TypeIdOfName(name.GetText());
}

bool HasComponent(VEntity* entity, uint32_t typeId)
{
    for (auto it = entity->GetComponents().Begin(); it.IsValid(); it.Next())
    {
        // IsA also accepts a derived class, so a game component that extends an engine one counts
        // as the engine's too.
        if (it.node->value->IsA(typeId))
        {
            return true;
        }
    }
    return false;
}

int32_t IntDatum(VEntity* entity, const char* name)
{
    VDataComponent* data = entity->GetComponent<VDataComponent>();
    VDatum datum;
    // -1 covers both an entity without data and a counter that is not there. The counters expected
    // below are zero or more, so a missing one cannot pass for a real value.
    return data != nullptr && data->GetDatum(Id(name), datum) ? datum.AsInt() : -1;
}

// Adds the shipped content to the player fixture: component registrations, both packages, the text
// tables and the short names of the preload list. The tests then spawn by file name and get what
// the game itself would build.
class CampaignDefinitionsTest : public playertest::PlayerTest
{
protected:
    void SetUp() override
    {
        // A log left by an earlier test would go on writing elsewhere. Dropped here, it is opened
        // anew, so that Log() can find it under this test's user folder.
        VLog::DestroyInstance();
        PlayerTest::SetUp();
        itemstest::RegisterOnce();
        // The physics components are registered once for the whole process, so the flag is static
        // and outlives the fixture.
        static bool physics = false;
        if (!physics)
        {
            physics = true;
            RegisterPhysicsComponents();
        }
        RegisterGameItemsComponents();
        VStreamMgr* streams = VStreamMgr::GetInstance();
        // The packages have to be in place before the tables below are added, since those are
        // named without a folder and come from these sources.
        streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        VLocMgr* loc = VLocMgr::GetInstance();
        for (const char* table : {"HM_Strings.txt", "HolmakGame.txt", "Vendors.txt"})
        {
            loc->AddFile(VString(table));
        }
        loc->SetDefaultPath(false);
        for (const char* name : kPreloaded)
        {
            // Items refer to each other by bare name, so "Hook" is mapped to "Hook.vdd". Without
            // the alias such a name would not lead to its definition.
            VDataTreeCache::GetInstance()->GetAliasMap().Set(Id(name), Id((std::string(name) + ".vdd").c_str()));
        }
    }

    void TearDown() override
    {
        PlayerTest::TearDown();
        // The log is dropped after everything that may still write to it, and before the user
        // folder goes, which as a member is destroyed only after TearDown.
        VLog::DestroyInstance();
    }

    // The run's log so far.
    std::string Log() const
    {
        // The search goes through all subfolders, so the tests need not know where the log is
        // placed. With no log yet the result is empty, the same as for a run that wrote nothing.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(user.Path()))
        {
            if (entry.path().filename() == "Log.txt")
            {
                return ReadText(entry.path());
            }
        }
        return "";
    }

    VEntity* Spawn(const std::string& name) { return SpawnEntity<VEntity>(Id(name.c_str())); }

    // A shipped hook held at the place strikes once, as a swing's hit pass does.
    void StrikeWithTheHookAt(const VVec3& place)
    {
        // Each call spawns a hook of its own, so no earlier hit is remembered by it. If an ASSERT
        // fails here only the helper returns, and the health check that follows in the caller
        // fails as well.
        VEntity* hook = Spawn("Hook.vdd");
        ASSERT_NE(hook, nullptr);
        VSpatialComponent* held = hook->GetComponent<VSpatialComponent>();
        CombatComponent* combat = hook->GetComponent<CombatComponent>();
        ASSERT_NE(held, nullptr);
        ASSERT_NE(combat, nullptr);
        held->Current.position = place;
        // The hook was moved by hand, not by travelling. Dropping the history keeps the way from
        // its spawn point from counting as movement.
        held->ResetHistory();
        combat->RunHitPass(VVec3());
    }

    foundationtest::UserFolder user;
};
} // namespace

TEST_F(CampaignDefinitionsTest, EveryShippedDefinitionSpawnsWithEachOfItsElementsAComponent)
{
    const std::vector<std::string> names = EntityDefinitions();
    // If the folder were empty or the names were not recognised, the loop below would check
    // nothing and pass. The lower bound rules that out.
    ASSERT_GE(names.size(), 40u);
    // What the setup wrote is left out of account: only text added to the log from this point on
    // counts against the definitions.
    const size_t logged = Log().size();
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        // The parsed document is what the entity is compared with. A null node means that the
        // source exists but the package has no such file.
        const EZNode& document = VDataTreeCache::GetInstance()->Get(Id(name.c_str()));
        ASSERT_FALSE(document.IsNull()) << "not in the package";
        VEntity* entity = Spawn(name);
        ASSERT_NE(entity, nullptr);
        for (const EZNode& element : document.GetChildren())
        {
            const HashedString id = element.GetName();
            // "EarlyBuild" is a mark the world's staggered room load reads, no component.
            if (id == Id("Class") || id == Id("EntInst") || id == Id("EarlyBuild"))
            {
                continue;
            }
            const uint32_t type = ComponentTypeOf(id);
            EXPECT_NE(type, 0u) << "no component is called " << id.GetText();
            // An element without a known class has been reported already, so the first half of the
            // condition avoids a second failure for the same cause.
            EXPECT_TRUE(type == 0u || HasComponent(entity, type)) << id.GetText() << " was not made";
        }
    }
    const std::string log = Log().substr(logged);
    EXPECT_TRUE(log.empty()) << log;
}

TEST_F(CampaignDefinitionsTest, TheDefinitionsCarryTheComponentsTheirPartsNeed)
{
    // Every definition in the table must have these five besides its own list, so they are written
    // once and appended in the loop.
    const std::vector<std::string> visible = {"Spatial", "Renderable", "Camera", "Sprite", "Anim"};
    const struct
    {
        const char* definition;
        std::vector<std::string> components;
    } cases[] = {
        {"HK_Zudod.vdd",
         {"Physics", "Collision", "Health", "PlayerController", "Facing", "Basing", "Frob", "Door", "Climb", "Crouch",
          "Swim", "Combat", "Throw", "Equipment", "Data", "HUD", "Lives", "PlayTime", "Splits", "NewGamePlus",
          "BGMusic", "Cam2D", "TeleportEntry", "Transition", "DialogConsumer", "DialogProvider", "Allegiance",
          "Script"}},
        {"HK_Zuvivudo.vdd", {"Collision", "Overworld", "Cam2D", "Lives", "Equipment", "Data", "Script"}},
        {"HM_Mossling.vdd",
         {"Physics", "Collision", "Health", "AI", "RNG", "Loot", "Facing", "Allegiance", "Title", "Unmade", "Delete"}},
        {"HM_CinderBat.vdd", {"Flying", "Homing", "RNG", "AI", "Health", "Delete"}},
        {"HM_Bellfish.vdd", {"SineWave", "AI", "Health", "Delete"}},
        {"HM_PikeGuard.vdd", {"Physics", "Bullet", "Health", "Delete"}},
        {"HM_Warden.vdd",
         {"Health", "Data", "AI", "Flying", "RNG", "Basing", "Script", "Loot", "Tag", "Title", "Allegiance", "Delete"}},
        {"HM_WardenCore.vdd", {"Health", "Attachment", "Basing", "Title"}},
        {"HM_Tilda.vdd", {"Collision", "Frob", "DialogProvider", "Vendor"}},
        {"HM_Brin.vdd", {"Frob", "DialogProvider", "Vendor", "Data"}},
        {"HM_LanternPost.vdd", {"Collision", "Data", "Checkpoint"}},
        {"HM_CellarDoor.vdd", {"Door", "Teleport", "Name"}},
        {"HM_Lift.vdd", {"Basing", "Elevator", "Pusher"}},
        {"HM_CoinDrop.vdd", {"Physics", "Collision", "AutoCollect", "Lifetime", "Delete"}},
        {"HM_SecretStash.vdd", {"Touch", "Secret"}},
        {"Hook.vdd", {"Title", "Salable", "Collision", "Combat", "Attachment", "Basing", "Handler"}},
        {"Knife.vdd", {"Salable", "Throw", "Physics", "Combat", "Lifetime", "Delete"}},
        {"Bomb.vdd", {"Throw", "Physics", "Timer", "Delete"}},
    };
    // The lists are a minimum and not the full set: components beyond them do not fail the test. A
    // name that belongs to no class stops it, since a misspelt entry could never be found on an
    // entity.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.definition);
        VEntity* entity = Spawn(c.definition);
        ASSERT_NE(entity, nullptr);
        std::vector<std::string> wanted = c.components;
        wanted.insert(wanted.end(), visible.begin(), visible.end());
        for (const std::string& component : wanted)
        {
            const uint32_t type = ComponentTypeOf(Id(component.c_str()));
            ASSERT_NE(type, 0u) << component;
            EXPECT_TRUE(HasComponent(entity, type)) << component;
        }
    }
    // Things that never move need no class; everything that falls or flies has one.
    for (const char* plain : {"HM_Tilda.vdd", "HM_LanternPost.vdd", "Herb.vdd", "HM_Start.vdd"})
    {
        EXPECT_FALSE(DefinitionHasChild(Id(plain), Id("Class"))) << plain;
    }
    // The player has no "Delete": its first death would otherwise be for good.
    EXPECT_FALSE(DefinitionHasChild(Id("HK_Zudod.vdd"), Id("Delete")));
}

TEST_F(CampaignDefinitionsTest, ThePlayerStartsWithItsCountersCapsAndHook)
{
    // Both player definitions must begin with the same purse, caps, hook and lives, so the checks
    // run over the two of them alike.
    for (const char* definition : {"HK_Zudod.vdd", "HK_Zuvivudo.vdd"})
    {
        SCOPED_TRACE(definition);
        VEntity* player = Spawn(definition);
        ASSERT_NE(player, nullptr);
        const std::map<std::string, int32_t> counters = {{"Coins", 0},      {"Keys", 0},     {"Bombs", 3},
                                                         {"Ammo", 5},       {"CoinsCap", 999}, {"KeysCap", 99},
                                                         {"BombsCap", 99}, {"AmmoCap", 99}};
        for (const auto& [name, value] : counters)
        {
            EXPECT_EQ(IntDatum(player, name.c_str()), value) << name;
        }
        const EquipmentComponent* equipment = player->GetComponent<EquipmentComponent>();
        ASSERT_NE(equipment, nullptr);
        const EquipmentLocation& primary = equipment->FindLocation(Id("Primary"));
        EXPECT_EQ(primary.capacity, 1);
        // The count is asserted first because the next line reads item 0, which an empty location
        // does not have.
        ASSERT_EQ(primary.items.count, 1u);
        EXPECT_EQ(Str(primary.items[0]), "Hook");
        EXPECT_EQ(equipment->FindLocation(Id("Secondary")).capacity, 1);
        const LivesComponent* lives = player->GetComponent<LivesComponent>();
        ASSERT_NE(lives, nullptr);
        EXPECT_EQ(lives->Lives, 3);
    }
    // Health is checked on this definition alone; the other one is not listed with a Health
    // component in the test above.
    VEntity* player = Spawn("HK_Zudod.vdd");
    const VHealthComponent* health = player->GetComponent<VHealthComponent>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->Health, 6.0f);
    EXPECT_EQ(health->MaxHealth, 6.0f);
}

TEST_F(CampaignDefinitionsTest, TildaSellsHerStockAtHerPricesAndBrinRestsForFour)
{
    VEntity* tilda = Spawn("HM_Tilda.vdd");
    VEntity* wren = Spawn("HK_Zudod.vdd");
    VEntity* brin = Spawn("HM_Brin.vdd");
    ASSERT_NE(tilda, nullptr);
    ASSERT_NE(wren, nullptr);
    ASSERT_NE(brin, nullptr);
    const VendorComponent* vendor = tilda->GetComponent<VendorComponent>();
    ASSERT_NE(vendor, nullptr);
    const struct
    {
        const char* item;
        int32_t stock; // -1: never runs out
        int32_t buy;  // base value times the global rate, blades times 1.25 more
        int32_t sell; // half the base value, blades half again
    } goods[] = {{"Herb", -1, 4, 2}, {"Knife", 1, 15, 3}, {"LampOil", 3, 6, 3}};
    // The table is walked by its own rows, so an extra article in the shop would go unseen without
    // this count.
    ASSERT_EQ(vendor->Stock.count, 3u);
    for (const auto& good : goods)
    {
        SCOPED_TRACE(good.item);
        const ListingEntry* entry = vendor->FindStock(VString(good.item));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->count, good.stock);
        // The price is worked out from the item, the direction, the shop's rates and the customer,
        // so both directions can be asked for without any trade taking place.
        EXPECT_EQ(VendorComponent::GetPrice(VString(good.item), VendorComponent::kBuy, vendor->Rates,
                                            wren->GetHandle()),
                  good.buy);
        EXPECT_EQ(VendorComponent::GetPrice(VString(good.item), VendorComponent::kSell, vendor->Rates,
                                            wren->GetHandle()),
                  good.sell);
    }
    // The hook is worth nothing, so it is never bought from the player.
    EXPECT_EQ(VendorComponent::GetPrice(VString("Hook"), VendorComponent::kSell, vendor->Rates, wren->GetHandle()), 0);

    // With coins enough, the shop list offers the three goods at those prices.
    wren->GetComponent<VDataComponent>()->SetDatum(Id("Coins"), VDatum(int32_t{50}));
    VDialogProviderComponent* provider = tilda->GetComponent<VDialogProviderComponent>();
    // The customer has to be set before the callback runs, as the list is made for whoever is
    // talking. The player starts with no coins, so the 50 given above are what put even the Knife
    // at 15 within reach.
    provider->Consumer = wren->GetHandle();
    // The node that comes back belongs to the caller, and the unique_ptr frees it at the end of
    // the test.
    std::unique_ptr<VDialogNode> shop(provider->InvokeDialogCallbacks(
        Xml("<Callback Name='VendorInventory'><List Name='buy'/></Callback>"), nullptr));
    ASSERT_NE(shop, nullptr);
    std::vector<std::string> offers = ActionTexts(shop.get());
    // Only which offers are made matters here, not their order, so both sides are compared sorted.
    std::sort(offers.begin(), offers.end());
    EXPECT_EQ(offers, (std::vector<std::string>{"buy \"Herb\" 4", "buy \"Knife\" 15", "buy \"LampOil\" 6"}));

    const VendorComponent* healer = brin->GetComponent<VendorComponent>();
    ASSERT_NE(healer, nullptr);
    EXPECT_EQ(VendorComponent::GetHealCost(healer, healer->Rates, wren->GetHandle()), 4);
}

TEST_F(CampaignDefinitionsTest, TheCampaignsTablesHoldEveryKeyOfItsList)
{
    std::vector<std::pair<std::string, std::string>> tables;
    for (const char* table : {"HM_Strings.txt", "HolmakGame.txt"})
    {
        // The texts come from the package, while the list of keys is read from the test sources. A
        // key present in the source table but not yet packed therefore counts as missing.
        tables.emplace_back(table, PackageText(table));
        ASSERT_FALSE(tables.back().second.empty()) << table;
    }
    std::vector<std::string> missing;
    std::string error;
    const std::string list = ReadText(VOST_TEST_SOURCE_DIR "/CampaignLocKeys.txt");
    ASSERT_FALSE(list.empty());
    // The return value says whether the comparison could be made at all, with the reason in error.
    // Keys that are absent are no error; they are collected in missing.
    ASSERT_TRUE(loctool::FindMissingKeys(list, "CampaignLocKeys.txt", tables, missing, error)) << error;
    for (const std::string& line : missing)
    {
        // Each absent key becomes a failure of its own, so one run names them all.
        ADD_FAILURE() << line;
    }
}

// A placed Mossling patrols: it walks the way it faces from its first step,
// and the player's hook held over it takes a point of its health.
TEST_F(CampaignDefinitionsTest, TheMosslingWalksFromItsFirstStepAndTheHookHurtsIt)
{
    VEntity* mossling = Spawn("HM_Mossling.vdd");
    ASSERT_NE(mossling, nullptr);
    VSpatialComponent* spatial = mossling->GetComponent<VSpatialComponent>();
    const VFacingComponent* facing = mossling->GetComponent<VFacingComponent>();
    VHealthComponent* health = mossling->GetComponent<VHealthComponent>();
    ASSERT_NE(spatial, nullptr);
    ASSERT_NE(facing, nullptr);
    ASSERT_NE(health, nullptr);
    spatial->Current.position = VVec3(100.0f, 100.0f, 0.0f);
    // The entity was put here and did not walk from its spawn point, so its history is dropped
    // before the first pass.
    spatial->ResetHistory();
    // Sixty passes of a sixtieth make one second, in the small steps the game itself would take.
    for (int frame = 0; frame < 60; ++frame)
    {
        VTickMgr::GetInstance()->RunPass(1.0f / 60.0f, 2);
    }
    const float walked = spatial->Current.position.x - 100.0f;
    EXPECT_NE(facing->Facing, VFacingComponent::kNone);
    // The distance is taken without its sign because the patrol may set out either way.
    EXPECT_GT(std::fabs(walked), 20.0f) << "a second of its patrol moved it " << walked;
    // The product is positive only if the movement and the facing have the same sign: going left
    // by 30 while facing -1 gives 30, going left while facing right gives a negative number.
    EXPECT_GT(walked * facing->GetFacingVector().x, 0.0f) << "it walked away from its facing";

    // Walking must not have cost any health, so the one point lost below is the hook's doing.
    ASSERT_EQ(health->Health, 2.0f);
    // The strike goes to where the walk has ended, not to the place set at the start.
    StrikeWithTheHookAt(spatial->Current.position);
    EXPECT_EQ(health->Health, 1.0f);
}

// The cellar's chest is passive: the hook breaks it, and it holds the key.
TEST_F(CampaignDefinitionsTest, TheHookBreaksTheCellarsPassiveChest)
{
    VEntity* chest = Spawn("HM_Chest.vdd");
    ASSERT_NE(chest, nullptr);
    VSpatialComponent* spatial = chest->GetComponent<VSpatialComponent>();
    VHealthComponent* health = chest->GetComponent<VHealthComponent>();
    ASSERT_NE(spatial, nullptr);
    ASSERT_NE(health, nullptr);
    spatial->Current.position = VVec3(100.0f, 100.0f, 0.0f);
    // No pass is run before the strike, so the chest has to be in its place with no old movement
    // attached.
    spatial->ResetHistory();

    ASSERT_EQ(health->Health, 1.0f);
    StrikeWithTheHookAt(spatial->Current.position);
    EXPECT_EQ(health->Health, 0.0f) << "one hit of the hook breaks it";
}

// The player's attack asks the game for the item it holds out: the hook.
TEST_F(CampaignDefinitionsTest, ThePlayersAttackFindsTheHookAsItsPrimaryItem)
{
    VEntity* player = Spawn("HK_Zudod.vdd");
    ASSERT_NE(player, nullptr);
    const auto first = PlayerHooks::Get().firstEquippedItem;
    // The hook is empty unless the items' registration has filled it, and calling an empty one
    // would end the test run.
    ASSERT_NE(first, nullptr);
    VString item;
    ASSERT_TRUE(first(*player, Id("Primary"), item));
    EXPECT_EQ(Str(item), "Hook.vdd") << "as the definition file that spawns it";
    // The second location starts with room for one item but nothing in it, so there is no item to
    // hand out and the answer is false.
    EXPECT_FALSE(first(*player, Id("Secondary"), item));
}

// The Warden carries its core from its first frame, and a hook held over the
// core hurts the Warden (a boss takes damage only through its weak point).
TEST_F(CampaignDefinitionsTest, TheWardenCarriesItsCoreAndTheHookOnTheCoreHurtsTheWarden)
{
    VEntity* warden = Spawn("HM_Warden.vdd");
    ASSERT_NE(warden, nullptr);
    VSpatialComponent* spatial = warden->GetComponent<VSpatialComponent>();
    VHealthComponent* health = warden->GetComponent<VHealthComponent>();
    ASSERT_NE(spatial, nullptr);
    ASSERT_NE(health, nullptr);
    spatial->Current.position = VVec3(100.0f, 100.0f, 0.0f);
    spatial->ResetHistory();
    // The core is not there straight after spawning. One pass brings it to life and gives it its
    // place on the Warden, so the search has to come after it.
    VTickMgr::GetInstance()->RunPass(1.0f / 60.0f, 2);
    VEntity* core = nullptr;
    // The map holds every live entity by its pointer, so the core is recognised by the definition
    // it was spawned from. Were there several, the last one met would be used.
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        if (it.node->key->GetDefinitionId() == Id("HM_WardenCore.vdd"))
        {
            core = it.node->key;
        }
    }
    ASSERT_NE(core, nullptr) << "the Warden's frames list the core, so it is spawned with it";
    const VSpatialComponent* coreSpatial = core->GetComponent<VSpatialComponent>();
    ASSERT_NE(coreSpatial, nullptr);

    // This is the Warden's health and not the core's: the hook touches the core, and the point
    // must be taken from the body that carries it.
    ASSERT_EQ(health->Health, 12.0f);
    // The place is read from the core after the pass, since it differs from the Warden's own
    // position by however the core is attached.
    StrikeWithTheHookAt(coreSpatial->Current.position);
    EXPECT_EQ(health->Health, 11.0f);
    // The core goes with the Warden (before the fixture's sweep of the rest).
    DestroyEntity(warden);
}

// Each Mossling of Lane Gate rolls its own loot: streams that all began from
// one seed gave every Mossling the same drop, on every machine.
TEST_F(CampaignDefinitionsTest, TheMosslingsOfOneRoomRollTheirLootApart)
{
    std::vector<std::vector<int32_t>> draws;
    // The room's spawner hands each its instance's id as its GUID.
    for (const uint32_t guid : {0x00020005u, 0x00020006u})
    {
        // The two are spawned alike except for the GUID, so that is the only thing left that can
        // set their rolls apart.
        VEntity* mossling = SpawnEntity<VEntity>(Id("HM_Mossling.vdd"), Handle(), guid);
        ASSERT_NE(mossling, nullptr);
        VRNGComponent* rng = mossling->GetComponent<VRNGComponent>();
        ASSERT_NE(rng, nullptr);
        std::vector<int32_t> rolls;
        // A single roll from so small a range would often agree by chance. Sixteen in a row from
        // separate streams hardly can.
        for (int i = 0; i < 16; ++i)
        {
            rolls.push_back(rng->RandomInt(Id("Loot"), 2));
        }
        draws.push_back(rolls);
    }
    // The sequences are compared as a whole, so one differing roll is enough.
    EXPECT_NE(draws[0], draws[1]) << "two Mosslings drew the same sixteen loot rolls";
}
