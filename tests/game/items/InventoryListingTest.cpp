// Item listings: their builders, the comparator chains and the player's
// inventory dialog.
#include "ItemsTestSupport.h"

#include "behaviours/VDialogNode.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/ListingEntry.h"
#include "game/items/PlayerInventoryDialog.h"

#include <memory>

using namespace itemstest;

namespace
{
// Checks what the equipment component's listing builders and the player inventory dialog produce
// for one hero. The fixture writes strings, item definitions and a dialog template to the
// temporary folder, then spawns a hero with two equipped and four carried items. The listing tests
// compare the entries' order, counts and equipped marks as one string. The dialog tests build the
// node tree and read the option and action texts back out of it. Later steps change the equipment
// in place and build again, since a dialog shows the equipment as it stood when it was built.
const char kTemplate[] =
    "<InventoryList>"
    "<Listing><Option Default='false'/></Listing>"
    "<Description><Dialog NoLoc='true' Text='%desc'/></Description>"
    "<Equip><Option NoLoc='true' Text='Equip %artitem'><Action Text='equip Player [ItemEntName]'/>"
    "<Dialog NoLoc='true' Text='Done'/></Option></Equip>"
    "<Unequip><Option NoLoc='true' Text='Unequip %item'><Action Text='unequip Player [ItemEntName]'/></Option>"
    "</Unequip>"
    "<General><Option NoLoc='true' Text='Use'><Action Text='note use [ItemEntName]'/></Option></General>"
    "<EndOfList><Option NoLoc='true' Text='Back'/></EndOfList>"
    "<Empty><Dialog NoLoc='true' Text='You carry nothing.'/></Empty>"
    "</InventoryList>";

// Flattens a listing to one comparable string: the name, a star when equipped, then the count. One
// equipped Sword followed by three carried Herbs reads "Sword*1,Herb3".
std::string Names(const Listing& listing)
{
    std::string out;
    for (const ListingEntry& e : listing)
    {
        out += (out.empty() ? "" : ",") + Str(e.name) + (e.equipped ? "*" : "") + std::to_string(e.count);
    }
    return out;
}

class InventoryListingTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // The titles and descriptions below are looked up in this [Items] section; the entry A is
        // the article that turns "Sword" into "a Sword".
        WriteStrings("[Items]\r\nSword: Sword\r\nBomb: Bomb\r\nHerb: Herb\r\nHerbDesc: Heals.\r\nA: a\r\n");
        DefineItem("Sword", "<Entity><Salable Salable='true' Equippable='true' Location='Primary' BaseValue='5'/>"
                            "<Title Section='Items' Text='Sword'><Article Section='Items' Text='A'/></Title>"
                            "</Entity>");
        DefineItem("Bomb", "<Entity><Salable Salable='true' Equippable='true' Location='Secondary' BaseValue='50'/>"
                           "<Title Section='Items' Text='Bomb'/></Entity>");
        DefineItem("Herb", "<Entity><Salable Salable='true' BaseValue='90'><Desc Section='Items' Text='HerbDesc'/>"
                           "</Salable><Title Section='Items' Text='Herb'/></Entity>");
        // Rock has no Salable block, so the plain listing counts it while the dialog leaves it
        // out. It borrows Herb's title, so a Rock that slipped into the dialog would show up as a
        // second Herb line.
        DefineItem("Rock", "<Entity><Title Section='Items' Text='Herb'/></Entity>");
        WriteDocument("InventoryList.vdd", kTemplate);
        // The Herbs are not adjacent, with Rock between the first and the second, so a count of 3
        // proves that equal names are merged across the whole carried list.
        hero = Spawn("hero.vdd", "<Entity><DialogProvider/><Equipment>"
                                 "<Location Name='Primary' Capacity='1'><Equipment Definition='Sword'/></Location>"
                                 "<Location Name='Secondary' Capacity='1'><Equipment Definition='Bomb'/></Location>"
                                 "<Unequipped><Equipment Definition='Herb'/><Equipment Definition='Rock'/>"
                                 "<Equipment Definition='Herb'/><Equipment Definition='Herb'/></Unequipped>"
                                 "</Equipment></Entity>");
        ASSERT_NE(hero, nullptr);
        equipment = hero->GetComponent<EquipmentComponent>();
        provider = hero->GetComponent<VDialogProviderComponent>();
        ASSERT_NE(equipment, nullptr);
        ASSERT_NE(provider, nullptr);
    }

    std::unique_ptr<VDialogNode> Build()
    {
        // The builder hands over a newly made tree and the unique_ptr takes ownership of it. The
        // null node and null pointer mean the test supplies no node or second object of its own.
        return std::unique_ptr<VDialogNode>(
            BuildPlayerInventoryDialog(provider, hero->GetHandle(), EZNode::Null(), nullptr, false));
    }

    // Borrowed pointers: the hero belongs to the live entities, which the base fixture's TearDown
    // destroys, and the two components go with it.
    VEntity* hero = nullptr;
    EquipmentComponent* equipment = nullptr;
    VDialogProviderComponent* provider = nullptr;
};
} // namespace

