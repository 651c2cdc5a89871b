// The dialog walk through a provider's working tree: pages, options,
// NoStop/NoBreak, templates with their return stack, Unstack and the datum
// snapshot of options.
#include "DialogTestSupport.h"

#include "behaviours/VDialogNode.h"
#include "entities/VDataComponent.h"

using namespace dialogtest;

namespace
{
// Gives one self-closed page element. The text lands between single quotes without escaping, so it
// must not hold an apostrophe; extra is pasted in as raw attributes, such as "NoStop='true'".
std::string Page(const char* text, const char* extra = "")
{
    return std::string("<Dialog NoLoc='True' Text='") + text + "' " + extra + "/>";
}

// The inner markup becomes the children of the option, which the walk only reaches once the option
// is chosen. The quoting rule of Page holds here too.
std::string OptionOf(const char* text, const std::string& inner, const char* extra = "")
{
    return std::string("<Option NoLoc='True' Text='") + text + "' " + extra + ">" + inner + "</Option>";
}

std::string ProviderXml(const std::string& tree)
{
    return "<DialogProvider><Tree>" + tree + "</Tree></DialogProvider>";
}

std::vector<std::string> OptionTexts(const VDialogProviderComponent* p)
{
    std::vector<std::string> out;
    for (const VDialogOption& o : p->Options)
    {
        out.push_back(Str(o.text));
    }
    return out;
}

class DialogWalkTest : public DialogTest
{
protected:
    // Drops the restored flag and the return record. A test that needs either one has to call the
    // provider's Advance itself, as the stacked template test does.
    bool Advance(VDialogProviderComponent* p, int32_t selection, bool remember = false)
    {
        bool restored = false;
        VDialogReturnPoint record;
        return p->Advance(selection, remember, restored, record, false, false);
    }
    VDialogConsumerComponent* consumer = nullptr;
    // The consumer is bound before ResetDialog, because ResetDialog already walks to the first
    // page. Each call replaces the consumer member, so after a second Bound it belongs to the
    // newer provider only.
    VDialogProviderComponent* Bound(const std::string& tree)
    {
        VDialogProviderComponent* p = MakeProvider(ProviderXml(tree));
        consumer = MakeConsumer();
        p->Consumer = consumer->GetHandle();
        p->ResetDialog();
        return p;
    }
};
} // namespace

TEST_F(DialogWalkTest, PagesAndOptionsOfTheTreeComeInWalkOrder)
{
    // X and Y stand after A in the tree, so A is shown with no options. The walk collects them on
    // its way to D and offers them there.
    VDialogProviderComponent* p =
        Bound(Page("A") + OptionOf("X", Page("B")) + OptionOf("Y", Page("C")) + Page("D"));
    EXPECT_EQ(Str(p->Text), "A");
    EXPECT_TRUE(p->Options.count == 0);
    ASSERT_TRUE(Advance(p, -1));
    EXPECT_EQ(Str(p->Text), "D");
    EXPECT_EQ(OptionTexts(p), (std::vector<std::string>{"X", "Y"}));
    // The selection is an index into Options, so 1 picks Y and the walk goes on into Y's children.
    ASSERT_TRUE(Advance(p, 1));
    EXPECT_EQ(Str(p->Text), "C");
    // Y's children went under D.
    ASSERT_NE(p->CurrentPage, nullptr);
    EXPECT_EQ(p->CurrentPage->parent->Text.GetText(), std::string("D"));
    // With nothing left to walk, Advance returns false and clears CurrentPage.
    EXPECT_FALSE(Advance(p, -1));
    EXPECT_EQ(p->CurrentPage, nullptr);
}

TEST_F(DialogWalkTest, ANoStopPageAppendsTheNextPageWithOrWithoutABreak)
{
    struct Case
    {
        const char* extra;
        const char* shown;
    };
    // Letter case does not matter for the flags, but '1' does not count as true: the third page
    // stops the walk and B is not appended. A plain NoStop joins the texts with a line break, and
    // NoBreak leaves the break out.
    for (const Case& c : {Case{"NoStop='true'", "A\nB"}, Case{"NoStop='TRUE' NoBreak='True'", "AB"},
                          Case{"NoStop='1'", "A"}})
    {
        VDialogProviderComponent* p = Bound(Page("A", c.extra) + Page("B"));
        EXPECT_EQ(Str(p->Text), c.shown) << c.extra;
    }
}

TEST_F(DialogWalkTest, TheDefaultOptionGivesItsOwnIndex)
{
    // The index counts options from 0 in walk order, so Y gives 1. Without a Default attribute the
    // value is 0, which is also what a default on the first option would give.
    VDialogProviderComponent* p =
        Bound(OptionOf("X", "") + OptionOf("Y", "", "Default='True'") + OptionOf("Z", "") + Page("A"));
    EXPECT_EQ(p->DefaultOption, 1);
    VDialogProviderComponent* q = Bound(OptionOf("X", "") + Page("A"));
    EXPECT_EQ(q->DefaultOption, 0);
}

