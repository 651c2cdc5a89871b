/*
 * Exercises EZNode trees, in which a named node holds texts under keys and an ordered list of
 * child nodes. SampleTree builds the tree that many tests share, and Read hands raw bytes to
 * ReadDocument. Documents come from two sources, WriteDocument and the datatreetest helpers, so
 * the reader is not checked against its own writer alone. A refused read must leave an empty node,
 * while a refused write must leave the output string as it was. The file tests go through the
 * VStreamMgr singleton, which needs a folder or package source registered before LoadFile and is
 * destroyed after each test.
 */
#include "foundation/EZNode.h"
#include "foundation/VStreamMgr.h"
#include "foundation/XmlNode.h"

#include "engine/foundation/DataTreeBytes.h"
#include "engine/foundation/PackageBytes.h"
#include "engine/foundation/UserFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using datatreetest::AppendU32;
using datatreetest::Document;
using datatreetest::Record;

namespace
{

// Names and keys are compared by interned id, and interning ignores letter case, so Id("item") and
// Id("Item") are interchangeable throughout these tests.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Takes the stored length instead of stopping at a terminator, so a wrong length shows up in a
// comparison.
std::string Str(const VString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

bool Read(const std::string& bytes, EZNode& node)
{
    // An exact heap copy, so a read past the end is caught.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    return EZNode::ReadDocument(exact.data(), exact.size(), node);
}

// The root Entity has three values and the children Item (Key), Other and Item (Coin), in that
// order. The repeated name with a stranger in between is what the iterator and removal tests
// depend on, and other tests address the children by index, so the order must stay.
EZNode SampleTree()
{
    EZNode root;
    root.SetName(Id("Entity"));
    root.SetText(Id("Class"), "Door");
    root.SetInt(Id("Health"), -5);
    root.SetBool(Id("Locked"), true);
    // This reference points into the root's child array, which may move when it grows, so it is
    // used up before AddChild is called below.
    EZNode& item = root.GetOrAddChild(Id("Item"));
    item.SetText(Id("Name"), "Key");
    EZNode other;
    other.SetName(Id("Other"));
    other.GetOrAddChild(Id("Deep")).SetText(Id("Text"), "line one\nline two");
    root.AddChild(other);
    EZNode second;
    second.SetName(Id("Item"));
    second.SetText(Id("Name"), "Coin");
    root.AddChild(second);
    return root;
}

TEST(EZNodeTest, ChildIteratorYieldsOnlyTheNamedChildrenInOrder)
{
    EZNode root = SampleTree();
    std::vector<std::string> names;
    // The search uses a lower-case name and has to step over Other at index 1 to get from Key to
    // Coin.
    for (EZNode::ChildIterator it(Id("item"), root); it.IsValid(); it.Next())
    {
        names.push_back(Str(it.Get().GetValue(Id("Name"))));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Key", "Coin"}));
    EXPECT_EQ(root.FindChildren(Id("Item")).count, 2u);
    // The index counts matches of the name, not children. Two children are called Item, so index 3
    // finds nothing and yields the null node.
    EXPECT_TRUE(root.FindChild(3, Id("Item")).IsNull());
}

TEST(EZNodeTest, SettersStoreText)
{
    EZNode node;
    node.GetOrAddChild(Id("A"));
    // Finds the child made one line above, because both spellings intern to one id; the count
    // therefore stays at 1.
    node.GetOrAddChild(Id("a"));
    EXPECT_EQ(node.GetChildCount(), 1u);
    node.SetBool(Id("b"), true);
    node.SetInt(Id("n"), -5);
    node.SetHashedString(Id("h"), Id("SomeName"));
    // A null text still creates the key. HasValue tells this apart from a key that was never set,
    // for which GetValue just gives an empty text.
    node.SetText(Id("t"), static_cast<const char*>(nullptr));
    EXPECT_EQ(Str(node.GetValue(Id("b"))), "true");
    EXPECT_EQ(Str(node.GetValue(Id("n"))), "-5");
    EXPECT_EQ(Str(node.GetValue(Id("h"))), "SomeName");
    EXPECT_TRUE(node.HasValue(Id("t")));
    EXPECT_TRUE(node.GetValue(Id("missing")).IsEmpty());
    EXPECT_FALSE(node.HasValue(Id("missing")));
}

TEST(EZNodeTest, RemoveChildrenKeepsTheOthersInOrder)
{
    EZNode root = SampleTree();
    // Takes out indices 0 and 2, so Other moves from index 1 to index 0.
    EXPECT_EQ(root.RemoveChildren(Id("Item")), 2u);
    ASSERT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(root.GetChild(0).GetName(), Id("Other"));
}

TEST(EZNodeTest, NullNodeIsResetOnEveryLookup)
{
    EZNode node;
    EZNode& null = node.FindChild(0, Id("None"));
    ASSERT_TRUE(null.IsNull());
    // The null node is one shared object that callers can write to by accident. Each lookup has to
    // clear it again, or this value and the child below would turn up in later failed lookups.
    null.SetText(Id("k"), "spoiled");
    null.GetOrAddChild(Id("c"));
    EXPECT_FALSE(EZNode::Null().HasValue(Id("k")));
    EXPECT_EQ(EZNode::Null().GetChildCount(), 0u);
    // A fresh node is just as empty as the null node, yet it must not count as null.
    EXPECT_FALSE(EZNode().IsNull());
}

TEST(EZNodeTest, CopiesAreDeepAndAssigningFromOwnChildWorks)
{
    EZNode root = SampleTree();
    EZNode copy = root;
    root.GetChild(0).SetText(Id("Name"), "Changed");
    EXPECT_EQ(Str(copy.GetChild(0).GetValue(Id("Name"))), "Key");

    EZNode expected = copy.GetChild(1);
    // The source lives inside the child array that this assignment replaces. Were the old children
    // released before the source is copied, the node would be filled from freed memory; the
    // expected value is therefore copied out beforehand.
    copy = copy.GetChild(1);
    EXPECT_EQ(copy, expected);
}

TEST(EZNodeTest, WriteThenReadGivesAnEqualTree)
{
    EZNode root = SampleTree();
    std::string bytes;
    ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
    EZNode back;
    ASSERT_TRUE(Read(bytes, back));
    EXPECT_EQ(back, root);
    ASSERT_EQ(back.GetChildCount(), 3u);
    EXPECT_EQ(back.GetChild(1).GetName(), Id("Other"));

    // Values come out in ascending key id order.
    uint32_t last = 0;
    // Lets the first key have whatever id it likes; from the second on, each id must be strictly
    // greater, which also rules out duplicates.
    bool first = true;
    for (auto it = back.GetValues().Begin(); it.IsValid(); it.Next())
    {
        EXPECT_TRUE(first || it.node->key.GetId() > last);
        last = it.node->key.GetId();
        first = false;
    }
}

TEST(EZNodeTest, ReadsIndependentlyBuiltBytesAndKeepsTheLastOfARepeatedKey)
{
    // The keys k and K intern to the same id, so the two stored pairs end up as one value, and the
    // later one wins.
    std::string root = Record("Root", {{"k", "first"}, {"K", "second"}},
                              {Record("Item", {}), Record("Other", {{"v", "1"}})});
    EZNode node;
    ASSERT_TRUE(Read(Document(root), node));
    EXPECT_EQ(node.GetName(), Id("root"));
    EXPECT_EQ(node.GetValues().GetCount(), 1);
    EXPECT_EQ(Str(node.GetValue(Id("k"))), "second");
    ASSERT_EQ(node.GetChildCount(), 2u);
    EXPECT_EQ(Str(node.GetChild(1).GetValue(Id("V"))), "1");
}

TEST(EZNodeTest, DamagedDocumentsAreRefused)
{
    // Wraps the leaf kMaxDepth + 1 times, which puts it that many levels below the outermost
    // record.
    std::string deep = Record("Leaf", {});
    for (int i = 0; i < EZNode::kMaxDepth + 1; ++i)
    {
        deep = Record("N", {}, {deep});
    }
    // A record is its name, the value count, the child count, then the contents. These three claim
    // sizes that no bytes back up, so the reader must compare a count or length with what is left
    // before it reserves memory or advances.
    std::string hugeChildren = datatreetest::Text("Root");
    AppendU32(hugeChildren, 0);
    AppendU32(hugeChildren, 0xFFFFFFFFu);
    std::string hugeValues = datatreetest::Text("Root");
    AppendU32(hugeValues, 0x20000000u);
    AppendU32(hugeValues, 0);
    std::string hugeName;
    AppendU32(hugeName, 0xFFFFFFF0u);
    // Each level claims many children, which only the first level's bytes could hold.
    std::string nestedClaims = Document(Record("A", {}, {Record("B", {}, {Record("C", {})})}));
    // Picks the child counts of A and B. The header takes 8 bytes, a one-letter name 5 with its
    // length, and the value count 4, so A's child count starts at 17. A takes 13 bytes before its
    // child begins, which puts B's count at 8 + 13 + 5 + 4 = 30.
    for (size_t at : {8u + 5u + 4u, 8u + 13u + 5u + 4u})
    {
        nestedClaims[at] = char(0x40);
    }

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"header only", Document("")},
        {"short header", "VDD"},
        {"text of 1024 bytes", Document(Record("Root", {{"k", std::string(1024, 'x')}}))},
        {"name past the end", Document(hugeName)},
        {"child count past the end", Document(hugeChildren)},
        {"value count past the end", Document(hugeValues)},
        {"nesting too deep", Document(deep)},
        {"nested counts sharing the same bytes", nestedClaims},
    };
    for (const Case& c : cases)
    {
        EZNode node;
        // Gives the node old content, so the checks below show that a refused read clears it
        // instead of leaving it or a half-read tree.
        node.SetText(Id("stale"), "x");
        EXPECT_FALSE(Read(c.bytes, node)) << c.what;
        EXPECT_EQ(node.GetValues().GetCount(), 0) << c.what;
        EXPECT_EQ(node.GetChildCount(), 0u) << c.what;
    }

    // Every cut of a sound document is refused, never read past its end.
    std::string whole;
    ASSERT_TRUE(EZNode::WriteDocument(whole, SampleTree()));
    for (size_t length = 0; length < whole.size(); ++length)
    {
        EZNode node;
        EXPECT_FALSE(Read(whole.substr(0, length), node)) << length;
    }
    // The longest text that is accepted, one byte shorter than the refused case in the table
    // above.
    std::string longest = Document(Record("Root", {{"k", std::string(1023, 'x')}}));
    EZNode node;
    EXPECT_TRUE(Read(longest, node));
}

TEST(EZNodeTest, WriterRefusesWhatCouldNotBeReadBack)
{
    EZNode root;
    root.SetName(Id("Root"));
    root.SetText(Id("k"), VString(std::string(1024, 'x').c_str()));
    // Stands for output collected earlier; a refused write may neither clear it nor append a
    // partial record to it.
    std::string bytes = "keep";
    EXPECT_FALSE(EZNode::WriteDocument(bytes, root));
    EXPECT_EQ(bytes, "keep");

    EZNode deep;
    EZNode* at = &deep;
    for (int i = 0; i < EZNode::kMaxDepth + 1; ++i)
    {
        // Moving the pointer down is sound because a child is added just to the newest node, so
        // the arrays holding its ancestors never grow.
        at = &at->GetOrAddChild(Id("N"));
    }
    EXPECT_FALSE(EZNode::WriteNode(bytes, deep));
    EXPECT_EQ(bytes, "keep");
}

TEST(EZNodeTest, FromXmlBuildsNodesFromElementsAndAttributes)
{
    const char text[] =
        "<Props a=\"1\" b='two'><Prop name=\"Speed\">ignored text</Prop><Prop name=\"Dir\"/></Props>"
        "<Tail/>";
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text, static_cast<int32_t>(std::strlen(text)), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    // FromXml leaves the caller's list empty, so nothing remains in it to be released here.
    EXPECT_EQ(list.count, 0u);
    ASSERT_EQ(root.GetChildCount(), 2u);
    const EZNode& props = root.GetChild(0);
    EXPECT_EQ(props.GetName(), Id("Props"));
    EXPECT_EQ(Str(props.GetValue(Id("b"))), "two");
    ASSERT_EQ(props.GetChildCount(), 2u);
    EXPECT_EQ(Str(props.GetChild(1).GetValue(Id("name"))), "Dir");
    // The one value is the name attribute; the text between the tags must not become a value.
    EXPECT_EQ(props.GetChild(0).GetValues().GetCount(), 1);
    EXPECT_EQ(root.GetChild(1).GetName(), Id("Tail"));
}

class EZNodeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(mFolder.Path()).c_str());
    }
    // Dropping the singleton keeps this test's sources from answering lookups in the next one. It
    // also happens before mFolder is destroyed, as members outlive TearDown.
    void TearDown() override { VStreamMgr::DestroyInstance(); }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(mFolder.Path(name), std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    platformtest::TempFolder mFolder;
};

