// The game's item words reach the equipment and vendor components through
// the hooks this library fills.
#include "ItemsTestSupport.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "game/application/HolmakGame.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/VendorComponent.h"

using namespace itemstest;

namespace
{
// Runs script command and condition lines against a hero with 20 coins and a shop with one Tonic,
// then checks the components they changed. Run and Holds pass the shop as the first handle and the
// hero as the second, so "Self" in a line means the shop and "Other" the hero. Carried reads back
// the hero's unequipped items. Within a test each line acts on the state the previous one left, so
// their order matters.
class ItemWordsHookTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        DefineItem("Sword", "<Entity><Salable Salable='true' Equippable='true' Location='Primary'/></Entity>");
        DefineItem("Tonic", "<Entity><Salable Salable='true' Consumable='true'/></Entity>");
        hero = Spawn("hero.vdd", "<Entity><Data><Datum Name='Coins' Type='Int' Value='20'/></Data><Equipment>"
                                 "<Location Name='Primary' Capacity='1'/></Equipment></Entity>");
        shop = Spawn("shop.vdd", "<Entity><Vendor><Inventory><Item Entity='Tonic' Stock='1'/></Inventory></Vendor>"
                                 "</Entity>");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(shop, nullptr);
        game->SetPlayerEntity(hero);
    }

    void Run(const char* line) { ExecuteScriptCommand(VString(line), shop->GetHandle(), hero->GetHandle()); }
    bool Holds(const char* line)
    {
        return EvaluateScriptCondition(VString(line), shop->GetHandle(), hero->GetHandle());
    }
    // Joins the unequipped items in list order, keeping duplicates. An equipped item is absent
    // here and shows only through hasprimaryweapon.
    std::string Carried() const
    {
        std::string out;
        for (const VString& item : hero->GetComponent<EquipmentComponent>()->Unequipped)
        {
            out += (out.empty() ? "" : ",") + Str(item);
        }
        return out;
    }

    VEntity* hero = nullptr;
    VEntity* shop = nullptr;
};
} // namespace

TEST_F(ItemWordsHookTest, InventoryAndEquipmentWordsChangeTheComponent)
{
    struct Step
    {
        const char* line;
        const char* carried;
        bool primary;
    };
    // Two Swords are added and equipping moves one of them out of the carried list. The lower-case
    // "sword" matches nothing, so that step changes nothing. Asking to remove 5 takes the single
    // carried one and leaves the equipped Sword alone, which unequip then returns to the list.
    const Step steps[] = {
        {"addtoinv Sword 2", "Sword,Sword", false},
        {"equip Other Sword", "Sword", true},
        {"remfrominv sword", "Sword", true},
        {"remfrominv Sword 5", "", true},
        {"unequip Other Sword", "Sword", false},
    };
    for (const Step& s : steps)
    {
        Run(s.line);
        EXPECT_EQ(Carried(), s.carried) << s.line;
        EXPECT_EQ(Holds("hasprimaryweapon Other"), s.primary) << s.line;
    }
    EXPECT_TRUE(Holds("hasinv Other Sword"));
    EXPECT_FALSE(Holds("hasinv Other sword")) << "names are exact";
    EXPECT_TRUE(Holds("hasnoinv Other Axe"));
    EXPECT_FALSE(Holds("hasinv Self Sword")) << "the shop carries nothing";
    EXPECT_TRUE(Holds("issalable Sword"));
    EXPECT_TRUE(Holds("isequippable Sword"));
    EXPECT_FALSE(Holds("isequippable Tonic"));
}

TEST_F(ItemWordsHookTest, BuyingAConsumableTakesTheStockButAddsNothing)
{
    Run("buy Tonic 5");
    EXPECT_EQ(Carried(), "");
    // The sold-out item keeps its stock entry with a count of 0, so the index stays valid.
    EXPECT_EQ(shop->GetComponent<VendorComponent>()->Stock[0].count, 0);
    Run("buy Tonic 5");
    Run("buy Sword 25");
    EXPECT_EQ(Carried(), "") << "sold out, then too dear";
    VDatum coins;
    ASSERT_TRUE(ObjectCast<VDataComponent>(hero)->GetDatum(Id("Coins"), coins));
    // Only the first purchase was paid for: 20 - 5 = 15. The second Tonic finds no stock, and a
    // price of 25 exceeds the 15 coins left.
    EXPECT_EQ(coins.AsInt(), 15);
}
