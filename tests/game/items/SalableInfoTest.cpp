// What the economy reads of item definitions, and the salable component.
#include "ItemsTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "game/items/SalableComponent.h"
#include "game/items/SalableInfo.h"

using namespace itemstest;

namespace
{
// Queries item definitions by name through SalableInfo, then checks the component that a spawned
// item gets from the same element. SetUp writes the texts and three items that the tests share:
// "Sword" spreads its values over two "Salable" elements, "Plain" has few values and an empty
// article, and "Herbal" repeats its classes in different spellings. Tests that need other
// definitions add them under names of their own, so the shared ones stay as written.
class SalableInfoTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // "None" is present but has an empty text, which is a different case from an item that has
        // no article at all.
        WriteStrings("[Items]\r\nSword: Sword\r\nA: a\r\nNone: \r\nSharp: Very sharp.\r\nDull: Dull.\r\n");
        // The second "Salable" repeats only "BaseValue", so the other keys show whether a lookup
        // goes back to the first. Its description without a text stands before the one that has
        // it.
        DefineItem("Sword", "<Entity>"
                            "<Salable Salable='true' BaseValue='10' Equippable='true' Location='Primary'>"
                            "<Desc Section='Items' Text='Dull'/></Salable>"
                            "<Salable BaseValue='4' ListPriority='2.5'><Desc Section='Items'/>"
                            "<Desc Section='Items' Text='Sharp'/></Salable>"
                            "<Title Section='Items' Text='Sword'><Article Section='Items' Text='A'/></Title>"
                            "</Entity>");
        DefineItem("Plain", "<Entity><Salable Salable='false' Consumable='yes'/>"
                            "<Title Section='Items' Text='Sword'><Article Section='Items' Text='None'/></Title>"
                            "</Entity>");
        // Five "Class" elements, but only two distinct names: "Potion" comes in three spellings
        // and one element has no name.
        DefineItem("Herbal", "<Entity><Salable><Class Name='Potion'/><Class Name='potion'/><Class/></Salable>"
                             "<Salable><Class Name='Herb'/><Class Name='POTION'/></Salable>"
                             "<Title Section='Items' Text='Sword'/></Entity>");
    }
};
} // namespace

// The search is made for each key, not once for the item: "BaseValue" is in both elements and the
// later 4 replaces 10, while "Equippable" and "Location" are still found in the first.
TEST_F(SalableInfoTest, SingleValuesComeFromTheLastSalableElementThatHasTheKey)
{
    EXPECT_TRUE(SalableInfo::IsSalable(VString("Sword")));
    EXPECT_FLOAT_EQ(SalableInfo::GetBaseValue(VString("Sword")), 4.0f);
    EXPECT_TRUE(SalableInfo::IsEquippable(VString("Sword"))) << "only the first element says it";
    EXPECT_FLOAT_EQ(SalableInfo::GetListPriority(VString("Sword")), 2.5f);
    EXPECT_EQ(SalableInfo::GetLocation(VString("Sword")), Id("Primary"));
    EXPECT_TRUE(SalableInfo::GetDefinition(VString("sWORD")).FindChild(0, Id("Salable")).HasValue(Id("Salable")))
        << "item names are found without regard to case";
    EXPECT_FALSE(SalableInfo::IsSalable(VString("Plain")));
    // "yes" counts as true, just as "true" does.
    EXPECT_TRUE(SalableInfo::IsConsumable(VString("Plain")));
    EXPECT_TRUE(SalableInfo::IsNoLocation(SalableInfo::GetLocation(VString("Plain"))));
}

TEST_F(SalableInfoTest, AnItemWithoutADefinitionAnswersEveryQueryWithTheDefault)
{
    const VString ghost("Ghost");
    EXPECT_TRUE(SalableInfo::GetDefinition(ghost).IsNull());
    EXPECT_FALSE(SalableInfo::IsSalable(ghost));
    EXPECT_EQ(SalableInfo::GetBaseValue(ghost), 0.0f);
    EXPECT_FALSE(SalableInfo::IsEquippable(ghost));
    EXPECT_FALSE(SalableInfo::IsConsumable(ghost));
    EXPECT_TRUE(SalableInfo::IsNoLocation(SalableInfo::GetLocation(ghost)));
    EXPECT_EQ(Str(SalableInfo::GetTitle(ghost, true)), "");
    EXPECT_EQ(Str(SalableInfo::GetDescription(ghost)), "");
    // With no definition there is no rule that could refuse, so the answer is true, unlike the
    // other yes-or-no queries above.
    EXPECT_TRUE(SalableInfo::CanBuy(ghost, Handle()));
}

