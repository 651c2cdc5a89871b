// Loading a provider's definition: trees appended and reloaded, flags by
// hashed "True" or by the boolean parse, elements that make no node, the
// speaker and the panes.
#include "DialogTestSupport.h"

#include "behaviours/VDialogNode.h"

using namespace dialogtest;

namespace
{
// Adds nothing to the shared fixture; its own type groups these tests under their own name.
class DialogTreeLoadTest : public DialogTest
{
};

// Returns the single child of a root. A wrong count is reported without stopping the test, and a
// root without children gives null, which the caller must not follow.
VDialogNode* Only(VDialogNode* root)
{
    EXPECT_EQ(root->children.count, 1u);
    return root->children.count > 0 ? root->children[0] : nullptr;
}
} // namespace

TEST_F(DialogTreeLoadTest, LaterTreesAppendUntilTheTreesAreFreed)
{
    VDialogProviderComponent* p = MakeProvider(
        "<DialogProvider><Tree><Dialog Text='a'/></Tree><Tree><Dialog Text='b'/><Dialog Text='c'/></Tree>"
        "</DialogProvider>");
    ASSERT_NE(p->LoadedTree, nullptr);
    EXPECT_EQ(p->LoadedTree->GetKind(), VDialogNode::kList);
    // The second tree's pages join the first one's under the same list root, in document order: a,
    // b, c. There is no level in between for each tree.
    ASSERT_EQ(p->LoadedTree->children.count, 3u);
    EXPECT_EQ(Str(p->LoadedTree->children[2]->Text), "c");
    p->FreeTrees();
    EXPECT_EQ(p->LoadedTree, nullptr);
    // After the trees are freed, loading builds a new root, so "d" is its only child and not a
    // fourth one.
    p->LoadTree(Xml("<Tree><Dialog Text='d'/></Tree>"));
    EXPECT_EQ(Str(Only(p->LoadedTree)->Text), "d");
}

TEST_F(DialogTreeLoadTest, PageFlagsNeedTrueWhileStackAndDynamicTakeTheBooleanParse)
{
    struct Case
    {
        const char* xml;
        bool set;
    };
    // The page flag accepts the word "true" in either case and nothing else here, so '1' and 'yes'
    // leave it off. Stack, below, takes both of these as set.
    for (const Case& c : {Case{"<Dialog NoStop='true'/>", true}, Case{"<Dialog NoStop='TRUE'/>", true},
                          Case{"<Dialog NoStop='1'/>", false}, Case{"<Dialog NoStop='yes'/>", false}})
    {
        VDialogNode* node = LoadDialogTree(nullptr, Xml(c.xml), nullptr);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->NoStop, c.set) << c.xml;
        // A node loaded without a provider or a parent belongs to the caller, who has to delete
        // it.
        delete node;
    }
    for (const Case& c : {Case{"<TempSrc Name='t' Stack='1'/>", true}, Case{"<TempSrc Name='t' Stack='yes'/>", true},
                          Case{"<TempSrc Name='t' Stack='no'/>", false}})
    {
        VDialogNode* node = LoadDialogTree(nullptr, Xml(c.xml), nullptr);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Stack, c.set) << c.xml;
        delete node;
    }
    // With Dynamic set, the callback gets its node; the plain one named 'nobody' in the next test
    // gets none.
    VDialogNode* dynamic = LoadDialogTree(nullptr, Xml("<Callback Name='x' Dynamic='on'/>"), nullptr);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetKind(), VDialogNode::kCallback);
    delete dynamic;
}

