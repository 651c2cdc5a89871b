// The shop and healer dialogs: which goods are listed, their lines and
// blocks, the filled tokens, and what confirming an option then does.
#include "ItemsTestSupport.h"

#include "behaviours/VDialogNode.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/VendorComponent.h"

#include <memory>

using namespace itemstest;

namespace
{
// The description prints its tokens between bars, so one string comparison shows the value of each
// and which are empty. Every outcome block has a different action, which lets a test tell from the
// action texts alone which block was chosen for an item. The buy action sits inside an option with
// a reply, while the others stand bare, so both shapes are covered.
const char kVendorTemplate[] =
    "<Vendor>"
    "<Listing><Option/></Listing>"
    "<Description><Dialog NoLoc='true' Text='%desc|%costalgn|%costcmpt|%costall|%olditem|%oldcostcmpt'/>"
    "</Description>"
    "<Buy><Option NoLoc='true' Text='Buy %artitem'><Action Text='buy [ItemEntName] [ActItemCost]'/>"
    "<Dialog NoLoc='true' Text='Thanks'/></Option></Buy>"
    "<NoBuy><Action Text='note nobuy [ItemEntName]'/></NoBuy>"
    "<Sell><Action Text='sell [ItemEntName] [ActItemCost] [ItemCount]'/></Sell>"
    "<NoSell><Action Text='note nosell [ItemEntName]'/></NoSell>"
    "<NoSellWorthless><Action Text='note worthless [ItemEntName]'/></NoSellWorthless>"
    "<EndOfList><Option NoLoc='true' Text='Leave'/></EndOfList>"
    "<Empty><Dialog NoLoc='true' Text='Nothing'/></Empty>"
    "</Vendor>";

// The reply uses the same compact cost token as the goods, here filled with the heal cost.
const char kHealerTemplate[] =
    "<Healer><Healing><Option File='Strings' Section='Heal' Text='Rest'>"
    "<Action Text='heal [ActHealCost]'/><Dialog NoLoc='true' Text='That is %costcmpt.'/></Option></Healing>"
    "</Healer>";

// Build asks the provider for a dialog tree as an opened conversation would, and the tests read
// its options and action texts. Confirm then runs those texts as script commands, without a
// consumer or a frame loop. The split matters: a tree is a picture of the moment it was built,
// while the commands act on the coins and stock of the moment they run.
class VendorDialogTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        WriteStrings("[Items]\r\nSword: Sword\r\nBomb: Bomb\r\nHerb: Herb\r\nA: a\r\nBig: Big Sword\r\n"
                     "[Heal]\r\nRest: Rest\r\n");
        DefineItem("Sword", "<Entity><Salable Salable='true' BaseValue='10' Equippable='true' Location='Primary'/>"
                            "<Title Section='Items' Text='Sword'><Article Section='Items' Text='A'/></Title>"
                            "</Entity>");
        DefineItem("Bomb", "<Entity><Salable Salable='true' BaseValue='7'/><Title Section='Items' Text='Bomb'/>"
                           "</Entity>");
        DefineItem("Herb", "<Entity><Salable Salable='true' BaseValue='3'/><Title Section='Items' Text='Herb'/>"
                           "</Entity>");
        // Worth nothing, so it takes the worthless block when sold. It borrows the Herb title,
        // which makes its option text start like the herb's; tests tell the two apart by their
        // action texts or by order.
        DefineItem("Pebble", "<Entity><Salable Salable='true' BaseValue='0'/><Title Section='Items' Text='Herb'/>"
                             "</Entity>");
        DefineItem("Big Sword", "<Entity><Salable Salable='true' BaseValue='2'/><Title Section='Items' Text='Big'/>"
                                "</Entity>");
        WriteDocument("Vendor.vdd", kVendorTemplate);
        WriteDocument("Healer.vdd", kHealerTemplate);
        // The tests index this list, so Sword must stay first. Sword has a count, Bomb is sold
        // out, Herb is unlimited, and the last entry has no item definition and a command
        // separator in its name, so it must not be listed.
        vendorEntity = Spawn("shopkeeper.vdd", "<Entity><Data><Datum Name='HealRate' Type='Float' Value='7'/></Data>"
                                           "<DialogProvider/><Vendor><Inventory>"
                                           "<Item Entity='Sword' Stock='1'/><Item Entity='Bomb' Stock='0'/>"
                                           "<Item Entity='Herb' Stock='-1'/>"
                                           "<Item Entity='Rock;note hacked' Stock='5'/>"
                                           "</Inventory></Vendor></Entity>");
        // The Primary location has room for one item and matches the sword's own location, which
        // is what lets the sell test equip it.
        customer = Spawn("customer.vdd", "<Entity><Data><Datum Name='Coins' Type='Int' Value='10'/></Data>"
                                         "<Equipment><Location Name='Primary' Capacity='1'/></Equipment></Entity>");
        // The entities are asserted before their components are fetched, because a null pointer
        // would be followed in the next lines.
        ASSERT_NE(vendorEntity, nullptr);
        ASSERT_NE(customer, nullptr);
        provider = vendorEntity->GetComponent<VDialogProviderComponent>();
        vendor = vendorEntity->GetComponent<VendorComponent>();
        equipment = customer->GetComponent<EquipmentComponent>();
        ASSERT_NE(provider, nullptr);
        ASSERT_NE(vendor, nullptr);
        ASSERT_NE(equipment, nullptr);
    }

    // The list name goes into the callback as given, so tests can pass other spellings and unknown
    // names. The caller owns the returned tree.
    std::unique_ptr<VDialogNode> Build(const char* list)
    {
        const EZNode callback = Xml(std::string("<Callback Name='VendorInventory'><List Name='") + list +
                                    "'/></Callback>");
        // The customer is whoever opened the dialog.
        provider->Consumer = customer->GetHandle();
        return std::unique_ptr<VDialogNode>(provider->InvokeDialogCallbacks(callback, nullptr));
    }
    int Coins()
    {
        VDatum coins;
        ObjectCast<VDataComponent>(customer)->GetDatum(Id("Coins"), coins);
        return coins.AsInt();
    }
    void SetCoins(int coins)
    {
        ObjectCast<VDataComponent>(customer)->SetDatum(Id("Coins"), VDatum(int32_t{coins}));
    }
    // The option whose text starts with the title.
    const VDialogNode* Option(const VDialogNode* dialog, const std::string& title)
    {
        // Looks at the direct children alone and returns the first match. Searching backwards from
        // position 0 accepts a match at the start and nowhere else, so "Sword" does not find "Big
        // Sword".
        for (const VDialogNode* child : dialog->children)
        {
            if (child->GetKind() == VDialogNode::kOption && Str(child->Text).rfind(title, 0) == 0)
            {
                return child;
            }
        }
        return nullptr;
    }
    // Runs the option's action texts in order, with the vendor first and the customer second. The
    // option must not be null.
    void Confirm(const VDialogNode* option)
    {
        for (const std::string& action : ActionTexts(option))
        {
            ExecuteScriptCommand(VString(action.c_str()), vendorEntity->GetHandle(), customer->GetHandle());
        }
    }

    VEntity* vendorEntity = nullptr;
    VEntity* customer = nullptr;
    VDialogProviderComponent* provider = nullptr;
    VendorComponent* vendor = nullptr;
    EquipmentComponent* equipment = nullptr;
};
} // namespace

