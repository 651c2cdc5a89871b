// Vendors: their rates, prices, stock, saved stock and heal cost.
#include "ItemsTestSupport.h"

#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "game/items/VendorComponent.h"

#include <memory>

using namespace itemstest;

namespace
{
// Prices are checked on bare components built by Vendor, without an entity around them; the heal
// cost needs real entities because its rate is read from their data. Each item defined in SetUp
// has a base value or class list that reaches one edge of the pricing, and the customer carries
// the data that dynamic rates look up.
class VendorComponentTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        DefineItem("Ten", "<Entity><Salable Salable='true' BaseValue='10'/></Entity>");
        // The two class names differ in letter case alone. A class rate has to count once for
        // them: with an item rate and a class rate of 0.5 each, 100 becomes 25, where counting the
        // class twice would halve it again.
        DefineItem("Hundred", "<Entity><Salable Salable='true' BaseValue='100'><Class Name='Tonic'/>"
                              "<Class Name='tonic'/></Salable></Entity>");
        // A positive price below one is raised to one, so 0.4 costs 1. The zero and negative
        // values below stay at 0.
        DefineItem("Crumb", "<Entity><Salable Salable='true' BaseValue='0.4'/></Entity>");
        DefineItem("Dust", "<Entity><Salable Salable='true' BaseValue='0'/></Entity>");
        DefineItem("Debt", "<Entity><Salable Salable='true' BaseValue='-3'/></Entity>");
        // Fame and Rank hold the same number but differ in type. A dynamic rate is applied for the
        // Float and ignored for the Int.
        customer = Spawn("customer.vdd", "<Entity><Data><Datum Name='Fame' Type='Float' Value='2.0'/>"
                                         "<Datum Name='Rank' Type='Int' Value='2'/></Data></Entity>");
        ASSERT_NE(customer, nullptr);
    }

    // Loads the component straight from XML. The last argument is false for a definition; the
    // saved-stock test passes true to lay saved state over one.
    std::unique_ptr<VendorComponent> Vendor(const std::string& xml)
    {
        auto vendor = std::make_unique<VendorComponent>();
        VArray<VString> strings;
        vendor->Load(Xml(xml), strings, false);
        return vendor;
    }

    VEntity* customer = nullptr;
};
} // namespace

TEST_F(VendorComponentTest, PricesFollowTheRatesInOrderAndSellingNeverPaysMoreThanBuying)
{
    struct Case
    {
        const char* traits;
        const char* item;
        int32_t buy;
        int32_t sell;
    };
    // The rates multiply the base value one after another: two global buy rates of 2 and 3 turn 10
    // into 30. A dynamic rate is raised to the power of the customer's datum, so Fame 2.0 gives
    // 100 * 0.9 * 0.9 = 81 to buy and 100 * 0.5 * 0.5 = 25 to sell. A sell rate of 2.0 would pay
    // 20 for Ten but is capped at the buy price of 10. A rate with a missing SellRate, an item
    // rate without a specifier, an unknown type and a datum the customer lacks all leave the price
    // as it was.
    const Case cases[] = {
        {"", "Ten", 10, 10},
        {"<Rate Type='Global' BuyRate='1.5' SellRate='0.5'/>", "Ten", 15, 5},
        {"<Rate Type='GLOBAL' BuyRate='1.0' SellRate='2.0'/>", "Ten", 10, 10},
        {"", "Crumb", 1, 1},
        {"", "Dust", 0, 0},
        {"", "Debt", 0, 0},
        {"", "Ghost", 0, 0},
        {"<Rate Type='Item' Specifier='hundred' BuyRate='0.5' SellRate='1'/>"
         "<Rate Type='Class' Specifier='TONIC' BuyRate='0.5' SellRate='1'/>",
         "Hundred", 25, 25},
        {"<Rate Type='Item' BuyRate='0.5' SellRate='0.5'/>", "Ten", 10, 10},
        {"<Rate Type='Spice' Specifier='Ten' BuyRate='0.5' SellRate='0.5'/>", "Ten", 10, 10},
        {"<Rate Type='Global' BuyRate='0.5'/>", "Ten", 10, 10},
        {"<Rate Type='Dynamic' Specifier='Fame' BuyRate='0.9' SellRate='0.5'/>", "Hundred", 81, 25},
        {"<Rate Type='Dynamic' Specifier='Rank' BuyRate='0.9' SellRate='0.5'/>", "Hundred", 100, 100},
        {"<Rate Type='Dynamic' Specifier='Luck' BuyRate='0.9' SellRate='0.5'/>", "Hundred", 100, 100},
        {"<Rate Type='Global' BuyRate='2' SellRate='1'/><Rate Type='Global' BuyRate='3' SellRate='1'/>", "Ten", 30,
         10},
    };
    for (const Case& c : cases)
    {
        const auto vendor = Vendor(std::string("<Vendor><Traits>") + c.traits + "</Traits></Vendor>");
        const VString item(c.item);
        EXPECT_EQ(VendorComponent::GetPrice(item, VendorComponent::kBuy, vendor->Rates, customer->GetHandle()), c.buy)
            << c.item << " " << c.traits;
        EXPECT_EQ(VendorComponent::GetPrice(item, VendorComponent::kSell, vendor->Rates, customer->GetHandle()),
                  c.sell)
            << c.item << " " << c.traits;
    }
    // A customer without data gets no dynamic rates.
    const auto dynamic =
        Vendor("<Vendor><Traits><Rate Type='Dynamic' Specifier='Fame' BuyRate='0.9' SellRate='1'/></Traits></Vendor>");
    // An empty handle stands for no customer: the price stays 100 instead of 81.
    EXPECT_EQ(VendorComponent::GetPrice(VString("Hundred"), VendorComponent::kBuy, dynamic->Rates, Handle()), 100);
}

