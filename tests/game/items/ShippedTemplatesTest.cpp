// The shop template the game ships, read from the built HolFore.vpk with
// the game's vendor texts.
#include "ItemsTestSupport.h"

#include "behaviours/VDialogNode.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "foundation/VStreamMgr.h"
#include "renderer/GlyphFile.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/PlayerInventoryDialog.h"
#include "game/items/VendorComponent.h"
#include "shell/VLocMgr.h"

#include <memory>
#include <string>
#include <vector>

using namespace itemstest;

namespace
{
// Builds shop, rest and inventory dialogs from the game's own package and compares the words,
// prices and script actions in them with what a player should meet. A test spawns the entities,
// has the dialog tree built, and flattens it into lists of option, page and action texts. The tree
// reflects the coins and items at the moment it is built, so a test that changes them builds it
// again. The expected words are the shipped ones, so editing the package's templates or texts can
// make these tests fail. The last test builds no dialog and measures the price rows in the game's
// font.
class ShippedTemplatesTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // The path is joined at compile time from the VOST_GAME_DIR literal, and the package must
        // already have been built there.
        VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        WriteStrings("[Items]\r\nLamp: Lamp\r\nLampDesc: It glows.\r\n");
        VLocMgr::GetInstance()->AddFile(VString("Vendors.txt"));
        VLocMgr::GetInstance()->SetDefaultPath(false);
        // The base value of 6 is the price the shop test expects to pay.
        DefineItem("Lamp", "<Entity><Salable Salable='true' BaseValue='6'><Desc Section='Items' Text='LampDesc'/>"
                           "</Salable><Title Section='Items' Text='Lamp'/></Entity>");
    }

    // The vendor must have a dialog provider, as it is used without a check. The caller owns the
    // tree that comes back.
    std::unique_ptr<VDialogNode> Build(VEntity* vendor, VEntity* customer)
    {
        VDialogProviderComponent* provider = vendor->GetComponent<VDialogProviderComponent>();
        // Set before the callback runs, because the offers depend on the customer's coins.
        provider->Consumer = customer->GetHandle();
        return std::unique_ptr<VDialogNode>(provider->InvokeDialogCallbacks(
            Xml("<Callback Name='VendorInventory'><List Name='buy'/></Callback>"), nullptr));
    }
};

// Collects page texts parent first, following "children" only. Pages that hang in a query's
// "trueBranch" or "falseBranch" are not reached, so the rest test walks those itself.
std::vector<std::string> PageTexts(const VDialogNode* node)
{
    std::vector<std::string> out;
    if (node->GetKind() == VDialogNode::kPage)
    {
        out.push_back(Str(node->Text));
    }
    for (const VDialogNode* child : node->children)
    {
        const std::vector<std::string> inner = PageTexts(child);
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}
} // namespace

// The same lamp at a price of 6 is offered twice: with 3 coins its row leads to the refusal and
// carries no action, with exactly 6 the buy action appears, so having just enough is sufficient. A
// vendor without an inventory gives only the "Sold out" page.
TEST_F(ShippedTemplatesTest, TheShopListOffersItsGoodsInTheGamesWords)
{
    VEntity* vendor = Spawn("shopkeeper.vdd", "<Entity><DialogProvider/><Vendor><Inventory>"
                                              "<Item Entity='Lamp' Stock='1'/></Inventory></Vendor></Entity>");
    VEntity* customer = Spawn("customer.vdd", "<Entity><Data><Datum Name='Coins' Type='Int' Value='3'/></Data>"
                                              "<Equipment/></Entity>");
    ASSERT_NE(vendor, nullptr);
    ASSERT_NE(customer, nullptr);
    std::unique_ptr<VDialogNode> dialog = Build(vendor, customer);
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> options = OptionTexts(dialog.get());
    ASSERT_EQ(options.size(), 2u);
    // The two escaped bytes are the multiplication sign in UTF-8. The literal is split before the
    // 1 because a hex escape would otherwise take that digit as part of itself. Searching
    // backwards from position 0 tests only the start of the row, which leaves the padding and
    // price unchecked.
    EXPECT_EQ(options[0].rfind("Lamp \xC3\x97" "1 ", 0), 0u);
    EXPECT_EQ(options[1], "Leave");
    EXPECT_EQ(PageTexts(dialog.get()), (std::vector<std::string>{"You cannot pay for that.", "Buy"}));
    EXPECT_TRUE(ActionTexts(dialog.get()).empty());

    ObjectCast<VDataComponent>(customer)->SetDatum(Id("Coins"), VDatum(int32_t{6}));
    dialog = Build(vendor, customer);
    EXPECT_EQ(ActionTexts(dialog.get()), std::vector<std::string>{"buy \"Lamp\" 6"});
    // Guards the access to the first child below.
    ASSERT_GE(dialog->children.count, 1u);
    EXPECT_EQ(dialog->children[0]->OptDesc.GetChildCount(), 1u);
    EXPECT_EQ(Str(dialog->children[0]->OptDesc.GetChild(0).GetValue(Id("Text"))).rfind("It glows. ", 0), 0u);

    VEntity* empty = Spawn("empty.vdd", "<Entity><DialogProvider/><Vendor/></Entity>");
    dialog = Build(empty, customer);
    EXPECT_EQ(PageTexts(dialog.get()), std::vector<std::string>{"Sold out"});
}