TEST_F(VendorDialogTest, TheBuyListShowsWhatIsInStockWithTheBlockTheCoinsAllow)
{
    struct Case
    {
        int coins;
        std::vector<std::string> actions;
    };
    // The prices are 10 for the sword and 3 for the herb. 10 coins are exactly enough for the
    // sword, 9 are one short, and 2 buy neither. Each item is judged against the full purse, not
    // against what the items before it would leave.
    const Case cases[] = {
        {10, {"buy \"Sword\" 10", "buy \"Herb\" 3"}},
        {9, {"note nobuy \"Sword\"", "buy \"Herb\" 3"}},
        {2, {"note nobuy \"Sword\"", "note nobuy \"Herb\""}},
    };
    for (const Case& c : cases)
    {
        SetCoins(c.coins);
        // The list name is matched without regard to letter case; the same list is asked for as
        // "buy" below.
        std::unique_ptr<VDialogNode> dialog = Build("BUY");
        ASSERT_NE(dialog, nullptr);
        // Sold out and unknown goods are not listed; the unlimited herb has no count.
        const std::vector<std::string> options = OptionTexts(dialog.get());
        std::vector<std::string> listed;
        for (const std::string& o : options)
        {
            // Cuts the text at the first space, which drops the count, the padding and the price.
            // "Leave" has no space, so find returns npos and the whole text is kept.
            listed.push_back(o.substr(0, o.find(' ')));
        }
        EXPECT_EQ(listed, (std::vector<std::string>{"Sword", "Herb", "Leave"})) << c.coins;
        EXPECT_EQ(ActionTexts(dialog.get()), c.actions) << c.coins;
    }
    const std::unique_ptr<VDialogNode> dialog = Build("buy");
    // The literal is split before the 1 because a hex escape takes in every hex digit that
    // follows, and the digit would become part of it.
    EXPECT_EQ(Str(Option(dialog.get(), "Sword")->Text), Str(PadPriceLine(VString("Sword \xC3\x97" "1"),
                                                                        AlignedPriceText(10))));
    EXPECT_EQ(Str(Option(dialog.get(), "Herb")->Text), Str(PadPriceLine(VString("Herb"), AlignedPriceText(3))));
    // An unknown or empty list name gives the Empty block by itself, without the Leave option.
    for (const char* other : {"browse", ""})
    {
        const std::unique_ptr<VDialogNode> none = Build(other);
        ASSERT_EQ(none->children.count, 1u) << other;
        EXPECT_EQ(Str(none->children[0]->Text), "Nothing");
    }
}

