/*
 * Checks in what order VSequenceMgr begins, updates, ends and destroys sequences, by comparing a
 * log that the sequences write themselves. The manager takes ownership of what it is given, so
 * tests pass fresh objects and must not touch a pointer once its sequence has ended. Changes
 * requested while Update is walking the list are put off until the pass is over, and several tests
 * use hooks inside the probes to ask for them at that moment. Each test starts with an empty log
 * and a new manager.
 */
#include "shell/VSequenceMgr.h"

#include "shell/VSequence.h"
#include "shell/VTimedSequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Global because the manager deletes the probes, and their last entries must outlive them.
std::vector<std::string> gEvents;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Records its calls; optional hooks run inside Update and End.
class ProbeSequence : public VSequence
{
public:
    // Without a key the name stays empty, which leaves the manager nothing to list the probe under
    // unless Add is given a key.
    ProbeSequence(const char* tag, const char* key = nullptr, int32_t prio = -1) : mTag(tag)
    {
        nameId = key != nullptr ? Id(key) : HashedString();
        priority = prio;
    }
    ~ProbeSequence() override { gEvents.push_back(mTag + ".destroy"); }
    void Begin() override { gEvents.push_back(mTag + ".begin"); }
    void End(bool interrupted) override
    {
        gEvents.push_back(mTag + (interrupted ? ".end(true)" : ".end(false)"));
        // The hook runs after the entry is logged, so whatever it sets off appears later in the
        // log.
        if (onEnd)
        {
            onEnd();
        }
    }
    bool Update(float, float) override
    {
        gEvents.push_back(mTag + ".update");
        if (onUpdate)
        {
            onUpdate();
        }
        // The count is tested before it is lowered: 0 finishes in the first update, 1 in the
        // second. A negative count is left alone, so the probe runs until it is removed.
        if (finishAfter >= 0 && --finishAfter < 0)
        {
            done = true;
        }
        return !done;
    }

    int finishAfter = -1; // updates left before done; negative: never
    std::function<void()> onUpdate;
    std::function<void()> onEnd;

private:
    std::string mTag;
};

// With a duration of zero it has no time to run, and it keeps the base class's Update.
class ZeroTimed : public VTimedSequence
{
public:
    ZeroTimed()
    {
        nameId = Id("Zero");
        duration = 0.0f;
    }
    void Begin() override { gEvents.push_back("zero.begin"); }
    void End(bool interrupted) override
    {
        gEvents.push_back(interrupted ? "zero.end(true)" : "zero.end(false)");
    }
    ~ZeroTimed() override { gEvents.push_back("zero.destroy"); }
};

class VSequenceMgrTest : public ::testing::Test
{
protected:
    void SetUp() override { gEvents.clear(); }
    // Sequences still listed are destroyed here, so nothing carries over into the next test.
    void TearDown() override { VSequenceMgr::DestroyInstance(); }

    // Fetched when the fixture is built, once per test. It must not be used after DestroyInstance.
    VSequenceMgr& mgr = *VSequenceMgr::GetInstance();
};

using Events = std::vector<std::string>;

// "b" is refused because its key is taken and "c" because it has no key. Both are deleted without
// Begin or End, and a null sequence is ignored.
TEST_F(VSequenceMgrTest, OneSequencePerKeyAndRefusalsAreDestroyedUnbegun)
{
    mgr.Add(new ProbeSequence("a", "Intro"), HashedString(), -1);
    mgr.Add(new ProbeSequence("b", "Intro"), HashedString(), -1);
    mgr.Add(new ProbeSequence("c"), HashedString(), -1); // no key at all
    mgr.Add(nullptr, Id("X"), 0);
    EXPECT_EQ(gEvents, (Events{"a.begin", "b.destroy", "c.destroy"}));
    EXPECT_EQ(mgr.GetRunningCount(), 1u);
    // The lower-case spelling finds "Intro", so keys do not depend on case.
    EXPECT_TRUE(mgr.Contains(Id("intro")));
}

// The sequence goes through its whole life within Add and is never left in the running list.
TEST_F(VSequenceMgrTest, ZeroDurationTimedSequenceBeginsAndEndsInsideAdd)
{
    mgr.Add(new ZeroTimed(), HashedString(), -1);
    EXPECT_EQ(gEvents, (Events{"zero.begin", "zero.end(false)", "zero.destroy"}));
    EXPECT_EQ(mgr.GetRunningCount(), 0u);
}

