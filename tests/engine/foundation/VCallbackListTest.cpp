/*
 * Checks how VCallbackList walks its entries: in the order they were added, past null ones, with
 * the last answer as the result and defaultResult when nobody answered. The callbacks write to
 * gTrace, so a test can read the order and arguments of the calls from one string, which the
 * fixture clears beforehand. The last test changes or destroys the list from inside a callback,
 * reaching it through gOwner.
 */
#include "foundation/VCallbackList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string gTrace;

bool AnswerTrue(void* source, int a, int b, int c, int d)
{
    // A letter for the callback and the sum of its arguments, so a call with 1, 2, 3, 4 leaves
    // "T10".
    gTrace += "T" + std::to_string(a + b + c + d);
    (void)source;
    return true;
}

bool AnswerFalse(void* source, int a, int b, int c, int d)
{
    gTrace += "F" + std::to_string(a + b + c + d);
    (void)source;
    return false;
}

using Hooks = VCallbackList<bool(void*, int, int, int, int)>;

class CallbackListTest : public ::testing::Test
{
protected:
    void SetUp() override { gTrace.clear(); }
};

TEST_F(CallbackListTest, CallsEveryEntryInOrderAndReturnsTheLastAnswer)
{
    Hooks hooks;
    hooks.Add(AnswerTrue);
    hooks.Add(AnswerFalse);
    hooks.Add(AnswerTrue);
    // The false answer in the middle neither stops the walk nor counts in the end; only the last
    // entry decides.
    EXPECT_TRUE(hooks.Invoke(nullptr, 1, 2, 3, 4));
    EXPECT_EQ(gTrace, "T10F10T10");

    Hooks endsFalse;
    endsFalse.Add(AnswerTrue);
    endsFalse.Add(AnswerFalse);
    EXPECT_FALSE(endsFalse.Invoke(nullptr, 0, 0, 0, 0));
}

TEST_F(CallbackListTest, FalseAnswersOverrideATrueDefault)
{
    Hooks hooks;
    // The default is a fallback, not a starting value mixed into the answers.
    hooks.defaultResult = true;
    hooks.Add(AnswerFalse);
    hooks.Add(AnswerFalse);
    EXPECT_FALSE(hooks.Invoke(nullptr, 0, 0, 0, 0));
}

TEST_F(CallbackListTest, EmptyOrOnlyNullEntriesGiveTheDefault)
{
    Hooks hooks;
    hooks.defaultResult = true;
    EXPECT_TRUE(hooks.Invoke(nullptr, 0, 0, 0, 0));
    hooks.Add(nullptr);
    hooks.Add(nullptr);
    EXPECT_TRUE(hooks.Invoke(nullptr, 0, 0, 0, 0));
    // The default is read at the time of the call, so a change applies to the next Invoke.
    hooks.defaultResult = false;
    EXPECT_FALSE(hooks.Invoke(nullptr, 0, 0, 0, 0));
}

TEST_F(CallbackListTest, NullEntriesAreSkippedWithoutChangingTheAnswer)
{
    Hooks hooks;
    hooks.Add(AnswerTrue);
    // The null entry comes last on purpose: it must not replace the true given before it with the
    // default.
    hooks.Add(nullptr);
    EXPECT_TRUE(hooks.Invoke(nullptr, 1, 1, 1, 1));
    EXPECT_EQ(gTrace, "T4");
}

void Record(int a, int b, int c, int d, int e)
{
    // The semicolon ends each call, so two calls can be told apart in the trace.
    gTrace += std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d) +
              std::to_string(e) + ";";
}

TEST_F(CallbackListTest, ListsWithoutAnswerCallEveryEntryWithTheSameArguments)
{
    VCallbackList<void(int, int, int, int, int)> list;
    list.Add(Record);
    list.Add(nullptr);
    list.Add(Record);
    list.Invoke(1, 2, 3, 4, 5);
    EXPECT_EQ(gTrace, "12345;12345;");
}


// A callback that deletes the list's owner, or adds to a list that must grow,
// leaves the walk reading nothing freed (ASan sees it otherwise).
struct Owner
{
    Hooks hooks;
};
// The callbacks are plain functions without captures, so they reach the owner through this global.
Owner* gOwner = nullptr;

bool DeleteOwner(void*, int, int, int, int)
{
    // Deletes the list while its Invoke is still running, so after this returns the walk must not
    // touch the list's own members.
    delete gOwner;
    gOwner = nullptr;
    gTrace += "D";
    return true;
}

bool GrowOwner(void*, int, int, int, int)
{
    // Forty additions exceed the room of a two-entry list, so its storage is replaced in the
    // middle of the walk.
    for (int i = 0; i < 40; ++i)
    {
        gOwner->hooks.Add(AnswerFalse);
    }
    gTrace += "G";
    return true;
}

TEST_F(CallbackListTest, ACallbackMayDestroyTheOwnerOrGrowTheListDuringTheWalk)
{
    gOwner = new Owner;
    gOwner->hooks.Add(DeleteOwner);
    EXPECT_TRUE(gOwner->hooks.Invoke(nullptr, 0, 0, 0, 0));
    EXPECT_EQ(gOwner, nullptr);
    EXPECT_EQ(gTrace, "D");

    gTrace.clear();
    gOwner = new Owner;
    gOwner->hooks.Add(GrowOwner);
    gOwner->hooks.Add(AnswerTrue);
    EXPECT_TRUE(gOwner->hooks.Invoke(nullptr, 1, 0, 0, 0)) << "what was added runs from the next walk";
    // The two original entries ran and the forty new ones did not; otherwise "F1" would follow and
    // the answer would be false. All 2 + 40 are in the list afterwards.
    EXPECT_EQ(gTrace, "GT1");
    EXPECT_EQ(gOwner->hooks.callbacks.count, 42u);
    delete gOwner;
    gOwner = nullptr;
}
} // namespace