TEST_F(EZNodeFileTest, LoadsThroughTheStreamManager)
{
    std::string bytes;
    ASSERT_TRUE(EZNode::WriteDocument(bytes, SampleTree()));
    Write("door.vdd", bytes);
    EZNode node;
    node.SetText(Id("stale"), "x");
    ASSERT_TRUE(EZNode::LoadFile("door.vdd", node));
    EXPECT_EQ(node, SampleTree());

    // The node still holds the loaded tree here, so a file that is not found has to empty it too.
    EXPECT_FALSE(EZNode::LoadFile("absent.vdd", node));
    EXPECT_EQ(node.GetValues().GetCount(), 0);
}

TEST_F(EZNodeFileTest, DamagedFileIsRefused)
{
    std::string bytes;
    ASSERT_TRUE(EZNode::WriteDocument(bytes, SampleTree()));
    // Three bytes short, the file breaks off only after much of the tree has been read, so those
    // parts must be discarded.
    Write("cut.vdd", bytes.substr(0, bytes.size() - 3));
    EZNode node;
    EXPECT_FALSE(EZNode::LoadFile("cut.vdd", node));
    EXPECT_EQ(node.GetChildCount(), 0u);
    EXPECT_EQ(node.GetValues().GetCount(), 0);
}

TEST_F(EZNodeFileTest, ReadingStopsAtTheEndOfAPackageEntry)
{
    std::string whole;
    ASSERT_TRUE(EZNode::WriteDocument(whole, SampleTree()));
    // The cut entry is followed by the rest of its bytes in the next entry.
    const size_t cut = whole.size() - 5;
    packagetest::WriteFile(mFolder.Path("docs.vpk"),
                           packagetest::Package({{"Data\\Cut.vdd", whole.substr(0, cut)},
                                                 {"Data\\Rest.bin", whole.substr(cut)},
                                                 {"Data\\Whole.vdd", whole}}));
    // Removes the folder source registered by SetUp, leaving the package as the one place where
    // the names can be found.
    VStreamMgr::DestroyInstance();
    VStreamMgr::GetInstance()->AddPackageSource(foundationtest::EngineForm(mFolder.Path("docs.vpk")).c_str());
    EZNode node;
    // If the read ran on past the entry's size, it would pick up the missing 5 bytes from Rest.bin
    // and wrongly succeed. The lookup also differs in case from the stored name.
    EXPECT_FALSE(EZNode::LoadFile("data\\cut.vdd", node));
    EXPECT_TRUE(EZNode::LoadFile("data\\whole.vdd", node));
    EXPECT_EQ(node, SampleTree());
}