TEST_F(VendorDialogTest, PriceTextsAndTheUnlimitedTotal)
{
    // The aligned form fills the number with zeros to four digits, so 7 becomes 0007, and the
    // compact form leaves it as it is.
    EXPECT_EQ(Str(AlignedPriceText(7)), Str(VString("<img>hud:coin<img>0007").ExpandImageTokens()));
    EXPECT_EQ(Str(CompactPriceText(7)), Str(VString("<img>hud:coin<img>7").ExpandImageTokens()));
    EXPECT_EQ(AlignedPriceText(7).CountChars(), 5) << "the coin counts as one character";
    struct Case
    {
        const char* text;
        size_t spaces;
    };
    // The line is filled to 24 characters, of which the aligned price takes 5. An empty text gets
    // 19 spaces and ten characters get 9. Texts of 20 and 24 characters leave no room: they get no
    // space and are not cut.
    const Case cases[] = {{"12345678901234567890", 0}, {"1234567890", 9}, {"123456789012345678901234", 0}, {"", 19}};
    for (const Case& c : cases)
    {
        const std::string line = Str(PadPriceLine(VString(c.text), AlignedPriceText(7)));
        EXPECT_EQ(line, std::string(c.text) + std::string(c.spaces, ' ') + Str(AlignedPriceText(7))) << c.text;
    }

    // An unlimited entry's total is its price, never a negative product.
    DefineItem("Salve", "<Entity><Salable Salable='true' BaseValue='7'/><Title Section='Items' Text='Bomb'/>"
                        "</Entity>");
    // With a count of -1 and a price of 7, a plain product would be -7; the total shown is 7. The
    // item borrows the Bomb title, and since the real Bomb is sold out, looking for "Bomb" below
    // finds this one.
    vendor->Stock.Add(ListingEntry{VString("Salve"), -1});
    vendor->Stock[0].count = 3;
    const std::unique_ptr<VDialogNode> dialog = Build("buy");
    const VDialogNode* salve = Option(dialog.get(), "Bomb");
    ASSERT_NE(salve, nullptr);
    ASSERT_GE(salve->children.count, 1u);
    // Read between the bars, the description is empty, the aligned and compact costs and the total
    // are all 7, there is no old item, and its cost is 0.
    EXPECT_EQ(Str(salve->children[0]->Text), "|" + Str(AlignedPriceText(7)) + "|" + Str(CompactPriceText(7)) +
                                                  "|" + Str(CompactPriceText(7)) + "||" + Str(CompactPriceText(0)));
    const VDialogNode* sword = Option(dialog.get(), "Sword");
    ASSERT_NE(sword, nullptr);
    // The same line for a counted item: the single price stays 10 while the total is 3 * 10 = 30.
    EXPECT_EQ(Str(sword->children[0]->Text), "|" + Str(AlignedPriceText(10)) + "|" + Str(CompactPriceText(10)) +
                                                  "|" + Str(CompactPriceText(30)) + "||" + Str(CompactPriceText(0)));
}