TEST_F(DialogWalkTest, OnlyTemplatesAtTheRootAreFoundByReferences)
{
    // T is a child of the tree root and is found even from a reference two collections deep. Deep
    // is defined inside a page, so its reference yields nothing and the walk moves on to "end".
    // The definitions themselves show no page where they stand.
    VDialogProviderComponent* p =
        Bound("<TempSrc Name='T'>" + Page("from T") + "</TempSrc>" +
              "<Collection><Collection><TempDest Name='T'/></Collection></Collection>" +
              "<Dialog NoLoc='True' Text='mid'><TempSrc Name='Deep'>" + Page("deep") + "</TempSrc></Dialog>" +
              "<TempDest Name='Deep'/>" + Page("end"));
    EXPECT_EQ(Str(p->Text), "from T");
    ASSERT_TRUE(Advance(p, -1));
    EXPECT_EQ(Str(p->Text), "mid");
    ASSERT_TRUE(Advance(p, -1));
    EXPECT_EQ(Str(p->Text), "end");
}

TEST_F(DialogWalkTest, AStackedTemplateReturnsOnlyAfterAConfirmWhileOnTop)
{
    // Stack accepts 'yes' as well as the 'true' of the next test. Following the reference pushes
    // one return point, and the options before the menu page are offered with it.
    const std::string menu = "<TempSrc Name='Menu' Stack='yes'>" + OptionOf("Ask", Page("answer")) +
                             OptionOf("Bye", "") + Page("menu") + "</TempSrc>";
    VDialogProviderComponent* p = Bound(menu + "<TempDest Name='Menu'/>");
    EXPECT_EQ(Str(p->Text), "menu");
    ASSERT_EQ(p->ReturnStack.count, 1u);
    // Confirmed: the choice is remembered and the menu comes back.
    consumer->Selection = 0;
    ASSERT_TRUE(Advance(p, 0, true));
    EXPECT_EQ(Str(p->Text), "answer");
    bool restored = false;
    VDialogReturnPoint record;
    // Called directly because the restored flag and the record matter here. The branch of "Ask"
    // has run out, so the walk falls back to the return point, and the record carries the
    // remembered index 0.
    ASSERT_TRUE(p->Advance(-1, false, restored, record, false, false));
    EXPECT_TRUE(restored);
    EXPECT_EQ(record.selection, 0);
    EXPECT_EQ(Str(p->Text), "menu");
    // Never confirmed: the point is discarded and the dialog ends.
    VDialogProviderComponent* q = Bound(menu + "<TempDest Name='Menu'/>");
    ASSERT_TRUE(Advance(q, 0, false));
    EXPECT_FALSE(Advance(q, -1));
    EXPECT_EQ(q->ReturnStack.count, 0u);
}

TEST_F(DialogWalkTest, AnUnstackPagePopsOnePointTheFirstTimeOnly)
{
    // Each of the two references pushes a point before its page is shown, so the count is 1 at "m"
    // and 2 at "n". Reaching "u" pops one, leaving 1, and clears the page's own Unstack flag.
    const std::string tree = "<TempSrc Name='M' Stack='true'>" + Page("m") + "</TempSrc>" +
                             "<TempSrc Name='N' Stack='true'>" + Page("n") + "</TempSrc>" +
                             "<TempDest Name='M'/><TempDest Name='N'/>" + Page("u", "Unstack='True'");
    VDialogProviderComponent* p = Bound(tree);
    ASSERT_TRUE(Advance(p, -1));
    EXPECT_EQ(Str(p->Text), "n");
    EXPECT_EQ(p->ReturnStack.count, 2u);
    ASSERT_TRUE(Advance(p, -1));
    EXPECT_EQ(Str(p->Text), "u");
    EXPECT_EQ(p->ReturnStack.count, 1u);
    EXPECT_FALSE(p->CurrentPage->Unstack);
    // Walked from again: the page runs a second time and pops nothing.
    bool consumed = false;
    p->CurrentPage->Run(consumed);
    EXPECT_EQ(p->ReturnStack.count, 1u);
}

TEST_F(DialogWalkTest, ChoosingAnOptionRestoresTheDatumsOfWhenItWasOffered)
{
    // Bound cannot be used here: the datum must exist before ResetDialog walks over the action. X
    // is offered while Coins is 3, and the action between the option and the page then sets 9.
    // Choosing X puts the 3 back before its children are walked.
    VDialogProviderComponent* p = MakeProvider(ProviderXml(OptionOf("X", Page("after")) +
                                                          "<Action Text='set Self Coins 9'/>" + Page("menu")));
    VDataComponent* data = p->GetOwner()->GetOrAddComponent<VDataComponent>();
    data->AddDatum(Id("Coins"));
    data->SetDatum(Id("Coins"), VDatum(int32_t(3)));
    consumer = MakeConsumer();
    p->Consumer = consumer->GetHandle();
    p->ResetDialog();
    VDatum coins;
    ASSERT_TRUE(data->GetDatum(Id("Coins"), coins));
    EXPECT_EQ(coins.AsInt(), 9);
    ASSERT_TRUE(Advance(p, 0));
    ASSERT_TRUE(data->GetDatum(Id("Coins"), coins));
    EXPECT_EQ(coins.AsInt(), 3);
    EXPECT_EQ(Str(p->Text), "after");
}