TEST(EZNode, HashedValueEndingInAnImageByteKeepsItsSize)
{
    EZNode node;
    // The text is 6 bytes long and nothing follows the final 0x7F, which must still be counted in
    // the length.
    node.SetHashedString(HashedString::FromText("k"), HashedString::FromText("Value\x7F"));
    const VString& value = node.GetValue(HashedString::FromText("k"));
    EXPECT_EQ(std::string(value.GetText(), value.GetLength()), "Value\x7F");
}

} // namespace

TEST(EZNodeTest, NamesAndKeysReadStraightFromTheBytesEndAtAZeroByte)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string stored; // name or key bytes in the file
        const char* same;   // the text they must intern as
    };
    // The s suffix keeps the zero bytes inside the strings; a plain literal would be cut at the
    // first one before reaching the test.
    const Case cases[] = {
        {"Plain", "plain"}, {"Ke\0y"s, "Ke"}, {"\0rest"s, ""}, {"Tail\0"s, "TAIL"}, {"", ""},
    };
    for (const Case& c : cases)
    {
        EZNode node;
        // The stored bytes serve as both the name and the first key. The pair Other comes after
        // them to show that the reader moves on by the full stored length, even when the text
        // ended earlier at a zero.
        ASSERT_TRUE(Read(Document(Record(c.stored, {{c.stored, "v"}, {"Other", "o"}})), node)) << c.same;
        EXPECT_EQ(node.GetName(), Id(c.same)) << c.same;
        EXPECT_EQ(Str(node.GetValue(Id(c.same))), "v") << c.same;
        EXPECT_EQ(Str(node.GetValue(Id("other"))), "o") << c.same;
    }
}