TEST_F(InventoryListingTest, TheInventoryListsEquippedItemsFirstThenByLocationWithCounts)
{
    Listing listing;
    // A leftover entry shows that a builder empties the listing before filling it. The same
    // listing is then reused for the sell order without clearing it here.
    listing.Add(ListingEntry{VString("stale")});
    equipment->BuildInventoryListing(listing);
    EXPECT_EQ(Names(listing), "Sword*1,Bomb*1,Herb3,Rock1");
    // Selling puts carried goods ahead of equipped ones, so the two groups swap places while the
    // order inside each stays the same.
    equipment->BuildSellListing(listing);
    EXPECT_EQ(Names(listing), "Herb3,Rock1,Sword*1,Bomb*1");

    std::unique_ptr<VDialogNode> dialog = Build();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> options = OptionTexts(dialog.get());
    // The equipped picture is one image code; the unlisted Rock has no definition that trades.
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0].rfind("Sword ", 0), 0u);
    EXPECT_EQ(options[0], Str(InventoryEntryText(VString("Sword"), 1, 1)));
    EXPECT_EQ(options[1], Str(InventoryEntryText(VString("Bomb"), 1, 1)));
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the 3 would become part of the escape. The two bytes are the UTF-8 multiplication
    // sign.
    EXPECT_EQ(options[2], "Herb \xC3\x97" "3");
    EXPECT_EQ(options[3], "Back");
    // The arguments are name, equipped, count, whereas ListingEntry is filled as name, count,
    // equipped. A single carried item still shows its count.
    EXPECT_EQ(Str(InventoryEntryText(VString("Herb"), 0, 1)), "Herb \xC3\x97" "1");
}

TEST_F(InventoryListingTest, EachOptionCarriesItsDescriptionAndTheActionsOfItsKind)
{
    std::unique_ptr<VDialogNode> dialog = Build();
    ASSERT_NE(dialog, nullptr);
    ASSERT_GE(dialog->children.count, 3u);
    // ActionTexts walks the whole subtree, so comparing with a one-element vector also proves that
    // no other block added an action. The equipped Sword gets only Unequip and the Herb, which
    // can't be equipped, only General. [ItemEntName] becomes the item name in quotes.
    const std::vector<std::string> sword = ActionTexts(dialog->children[0]);
    const std::vector<std::string> herb = ActionTexts(dialog->children[2]);
    EXPECT_EQ(sword, std::vector<std::string>{"unequip Player \"Sword\""});
    EXPECT_EQ(herb, std::vector<std::string>{"note use \"Herb\""});
    // The first child of an option is the description page.
    const VDialogNode* description = dialog->children[2]->children[0];
    ASSERT_EQ(description->GetKind(), VDialogNode::kPage);
    EXPECT_EQ(Str(description->Text), "Heals.");

    equipment->Unequip(VString("Sword"));
    // The old tree is released here, so the description pointer taken from it must not be used any
    // more. The action texts above are copies and stay valid.
    dialog = Build();
    const std::vector<std::string> options = OptionTexts(dialog.get());
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[1], "Sword \xC3\x97" "1") << "after the equipped one, and equippable before the herb";
    const std::vector<std::string> equip = ActionTexts(dialog->children[1]);
    EXPECT_EQ(equip, std::vector<std::string>{"equip Player \"Sword\""});
    // The "Equip" block's own dialog got the description appended.
    std::vector<std::string> titles;
    // OptionTexts stops at the first option it meets, so asking the Sword option itself would
    // return only its own text. Starting from each of its children reaches the options nested one
    // level down.
    for (const VDialogNode* child : dialog->children[1]->children)
    {
        const std::vector<std::string> inner = OptionTexts(child);
        titles.insert(titles.end(), inner.begin(), inner.end());
    }
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Equip a Sword"), titles.end());
}