TEST_F(SalableInfoTest, ClassesMatchWithoutCaseAndReplaceWhatTheArrayHeld)
{
    VArray<int32_t> classes;
    // A leftover entry that must be gone after the call.
    classes.Add(12345);
    SalableInfo::GetClasses(VString("Herbal"), classes);
    ASSERT_EQ(classes.count, 2u);
    // The array holds name ids as signed numbers, in the order the classes are first met.
    EXPECT_EQ(classes[0], static_cast<int32_t>(Id("Potion").GetId()));
    EXPECT_EQ(classes[1], static_cast<int32_t>(Id("Herb").GetId()));
    SalableInfo::GetClasses(VString("Sword"), classes);
    // "Sword" has no classes, so the array must be emptied even when there is nothing to put in
    // it.
    EXPECT_EQ(classes.count, 0u);
}

// The article is put before the title with one space, "a" and "Sword" giving "a Sword". For
// "Plain" the article's text is empty, and neither it nor the space may appear.
TEST_F(SalableInfoTest, TitlesTakeTheirArticleOnlyWhenAskedAndNotEmpty)
{
    struct Case
    {
        const char* item;
        bool article;
        const char* title;
    };
    const Case cases[] = {
        {"Sword", true, "a Sword"}, {"Sword", false, "Sword"},  {"Plain", true, "Sword"},
        {"Herbal", true, "Sword"},  {"Herbal", false, "Sword"}, {"Ghost", true, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Str(SalableInfo::GetTitle(VString(c.item), c.article)), c.title) << c.item << " " << c.article;
    }
    // The last description with a text wins; one without a text is skipped.
    EXPECT_EQ(Str(SalableInfo::GetDescription(VString("Sword"))), "Very sharp.");
}

// Without a "CanBuy" element the item can be bought. Once there is one, it needs a condition with
// an expression, and conditions in separate "CanBuy" elements count together: in the last case
// "Sword" passes, "Ghost" does not, and the purchase is refused.
TEST_F(SalableInfoTest, PurchaseConditionsMustAllHoldAndAnEmptyOneFails)
{
    struct Case
    {
        const char* rules;
        bool canBuy;
    };
    const Case cases[] = {
        {"", true},
        {"<Rules/>", true},
        {"<Rules><CanBuy><Condition><Expression Text='issalable Sword'/></Condition></CanBuy></Rules>", true},
        {"<Rules><CanBuy><Condition><Expression Text='issalable Plain'/></Condition></CanBuy></Rules>", false},
        {"<Rules><CanBuy><Condition/></CanBuy></Rules>", false},
        {"<Rules><CanBuy/></Rules>", false},
        {"<Rules><CanBuy><Condition><Expression Text='issalable Sword'/></Condition></CanBuy>"
         "<CanBuy><Condition><Expression Text='issalable Ghost'/></Condition></CanBuy></Rules>",
         false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Every case gets its own item, "Ruled0" to "Ruled6", so no case depends on a definition
        // being replaced.
        const std::string name = "Ruled" + std::to_string(n++);
        DefineItem(name, std::string("<Entity><Salable Salable='true'>") + c.rules + "</Salable></Entity>");
        EXPECT_EQ(SalableInfo::CanBuy(VString(name.c_str()), Handle()), c.canBuy) << c.rules;
    }
}

TEST_F(SalableInfoTest, ASpawnedItemGetsASalableComponentWhoseValueTravelsThroughSave)
{
    // Two values on purpose: 9 is the attribute that SalableInfo reads from a definition, 2.5 is
    // the one the component loads.
    VEntity* item = Spawn("coin.vdd", "<Entity><Salable Salable='true' BaseValue='9'>"
                                      "<EZNode BaseValue='2.5'/></Salable></Entity>");
    ASSERT_NE(item, nullptr);
    SalableComponent* salable = item->GetComponent<SalableComponent>();
    ASSERT_NE(salable, nullptr);
    EXPECT_FLOAT_EQ(salable->BaseValue, 2.5f) << "the typed-value block, not the element's value";
    // 7 is neither of the values in the definition nor the component's default of 0, so it can
    // reach the restored component only through the saved node.
    salable->BaseValue = 7.0f;
    EZNode saved;
    VArray<VString> strings;
    salable->Save(saved, strings);
    SalableComponent restored;
    restored.Load(saved, strings, true);
    EXPECT_FLOAT_EQ(restored.BaseValue, 7.0f);

    VEntity* bare = Spawn("bare.vdd", "<Entity><Salable Salable='true' BaseValue='9'/></Entity>");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare->GetComponent<SalableComponent>(), nullptr);
    // Without the inner block the component stays at 0, even though the element says 9.
    EXPECT_EQ(bare->GetComponent<SalableComponent>()->BaseValue, 0.0f);
}
