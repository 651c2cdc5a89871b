/*
 * Checks how a parsed XML reply is printed to the console and how a code is read from the
 * clipboard. The print tests parse a literal document, print one element into a fresh VConsole and
 * compare the resulting lines.
 */
#include "shell/WebReply.h"
#include "shell/Clipboard.h"
#include "shell/VConsole.h"

#include "ConsoleTestSupport.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace consoletest;

TEST(PrintWebReply, AttributesTextThenChildrenIndented)
{
    XmlElement doc;
    ASSERT_TRUE(doc.Parse("<e a=\"1\" b=\"two\">hello<child c=\"3\">inner</child></e>"));
    VConsole console;
    PrintWebReply(console, *doc.FindChild("e"), 0);
    EXPECT_EQ(Lines(console),
              (std::vector<std::string>{"a: 1", "b: two", "hello", "[child]", "    c: 3", "    inner"}));

    VConsole deeper;
    // The document node has no attributes or text of its own, so the first line is its child's
    // tag, indented by four spaces for depth 1; the child's contents go one level deeper.
    PrintWebReply(deeper, doc, 1);
    EXPECT_EQ(Lines(deeper).front(), "    [e]");
    EXPECT_EQ(Lines(deeper)[1], "        a: 1");
}

TEST(PrintWebReply, LinesAreCutTo255Bytes)
{
    XmlElement doc;
    ASSERT_TRUE(doc.Parse(("<e>" + std::string(400, 'x') + "</e>").c_str()));
    VConsole console;
    PrintWebReply(console, *doc.FindChild("e"), 2);
    // The limit includes the indent: 8 spaces for depth 2 leave room for 247 of the 400 letters.
    EXPECT_EQ(console.GetOutputLine(23).GetLength(), 255);
    EXPECT_EQ(std::string(console.GetOutputLine(23).GetText()).substr(0, 9), "        x");
}

TEST(Clipboard, CodeIsFiveGroupsOfFive)
{
    // Blanks and line ends around a code are dropped. A wrong length or a misplaced dash gives an
    // empty code.
    const struct
    {
        const char* clip;
        const char* code;
    } cases[] = {
        {"ABCDE-FGHIJ-KLMNO-PQRST-UVWXY", "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY"},
        {"  ABCDE-FGHIJ-KLMNO-PQRST-UVWXY \r\n", "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY"},
        {"ABCDE-FGHIJ-KLMNO-PQRST-UVWX", ""},
        {"ABCDE-FGHIJ-KLMNO-PQRST-UVWXYZ", ""},
        {"ABCD-EFGHIJ-KLMNO-PQRST-UVWXY", ""},
        {"ABCDE-FGHIJ-KLMNO-PQRSTU-VWXY", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SetClipboardText(c.clip);
        EXPECT_STREQ(GetClipboardText().GetText(), c.clip);
        EXPECT_STREQ(GetClipboardCode().GetText(), c.code) << c.clip;
    }
}
