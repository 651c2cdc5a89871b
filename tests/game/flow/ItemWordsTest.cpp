// The words of items, the economy, combat and progress.
#include "FlowTestSupport.h"

#include "behaviours/VAnimComponent.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDataComponent.h"
#include "entities/VScriptComponent.h"
#include "physics/VSpatialComponent.h"

using namespace flowtest;

namespace
{
class ItemWordsTest : public FlowTest
{
protected:
    // The hero is both spawned and made the game's player, which is how words run by the boss
    // reach it. A failed ASSERT in SetUp keeps the test body from running, so the tests use the
    // three pointers without checking them.
    void SetUp() override
    {
        FlowTest::SetUp();
        hero = SpawnPlayer("flow_hero");
        vendor = Spawn("flow_vendor");
        boss = Spawn("flow_boss");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(vendor, nullptr);
        ASSERT_NE(boss, nullptr);
    }

    int Coins(VEntity* entity)
    {
        VDatum d;
        entity->GetComponent<VDataComponent>()->GetDatum(Id("Coins"), d);
        return d.AsInt();
    }
    void SetCoins(VEntity* entity, int coins)
    {
        entity->GetComponent<VDataComponent>()->SetDatum(Id("Coins"), VDatum(int32_t{coins}));
    }
    int Ammo()
    {
        VDatum d;
        hero->GetComponent<VDataComponent>()->GetDatum(Id("Ammo"), d);
        return d.AsInt();
    }
    // The inventory is one comma-separated text, so comparisons depend on the order of the items,
    // and an empty inventory is the empty string.
    std::string Items() { return Fake<EquipmentDouble>(hero)->Get("Items"); }
    void SetItems(const char* items) { Fake<EquipmentDouble>(hero)->Set("Items", items); }

    VEntity* hero = nullptr;
    VEntity* vendor = nullptr;
    VEntity* boss = nullptr;
};
} // namespace

TEST_F(ItemWordsTest, SellSellsOnlyWhatIsOwnedAndPaysOnlyForWhatWasRemoved)
{
    struct Case
    {
        const char* line;
        const char* items;
        const char* left;
        int paid;
    };
    // The arguments are item, price and an optional count. Without a count, or with 0 or a
    // negative one, a single item is sold; a count above the stock held sells what is there, so 5
    // asked of two potions pays 2 * 3 = 6. "all" and the item's name match in any case, which is
    // why "potion" goes too. Without a price nothing is sold.
    const Case cases[] = {
        {"sell Potion 3", "Potion,Bomb", "Bomb", 3},
        {"sell Potion 3", "Bomb", "Bomb", 0},
        {"sell Potion 3 5", "Potion,Potion", "", 6},
        {"sell Potion 3 0", "Potion,Potion", "Potion", 3},
        {"sell Potion 3 -4", "Potion,Potion", "Potion", 3},
        {"sell Potion 3 0", "", "", 0},
        {"sell Potion 3 all", "Potion,Bomb,potion", "Bomb", 6},
        {"sell Potion 3 ALL", "Bomb", "Bomb", 0},
        {"sell Potion 3 2", "Potion,Potion,Potion", "Potion", 6},
        {"sell Potion", "Potion", "Potion", 0},
        {"sell", "Potion", "Potion", 0},
    };
    for (const Case& c : cases)
    {
        SetItems(c.items);
        SetCoins(hero, 10);
        // The seller is the other entity, not self: the vendor runs the word and the hero loses
        // the items and gets the coins.
        Run(c.line, vendor, hero);
        EXPECT_EQ(Items(), c.left) << c.line << " of " << c.items;
        EXPECT_EQ(Coins(hero), 10 + c.paid) << c.line << " of " << c.items;
    }
}

