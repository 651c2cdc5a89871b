// Filling dialog templates: localisation, display tokens, script tokens and
// appended nodes.
#include "ItemsTestSupport.h"

#include "game/items/DialogTemplateFilling.h"

using namespace itemstest;

namespace
{
// Runs the passes that finish a dialog template: localising references, replacing display tokens,
// replacing script tokens, and appending a node under every node of a given name. Each test parses
// a small tree from XML, lets a pass change it in place, and reads the attributes or child counts
// back. Localising has to come before the display tokens, because it sets the NoLoc mark that the
// token pass asks for. SetUp supplies the one string, Hello in section Shop, that the references
// resolve to.
class DialogTemplateFillingTest : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        WriteStrings("[Shop]\r\nHello: Hello %item\r\n");
    }
};

DialogTokenMap Tokens(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    DialogTokenMap map;
    for (const auto& p : pairs)
    {
        map.Set(VString(p.first), VString(p.second));
    }
    return map;
}
} // namespace

TEST_F(DialogTemplateFillingTest, ReferencesBecomeLiteralsOnlyWithAllThreeValues)
{
    EZNode tree = Xml("<Root><Dialog File='Strings' Section='Shop' Text='Hello' Extra='x'/>"
                      "<Dialog File='Strings' Text='Hello'/><Option Section='Shop' Text='Hello'/></Root>");
    LocalizeDialogTree(tree);
    const EZNode& full = tree.GetChild(0);
    EXPECT_EQ(Str(full.GetValue(Id("Text"))), "Hello %item");
    EXPECT_EQ(Str(full.GetValue(Id("NoLoc"))), "True");
    EXPECT_EQ(Str(full.GetValue(Id("Extra"))), "x");
    EXPECT_FALSE(full.HasValue(Id("File")));
    EXPECT_FALSE(full.HasValue(Id("Section")));
    // Four attributes went in; File and Section are dropped and NoLoc is added, which leaves Text,
    // Extra and NoLoc.
    EXPECT_EQ(full.GetValues().GetCount(), 3);
    EXPECT_TRUE(tree.GetChild(1).HasValue(Id("File"))) << "no section: left alone";
    EXPECT_FALSE(tree.GetChild(2).HasValue(Id("NoLoc")));

    // Only child 0 carries NoLoc by now, so only its Text is display text; the Text of child 1 is
    // still a string key.
    SubstituteDialogTexts(tree, Tokens({{"%item", "Sword"}}));
    EXPECT_EQ(Str(tree.GetChild(0).GetValue(Id("Text"))), "Hello Sword");
    EXPECT_EQ(Str(tree.GetChild(1).GetValue(Id("Text"))), "Hello") << "still a reference";
}

TEST_F(DialogTemplateFillingTest, TokensAreReplacedWhereverTheyOccurInMapOrder)
{
    struct Case
    {
        const char* text;
        const char* noLoc;
        const char* filled;
    };
    // "%a" is visited before "%b": the "%a" that "%b" brings in stays.
    const Case cases[] = {
        {"%a-%a-%a", "true", "x-x-x"},
        {"%b then %a", "true", "%a then x"},
        {"%a", "false", "%a"},
        {"%a", nullptr, "%a"},
        {"none here", "true", "none here"},
    };
    for (const Case& c : cases)
    {
        EZNode node = Xml("<Dialog/>");
        node.SetText(Id("Text"), c.text);
        // A null leaves the attribute off, which must act like "false": the text is not filled.
        if (c.noLoc != nullptr)
        {
            node.SetText(Id("NoLoc"), c.noLoc);
        }
        SubstituteDialogTexts(node, Tokens({{"%a", "x"}, {"%b", "%a"}}));
        EXPECT_EQ(Str(node.GetValue(Id("Text"))), c.filled) << c.text;
    }
    // A later token replaces what an earlier replacement brought in.
    EZNode node = Xml("<Dialog NoLoc='true' Text='%a'/>");
    // "%a" turns into "%b!" first, and the later "%b" step turns that into "y!".
    SubstituteDialogTexts(node, Tokens({{"%a", "%b!"}, {"%b", "y"}}));
    EXPECT_EQ(Str(node.GetValue(Id("Text"))), "y!");
}

TEST_F(DialogTemplateFillingTest, ScriptTokensFillActionsAndExpressionsWhateverTheirNoLoc)
{
    EZNode tree = Xml("<Root><Action Text='buy [ItemEntName] [ItemEntName]'/>"
                      "<Query><Condition><Expression Text='hasinv Other [ItemEntName]'/></Condition></Query>"
                      "<Option Text='[ItemEntName]' NoLoc='true'/></Root>");
    // The node's name decides here: Action and Expression are filled without a NoLoc, while the
    // Option keeps its token although it is marked.
    SubstituteScriptTexts(tree, Tokens({{"[ItemEntName]", "Sword"}}));
    EXPECT_EQ(Str(tree.GetChild(0).GetValue(Id("Text"))), "buy Sword Sword");
    EXPECT_EQ(Str(tree.GetChild(1).GetChild(0).GetChild(0).GetValue(Id("Text"))), "hasinv Other Sword");
    EXPECT_EQ(Str(tree.GetChild(2).GetValue(Id("Text"))), "[ItemEntName]");
}

TEST_F(DialogTemplateFillingTest, NamedNodesEachGetOneCopyNestedOrNot)
{
    EZNode tree = Xml("<Dialog><Dialog/><Option><Dialog/></Option></Dialog>");
    const EZNode appended = Xml("<Desc Text='d'/>");
    AppendToNamedNodes(tree, Id("Dialog"), appended);
    // The root is a named node too, so its copy lands behind its two children, at index 2.
    EXPECT_EQ(tree.GetChildCount(), 3u);
    EXPECT_EQ(tree.GetChild(2).GetName(), Id("Desc"));
    EXPECT_EQ(tree.GetChild(0).GetChildCount(), 1u);
    EXPECT_EQ(tree.GetChild(1).GetChild(0).GetChildCount(), 1u);
    // The Option still has just its Dialog child; a node of another name is searched but not
    // appended to.
    EXPECT_EQ(tree.GetChild(1).GetChildCount(), 1u);

    EZNode none = Xml("<Option><Action/></Option>");
    const EZNode before = none;
    AppendToNamedNodes(none, Id("Dialog"), appended);
    EXPECT_EQ(none, before);
    // The appended node may come from the tree itself.
    AppendToNamedNodes(tree, Id("Dialog"), tree.GetChild(2));
    // The source was child 2 of the very node that grows, so the call must cope with its
    // argument's siblings being added to.
    EXPECT_EQ(tree.GetChild(3).GetName(), Id("Desc"));
}
