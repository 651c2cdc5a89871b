// The equipment component: inventory, locations, the slotless set, item
// events, sell-back datums and saved state.
#include "ItemsTestSupport.h"

#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "game/items/EquipmentComponent.h"
#include "game/player/PlayerHooks.h"

#include <sstream>

using namespace itemstest;

namespace
{
// An item whose four events note their name and the item.
std::string ItemXml(const std::string& name, const std::string& salable)
{
    std::string events;
    for (const char* e : {"OnAddedToInventory", "OnRemovedFromInventory", "OnEquipped", "OnUnequipped"})
    {
        // For Sword and OnEquipped the action is "note OnEquipped Sword", and Notes() then holds
        // the line "OnEquipped Sword".
        events += std::string("<Event Name='") + e + "'><Action Text='note " + e + " " + name + "'/></Event>";
    }
    // The salable text is pasted in as raw attributes, so the caller writes the quotes, as in
    // Location='Primary'.
    return "<Entity><Salable " + salable + "/><Equipment>" + events + "</Equipment></Entity>";
}

// An empty list gives an empty string, which is how the tests spell an empty inventory or
// location.
std::string Joined(const VArray<VString>& list)
{
    std::string out;
    for (const VString& item : list)
    {
        out += (out.empty() ? "" : ",") + Str(item);
    }
    return out;
}

std::string JoinedNotes()
{
    std::string out;
    for (const std::string& line : Notes())
    {
        out += (out.empty() ? "" : "|") + line;
    }
    return out;
}

// Each test starts with a hero who has a Primary location for one item and a Secondary location
// for two. The definitions cover the routes an item can take when equipped: into a location, into
// the slotless set, or used up as a consumable, with or without a location.
class EquipmentComponentTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // Three items for a location that holds two, so the third one equipped has to push one
        // out. They are not marked Equippable; having a location is enough.
        for (const char* name : {"A", "B", "C"})
        {
            DefineItem(name, ItemXml(name, "Location='Secondary'"));
        }
        DefineItem("Sword", ItemXml("Sword", "Location='Primary' Equippable='true'"));
        DefineItem("Axe", ItemXml("Axe", "Location='Primary' Equippable='true'"));
        DefineItem("Ring", ItemXml("Ring", "Equippable='true'"));
        DefineItem("Potion", ItemXml("Potion", "Consumable='true'"));
        DefineItem("Elixir", ItemXml("Elixir", "Consumable='true' Location='Secondary'"));
        // The Data node matters as well: Sellback reads its two datums from the hero's data
        // component and does not check that there is one.
        hero = Spawn("hero.vdd", "<Entity><Data/><Equipment>"
                                 "<Location Name='Primary' Capacity='1'/>"
                                 "<Location Name='Secondary' Capacity='2'/>"
                                 "</Equipment></Entity>");
        ASSERT_NE(hero, nullptr);
        equipment = hero->GetComponent<EquipmentComponent>();
        ASSERT_NE(equipment, nullptr);
    }

    std::string Location(const char* name) const { return Joined(equipment->FindLocation(Id(name)).items); }
    std::string Inventory() const { return Joined(equipment->Unequipped); }
    std::string Slotless() const
    {
        std::string out;
        // The walk order is the container's own. The tests compare this text with at most one item
        // in the set, so they do not depend on that order.
        for (auto it = equipment->Slotless.Begin(); it.IsValid(); it.Next())
        {
            out += (out.empty() ? "" : ",") + Str(it.node->key);
        }
        return out;
    }
    // Gives the flag and the item in one text: "true A" after A was pushed out, and "false " with
    // its trailing space when nothing was. If either datum is missing the answer is "none".
    std::string Sellback() const
    {
        VDataComponent* data = ObjectCast<VDataComponent>(hero);
        VDatum has;
        VDatum item;
        if (!data->GetDatum(Id("HasItemForSellback"), has) || !data->GetDatum(Id("ItemForSellback"), item))
        {
            return "none";
        }
        return std::string(has.AsBool() ? "true " : "false ") + Str(item.AsString());
    }

    VEntity* hero = nullptr;
    EquipmentComponent* equipment = nullptr;
};
} // namespace

