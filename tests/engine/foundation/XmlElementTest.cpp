/*
 * Feeds short pieces of XML to XmlElement and checks the tree of children, attributes and text
 * that comes out. Parsing moves a cursor over zero-terminated text and fills the element it is
 * called on, so top-level tags become children of an otherwise empty document element. Many cases
 * pin down how lenient the parser is with input that strict XML would reject, because callers can
 * come to depend on that.
 */
#include "foundation/XmlElement.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Uses EXPECT, so a failed parse marks the test as failed but still returns whatever was read.
XmlElement ParseDoc(const char* text)
{
    XmlElement doc;
    const char* cursor = text;
    EXPECT_TRUE(doc.ParseContent(cursor, true));
    return doc;
}

std::string Text(const VString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

TEST(XmlElementTest, AttributesAndLaterSiblingReplacesEarlier)
{
    XmlElement doc = ParseDoc("<a x=1 y=\"2\"><b>hi</b><b>there</b></a>");
    const XmlElement* a = doc.FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Text(a->attributes.GetOrEmpty("x")), "1");
    EXPECT_EQ(Text(a->attributes.GetOrEmpty("y")), "2");
    // Children are held by name, so the second b takes the place of the first and only one is
    // counted.
    EXPECT_EQ(a->GetChildren().GetCount(), 1);
    EXPECT_EQ(Text(a->FindChild("b")->text), "there");
}

TEST(XmlElementTest, EmptyAttributeValueEndsTheAttributeList)
{
    struct Case
    {
        const char* text;
        bool hasX;
        bool hasY;
    };
    // The order of attributes matters. An empty value or a name without one drops itself and all
    // that follows, so y survives only when it stands before x. Single quotes and a blank before
    // the slash do no harm.
    const Case cases[] = {
        {"<a x=\"\" y=\"2\"/>", false, false},
        {"<a y=\"2\" x=\"\"/>", false, true},
        {"<a y='2' x='3' />", true, true},
        {"<a flag y=\"2\"/>", false, false},
    };
    for (const Case& c : cases)
    {
        XmlElement doc = ParseDoc(c.text);
        const XmlElement& a = doc.GetChild("a");
        EXPECT_EQ(a.attributes.Contains("x"), c.hasX) << c.text;
        EXPECT_EQ(a.attributes.Contains("y"), c.hasY) << c.text;
    }
}

// Blank bytes between top-level constructs are skipped, so an ordinary reply
// with a line break after its declaration is read; other text still ends it.
TEST(XmlElementTest, BlanksBetweenTopLevelConstructsAreSkipped)
{
    XmlElement doc = ParseDoc("<?xml version=\"1.0\"?>\r\n<!-- c -->\n <reply><code>7</code></reply>\n");
    EXPECT_EQ(Text(doc.GetChild("reply").GetChild("code").text), "7");

    XmlElement leading = ParseDoc("  <r/>");
    EXPECT_NE(leading.FindChild("r"), nullptr);

    // Stray text stops the parse without an error: ParseDoc still expects success, but r is never
    // reached.
    XmlElement stopped = ParseDoc("junk<r/>");
    EXPECT_EQ(stopped.GetChildren().GetCount(), 0);
}

TEST(XmlElementTest, LastTextRunWins)
{
    // Each run of text replaces the one before, even when it is only a blank, which leaves the
    // text empty. Leading blanks are skipped and trailing ones kept.
    EXPECT_EQ(Text(ParseDoc("<a>one<b/>two</a>").GetChild("a").text), "two");
    EXPECT_EQ(Text(ParseDoc("<a>one<b/> </a>").GetChild("a").text), "");
    EXPECT_EQ(Text(ParseDoc("<a>  lead and trail  </a>").GetChild("a").text), "lead and trail  ");
}

TEST(XmlElementTest, ClosingTagNameIsNotCompared)
{
    // Any closing tag ends the innermost open element. Here </c> closes b, so d becomes a child of
    // a and not of b.
    XmlElement doc = ParseDoc("<a><b>x</c><d>y</d></a>");
    XmlElement& a = doc.GetChild("a");
    EXPECT_EQ(Text(a.GetChild("b").text), "x");
    EXPECT_EQ(Text(a.GetChild("d").text), "y");
}

TEST(XmlElementTest, EntitiesStayAsTheyAre)
{
    XmlElement doc = ParseDoc("<a v=\"x&amp;y\">p&amp;q</a>");
    // Neither attributes nor text are decoded, so code that needs the real characters has to
    // convert them itself.
    EXPECT_EQ(Text(doc.GetChild("a").attributes.GetOrEmpty("v")), "x&amp;y");
    EXPECT_EQ(Text(doc.GetChild("a").text), "p&amp;q");
}

TEST(XmlElementTest, UnterminatedConstructsStopAtTheEnd)
{
    // Each text breaks off in a different state: in a value, a comment, a tag name, right after
    // the bracket, or in nested content.
    const char* texts[] = {"<a x=\"open", "<a><!-- never closed", "<a", "<", "<a><b>text", "<a><b"};
    for (const char* text : texts)
    {
        XmlElement doc;
        const char* cursor = text;
        doc.ParseContent(cursor, true);
        // The return value is left open here. What counts is that the cursor rests on the
        // terminating zero and never runs past it.
        EXPECT_EQ(*cursor, 0) << text;
    }
}

TEST(XmlElementTest, GetChildAddsAnEmptyChild)
{
    XmlElement doc;
    // GetChild adds the child when it is missing, so a mere lookup changes the tree; FindChild
    // returns null instead.
    EXPECT_TRUE(doc.GetChild("missing").text.IsEmpty());
    EXPECT_NE(doc.FindChild("missing"), nullptr);
}

TEST(XmlElementTest, CopiesAreDeep)
{
    XmlElement doc = ParseDoc("<a k=\"v\"><b>t</b></a>");
    XmlElement copy = doc;
    // Changes the source after the copy was taken, so shared children would show up in the copy.
    doc.GetChild("a").GetChild("b").text = "changed";
    EXPECT_EQ(Text(copy.GetChild("a").GetChild("b").text), "t");
    XmlElement assigned;
    assigned.GetChild("old");
    // Assignment replaces the whole content: the child added just before must be gone, not merged.
    assigned = copy;
    EXPECT_EQ(assigned.FindChild("old"), nullptr);
    EXPECT_EQ(Text(assigned.GetChild("a").attributes.GetOrEmpty("k")), "v");
}

TEST(XmlElementTest, DeepNestingIsCut)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
    {
        deep += "<n>";
    }
    XmlElement doc;
    const char* cursor = deep.c_str();
    // Refused because of the depth, not the missing closing tags, since the 50 unclosed levels
    // below are accepted. The cursor still reaches the end of the text.
    EXPECT_FALSE(doc.ParseContent(cursor, true));
    EXPECT_EQ(*cursor, 0);

    std::string fine;
    for (int i = 0; i < 50; ++i)
    {
        fine += "<n>";
    }
    XmlElement shallow;
    EXPECT_TRUE(shallow.Parse(VString(fine.c_str())));
}

} // namespace