TEST(EZNodeTest, ReadChildrenTakeTheCapacityOfOneDoublingPerChild)
{
    // The counts lie on and around powers of two, where a capacity that grows by doubling changes.
    for (uint32_t count : {0u, 1u, 2u, 3u, 5u, 64u, 65u, 1000u})
    {
        std::vector<std::string> children;
        for (uint32_t i = 0; i < count; ++i)
        {
            children.push_back(Record("Item", {{"Index", std::to_string(i)}}));
        }
        EZNode node;
        ASSERT_TRUE(Read(Document(Record("Root", {}, children)), node)) << count;
        ASSERT_EQ(node.GetChildCount(), count);
        // The expected capacity is taken from an array brought to the same count, so this follows
        // VArray's own growth rule instead of fixed numbers.
        VArray<EZNode> grown;
        grown.SetCount(count);
        EXPECT_EQ(node.GetChildren().capacity, grown.capacity) << count;
        for (uint32_t i = 0; i < count; ++i)
        {
            ASSERT_EQ(Str(node.GetChild(i).GetValue(Id("index"))), std::to_string(i));
        }
        // Read again into the same node: what was there is replaced.
        ASSERT_TRUE(Read(Document(Record("Root", {}, {Record("Only", {})})), node));
        EXPECT_EQ(node.GetChildCount(), 1u);
        EXPECT_EQ(node.GetChild(0).GetName(), Id("only"));
    }
}