TEST_F(EquipmentComponentTest, EquippingIntoAFullLocationPushesTheOldestBackIntoTheInventory)
{
    struct Case
    {
        std::vector<const char*> equips;
        const char* secondary;
        const char* inventory;
        const char* sellback;
    };
    // In the third row the inventory starts as A,B,C,A. Equipping A and B leaves C,A; equipping C
    // pushes the first A back and leaves A,A. Equipping A again pushes out B, now the oldest, so
    // the location ends as C,A and the inventory as A,B.
    const Case cases[] = {
        {{"A", "B", "C"}, "B,C", "A", "true A"},
        {{"A", "B"}, "A,B", "", "false "},
        {{"A", "B", "C", "A"}, "C,A", "A,B", "true B"},
        // A consumable with a location is stored there but never leaves the inventory.
        {{"Elixir"}, "Elixir", "Elixir", "false "},
    };
    for (const Case& c : cases)
    {
        // Clear also drops the capacities that the hero's definition set, so Secondary is made
        // again by hand. Locations are keyed by the name's hash id as a signed 32-bit number.
        equipment->Locations.Clear();
        equipment->Locations[static_cast<int32_t>(Id("Secondary").GetId())].capacity = 2;
        equipment->Unequipped.RemoveAll();
        // All items are added before the first is equipped, so a name listed twice is in the
        // inventory twice; duplicates are kept.
        for (const char* item : c.equips)
        {
            equipment->AddToInventory(VString(item));
        }
        for (const char* item : c.equips)
        {
            equipment->Equip(VString(item));
        }
        EXPECT_EQ(Location("Secondary"), c.secondary) << c.secondary;
        EXPECT_EQ(Inventory(), c.inventory) << c.secondary;
        // The second row runs after one that left "true A", so its "false " shows that equipping
        // without a displaced item resets both datums.
        EXPECT_EQ(Sellback(), c.sellback) << c.secondary;
    }
}

TEST_F(EquipmentComponentTest, ASwapRunsTheEventsOfBothItemsInOrder)
{
    equipment->AddToInventory(VString("Sword"));
    equipment->Equip(VString("Sword"));
    equipment->AddToInventory(VString("Axe"));
    // Drops the notes of Sword's own equipping, so that only those of the swap are compared.
    Notes().clear();
    equipment->Equip(VString("Axe"));
    // The old item is back in the inventory before the new one is taken out, so for a moment the
    // inventory holds both.
    EXPECT_EQ(JoinedNotes(), "OnUnequipped Sword|OnAddedToInventory Sword|OnRemovedFromInventory Axe|OnEquipped Axe");
    EXPECT_EQ(Location("Primary"), "Axe");
    EXPECT_EQ(Inventory(), "Sword");
    EXPECT_EQ(Sellback(), "true Sword");

    // An equipped slotless item cycles through the inventory and stays slotless.
    equipment->AddToInventory(VString("Ring"));
    equipment->Equip(VString("Ring"));
    Notes().clear();
    // The inventory has no Ring at this point. Unequipping puts one there just in time for the
    // equip step to take it out again, so the inventory ends with Sword alone.
    equipment->Equip(VString("Ring"));
    EXPECT_EQ(JoinedNotes(), "OnUnequipped Ring|OnAddedToInventory Ring|OnRemovedFromInventory Ring|OnEquipped Ring");
    EXPECT_EQ(Slotless(), "Ring");
    EXPECT_EQ(Inventory(), "Sword");
    // An item swapped with itself still counts as the one displaced.
    EXPECT_EQ(Sellback(), "true Ring");
}