TEST_F(VendorComponentTest, StockMergesWithoutCaseAndDecrementsOnlyTheExactName)
{
    // The two Inventory blocks are merged into one list. Potion and potion add up to 3 + 2 = 5
    // under the first spelling. Bomb gives no Stock and is left out, which is why two entries
    // remain and not three. A stock of -1 means unlimited.
    const auto owned = Vendor("<Vendor><Inventory><Item Entity='Potion' Stock='3'/><Item Entity='Bomb'/>"
                                    "<Item Entity='Herb' Stock='-1'/></Inventory>"
                                    "<Inventory><Item Entity='potion' Stock='2'/></Inventory></Vendor>");
    VendorComponent& vendor = *owned;
    ASSERT_EQ(vendor.Stock.count, 2u);
    EXPECT_EQ(Str(vendor.Stock[0].name), "Potion");
    EXPECT_EQ(vendor.Stock[0].count, 5);
    // Merging ignores letter case but taking from stock does not, so this call changes neither the
    // count nor the sold number.
    vendor.DecrementStock(VString("POTION"));
    EXPECT_EQ(vendor.Stock[0].count, 5);
    EXPECT_EQ(vendor.Stock[0].changed, 0);
    // A sale moves both fields together: count falls from 5 to 4 and changed rises from 0 to 1.
    // Save relies on changed to tell which entries to write.
    vendor.DecrementStock(VString("Potion"));
    EXPECT_EQ(vendor.Stock[0].count, 4);
    EXPECT_EQ(vendor.Stock[0].changed, 1);
    vendor.DecrementStock(VString("Herb"));
    EXPECT_EQ(vendor.Stock[1].count, -1);
    EXPECT_EQ(vendor.Stock[1].changed, 0) << "unlimited stock never changes";
    // A name that is not stocked is ignored; the test passes here by returning normally.
    vendor.DecrementStock(VString("Nothing"));
}