TEST_F(ItemWordsTest, BuyChargesAddsAndLowersTheStockUnlessItCannot)
{
    // Listing Potion as a consumable makes a purchase use it up at once. Bomb is in no set, so it
    // lands in the inventory.
    SalableInfo()["Consumable"] = {"Potion"};
    struct Case
    {
        const char* line;
        int coins;
        int stock;
        const char* items;
        int coinsAfter;
        int stockAfter;
    };
    // A purchase changes three things together or none: coins, items and stock. Bomb at 4 with 10
    // coins and a stock of 2 leaves 6 coins and a stock of 1, while too few coins, an empty stock
    // or a missing price leaves all three as they were.
    const Case cases[] = {
        {"buy Bomb 4", 10, 2, "Potion,Bomb", 6, 1},
        {"buy Potion 3", 10, 2, "Potion", 7, 1},   // consumed at once: nothing held
        {"buy Bomb 4", 3, 2, "Potion", 3, 2},      // cannot pay
        {"buy Bomb 4", 4, 2, "Potion,Bomb", 0, 1}, // exactly enough
        {"buy Bomb 4", 10, 0, "Potion", 10, 0},    // sold out
        {"buy Bomb", 10, 2, "Potion", 10, 2},
    };
    for (const Case& c : cases)
    {
        SetItems("Potion");
        SetCoins(hero, c.coins);
        Fake<VendorDouble>(vendor)->Set("Stock", std::to_string(c.stock));
        Run(c.line, vendor, hero);
        EXPECT_EQ(Items(), c.items) << c.line << " with " << c.coins;
        EXPECT_EQ(Coins(hero), c.coinsAfter) << c.line << " with " << c.coins;
        EXPECT_EQ(Fake<VendorDouble>(vendor)->Int("Stock"), c.stockAfter) << c.line << " with " << c.coins;
    }
}

TEST_F(ItemWordsTest, VendorFunctionsTradeWithThePlayer)
{
    SalableInfo()["Consumable"] = {"Potion"};
    // The functions are named from the vendor's side: SellBomb charges the hero 4 and hands over
    // the bomb, BuyPotions pays 3 for the potion held.
    Call(vendor, "SellBomb", hero);
    Call(vendor, "BuyPotions", hero);
    EXPECT_EQ(Items(), "Bomb");
    EXPECT_EQ(Coins(hero), 10 - 4 + 3);
    // No potion is left to sell, so the coins stay at 9.
    Call(vendor, "BuyOnePotion", hero);
    EXPECT_EQ(Coins(hero), 9);
    // The hero pays 3 and the potion is consumed at once, so the items do not change. It is the
    // second purchase after the bomb, and it brings the stock to 0.
    Call(vendor, "SellPotion", hero);
    EXPECT_EQ(Items(), "Bomb");
    EXPECT_EQ(Coins(hero), 6);
    EXPECT_EQ(Fake<VendorDouble>(vendor)->Int("Stock"), 0);
}

TEST_F(ItemWordsTest, AddToInvAndRemFromInvCountOnThePlayer)
{
    struct Case
    {
        const char* line;
        const char* items;
    };
    // Here a count of 0 or less does nothing, unlike in "sell", where it means one. A missing
    // count still means one.
    const Case cases[] = {
        {"addtoinv Bomb", "Potion,Bomb"},
        {"addtoinv Bomb 3", "Potion,Bomb,Bomb,Bomb"},
        {"addtoinv Bomb 0", "Potion"},
        {"addtoinv Bomb -2", "Potion"},
        {"addtoinv", "Potion"},
        {"remfrominv Potion", ""},
        {"remfrominv Potion 0", "Potion"},
        {"remfrominv", "Potion"},
    };
    for (const Case& c : cases)
    {
        SetItems("Potion");
        // The boss is self and no other entity is given, yet the hero's items change: these words
        // act on the game's player.
        Run(c.line, boss);
        EXPECT_EQ(Items(), c.items) << c.line;
    }
    SetItems("");
    Call(hero, "TakePotions");
    Call(hero, "DrinkPotion");
    EXPECT_EQ(Items(), "Potion");
}

