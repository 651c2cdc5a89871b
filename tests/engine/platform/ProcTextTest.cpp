// The readers of /proc texts behind the process list.
#include "platform/posix/ProcText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ProcText, StateLetterFollowsTheLastClosingBracket)
{
    struct Case
    {
        std::string stat;
        char state;
    };
    // The program name may itself hold brackets and spaces, so the search starts from the last
    // closing bracket: "42 (a) b) Z 1" gives Z, not b. Text without a state gives 0.
    const Case cases[] = {
        {"42 (sleep) S 1 42", 'S'}, {"42 (a) b) Z 1", 'Z'}, // a name holding ") "
        {"42 (x\ny) R 1", 'R'},                             // and a line feed
        {"42 (gone)", 0},                                   // cut before the state
        {"42 (gone) ", 0},          {"no bracket", 0},      {"", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::StateFromStat(c.stat), c.state) << c.stat;
    }
}

TEST(ProcText, ParentIsTheFieldAfterTheState)
{
    struct Case
    {
        std::string stat;
        int parent;
    };
    // 0 stands for no usable parent: the text is cut short, the state is longer than one letter as
    // in "SS", or the number does not fit an int, as with 99999999999.
    const Case cases[] = {
        {"42 (sleep) S 1 42 42", 1},   {"42 (a) 7 b) Z 314 1", 314}, // a name holding ") " and digits
        {"42 (gone) Z", 0},            {"42 (gone) Z ", 0},          // cut before the parent
        {"42 (odd) SS 5", 0},          {"42 (big) S 99999999999", 0},
        {"no bracket", 0},             {"", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(platform::ParentFromStat(c.stat), c.parent) << c.stat;
    }
}

TEST(ProcText, ProgramNameFromLinkThenArgumentThenComm)
{
    using platform::ProgramNameFrom;
    EXPECT_EQ(ProgramNameFrom(true, "/opt/game/tolvent", "x", "y"), "tolvent");
    EXPECT_EQ(ProgramNameFrom(true, "/opt/game/tolvent (deleted)", "", ""), "tolvent");
    // The mark is removed only when a name remains in front of it.
    EXPECT_EQ(ProgramNameFrom(true, " (deleted)", "", ""), " (deleted)");
    // The length keeps the zero bytes that separate arguments: 16 characters, a zero, 6 characters
    // and a zero make 24. Only the first argument counts, cut to its last path part.
    EXPECT_EQ(ProgramNameFrom(false, "", std::string("/usr/bin/quillon\0--list\0", 24), "comm\n"), "quillon");
    // An empty first argument passes the choice on to the comm text, which loses its line feeds.
    EXPECT_EQ(ProgramNameFrom(false, "", std::string("\0arg\0", 5), "tolvent\n\n"), "tolvent");
    EXPECT_EQ(ProgramNameFrom(false, "", "", ""), "");
    EXPECT_EQ(ProgramNameFrom(false, "", "trailing/", ""), "");
}

} // namespace