// "HealRate" 7 is the price of the rest. From 10 coins 3 are left; 6 coins are too few, so the
// count must stay at 6 and the refusal is shown. The test runs the chosen branch for real, so the
// coins are actually taken by the script action.
TEST_F(ShippedTemplatesTest, TheRestIsOfferedAtItsCostAndPaidOnlyWithTheCoins)
{
    VEntity* healer = Spawn("innkeeper.vdd", "<Entity><Data><Datum Name='HealRate' Type='Float' Value='7'/></Data>"
                                          "<DialogProvider/><Vendor/></Entity>");
    ASSERT_NE(healer, nullptr);
    struct Case
    {
        int coins;
        int left;
        const char* said;
    };
    const Case cases[] = {{10, 3, "You feel rested."}, {6, 6, "You cannot pay for that."}};
    for (const Case& c : cases)
    {
        // The coin count is part of the file name, so each case spawns from its own definition.
        VEntity* customer = Spawn("customer" + std::to_string(c.coins) + ".vdd",
                                  "<Entity><Data><Datum Name='Coins' Type='Int' Value='" + std::to_string(c.coins) +
                                      "'/></Data></Entity>");
        ASSERT_NE(customer, nullptr);
        VDialogProviderComponent* provider = healer->GetComponent<VDialogProviderComponent>();
        provider->Consumer = customer->GetHandle();
        const std::unique_ptr<VDialogNode> dialog(
            provider->InvokeDialogCallbacks(Xml("<Callback Name='HealerRestCostOption'/>"), nullptr));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->children.count, 1u);
        const VDialogNode* rest = dialog->children[0];
        // The label is built with the same helpers the vendors use, so the test does not fix the
        // number of padding spaces.
        EXPECT_EQ(Str(rest->Text), Str(PadPriceLine(VString("Rest"), AlignedPriceText(7))));
        ASSERT_EQ(rest->children.count, 1u);
        const VDialogNode* query = rest->children[0];
        ASSERT_EQ(query->GetKind(), VDialogNode::kQuery);
        // The walk decides the branch as the dialog would, with the healer as context and the customer as other.
        const bool pays = EvaluateConditionNode(query->Element, healer->GetHandle(), customer->GetHandle());
        // Only the chosen branch is run; the action that takes the coins must not run for a
        // customer who cannot pay.
        const VArray<VDialogNode*>& branch = pays ? query->trueBranch : query->falseBranch;
        std::string said;
        for (const VDialogNode* node : branch)
        {
            if (node->GetKind() == VDialogNode::kAction)
            {
                ExecuteScriptCommand(node->Text, healer->GetHandle(), customer->GetHandle());
            }
            else if (node->GetKind() == VDialogNode::kPage)
            {
                // A later page would replace an earlier one, so "said" ends as the last text of
                // the branch.
                said = Str(node->Text);
            }
        }
        VDatum coins;
        ObjectCast<VDataComponent>(customer)->GetDatum(Id("Coins"), coins);
        EXPECT_EQ(coins.AsInt(), c.left) << c.coins;
        EXPECT_EQ(said, c.said) << c.coins;
    }
}