TEST_F(ItemWordsTest, TrySecWeapSwapRefillsTheSameWeaponOrDropsTheHeldOne)
{
    Call(boss, "Swap"); // the boomerang is held: two more
    EXPECT_EQ(Ammo(), 2);
    // The name is in lower case while the held weapon is "Boomerang", so the match ignores case.
    Run("trysecweapswap Player boomerang", boss);
    EXPECT_EQ(Ammo(), 4);
    // Entities are appended to the game's list, so this count is also the index at which the
    // dropped pickup will appear.
    const uint32_t before = game->GetEntities().count;

    // A different weapon drops the held one as its pickup, thrown back and up.
    EZNode root;
    EZNode spatial;
    spatial.SetName(Id("Spatial"));
    root.AddChild(spatial);
    // The drop is spawned from a definition named after the held weapon, "Pickup (Boomerang).vdd".
    // A spatial component is enough for it, since the test reads just position and velocity.
    WriteDefinition("Pickup (Boomerang).vdd", root);
    SpatialOf(hero)->Current.position = VVec3(30.0f, 40.0f, 0.0f);
    Call(boss, "SwapFor");
    EXPECT_EQ(Ammo(), 4);
    ASSERT_EQ(game->GetEntities().count, before + 1);
    VSpatialComponent* p = SpatialOf(game->GetEntities()[before]);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->Current.position.x, 30.0f);
    EXPECT_FLOAT_EQ(p->Current.position.y, 40.0f);
    // The hero faces right, so backwards is negative x, and upwards is negative y. The velocity is
    // written to the previous state as well as the current one.
    EXPECT_FLOAT_EQ(p->Current.velocity.x, -65.0f); // facing right
    EXPECT_FLOAT_EQ(p->Current.velocity.y, -260.0f);
    EXPECT_FLOAT_EQ(p->Previous.velocity.y, -260.0f);
    // The word neither equips nor takes away.
    EXPECT_EQ(Fake<EquipmentDouble>(hero)->Get("Secondary"), "Boomerang");
    EXPECT_TRUE(Fake<EquipmentDouble>(hero)->log.empty());

    // Nothing held: nothing at all; a held name that leaves the files is not looked for.
    for (const char* held : {"", "../Boomerang"})
    {
        Fake<EquipmentDouble>(hero)->Set("Secondary", held);
        Call(boss, "SwapFor");
        // With no usable name held, even the word that gave ammo before must give none.
        Call(boss, "Swap");
        EXPECT_EQ(Ammo(), 4) << held;
        EXPECT_EQ(game->GetEntities().count, before + 1) << held;
    }
    Run("trysecweapswap Player", boss);
    EXPECT_EQ(Ammo(), 4);
}

TEST_F(ItemWordsTest, SetAttackRateConvertsTheValue)
{
    VAnimComponent* anim = boss->GetComponent<VAnimComponent>();
    ASSERT_NE(anim, nullptr);
    struct Case
    {
        const char* line;
        float rate;
    };
    // The rate may be whole, fractional or zero. It goes to the sequences with "Attack" in their
    // names, also behind a prefix as in "AIR_AttackHigh", while "Idle" keeps its rate of 1.
    const Case cases[] = {{"setattackrate 2", 2.0f}, {"setattackrate 1.5", 1.5f}, {"setattackrate 0", 0.0f}};
    for (const Case& c : cases)
    {
        Run(c.line, boss);
        for (const char* name : {"AttackHigh", "AttackLow", "AIR_AttackHigh"})
        {
            EXPECT_FLOAT_EQ(anim->FindSequence(Id(name))->Rate, c.rate) << c.line << " " << name;
        }
        EXPECT_FLOAT_EQ(anim->FindSequence(Id("Idle"))->Rate, 1.0f) << c.line;
    }
    Run("setattackrate", boss);
    EXPECT_FLOAT_EQ(anim->FindSequence(Id("AttackHigh"))->Rate, 0.0f);
    Call(boss, "Rage");
    EXPECT_FLOAT_EQ(anim->FindSequence(Id("AttackLow"))->Rate, 2.0f);
    Call(boss, "Calm");
    EXPECT_FLOAT_EQ(anim->FindSequence(Id("AttackLow"))->Rate, 1.5f);
}

TEST_F(ItemWordsTest, EquipUsesTheLastItemArgument)
{
    const struct
    {
        const char* line;
        // Of several items the last one counts, so Shield is passed over and the log has a single
        // entry.
        const char* log;
    } cases[] = {{"equip Player Sword", "equip Sword"},
                 {"equip Player Shield Sword", "equip Sword"},
                 {"unequip Player Shield", "unequip Shield"}};
    for (const auto& c : cases)
    {
        Fake<EquipmentDouble>(hero)->log.clear();
        Run(c.line, boss);
        EXPECT_EQ(Fake<EquipmentDouble>(hero)->log, std::vector<std::string>{c.log}) << c.line;
    }
    Fake<EquipmentDouble>(hero)->log.clear();
    Call(boss, "Arm");
    const std::vector<std::string> armed = {"equip Sword", "unequip Shield"};
    EXPECT_EQ(Fake<EquipmentDouble>(hero)->log, armed);
    Fake<EquipmentDouble>(hero)->log.clear();
    // Without an item, or without even a target, the equipment must not be touched, so the log
    // stays empty.
    Run("equip Player", boss);
    Run("unequip Player", boss);
    Run("equip", boss);
    EXPECT_TRUE(Fake<EquipmentDouble>(hero)->log.empty());
}

