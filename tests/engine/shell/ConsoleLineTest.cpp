/*
 * Checks how a console line is split into words, and that program arguments joined into one text
 * split back unchanged. TokenizeConsoleLine fills a ConsoleArgs and returns whether the first word
 * has been ended by a blank or its closing quote. Words turns the result into strings, so the
 * tests compare text.
 */
#include "shell/ConsoleLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Words(const ConsoleArgs& args)
{
    return std::vector<std::string>(args.begin(), args.end());
}

// The ended flag concerns the first word: "res" is false and "res " true, while "ab\"cd ef" is
// true although nothing follows ef.
struct Case
{
    const char* line;
    std::vector<std::string> words;
    bool ended;
};

// A quote opens a word only at its start, so ab"cd keeps it as text. The other kind of quote is
// plain text inside, and an unclosed quote runs to the end of the line.
TEST(ConsoleLineTest, SplitsAsTheConsoleDoes)
{
    const Case cases[] = {
        {"quit", {"quit"}, false},
        {"  Quit  ", {"Quit"}, true},
        {"clipboard copy \"two words\"", {"clipboard", "copy", "two words"}, true},
        {"say \"it's\" 'a \"b\"'", {"say", "it's", "a \"b\""}, true},
        {"clipboard copy 'ab", {"clipboard", "copy", "ab"}, true},
        {"\"\"", {""}, true},
        {"   ", {}, false},
        {"a\tb\nc\vd\fe\rf", {"a", "b", "c", "d", "e", "f"}, true},
        {"ab\"cd ef", {"ab\"cd", "ef"}, true},
        {"res", {"res"}, false},
        {"res ", {"res"}, true},
        {"'", {""}, false},
        {"x \"unterminated words", {"x", "unterminated words"}, true},
        {"del\x7f", {"del\x7f"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ConsoleArgs args;
        EXPECT_EQ(TokenizeConsoleLine(args, c.line), c.ended);
        EXPECT_EQ(Words(args), c.words);
    }
}

TEST(ConsoleLineTest, LongLinesAreTakenWhole)
{
    std::string line;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i)
    {
        expected.push_back("word" + std::to_string(i));
        line += expected.back() + " ";
    }
    const std::string quoted(5000, 'q');
    line += "\"" + quoted + " tail\"";
    expected.push_back(quoted + " tail");
    ConsoleArgs args;
    EXPECT_TRUE(TokenizeConsoleLine(args, line.c_str(), static_cast<int32_t>(line.size())));
    EXPECT_EQ(Words(args), expected);

    // Reusing the filled args with an empty line must clear the earlier words.
    EXPECT_FALSE(TokenizeConsoleLine(args, ""));
    EXPECT_EQ(args.count, 0u);
}

// The quotes are gone from args[1], so its inner blank now splits it into the x's and "y".
TEST(ConsoleLineTest, TokenisingOwnWordAgainIsSafe)
{
    ConsoleArgs args;
    const std::string big = "first \"" + std::string(200, 'x') + " y\"";
    TokenizeConsoleLine(args, big.c_str());
    ASSERT_EQ(args.count, 2u);
    // A handler passing its own word on: the text lies in the buffer being replaced.
    ConsoleArgs again;
    TokenizeConsoleLine(again, args[1]);
    ASSERT_EQ(again.count, 2u);
    EXPECT_EQ(std::string(again[0]), std::string(200, 'x'));
    EXPECT_EQ(std::string(again[1]), "y");
}

// Empty arguments and those with blanks need quotes to survive, and the quote used must differ
// from one inside the argument.
TEST(ConsoleLineTest, CommandLineTextSplitsBackIntoTheSameWords)
{
    const char* argv[] = {"-map", "Two Words", "", "it's here", "say \"hi\"", "'q", "plain"};
    const VString text = MakeCommandLineText(7, argv);
    ConsoleArgs args;
    TokenizeConsoleLine(args, text.GetText(), text.GetLength());
    EXPECT_EQ(Words(args),
              (std::vector<std::string>{"-map", "Two Words", "", "it's here", "say \"hi\"", "'q", "plain"}));
}

} // namespace