TEST_F(InventoryListingTest, AnEmptyInventoryShowsOnlyTheEmptyChildren)
{
    // Both stores have to be emptied, as the listing draws on equipped and carried items alike.
    equipment->Locations.Clear();
    equipment->Unequipped.RemoveAll();
    std::unique_ptr<VDialogNode> dialog = Build();
    ASSERT_NE(dialog, nullptr);
    // Exactly one child means that the EndOfList option "Back" is not added when there is nothing
    // to list.
    ASSERT_EQ(dialog->children.count, 1u);
    EXPECT_EQ(Str(dialog->children[0]->Text), "You carry nothing.");
    // Neither the provider nor the handle carries equipment.
    VEntity* stranger = Spawn("stranger.vdd", "<Entity><DialogProvider/></Entity>");
    dialog.reset(BuildPlayerInventoryDialog(stranger->GetComponent<VDialogProviderComponent>(), Handle(),
                                            EZNode::Null(), nullptr, false));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->children.count, 1u);
}

TEST_F(InventoryListingTest, ChainsOrderByTheirRulesAndTiesKeepTheBuildersOrder)
{
    DefineItem("Cheap", "<Entity><Salable BaseValue='1' Equippable='true'/></Entity>");
    DefineItem("Dear", "<Entity><Salable BaseValue='9' Equippable='true'/></Entity>");
    DefineItem("Loud", "<Entity><Salable BaseValue='99' ListPriority='3'/></Entity>");
    // One sorting case: the names in their incoming order, the number of the comparator chain and
    // the expected result joined with commas.
    struct Case
    {
        std::vector<const char*> names;
        int32_t chain;
        const char* order;
    };
    // In chain 1 a list priority wins over everything else here: Loud comes first though it is
    // dearest and not equippable. Next come equippable items, those with a location first, so Bomb
    // at 50 precedes Cheap at 1; then the lower value leads. Chain 3 reverses the value rule,
    // putting Dear at 9 before Cheap at 1. Ghost, Stone and Ash have no definition, and their two
    // opposite input orders rule out a hidden fallback to sorting by name.
    const Case cases[] = {
        {{"Cheap", "Loud", "Dear"}, 1, "Loud,Cheap,Dear"},
        {{"Dear", "Cheap", "Herb"}, 1, "Cheap,Dear,Herb"},
        {{"Herb", "Sword", "Bomb", "Cheap"}, 1, "Sword,Bomb,Cheap,Herb"},
        {{"Cheap", "Dear", "Herb"}, 3, "Dear,Cheap,Herb"},
        // Ties: the order they came in.
        {{"Rock", "Ghost", "Stone", "Ash"}, 2, "Rock,Ghost,Stone,Ash"},
        {{"Ash", "Stone", "Ghost", "Rock"}, 3, "Ash,Stone,Ghost,Rock"},
    };
    for (const Case& c : cases)
    {
        Listing listing;
        for (const char* name : c.names)
        {
            listing.Add(ListingEntry{VString(name), 1});
        }
        SortListing(listing.count, listing.begin(), c.chain);
        std::string order;
        for (const ListingEntry& e : listing)
        {
            order += (order.empty() ? "" : ",") + Str(e.name);
        }
        EXPECT_EQ(order, c.order) << c.chain;
    }
    // Unequipped first for selling, equipped first for the inventory.
    const ListingEntry held{VString("Sword"), 1, 1};
    const ListingEntry carried{VString("Herb"), 2, 0};
    // A negative result places the first argument earlier. The same pair gives opposite signs
    // under chains 2 and 3, so the equipped state decides.
    EXPECT_GT(CompareListingEntries(held, carried, 2), 0);
    EXPECT_LT(CompareListingEntries(held, carried, 3), 0);
}

// Merging goes by name and equipped state together: the two carried Swords become one entry of 2,
// while the equipped one keeps its own.
TEST_F(InventoryListingTest, TheSameNameEquippedAndCarriedGivesTwoEntries)
{
    equipment->Unequipped.RemoveAll();
    equipment->Unequipped.Add(VString("Sword"));
    equipment->Unequipped.Add(VString("Sword"));
    Listing listing;
    equipment->BuildInventoryListing(listing);
    EXPECT_EQ(Names(listing), "Sword*1,Bomb*1,Sword2");
}