TEST_F(ItemWordsTest, ContactEnablesOrDisablesOnlyOnItsTwoWords)
{
    ContactDouble* contact = Fake<ContactDouble>(boss);
    // The lines run in this order on one component and nothing is reset between them. "on" and a
    // missing word therefore expect the value left by the line before, and moving a row changes
    // what its neighbours should expect.
    const struct
    {
        const char* line;
        const char* disabled;
    } cases[] = {{"contact Self disable", "true"}, {"contact Self on", "true"},
                 {"contact Self Enable", "false"}, {"contact Self DISABLE", "true"},
                 {"contact Self", "true"},         {"contact", "true"},
                 {"contact Self enable", "false"}};
    for (const auto& c : cases)
    {
        Run(c.line, boss);
        EXPECT_EQ(contact->Get("Disabled"), c.disabled) << c.line;
    }
    Call(boss, "Untouchable");
    EXPECT_EQ(contact->Get("Disabled"), "true");
    Call(boss, "Touchable");
    EXPECT_EQ(contact->Get("Disabled"), "false");
}

TEST_F(ItemWordsTest, LivesProgressLocksGroupsAndLoot)
{
    Run("oneup Player", boss);
    // The hero's definition starts with 3 lives. ExtraLives then adds two, and "oneup" without a
    // target adds none.
    EXPECT_EQ(Fake<LivesDouble>(hero)->Int("Lives"), 4);
    Call(hero, "ExtraLives");
    EXPECT_EQ(Fake<LivesDouble>(hero)->Int("Lives"), 6);
    Run("oneup", boss);
    EXPECT_EQ(Fake<LivesDouble>(hero)->Int("Lives"), 6);

    Call(hero, "Progress");
    EXPECT_EQ(Fake<NewGamePlusDouble>(hero)->Int("PotentialLevel"), 1);
    EXPECT_EQ(Fake<SplitsDouble>(hero)->log, std::vector<std::string>{"reset"});
    EXPECT_EQ(WorldLog(), std::vector<std::string>{"reprop"});

    VEntity* world = Spawn("flow_world");
    // Event locks are counted on the world entity, so it must be set before the first Lock. Two
    // Lock calls and one Die leave a count of 1.
    game->SetWorldEntity(world);
    Call(boss, "Lock");
    Call(boss, "Lock");
    Call(boss, "Die");
    EXPECT_EQ(Fake<EventLockDouble>(world)->Int("Locks"), 1);
    EXPECT_EQ(Fake<LootDouble>(boss)->log, std::vector<std::string>{"roll"});

    Call(boss, "Share");
    const std::vector<std::string> shared = {"set Coins", "get Coins"};
    EXPECT_EQ(Fake<GroupDouble>(boss)->log, shared);
    // Without a name to share, the group is not called and its log stays as it was.
    Run("groupset", boss);
    EXPECT_EQ(Fake<GroupDouble>(boss)->log, shared);
}

TEST_F(ItemWordsTest, ThrowsTargetsAndDamageModifiers)
{
    Call(boss, "Throws");
    EXPECT_EQ(Fake<InformantDouble>(boss)->Get("Next"), "Rock");
    EXPECT_EQ(Fake<InformantDouble>(boss)->Get("Thrower"), "self");
    Call(boss, "Attacks");
    EXPECT_EQ(Fake<InformantDouble>(boss)->Get("Next"), "Boulder");

    Call(boss, "Target");
    EXPECT_EQ(Fake<CombatDouble>(boss)->Get("Target"), std::to_string(hero->GetHandle().GetSerial()));
    EXPECT_EQ(VString(Fake<CombatDouble>(boss)->Get("Time").c_str()).ToFloat(), 2.5f);
    // "Other" resolves to the vendor, and a missing time counts as 0.
    Run("setdeftarget Self Other", boss, vendor);
    EXPECT_EQ(Fake<CombatDouble>(boss)->Get("Target"), std::to_string(vendor->GetHandle().GetSerial()));
    EXPECT_EQ(VString(Fake<CombatDouble>(boss)->Get("Time").c_str()).ToFloat(), 0.0f);
    // A name that resolves to no entity leaves the earlier target in place, although a time is
    // given.
    Run("setdeftarget Self Nobody 4", boss);
    EXPECT_EQ(Fake<CombatDouble>(boss)->Get("Target"), std::to_string(vendor->GetHandle().GetSerial()));

    Call(boss, "Armour");
    EXPECT_EQ(Fake<DamageDouble>(boss)->Get("on:Armour"), "1");
    EXPECT_EQ(Fake<DamageDouble>(boss)->Get("on:Fury"), "1");
    Call(boss, "Unarmour");
    EXPECT_EQ(Fake<DamageDouble>(boss)->Get("on:Armour"), "0");
    // Without an on or off value the modifier keeps its state.
    Run("dmgmod Self Armour", boss);
    EXPECT_EQ(Fake<DamageDouble>(boss)->Get("on:Armour"), "0");
}