TEST_F(VendorDialogTest, AnOptionBuiltWhileAffordableIsCheckedAgainWhenConfirmed)
{
    // Built with the 10 coins from SetUp, so the option holds the buy action, and it keeps that
    // action whatever happens to the purse later.
    std::unique_ptr<VDialogNode> dialog = Build("buy");
    const VDialogNode* sword = Option(dialog.get(), "Sword");
    ASSERT_NE(sword, nullptr);
    // The coins are spent elsewhere before the choice.
    SetCoins(3);
    // The action still asks for the sword at 10, but the command compares the price with the 3
    // coins at hand and changes nothing: coins, stock and inventory stay together.
    Confirm(sword);
    EXPECT_EQ(Coins(), 3);
    EXPECT_EQ(vendor->Stock[0].count, 1);
    EXPECT_EQ(equipment->Unequipped.count, 0u);

    SetCoins(10);
    // The same old option now goes through: 10 - 10 leaves 0 coins, and the stock falls from 1 to
    // 0.
    Confirm(sword);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(vendor->Stock[0].count, 0);
    ASSERT_EQ(equipment->Unequipped.count, 1u);
    EXPECT_EQ(Str(equipment->Unequipped[0]), "Sword");
    // Confirming the old option again cannot take the last unit twice.
    SetCoins(50);
    // With 50 coins the price is no obstacle, so the empty stock alone is what refuses this sale.
    Confirm(sword);
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(equipment->Unequipped.count, 1u);
    // Built again, the list no longer offers it.
    dialog = Build("buy");
    EXPECT_EQ(Option(dialog.get(), "Sword"), nullptr);
}

