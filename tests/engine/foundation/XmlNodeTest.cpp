/*
 * Parses short XML strings and checks the node list that comes back: order, nesting, text runs,
 * attributes and the parser's limits. A Parsed object runs the parse in its constructor and frees
 * the nodes in its destructor, so node pointers taken from it are good only while it lives. Where
 * the exact buffer matters, the test calls ParseText itself and frees the list by hand.
 */
#include "foundation/XmlNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

std::string Text(const VString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

// Owns the parsed list.
struct Parsed
{
    explicit Parsed(const std::string& text, XmlNode* owner = nullptr)
    {
        ok = XmlNode::ParseText(list, text.c_str(), static_cast<int32_t>(text.size()), owner);
    }
    ~Parsed() { XmlNode::DestroyList(list); }
    VArray<XmlNode*> list;
    bool ok = false;
};

TEST(XmlNodeTest, KeepsDuplicateAttributesAndTextRunsInOrder)
{
    Parsed p("<?xml version=\"1.0\"?>\n<p a=\"1\" a='2'>x</p><q/>");
    ASSERT_EQ(p.list.count, 2u);
    XmlNode* first = p.list[0];
    EXPECT_EQ(Text(first->name), "p");
    ASSERT_EQ(first->attributes.count, 2u);
    EXPECT_EQ(Text(first->attributes[0]->name), "a");
    EXPECT_EQ(Text(first->attributes[0]->value), "1");
    EXPECT_EQ(Text(first->attributes[1]->value), "2");
    ASSERT_EQ(first->texts.count, 1u);
    EXPECT_EQ(Text(first->texts[0]), "x");
    EXPECT_EQ(Text(p.list[1]->name), "q");
}

TEST(XmlNodeTest, FindsItsOwnEndTagByDepth)
{
    // In the first text the inner p closes itself and must not raise the depth, so the only end
    // tag belongs to the outer p. In the second the inner p does raise it: the first end tag
    // closes the inner element, the second the outer. A miscount would lose the tail text or
    // swallow z.
    const char* texts[] = {"<p><p/>tail</p><z/>", "<p><p>inner</p>tail</p><z/>"};
    for (const char* text : texts)
    {
        Parsed p(text);
        ASSERT_EQ(p.list.count, 2u) << text;
        XmlNode* outer = p.list[0];
        ASSERT_EQ(outer->children.count, 1u) << text;
        EXPECT_EQ(Text(outer->children[0]->name), "p");
        ASSERT_EQ(outer->texts.count, 1u);
        EXPECT_EQ(Text(outer->texts[0]), "tail");
        EXPECT_EQ(Text(p.list[1]->name), "z");
    }
}

TEST(XmlNodeTest, MissingEndTagReadsNoContentAndEndsTheText)
{
    // The a element has no end tag, so b and c become neither its children nor its siblings; one
    // empty node is left.
    Parsed p("<a><b>text</b><c/>");
    ASSERT_EQ(p.list.count, 1u);
    EXPECT_EQ(p.list[0]->children.count, 0u);
    EXPECT_EQ(p.list[0]->texts.count, 0u);
}

TEST(XmlNodeTest, TextRunsAreTrimmedAndDroppedWithoutOwner)
{
    Parsed dropped("  loose text <a>\n  one  <b/>  two \n</a>");
    ASSERT_EQ(dropped.list.count, 1u);
    XmlNode* a = dropped.list[0];
    ASSERT_EQ(a->texts.count, 2u);
    EXPECT_EQ(Text(a->texts[0]), "one");
    EXPECT_EQ(Text(a->texts[1]), "two");

    XmlNode owner("owner");
    Parsed kept("  top  <a/>", &owner);
    ASSERT_EQ(owner.texts.count, 1u);
    EXPECT_EQ(Text(owner.texts[0]), "top");
}

TEST(XmlNodeTest, AttributeWithoutValueIsKeptEmpty)
{
    Parsed p("<a flag x = \"1\"/>");
    ASSERT_EQ(p.list.count, 1u);
    ASSERT_EQ(p.list[0]->attributes.count, 2u);
    EXPECT_EQ(Text(p.list[0]->attributes[0]->name), "flag");
    EXPECT_TRUE(p.list[0]->attributes[0]->value.IsEmpty());
    EXPECT_EQ(Text(p.list[0]->attributes[1]->value), "1");
}

TEST(XmlNodeTest, EntitiesStayAsTheyAre)
{
    Parsed p("<a v=\"&amp;\">&amp;</a>");
    ASSERT_EQ(p.list.count, 1u);
    EXPECT_EQ(Text(p.list[0]->attributes[0]->value), "&amp;");
    EXPECT_EQ(Text(p.list[0]->texts[0]), "&amp;");
}

TEST(XmlNodeTest, ReadsNoByteAtOrPastTheLength)
{
    // The bytes after the length would complete the element.
    const char full[] = "<a>x</a>";
    // A heap block of just the 3 bytes of the start tag lets a memory checker catch a read of
    // index 3, which the longer array would hide.
    char* exact = new char[3];
    std::memcpy(exact, full, 3);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, exact, 3, nullptr);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list[0]->texts.count, 0u);
    XmlNode::DestroyList(list);
    delete[] exact;
}

TEST(XmlNodeTest, DeepNestingIsCut)
{
    std::string deep;
    for (int i = 0; i < 1000; ++i)
    {
        deep += "<n>";
    }
    for (int i = 0; i < 1000; ++i)
    {
        deep += "</n>";
    }
    // A thousand levels exceed the depth limit and fail the parse; the three levels below pass.
    deep += "<after/>";
    Parsed p(deep);
    EXPECT_FALSE(p.ok);

    std::string fine = "<n><n><n>x</n></n></n>";
    Parsed q(fine);
    EXPECT_TRUE(q.ok);
}

} // namespace