TEST_F(DialogTreeLoadTest, SomeElementsMakeNoNodeOrDropTheirChildren)
{
    VDialogProviderComponent* p = MakeProvider(
        "<DialogProvider><Tree>"
        "<TempSrc Name='t'><OptDesc Text='one'/><OptDesc Text='two'/><Dialog Text='in'/></TempSrc>"
        "<Action Text='x'><Dialog Text='lost'/></Action>"
        "<TempDest Name='t'><Dialog Text='lost'/></TempDest>"
        "<Query Text='c'><True><Dialog Text='yes'/></True><Other/><False/></Query>"
        "<Callback/><Callback Name='nobody'/><Panel Name='p'/><Unknown/><Event Name='e'/>"
        "<Dialog Text='p'><OptDesc Text='d'/><Option Text='o'><OptDesc Text='od'/></Option></Dialog>"
        "</Tree></DialogProvider>");
    VDialogNode* root = p->LoadedTree;
    // Five of the ten elements make a node: TempSrc, Action, TempDest, Query and Dialog. The two
    // callbacks, the panel, the unknown element and the event leave no gap, so the indexes below
    // count just the nodes.
    ASSERT_EQ(root->children.count, 5u);
    VDialogNode* templ = root->children[0];
    // Descriptions go into the node's OptDesc and not among its children, and a later one replaces
    // an earlier one. That leaves the inner page as the one child.
    EXPECT_EQ(templ->children.count, 1u);
    EXPECT_EQ(Str(templ->OptDesc.GetValue(Id("Text"))), "two");
    // Actions and template targets load without children, so the pages inside them are lost.
    EXPECT_EQ(root->children[1]->children.count, 0u);
    EXPECT_EQ(root->children[2]->children.count, 0u);
    VDialogNode* query = root->children[3];
    EXPECT_EQ(query->trueBranch.count, 1u);
    EXPECT_EQ(query->falseBranch.count, 0u);
    // The query keeps its source element, so a child that is neither branch can still be found
    // there although it made no node.
    EXPECT_FALSE(query->Element.FindChild(0, Id("Other")).IsNull());
    VDialogNode* page = root->children[4];
    EXPECT_EQ(page->OptDesc.GetChildCount(), 1u);
    ASSERT_EQ(page->children.count, 1u);
    // The inner description stays with the option it was written in and does not replace the
    // page's own.
    EXPECT_EQ(page->children[0]->OptDesc.GetChildCount(), 1u);
}

TEST_F(DialogTreeLoadTest, TheLastFullCharacterNamesTheSpeaker)
{
    VDialogProviderComponent* p = MakeProvider(
        "<DialogProvider><Format><Character Section='A' Text='One'/><Character Section='B'/></Format>"
        "<Format><Character Section='C' Text='Two'/></Format></DialogProvider>");
    // The character in section B has no text and is passed over. Of the two complete ones the
    // later wins, even from another Format element, and the test game joins its names with a dot.
    EXPECT_EQ(Str(p->CharacterName), "C.Two");
}

TEST_F(DialogTreeLoadTest, PanelsUpdateTheirEntryAndNewOnesStartAtZero)
{
    VDialogProviderComponent* p = MakeProvider(
        "<DialogProvider><Format><Panel Name='Dialog' Y='150'/><Panel Name='Side' UsageHint='ItemDesc' X='4'/>"
        "<Panel W='9'/></Format></DialogProvider>");
    // The panel without a name makes no entry, so the count is the updated "Dialog" and the new
    // "Side".
    ASSERT_EQ(p->Panels.GetCount(), 2);
    const VDialogPanel& dialog = p->Panels[Id("Dialog")];
    EXPECT_EQ(dialog.UsageHint, Id("Dialog"));
    // "Dialog" exists before the definition is loaded. Its given Y becomes 150, while the width of
    // 240 and X of 8 are kept from the earlier entry.
    EXPECT_FLOAT_EQ(dialog.W, 240.0f);
    EXPECT_FLOAT_EQ(dialog.H, 0.0f);
    EXPECT_FLOAT_EQ(dialog.X, 8.0f);
    EXPECT_FLOAT_EQ(dialog.Y, 150.0f);
    const VDialogPanel& side = p->Panels[Id("Side")];
    EXPECT_EQ(side.UsageHint, Id("ItemDesc"));
    // A new panel has no such values to keep, so whatever its element leaves out is zero.
    EXPECT_FLOAT_EQ(side.W, 0.0f);
    EXPECT_FLOAT_EQ(side.H, 0.0f);
    EXPECT_FLOAT_EQ(side.X, 4.0f);
}

TEST_F(DialogTreeLoadTest, TheWorkingCopyIsWalkedAndTheLoadedTreeKept)
{
    VDialogProviderComponent* p =
        MakeProvider("<DialogProvider><Tree><Action Text='x'/><Dialog NoLoc='True' Text='a'/></Tree></DialogProvider>");
    VDialogConsumerComponent* c = MakeConsumer();
    Start(p, c);
    // Starting the dialog consumes the action from the working copy, leaving one child there,
    // while the loaded tree still has both. Only the copy's root points back to the provider.
    EXPECT_EQ(p->LoadedTree->children.count, 2u);
    EXPECT_EQ(p->WorkingTree->children.count, 1u);
    EXPECT_EQ(p->WorkingTree->GetProvider(), p);
    EXPECT_EQ(p->LoadedTree->GetProvider(), nullptr);
    // A second start makes its copy from the untouched tree and therefore reaches page "a" again.
    Start(p, c);
    EXPECT_EQ(Str(c->Text), "a");
}