// The hero wears the sword in its only "Primary" place and carries a lamp unequipped. Only the
// worn item yields an action, and that action names the definition "Sword", not the title shown to
// the player.
TEST_F(ShippedTemplatesTest, TheInventoryListOffersToEquipOrPutAwayInTheGamesWords)
{
    // Adds the game's own texts to those from SetUp; they have to be known before the dialog is
    // built.
    VLocMgr::GetInstance()->AddFile(VString("HolmakGame.txt"));
    VLocMgr::GetInstance()->SetDefaultPath(false);
    // The sword borrows the lamp's title, as the test's string file has no other, which is why
    // "Lamp" appears twice among the pages below.
    DefineItem("Sword", "<Entity><Salable Salable='true' Equippable='true' Location='Primary'/>"
                        "<Title Section='Items' Text='Lamp'/></Entity>");
    VEntity* hero = Spawn("hero.vdd", "<Entity><DialogProvider/><Equipment>"
                                      "<Location Name='Primary' Capacity='1'><Equipment Definition='Sword'/></Location>"
                                      "<Unequipped><Equipment Definition='Lamp'/></Unequipped></Equipment></Entity>");
    ASSERT_NE(hero, nullptr);
    VDialogProviderComponent* provider = hero->GetComponent<VDialogProviderComponent>();
    std::unique_ptr<VDialogNode> dialog(
        BuildPlayerInventoryDialog(provider, hero->GetHandle(), EZNode::Null(), nullptr, false));
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> options = OptionTexts(dialog.get());
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[1], "Lamp \xC3\x97" "1");
    EXPECT_EQ(options[2], "Back");
    EXPECT_EQ(ActionTexts(dialog.get()), std::vector<std::string>{"unequip Player \"Sword\""});
    EXPECT_EQ(PageTexts(dialog.get()), (std::vector<std::string>{"Lamp", "Lamp", "What you carry"}));
    std::vector<std::string> offered;
    // Looks only below the first row, the worn sword, to see which choices open once it is picked.
    for (const VDialogNode* child : dialog->children[0]->children)
    {
        const std::vector<std::string> inner = OptionTexts(child);
        offered.insert(offered.end(), inner.begin(), inner.end());
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Put away", "Back"}));

    // Both lists must be emptied, worn and unequipped, before the hero counts as carrying nothing.
    hero->GetComponent<EquipmentComponent>()->Locations.Clear();
    hero->GetComponent<EquipmentComponent>()->Unequipped.RemoveAll();
    // The argument is evaluated first, so the new tree is built while the old one still exists,
    // and the old one is then deleted.
    dialog.reset(BuildPlayerInventoryDialog(provider, hero->GetHandle(), EZNode::Null(), nullptr, false));
    EXPECT_EQ(PageTexts(dialog.get()), std::vector<std::string>{"You carry nothing."});
}

// The vendors pad each row with spaces to one count of characters before the
// price, so in the game's pixel font every character of a row must have a
// glyph and the same advance, or the coin and digits step from row to row.
TEST_F(ShippedTemplatesTest, ThePixelFontKeepsTheVendorsPricesInOneColumn)
{
    char* bytes = nullptr;
    int64_t size = -1;
    ASSERT_TRUE(VStreamMgr::GetInstance()->ReadFile("PressStart2P_6_Var.uv", &bytes, &size, false));
    // The buffer from ReadFile belongs to the caller, and this frees it on every later exit,
    // including a failed ASSERT.
    const std::unique_ptr<char[]> owned(bytes);
    GlyphFile font;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(size), font, error))
        << error;
    const VString price = AlignedPriceText(15);
    // The rows differ in name length, in the digits of the count and in whether they have a count
    // at all, so their padding differs too.
    const VString rows[] = {
        PadPriceLine(InventoryEntryText(VString("Knife"), 0, 1), price),
        PadPriceLine(InventoryEntryText(VString("Herb"), 0, -1), price),
        PadPriceLine(InventoryEntryText(VString("Lamp Oil"), 0, 3), price),
        PadPriceLine(InventoryEntryText(VString("Herb"), 0, 12), price),
        PadPriceLine(VString("Rest"), price),
    };
    float first = -1.0f;
    for (const VString& row : rows)
    {
        // The pen where the price starts: the row's bytes before it.
        const std::string text(row.GetText(), static_cast<size_t>(row.GetLength() - price.GetLength()));
        float pen = 0.0f;
        for (size_t k = 0; k < text.size(); ++k)
        {
            // Going through uint8_t first keeps bytes above 127 from being sign-extended into a
            // wrong code.
            auto code = static_cast<uint16_t>(static_cast<uint8_t>(text[k]));
            // A lead byte of the form 110xxxxx starts a two-byte UTF-8 character, and the step
            // inside consumes its second byte. For C3 97 this gives (3 << 6) | 0x17 = 0xD7, the
            // multiplication sign, which the font must hold as one glyph.
            if ((code & 0xE0) == 0xC0 && k + 1 < text.size())
            {
                code = static_cast<uint16_t>(((code & 0x1F) << 6) | (static_cast<uint8_t>(text[++k]) & 0x3F));
            }
            const auto* node = font.glyphs.Find(code);
            ASSERT_NE(node, nullptr) << "no glyph " << code << " in \"" << text << "\"";
            // The advance of a glyph is its width plus the bearings on both sides.
            pen += node->value.leftBearing + node->value.width + node->value.rightBearing;
        }
        // The pen starts at 0, so the negative start value marks that no row has been measured
        // yet. The first row sets the column that the others must match.
        if (first < 0.0f)
        {
            first = pen;
        }
        EXPECT_EQ(pen, first) << "\"" << text << "\"";
    }
}