TEST_F(ItemWordsTest, OrbisHackPlacesTheOrbAndItsClonesOnTheThreePoints)
{
    const VVec3 places[] = {VVec3(10.0f, 20.0f, 0.0f), VVec3(30.0f, 40.0f, 0.0f), VVec3(50.0f, 60.0f, 0.0f)};
    for (const VVec3& place : places)
    {
        VEntity* point = Spawn("flow_orbis_point");
        SpatialOf(point)->Current.position = place;
    }
    VEntity* orbis = Spawn("flow_orbis");
    ASSERT_NE(orbis, nullptr);
    // The orb starts in motion so that the check for rest below has something to prove.
    SpatialOf(orbis)->Current.velocity = VVec3(5.0f, 5.0f, 0.0f);
    Call(orbis, "Split", hero);
    VDatum c1;
    VDatum c2;
    VDataComponent* data = orbis->GetComponent<VDataComponent>();
    ASSERT_TRUE(data->GetDatum(Id("Clone1"), c1));
    ASSERT_TRUE(data->GetDatum(Id("Clone2"), c2));
    // The clones are reached through the handles the word stored in the orb's data, and a handle
    // that no longer resolves shows up as null in the checks that follow.
    VEntity* clones[] = {static_cast<VEntity*>(c1.AsHandle().Resolve()),
                         static_cast<VEntity*>(c2.AsHandle().Resolve())};
    ASSERT_NE(clones[0], nullptr);
    ASSERT_NE(clones[1], nullptr);
    // Every place taken once, the clones in the order of the points, all at rest.
    std::vector<VEntity*> at(3, nullptr);
    for (VEntity* e : {orbis, clones[0], clones[1]})
    {
        VSpatialComponent* s = SpatialOf(e);
        for (int i = 0; i < 3; ++i)
        {
            if (s->Current.position.x == places[i].x && s->Current.position.y == places[i].y)
            {
                at[i] = e;
            }
        }
        EXPECT_EQ(s->Current.velocity.x, 0.0f);
        EXPECT_EQ(s->Previous.position.x, s->Current.position.x);
    }
    ASSERT_NE(at[0], nullptr);
    ASSERT_NE(at[1], nullptr);
    ASSERT_NE(at[2], nullptr);
    // With the orb taken out, the rest must be Clone1 and then Clone2 in point order. If the orb
    // stands on the second point, Clone1 is at (10, 20) and Clone2 at (50, 60). The asserts above
    // guarantee two entries here.
    std::vector<VEntity*> cloneOrder;
    for (VEntity* e : at)
    {
        if (e != orbis)
        {
            cloneOrder.push_back(e);
        }
    }
    EXPECT_EQ(cloneOrder[0], clones[0]);
    EXPECT_EQ(cloneOrder[1], clones[1]);
    // Hurt level 1: both clones, then the orb.
    const std::vector<std::string> hurt = {"clone-hurt", "clone-hurt", "orbis-hurt"};
    EXPECT_EQ(Notes(), hurt);
}

TEST_F(ItemWordsTest, OrbisHackWithoutItsThreePointsDoesNothing)
{
    // Points from earlier rounds stay alive and each later round adds one, so the word meets 0, 1
    // and then 2 points.
    for (int points = 0; points < 3; ++points)
    {
        if (points > 0)
        {
            Spawn("flow_orbis_point");
        }
        VEntity* orbis = Spawn("flow_orbis");
        SpatialOf(orbis)->Current.position = VVec3(7.0f, 8.0f, 0.0f);
        // Counted after the orb is spawned, so any growth would come from the word itself.
        const int live = LiveEntityMap::GetCount();
        Call(orbis, "Split");
        EXPECT_EQ(LiveEntityMap::GetCount(), live) << points; // no clone made
        EXPECT_FLOAT_EQ(SpatialOf(orbis)->Current.position.x, 7.0f) << points;
        EXPECT_FALSE(orbis->GetComponent<VDataComponent>()->HasDatum(Id("Clone1"))) << points;
        EXPECT_TRUE(Notes().empty());
    }
    // Points enough, but nothing to spawn from: nothing moves.
    Spawn("flow_orbis_point");
    VEntity* lonely = Spawn("flow_bat");
    SpatialOf(lonely)->Current.position = VVec3(1.0f, 2.0f, 0.0f);
    Run("orbishack", lonely);
    EXPECT_FLOAT_EQ(SpatialOf(lonely)->Current.position.x, 1.0f);
}