TEST_F(VendorComponentTest, OnlyChangedStockIsSavedAndRestoredOverTheDefinition)
{
    const char definition[] = "<Vendor><Inventory><Item Entity='Potion' Stock='1'/><Item Entity='Herb' Stock='-1'/>"
                              "<Item Entity='Bomb' Stock='4'/></Inventory></Vendor>";
    const auto owned = Vendor(definition);
    VendorComponent& vendor = *owned;
    EZNode saved;
    VArray<VString> strings;
    // This first save leaves the node empty, so the same node can be used for the second save
    // below.
    vendor.Save(saved, strings);
    EXPECT_EQ(saved.GetChildCount(), 0u) << "nothing changed, nothing saved";
    vendor.DecrementStock(VString("Potion"));
    // Herb is unlimited, so this sale leaves no mark and the save below holds one delta, for
    // Potion.
    vendor.DecrementStock(VString("Herb"));
    vendor.Save(saved, strings);
    const EZNode& deltas = saved.FindChild(0, Id("StockDeltas"));
    ASSERT_EQ(deltas.GetChildCount(), 1u);
    EXPECT_EQ(Str(deltas.GetChild(0).GetValue(Id("Entity"))), "Potion");
    // The saved number is the count that is left, 1 - 1 = 0, and not the number sold, which would
    // be 1.
    EXPECT_EQ(Str(deltas.GetChild(0).GetValue(Id("Stock"))), "0");

    // A delta for goods no longer stocked is ignored.
    EZNode extra = saved;
    // Child 0 is the StockDeltas node, so the extra entry lies beside the real one.
    extra.GetChild(0).AddChild(Xml("<StockDelta Entity='Sword' Stock='7'/>"));
    const auto reloaded = Vendor(definition);
    VendorComponent& restored = *reloaded;
    // The definition has to be loaded first: the saved counts are laid over entries that already
    // exist, matched by name.
    restored.Load(extra, strings, true);
    ASSERT_EQ(restored.Stock.count, 3u);
    EXPECT_EQ(restored.Stock[0].count, 0);
    // The changed mark comes back with the count. Without it the next save would leave Potion out,
    // and the definition's stock of 1 would return.
    EXPECT_EQ(restored.Stock[0].changed, 1);
    EXPECT_EQ(restored.Stock[1].count, -1);
    EXPECT_EQ(restored.Stock[2].count, 4);
    EXPECT_FALSE(restored.CanSell(VString("Potion"), 0, 100)) << "sold out";
    // The arguments after the name are the price and the coins at hand. Exactly enough is
    // accepted, 5 for 5, and one coin short is refused, even for unlimited goods.
    EXPECT_TRUE(restored.CanSell(VString("Herb"), 5, 5));
    EXPECT_FALSE(restored.CanSell(VString("Herb"), 5, 4));
}

TEST_F(VendorComponentTest, TheHealerChargesItsHealRateThroughTheGlobalAndDynamicRates)
{
    struct Case
    {
        const char* data;
        const char* traits;
        int32_t cost;
    };
    // The heal rate is treated as a base price: 10 at a global rate of 1.5 costs 15, and 100 at
    // Fame 2.0 costs 100 * 0.9 * 0.9 = 81. An item rate is skipped even when its specifier is
    // HealRate. As with goods, 0.2 is raised to 1, while a rate of 0 or none at all costs nothing.
    const Case cases[] = {
        {"<Datum Name='HealRate' Type='Float' Value='10'/>", "", 10},
        {"<Datum Name='HealRate' Type='Float' Value='10'/>", "<Rate Type='Global' BuyRate='1.5' SellRate='1'/>", 15},
        {"<Datum Name='HealRate' Type='Float' Value='100'/>",
         "<Rate Type='Dynamic' Specifier='Fame' BuyRate='0.9' SellRate='1'/>", 81},
        {"<Datum Name='HealRate' Type='Float' Value='10'/>",
         "<Rate Type='Item' Specifier='HealRate' BuyRate='0.1' SellRate='1'/>", 10},
        {"<Datum Name='HealRate' Type='Float' Value='0.2'/>", "", 1},
        {"<Datum Name='HealRate' Type='Float' Value='0'/>", "", 0},
        {"", "", 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Each case gets a file name of its own, so no healer can be built from the definition of
        // an earlier case.
        VEntity* healer = Spawn("healer" + std::to_string(n++) + ".vdd",
                                std::string("<Entity><Data>") + c.data + "</Data><Vendor><Traits>" + c.traits +
                                    "</Traits></Vendor></Entity>");
        ASSERT_NE(healer, nullptr);
        const VendorComponent* vendor = healer->GetComponent<VendorComponent>();
        ASSERT_NE(vendor, nullptr);
        EXPECT_EQ(VendorComponent::GetHealCost(vendor, vendor->Rates, customer->GetHandle()), c.cost)
            << c.data << c.traits;
    }
    // Without a vendor there is no rate to read, and the cost is 0.
    EXPECT_EQ(VendorComponent::GetHealCost(nullptr, VendorRateTable(), customer->GetHandle()), 0);
}
