// The expression lexer: pieces, numbers, strings, references, operators.
#include "entities/ExpressionLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs the tokenizer over text and copies the tokens into plain strings, so that a test can
// compare a whole list with one ==. The number Tokenize returns goes to pieces when the caller
// passes a pointer; it counts pieces of the text and not tokens, so the two can differ.
std::vector<std::string> Lex(const char* text, int32_t* pieces = nullptr)
{
    VArray<VString> tokens;
    tokens.Add(VString("stale")); // emptied first
    const int32_t n = ExpressionLexer::Tokenize(VString(text), tokens);
    if (pieces != nullptr)
    {
        *pieces = n;
    }
    std::vector<std::string> out;
    for (const VString& token : tokens)
    {
        // The length is passed along instead of relying on a terminator, so a token that held a
        // zero byte would not be cut short before the comparison.
        out.emplace_back(token.GetText(), static_cast<size_t>(token.GetLength()));
    }
    return out;
}

using Tokens = std::vector<std::string>;

struct LexCase
{
    const char* text;
    Tokens tokens;
};

TEST(ExpressionLexerTest, SplitsLinesIntoTheirTokens)
{
    // A minus joins a number that follows it even after an operand, so "5-3" is "5" and "-3",
    // while "-x" stays two tokens. The f in "1.5f" and "0x1f" stays with its number, but "0xab"
    // breaks after "0x" and "12ab" after "12". A lone & takes the name behind it, which is why
    // "a&&b" ends in "&&b".
    const LexCase cases[] = {
        {"add Self Coins 1", {"add", "Self", "Coins", "1"}},
        {"set Self Name 'Bob Smith'", {"set", "Self", "Name", "Bob Smith"}},
        {"a==b", {"a", "==", "b"}},
        {"x<<=2", {"x", "<<=", "2"}},
        {"a<b", {"a", "<", "b"}},
        {"-5", {"-5"}},
        {"-x", {"-", "x"}},
        {"--x", {"--", "x"}},
        {"a.b", {"a", ".", "b"}},
        {".5", {".5"}},
        {"-.5", {"-.5"}},
        {"5-3", {"5", "-3"}},
        {"&amp;rest", {"&amp;", "rest"}},
        {"a&&b", {"a", "&&b"}},
        {"$foo", {"foo"}},
        {"a  b", {"a", "b"}},
        {"'a b'c", {"a b", "c"}},
        {"\"it's\"", {"it's"}},
        {"1.5f", {"1.5f"}},
        {"0x1f", {"0x1f"}},
        {"0xab", {"0x", "ab"}},
        {"12ab", {"12", "ab"}},
        {"x**=y>>=z", {"x", "**=", "y", ">>=", "z"}},
        {"_a1 b_2", {"_a1", "b_2"}},
        {"''", {""}},
        {"tab\there\nnew\rline", {"tab", "here", "new", "line"}},
    };
    for (const LexCase& c : cases)
    {
        EXPECT_EQ(Lex(c.text), c.tokens) << c.text;
    }
}

TEST(ExpressionLexerTest, AnOpenQuoteOrReferenceEndsAtTheEndOfTheText)
{
    // A quote left open gives its text without the opening mark, and a quote with nothing behind
    // it gives one empty token. A reference without its semicolon keeps the ampersand. In the last
    // row the single quote inside double quotes is plain text.
    const LexCase cases[] = {
        {"say 'hello there", {"say", "hello there"}},
        {"'abc", {"abc"}},
        {"x &amp", {"x", "&amp"}},
        {"&", {"&"}},
        {"'", {""}},
        {"\"a 'b\" c", {"a 'b", "c"}},
    };
    for (const LexCase& c : cases)
    {
        EXPECT_EQ(Lex(c.text), c.tokens) << c.text;
    }
}

TEST(ExpressionLexerTest, WhiteSpaceGivesNoTokenButCountsItsPieces)
{
    // Three spaces give four pieces and an empty text gives one, so the count is the separators
    // plus one. The last text shows that a piece whose characters are all skipped still counts:
    // two spaces, three pieces, no token.
    int32_t pieces = 0;
    EXPECT_TRUE(Lex("   ", &pieces).empty());
    EXPECT_EQ(pieces, 4);
    EXPECT_TRUE(Lex("", &pieces).empty());
    EXPECT_EQ(pieces, 1);
    EXPECT_TRUE(Lex("$ @ `", &pieces).empty());
    EXPECT_EQ(pieces, 3);
}

TEST(ExpressionLexerTest, TheOperatorTableHoldsTheLongestFirst)
{
    const VArray<VString>& table = ExpressionLexer::GetOperatorTable();
    // Fatal on a mismatch, because the reads at fixed positions below would run past a shorter
    // table.
    ASSERT_EQ(table.count, 49u);
    // Starts at 1 because each entry is compared with the one before it. The order matters to a
    // scan that takes the first match: with "<" ahead of "<<=", the text "x<<=2" would break up.
    for (uint32_t i = 1; i < table.count; ++i)
    {
        EXPECT_GE(table[i - 1].GetLength(), table[i].GetLength());
    }
    EXPECT_EQ(table[0].GetLength(), 3);
    EXPECT_EQ(table[3].GetLength(), 2);
    EXPECT_EQ(table[24].GetLength(), 1);
}

TEST(ExpressionLexerTest, BytesOfOtherKindsAreSkippedWithinTheirPiece)
{
    // The array has no terminator and a zero byte in its middle, so its size has to be passed on.
    // The test pins only that no token comes out empty, not which tokens there are.
    const char bytes[] = {'a', '\x7f', '\x00', 'b', '\xff', 'c'};
    VArray<VString> tokens;
    ExpressionLexer::Tokenize(VString::FromOutside(bytes, sizeof bytes), tokens);
    for (const VString& token : tokens)
    {
        EXPECT_GT(token.GetLength(), 0);
    }
}
} // namespace