TEST_F(EquipmentComponentTest, CountingIgnoresCaseWhileRemovalIsExact)
{
    struct Case
    {
        const char* removed;
        bool removes;
        const char* left;
    };
    const Case cases[] = {
        {"Potion", true, "Bomb,Potion"},
        {"potion", false, "Potion,Bomb,Potion"},
        {"Herb", false, "Potion,Bomb,Potion"},
    };
    for (const Case& c : cases)
    {
        equipment->Unequipped.RemoveAll();
        for (const char* item : {"Potion", "Bomb", "Potion"})
        {
            equipment->Unequipped.Add(VString(item));
        }
        // The lower-case name counts both "Potion" entries, yet the same spelling removes nothing
        // in the second row.
        EXPECT_EQ(equipment->CountItem(VString("potion")), 2);
        Notes().clear();
        EXPECT_EQ(equipment->RemoveFromInventory(VString(c.removed)), c.removes) << c.removed;
        // Only the first match is removed and the rest keep their order: Potion,Bomb,Potion
        // becomes Bomb,Potion.
        EXPECT_EQ(Inventory(), c.left) << c.removed;
        EXPECT_EQ(Notes().size(), c.removes ? 1u : 0u) << c.removed;
    }
}

TEST_F(EquipmentComponentTest, UnequippingWhatIsNotEquippedRunsItsEventAndAddsNothing)
{
    // Sword has a location and Ring is slotless, so both kinds are tried. Neither reaches the
    // inventory, so unequipping cannot create an item the hero did not have equipped.
    equipment->Unequip(VString("Sword"));
    equipment->Unequip(VString("Ring"));
    EXPECT_EQ(JoinedNotes(), "OnUnequipped Sword|OnUnequipped Ring");
    EXPECT_EQ(Inventory(), "");
    // Looking up a location that does not exist gives an empty one instead of failing, which the
    // Location helper relies on.
    EXPECT_TRUE(equipment->FindLocation(Id("Tertiary")).items.count == 0);
}

TEST_F(EquipmentComponentTest, SlotlessAndConsumableItemsAndUnknownLocations)
{
    // A consumable without a location is stored nowhere, yet its events run and the datums are written.
    equipment->Equip(VString("Potion"));
    EXPECT_EQ(JoinedNotes(), "OnEquipped Potion");
    EXPECT_EQ(Slotless(), "");
    EXPECT_EQ(Sellback(), "false ");
    // An item without a definition is slotless.
    equipment->AddToInventory(VString("Ghost"));
    equipment->Equip(VString("Ghost"));
    EXPECT_EQ(Slotless(), "Ghost");
    EXPECT_EQ(Inventory(), "");
    // Primary and slotless both: the location is reported.
    equipment->Slotless.Insert(VString("Sword"));
    equipment->Locations[static_cast<int32_t>(Id("Primary").GetId())].items.SetToSingle(VString("Sword"));
    HashedString where;
    EXPECT_TRUE(equipment->HasItem(VString("Sword"), where));
    EXPECT_EQ(where, Id("Primary"));
    equipment->Unequipped.Add(VString("Axe"));
    where = Id("Unchanged");
    // Axe is only in the inventory, and HasItem looks at equipped items alone. On false the output
    // keeps its old value, so a caller must test the result before using it.
    EXPECT_FALSE(equipment->HasItem(VString("Axe"), where));
    EXPECT_EQ(where, Id("Unchanged"));
    // A location no definition made takes nothing and is saved with capacity 0.
    DefineItem("Cape", "<Entity><Salable Location='Back'/></Entity>");
    equipment->AddToInventory(VString("Cape"));
    equipment->Equip(VString("Cape"));
    EXPECT_EQ(Location("Back"), "");
    // Cape stays in the inventory because the location had no room for it; a refused item is not
    // lost.
    EXPECT_EQ(Inventory(), "Axe,Cape");
    EZNode saved;
    VArray<VString> strings;
    equipment->Save(saved, strings);
    bool back = false;
    // The hero's definition does not name Back, so an entry found here came from the calls above.
    for (EZNode::ChildIterator it(Id("Location"), saved); it.IsValid(); it.Next())
    {
        if (it.Get().GetValue(Id("Name")).EqualsNoCase("Back"))
        {
            back = true;
            EXPECT_EQ(Str(it.Get().GetValue(Id("Capacity"))), "0");
        }
    }
    EXPECT_TRUE(back);
}