TEST_F(VendorDialogTest, TheSellListMarksEquippedAndWorthlessGoodsAndPaysForWhatLeaves)
{
    equipment->AddToInventory(VString("Sword"));
    equipment->Equip(VString("Sword"));
    // The pebble lies between the two herbs, so the herbs have to be counted together although
    // they are not neighbours.
    for (const char* item : {"Herb", "Pebble", "Herb"})
    {
        equipment->AddToInventory(VString(item));
    }
    std::unique_ptr<VDialogNode> dialog = Build("Sell");
    // Carried goods come first and the equipped sword last, though it was added first. The two
    // herbs share one line with a unit price of 3 and a count of 2. The pebble is worth nothing
    // and the sword is in use, so neither gets a sell action.
    EXPECT_EQ(ActionTexts(dialog.get()),
              (std::vector<std::string>{"sell \"Herb\" 3 2", "note worthless \"Pebble\"", "note nosell \"Sword\""}));
    const VDialogNode* sword = Option(dialog.get(), "Sword");
    ASSERT_NE(sword, nullptr);
    const std::string line = Str(sword->Text);
    const std::string picture = Str(VString(" <img>hud:equipped<img>").ExpandImageTokens());
    EXPECT_EQ(line.rfind("Sword" + picture, 0), 0u) << "the equipped picture instead of a count";

    // A unit in another letter case is counted but cannot be removed: it is not paid for.
    equipment->Unequipped.Add(VString("herb"));
    SetCoins(0);
    Confirm(Option(dialog.get(), "Herb"));
    // The option was built with a count of 2, and two units named exactly Herb leave, so it pays 2
    // * 3 = 6.
    EXPECT_EQ(Coins(), 6);
    // Asking for all finds no unit spelled Herb any more, so nothing is removed and the coins stay
    // at 6.
    ExecuteScriptCommand(VString("sell Herb 3 all"), vendorEntity->GetHandle(), customer->GetHandle());
    EXPECT_EQ(Coins(), 6);
    // Pebble and herb are left. The equipped sword is not counted in this list.
    ASSERT_EQ(equipment->Unequipped.count, 2u);
    EXPECT_EQ(Str(equipment->Unequipped[1]), "herb");
}

TEST_F(VendorDialogTest, ItemNamesReachScriptLinesAsOneWordAndOnlyWhenTheyTrade)
{
    vendor->Stock.Add(ListingEntry{VString("Big Sword"), 2});
    vendor->Stock.Add(ListingEntry{VString("Bad\" ; note hacked"), 2});
    // Unlike the undefined entry from SetUp, this item exists and has a price, so a missing
    // definition cannot be what keeps its name out of the actions.
    DefineItem("Bad\" ; note hacked", "<Entity><Salable Salable='true' BaseValue='1'/></Entity>");
    std::unique_ptr<VDialogNode> dialog = Build("buy");
    const VDialogNode* big = Option(dialog.get(), "Big Sword");
    ASSERT_NE(big, nullptr);
    // The quotes keep the two words of the name together as one argument, with the price of 2
    // after them.
    EXPECT_EQ(ActionTexts(big), std::vector<std::string>{"buy \"Big Sword\" 2"});
    Confirm(big);
    // The whole name arrived in the inventory, so the command read the quoted text as one word.
    ASSERT_EQ(equipment->Unequipped.count, 1u);
    EXPECT_EQ(Str(equipment->Unequipped[0]), "Big Sword");
    for (const std::string& action : ActionTexts(dialog.get()))
    {
        EXPECT_EQ(action.find("hacked"), std::string::npos) << action;
    }
    // The trade above ran a buy line and nothing else; a note here would mean that part of an
    // item's name had run as a command.
    EXPECT_TRUE(Notes().empty());
}

TEST_F(VendorDialogTest, TheHealerOffersOneRestAtItsCost)
{
    // The healer has a callback of its own and takes no list name, so Build cannot be used; the
    // consumer is set by hand in the same way.
    const EZNode callback = Xml("<Callback Name='HealerRestCostOption'/>");
    provider->Consumer = customer->GetHandle();
    const std::unique_ptr<VDialogNode> dialog(provider->InvokeDialogCallbacks(callback, nullptr));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->children.count, 1u);
    const VDialogNode* rest = dialog->children[0];
    // The vendor has a HealRate of 7 and no rates, so the cost is 7. It is laid out with the same
    // padding as a line of goods.
    EXPECT_EQ(Str(rest->Text), Str(PadPriceLine(VString("Rest"), AlignedPriceText(7))));
    EXPECT_EQ(ActionTexts(rest), std::vector<std::string>{"heal 7"});
    // Child 0 is the heal action and child 1 the reply, in the order of the template, so the reply
    // is read at index 1.
    ASSERT_GE(rest->children.count, 2u);
    EXPECT_EQ(Str(rest->children[1]->Text), "That is " + Str(CompactPriceText(7)) + ".");
}