// An empty key or a priority of -1 in Add falls back on the sequence's own value, while anything
// else replaces it. The priorities in force are therefore 50, 10, 20 and 0, and lower ones run
// first.
TEST_F(VSequenceMgrTest, RunningListIsInPriorityOrderAndKeysResolve)
{
    mgr.Add(new ProbeSequence("late", "L", 50), HashedString(), -1);
    mgr.Add(new ProbeSequence("early", "E", 50), Id("Other"), 10);
    mgr.Add(new ProbeSequence("mid", "M", 20), HashedString(), -1);
    // Zero is a real priority here, not a sign for "unset": it replaces the 90.
    mgr.Add(new ProbeSequence("zero", "Z", 90), HashedString(), 0);
    ASSERT_EQ(mgr.GetRunningCount(), 4u);
    EXPECT_EQ(mgr.GetRunning(0)->key, Id("Z"));
    EXPECT_EQ(mgr.GetRunning(1)->key, Id("Other"));
    EXPECT_EQ(mgr.GetRunning(2)->key, Id("M"));
    EXPECT_EQ(mgr.GetRunning(3)->key, Id("L"));
    // "early" was listed as "Other", so its own name no longer finds it.
    EXPECT_EQ(mgr.Find(Id("E")), nullptr);
    gEvents.clear();
    mgr.Update(2, 0.0f, 0.1f);
    EXPECT_EQ(gEvents, (Events{"zero.update", "early.update", "mid.update", "late.update"}));
}

// The first argument of Update is the bit of the pass, and a sequence runs when its mask has that
// bit. Mask 7 therefore joins passes 1, 2 and 4, and mask 4 only the last.
TEST_F(VSequenceMgrTest, MasksSelectPassesAndFinishedSequencesEndInTheSamePass)
{
    auto* frameEnd = new ProbeSequence("four", "Four", 1);
    frameEnd->updateMask = 4;
    auto* all = new ProbeSequence("all", "All", 2);
    all->updateMask = 7;
    auto* once = new ProbeSequence("once", "Once", 3);
    once->finishAfter = 0;
    mgr.Add(frameEnd, HashedString(), -1);
    mgr.Add(all, HashedString(), -1);
    mgr.Add(once, HashedString(), -1);
    gEvents.clear();

    mgr.Update(1, 0.0f, 0.1f);
    mgr.Update(2, 0.0f, 0.1f);
    mgr.Update(2, 0.0f, 0.1f);
    mgr.Update(4, 0.0f, 0.1f);
    // One pass per group: "all" alone in pass 1, then "all" and "once" in pass 2, "all" alone in
    // the repeated pass 2, and "four" before "all" in pass 4 because 1 comes before 2.
    EXPECT_EQ(gEvents, (Events{"all.update", "all.update", "once.update", "once.end(false)", "once.destroy",
                               "all.update", "four.update", "all.update"}));
    EXPECT_EQ(mgr.GetRunningCount(), 2u);
}

TEST_F(VSequenceMgrTest, SuccessorUnderTheSameKeyFromEndStartsAfterThePass)
{
    auto* first = new ProbeSequence("first", "Chain", 5);
    first->finishAfter = 0;
    auto* other = new ProbeSequence("other", "Other", 9);
    // Added from End, while the key still belongs to the ending sequence. Since the start is put
    // off, the key is free by then and the successor is not refused as a duplicate.
    first->onEnd = [&] { mgr.Add(new ProbeSequence("second", "Chain", 5), HashedString(), -1); };
    other->onUpdate = [&] { mgr.Add(new ProbeSequence("third", "Third", 1), HashedString(), -1); };
    mgr.Add(first, HashedString(), -1);
    mgr.Add(other, HashedString(), -1);
    gEvents.clear();

    mgr.Update(2, 0.0f, 0.1f);
    // The two newcomers begin in the order they were added, not by priority: "second" with 5 comes
    // before "third" with 1. Neither is updated in this pass.
    EXPECT_EQ(gEvents, (Events{"first.update", "first.end(false)", "first.destroy", "other.update",
                               "second.begin", "third.begin"}));
    EXPECT_TRUE(mgr.Contains(Id("Chain")));
    EXPECT_EQ(mgr.GetRunningCount(), 3u);
}

TEST_F(VSequenceMgrTest, RemoveAndClearFromInsideThePassAreAppliedAfterIt)
{
    auto* a = new ProbeSequence("a", "A", 1);
    auto* b = new ProbeSequence("b", "B", 2);
    // "b" is still updated in this pass and is ended as interrupted only afterwards.
    a->onUpdate = [&] { mgr.Remove(Id("B")); };
    mgr.Add(a, HashedString(), -1);
    mgr.Add(b, HashedString(), -1);
    gEvents.clear();
    mgr.Update(2, 0.0f, 0.1f);
    EXPECT_EQ(gEvents, (Events{"a.update", "b.update", "b.end(true)", "b.destroy"}));

    gEvents.clear();
    // The hook belongs to the sequence that Clear is to end. Were it ended at once, the function
    // would be destroyed while still running.
    a->onUpdate = [&]
    {
        mgr.Clear(false);
        mgr.Add(new ProbeSequence("c", "C", 1), HashedString(), -1);
    };
    mgr.Update(2, 0.0f, 0.1f);
    // The clearing is applied before the addition, so "c" survives it.
    EXPECT_EQ(gEvents, (Events{"a.update", "a.end(true)", "a.destroy", "c.begin"}));
    EXPECT_EQ(mgr.GetRunningCount(), 1u);
}