TEST_F(EquipmentComponentTest, StartingItemsAreNotDoubledOverTenSavesAndLoads)
{
    // Two nodes are incomplete on purpose: the Equipment without a Definition adds no item, and
    // the Location without a Capacity makes no location.
    const EZNode definition = Xml("<Equipment><Location Name='Primary' Capacity='1'>"
                                  "<Equipment Definition='Sword'/><Equipment/></Location>"
                                  "<Location Name='Broken'/>"
                                  "<Slotless><Equipment Definition='Ring'/></Slotless>"
                                  "<Unequipped><Equipment Definition='Potion'/><Equipment Definition='Herb'/>"
                                  "</Unequipped></Equipment>");
    VArray<VString> strings;
    EZNode saved;
    {
        EquipmentComponent first;
        first.Load(definition, strings, false);
        // Something the definition does not list, so the later loads show that the saved inventory
        // is used and not just the starting one.
        first.Unequipped.Add(VString("Bomb"));
        first.Save(saved, strings);
    }
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        // As a restore does: the definition first, then the saved node.
        EquipmentComponent again;
        again.Load(definition, strings, false);
        // The saved lists must replace what the definition has just loaded. If they were added to
        // it, the first cycle would already give Potion and Herb twice.
        again.Load(saved, strings, true);
        EXPECT_EQ(Joined(again.Unequipped), "Potion,Herb,Bomb") << "cycle " << cycle;
        EXPECT_EQ(again.Slotless.GetCount(), 1);
        EXPECT_EQ(Joined(again.FindLocation(Id("Primary")).items), "Sword");
        EXPECT_EQ(again.FindLocation(Id("Primary")).capacity, 1);
        EXPECT_EQ(again.Locations.Find(static_cast<int32_t>(Id("Broken").GetId())), nullptr);
        // The next save starts from an empty node and feeds the next cycle, so even a small growth
        // per cycle would add up.
        saved = EZNode();
        again.Save(saved, strings);
    }
    // A record without an equipment node keeps the definition's items.
    EquipmentComponent fresh;
    fresh.Load(definition, strings, false);
    fresh.Load(EZNode::Null(), strings, true);
    EXPECT_EQ(Joined(fresh.Unequipped), "Potion,Herb");
}

// The player's attack and secondary throw read the first item at a location
// through the player hooks, as the definition file that spawns it.
TEST_F(EquipmentComponentTest, ThePlayersHookGivesTheFirstItemAtALocationAsItsDefinitionFile)
{
    const auto first = PlayerHooks::Get().firstEquippedItem;
    ASSERT_NE(first, nullptr) << "the items library fills the hook at start-up";
    // Starts with a known text so that a write on failure would show.
    VString definition("untouched");
    EXPECT_FALSE(first(*hero, Id("Primary"), definition)) << "an empty location";
    EXPECT_EQ(Str(definition), "untouched");

    // None of the three was added to the inventory first; Equip does not ask for that.
    equipment->Equip(VString("Sword"));
    equipment->Equip(VString("A"));
    equipment->Equip(VString("B"));
    // Secondary holds A and then B, so the hook answers with A, the one equipped first, and adds
    // the .vdd ending to its name.
    const struct
    {
        const char* location;
        bool found;
        const char* definition;
    } cases[] = {
        {"Primary", true, "Sword.vdd"},
        {"Secondary", true, "A.vdd"},
        {"Nowhere", false, ""},
    };
    for (const auto& c : cases)
    {
        // A new string per row, so that the row for the unknown location really shows nothing was
        // written.
        VString got;
        EXPECT_EQ(first(*hero, Id(c.location), got), c.found) << c.location;
        EXPECT_EQ(Str(got), c.definition) << c.location;
    }

    VEntity* bare = Spawn("bare.vdd", "<Entity><Data/></Entity>");
    ASSERT_NE(bare, nullptr);
    VString got;
    EXPECT_FALSE(first(*bare, Id("Primary"), got)) << "no equipment component";
}