TEST_F(DialogWalkTest, AQueryTakesItsBranchAndActionsRunOnTheWay)
{
    // The query is evaluated during the walk and not at load: the same tree gives "rich" with 5
    // coins and, after another ResetDialog, "poor" with 1.
    VDialogProviderComponent* p = MakeProvider(ProviderXml(
        "<Query Text='data Coins gt 3'><True>" + Page("rich") + "</True><False>" + Page("poor") +
        "</False></Query>"));
    VDataComponent* data = p->GetOwner()->GetOrAddComponent<VDataComponent>();
    data->AddDatum(Id("Coins"));
    data->SetDatum(Id("Coins"), VDatum(int32_t(5)));
    consumer = MakeConsumer();
    p->Consumer = consumer->GetHandle();
    p->ResetDialog();
    EXPECT_EQ(Str(p->Text), "rich");
    data->SetDatum(Id("Coins"), VDatum(int32_t(1)));
    p->ResetDialog();
    EXPECT_EQ(Str(p->Text), "poor");
}

TEST_F(DialogWalkTest, AReturnPointWithoutACurrentPageEndsTheDialog)
{
    // A template is not walked where it is defined and the action is no page, so the walk ends
    // with no current page.
    VDialogProviderComponent* p = Bound("<TempSrc Name='M'>" + Page("m") + "</TempSrc>" + "<Action Text='x'/>");
    EXPECT_EQ(p->CurrentPage, nullptr);
    VDialogReturnPoint point;
    point.node = new VDialogNode(VDialogNode::kTemplateRef);
    point.node->Name = "M";
    // The point is resumable and names a template that exists, so the missing current page is what
    // keeps it from being resumed. Advance still has to take it off the stack.
    point.resumable = true;
    p->ReturnStack.Add(point);
    EXPECT_FALSE(Advance(p, -1));
    EXPECT_EQ(p->CurrentPage, nullptr);
    EXPECT_EQ(p->ReturnStack.count, 0u);
}

TEST_F(DialogWalkTest, ATemplateThatRefersToItselfEndsTheWalk)
{
    // The template holds nothing but a reference to itself, so following it would go on forever
    // without reaching a page. The walk has to give up with no page, and "never" is not reached
    // either.
    VDialogProviderComponent* p =
        Bound("<TempSrc Name='Loop'><TempDest Name='Loop'/></TempSrc><TempDest Name='Loop'/>" + Page("never"));
    EXPECT_EQ(p->CurrentPage, nullptr);
    // Here each round passes a NoStop page, so when the walk is cut short there is a page to stay
    // on.
    VDialogProviderComponent* q = Bound("<TempSrc Name='L'>" + Page("again", "NoStop='True'") +
                                        "<TempDest Name='L'/></TempSrc><TempDest Name='L'/>");
    EXPECT_NE(q->CurrentPage, nullptr);
}

TEST_F(DialogWalkTest, CallbacksBuildNodesAtLoadAndWhenReached)
{
    // The callback is a plain function pointer, so its lambda cannot capture a local. The static
    // is set back to 0 for repeated runs in one process.
    static int calls = 0;
    calls = 0;
    VDialogCallbackFn build = [](VDialogProviderComponent* provider, Handle, const EZNode&, VDialogNode* parent,
                                 bool) -> VDialogNode*
    {
        ++calls;
        return LoadDialogTree(provider, Xml(Page("built")), parent);
    };
    // The provider is built by hand because the callback must be registered before Load, which
    // already runs the callbacks that are not dynamic.
    VDialogProviderComponent* p = MakeEntity()->GetOrAddComponent<VDialogProviderComponent>();
    p->RegisterCallback(Id("Shop"), build);
    VArray<VString> strings;
    // The first callback runs at load and makes the count 1. The dynamic one waits until the walk
    // reaches it and makes it 2. "None" has no registered function, so it adds no page and the
    // walk passes on to "end".
    p->Load(Xml(ProviderXml("<Callback Name='Shop'/><Callback Name='Shop' Dynamic='1'/><Callback Name='None'/>" +
                            Page("end"))),
            strings, false);
    EXPECT_EQ(calls, 1);
    consumer = MakeConsumer();
    p->Consumer = consumer->GetHandle();
    p->ResetDialog();
    EXPECT_EQ(Str(p->Text), "built");
    ASSERT_TRUE(Advance(p, -1));
    EXPECT_EQ(Str(p->Text), "built");
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(Advance(p, -1));
    EXPECT_EQ(Str(p->Text), "end");
}