// With true, pending sequences are deleted unbegun; with false, they are started once the running
// ones have ended. That order lets "p2" take over the key "Run" from its predecessor.
TEST_F(VSequenceMgrTest, ClearDiscardsOrStartsPendingSequences)
{
    mgr.Add(new ProbeSequence("run", "Run"), HashedString(), -1);
    mgr.AddPending(new ProbeSequence("p1", "P1"), HashedString(), -1);
    EXPECT_EQ(mgr.GetPendingCount(), 1u);
    mgr.Clear(true);
    EXPECT_EQ(gEvents, (Events{"run.begin", "run.end(true)", "run.destroy", "p1.destroy"}));
    EXPECT_EQ(mgr.GetPendingCount(), 0u);

    gEvents.clear();
    mgr.Add(new ProbeSequence("run", "Run"), HashedString(), -1);
    mgr.AddPending(new ProbeSequence("p2", "Run"), HashedString(), -1);
    mgr.Clear(false);
    EXPECT_EQ(gEvents, (Events{"run.begin", "run.end(true)", "run.destroy", "p2.begin"}));
    EXPECT_TRUE(mgr.Contains(Id("Run")));
}

// Outside a pass, Remove also starts what is pending, even when it finds nothing to remove.
TEST_F(VSequenceMgrTest, RemoveOfAbsentKeyDoesNothingButAppliesPending)
{
    mgr.AddPending(new ProbeSequence("p", "P"), HashedString(), -1);
    mgr.Remove(Id("Absent"));
    EXPECT_EQ(gEvents, (Events{"p.begin"}));
}

TEST_F(VSequenceMgrTest, InputIsBlockedWhileABlockingSequenceIsListed)
{
    auto* blocker = new ProbeSequence("block", "Block");
    blocker->blocksInput = true;
    blocker->updateMask = 4;
    // Done in its second update. The pass with bit 2 does not match the mask and so does not
    // count.
    blocker->finishAfter = 1;
    mgr.Add(blocker, HashedString(), -1);
    // Being listed is enough to block input; no update has run yet.
    EXPECT_TRUE(mgr.IsInputBlocked());
    mgr.Update(2, 0.0f, 0.1f); // not its pass
    mgr.Update(4, 0.0f, 0.1f);
    EXPECT_TRUE(mgr.IsInputBlocked());
    mgr.Update(4, 0.0f, 0.1f);
    EXPECT_FALSE(mgr.IsInputBlocked());
}

// The running sequence gets an interrupted End, while the pending one never began and is merely
// deleted. TearDown then calls DestroyInstance a second time, with no manager left.
TEST_F(VSequenceMgrTest, DestroyingTheManagerEndsEverythingInterrupted)
{
    mgr.Add(new ProbeSequence("a", "A"), HashedString(), -1);
    mgr.AddPending(new ProbeSequence("p", "P"), HashedString(), -1);
    gEvents.clear();
    VSequenceMgr::DestroyInstance();
    EXPECT_EQ(gEvents, (Events{"a.end(true)", "a.destroy", "p.destroy"}));
}

} // namespace

namespace
{

TEST_F(VSequenceMgrTest, BeginThatAddsUnderItsOwnKeyCannotListTwo)
{
    auto* first = new ProbeSequence("first", "Same");
    // Adding and removing a sequence first shows that the key can be used again afterwards.
    mgr.Add(first, HashedString(), -1);
    gEvents.clear();
    mgr.Remove(Id("Same"));
    gEvents.clear();

    class Greedy : public ProbeSequence
    {
    public:
        Greedy() : ProbeSequence("greedy", "Same") {}
        void Begin() override
        {
            ProbeSequence::Begin();
            // The key must already be reserved while Begin runs; otherwise this nested Add would
            // list a second sequence under it.
            VSequenceMgr::GetInstance()->Add(new ProbeSequence("twin", "Same"), HashedString(), -1);
        }
    };
    mgr.Add(new Greedy(), HashedString(), -1);
    EXPECT_EQ(gEvents, (Events{"greedy.begin", "twin.destroy"}));
    EXPECT_EQ(mgr.GetRunningCount(), 1u);
}

} // namespace
