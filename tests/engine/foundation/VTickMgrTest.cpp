/*
 * Drives the tick manager through single passes and compares the exact sequence of calls it makes.
 * Probes register themselves when built and append each Tick and PostTick to one shared list of
 * strings, which the tests clear between passes to look at one pass alone. A probe can also run an
 * action from its Tick, which is how tickables get created, destroyed or reordered in the middle
 * of a pass. The fixture destroys the manager around each test, so the first probe built makes a
 * new one with empty groups.
 */
#include "foundation/VTickMgr.h"
#include "UserFolder.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VNoise.h"
#include "foundation/VTickable.h"
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Shared by all probes, since the order of calls between them is what the tests check. SetUp
// empties it before each test.
std::vector<std::string> gCalls;

// Records every call as "name:T(dt)" or "name:P(dt)"; may run an action from Tick.
class Probe : public VTickable
{
public:
    // Mask and order are set before registering, so the manager never sees the probe with the base
    // class's values. The manager must be obtainable here, so no probe may be built while the
    // application is exiting. There is no matching destructor: leaving the groups is done by the
    // base class.
    Probe(std::string n, uint8_t mask, int32_t ord = 0) : name(std::move(n))
    {
        groupMask = mask;
        order = ord;
        VTickMgr::GetInstance()->CreateTickable(this, groupMask);
    }

    void Tick(float dt, uint8_t passMask) override
    {
        // Recorded before anything else, so a probe that deletes itself below still shows its
        // Tick.
        Record("T", dt, passMask);
        // A delta of exactly zero marks the first call of a tickable created during a pass. Only a
        // probe made with plain new may set this flag, as any other owner would delete it a second
        // time.
        if (deleteSelfOnZeroTick && dt == 0.0f)
        {
            delete this;
            // No member may be touched after the delete, so the action below must be skipped.
            return;
        }
        if (onTick)
        {
            onTick(dt);
        }
    }
    void PostTick(float dt, uint8_t passMask) override { Record("P", dt, passMask); }

    std::string name;
    std::function<void(float)> onTick;
    bool deleteSelfOnZeroTick = false;

private:
    void Record(const char* what, float dt, uint8_t passMask)
    {
        std::ostringstream s;
        s << name << ":" << what << "(" << dt << ")";
        // Mask 2 is the usual case and is left out of the text. A pass with mask 4 and delta 3
        // gives "frame:T(3)@4".
        if (passMask != 2)
        {
            // Without the cast the 8-bit mask would be streamed as a character, not a number.
            s << "@" << int(passMask);
        }
        gCalls.push_back(s.str());
    }
};

void RunPass(float dt, uint8_t mask)
{
    VTickMgr::GetInstance()->RunPass(dt, mask);
}

using Calls = std::vector<std::string>;

// The group must exist: GetGroup returns null for a key that has none, such as 8.
uint32_t ActiveCount(uint8_t key)
{
    return VTickMgr::GetInstance()->GetGroup(key)->active.count;
}

// Finds places whose tickable was destroyed while a pass was running. Such a place stays null
// until the group's own pass closes it up.
bool HasNullSlot(uint8_t key)
{
    const auto& active = VTickMgr::GetInstance()->GetGroup(key)->active;
    for (VTickable* t : active)
    {
        if (t == nullptr)
        {
            return true;
        }
    }
    return false;
}

class TickMgrTest : public ::testing::Test
{
protected:
    // The exiting flag is not reset here, so a test that sets it must clear it again itself.
    void SetUp() override
    {
        VTickMgr::DestroyInstance();
        gCalls.clear();
    }
    void TearDown() override { VTickMgr::DestroyInstance(); }
};

TEST_F(TickMgrTest, PassCallsEveryTickBeforeAnyPostTickInAscendingOrder)
{
    // Only b's place is certain from distinct orders, as a and c share order 5. The checks
    // therefore name b and test just the phase of the others: entries 0 to 2 are Ticks, 3 to 5
    // PostTicks.
    Probe a("a", 2, 5), b("b", 2, -1), c("c", 2, 5);
    RunPass(0.5f, 2);
    ASSERT_EQ(gCalls.size(), 6u);
    EXPECT_EQ(gCalls[0], "b:T(0.5)");
    EXPECT_EQ(gCalls[3], "b:P(0.5)");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(gCalls[i].find(":T"), 1u) << gCalls[i];
        EXPECT_EQ(gCalls[i + 3].find(":P"), 1u) << gCalls[i + 3];
    }
}

TEST_F(TickMgrTest, ExtremeOrderValuesSortWithoutOverflow)
{
    // Comparing by subtraction would overflow here: INT_MIN - INT_MAX does not fit in an int and
    // could put lo after hi.
    Probe hi("hi", 2, INT_MAX), lo("lo", 2, INT_MIN), mid("mid", 2, -1);
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"lo:T(1)", "mid:T(1)", "hi:T(1)", "lo:P(1)", "mid:P(1)", "hi:P(1)"}));
}

// A world rebuilt the same must tick the same, whatever the lists held
// before: equal orders keep the order the tickables were made in, also after
// other orders and removals have been mixed in.
TEST_F(TickMgrTest, EqualOrdersTickInTheOrderTheyWereMade)
{
    std::vector<std::unique_ptr<Probe>> before;
    for (int i = 0; i < 40; ++i)
    {
        // The orders cycle through -2, 0, 2, -1, 1, so the list is well mixed when the pass below
        // sorts it.
        before.push_back(std::make_unique<Probe>("old" + std::to_string(i), 2, (i * 7) % 5 - 2));
    }
    RunPass(1.0f, 2);
    // Every third old probe goes, so the new ones join a list that has been both sorted and
    // thinned out.
    for (size_t i = 0; i < before.size(); i += 3)
    {
        before[i].reset();
    }
    std::vector<std::unique_ptr<Probe>> made;
    for (int i = 0; i < 40; ++i)
    {
        // Even numbers get order 0 and odd ones order 1, values that some old probes have too.
        made.push_back(std::make_unique<Probe>("new" + std::to_string(i), 2, i % 2 == 0 ? 0 : 1));
    }
    gCalls.clear();
    RunPass(1.0f, 2);
    Calls zeros;
    Calls ones;
    for (const std::string& call : gCalls)
    {
        // Takes the number out of a new probe's Tick: in "new12:T(1)" the colon is at 5, so two
        // characters from 3 give 12. Old probes and PostTicks give -1 and are dropped.
        const int index = call.rfind("new", 0) == 0 && call.find(":T") != std::string::npos
                              ? std::stoi(call.substr(3, call.find(':') - 3))
                              : -1;
        if (index >= 0)
        {
            (index % 2 == 0 ? zeros : ones).push_back(call);
        }
    }
    Calls wantZeros;
    Calls wantOnes;
    for (int i = 0; i < 40; ++i)
    {
        (i % 2 == 0 ? wantZeros : wantOnes).push_back("new" + std::to_string(i) + ":T(1)");
    }
    // Compared per order value, because only tickables of equal order are bound to keep the
    // sequence they were made in.
    EXPECT_EQ(zeros, wantZeros);
    EXPECT_EQ(ones, wantOnes);
}

TEST_F(TickMgrTest, OrderChangesTakeEffectAtTheNextPass)
{
    Probe a("a", 2, 1), b("b", 2, 2);
    // Raises a from 1 to 3 while the pass is running. The next pass sorts again, so b with 2 then
    // comes first; setting 3 again in that pass changes nothing.
    a.onTick = [&](float) { a.SetOrder(3); };
    RunPass(1.0f, 2);
    gCalls.clear();
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"b:T(1)", "a:T(1)", "b:P(1)", "a:P(1)"}));
}

TEST_F(TickMgrTest, TickableCreatedDuringAPassRunsAtItsEndWithZeroDelta)
{
    Probe a("a", 2);
    std::unique_ptr<Probe> born;
    a.onTick = [&](float)
    {
        // The action runs in each pass, so the guard keeps the second pass from replacing the
        // probe.
        if (!born)
        {
            born = std::make_unique<Probe>("new", 2, -100);
        }
    };
    RunPass(0.25f, 2);
    // Order -100 does not pull the newcomer into the running pass: it comes after all PostTicks,
    // with delta 0 since no time has passed for it. From the next pass on its order counts and it
    // goes first.
    EXPECT_EQ(gCalls, (Calls{"a:T(0.25)", "a:P(0.25)", "new:T(0)", "new:P(0)"}));
    gCalls.clear();
    RunPass(0.25f, 2);
    EXPECT_EQ(gCalls, (Calls{"new:T(0.25)", "a:T(0.25)", "new:P(0.25)", "a:P(0.25)"}));
}

TEST_F(TickMgrTest, TickableDestroyedByAnotherInTheSamePassGetsNoPostTick)
{
    auto victim = std::make_unique<Probe>("victim", 2, 10);
    Probe killer("killer", 2, 0);
    // The killer has order 0 and the victim 10, so the victim is gone before its own Tick is due.
    // The manager must skip its place in both phases and close it before the pass returns.
    killer.onTick = [&](float) { victim.reset(); };
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"killer:T(1)", "killer:P(1)"}));
    EXPECT_EQ(ActiveCount(2), 1u);
    EXPECT_FALSE(HasNullSlot(2));
}

TEST_F(TickMgrTest, NewcomerThatDestroysItselfGetsNoPostTick)
{
    Probe a("a", 2);
    // A plain pointer, because the probe deletes itself in its first Tick. It is left dangling and
    // only compared with null afterwards.
    Probe* born = nullptr;
    a.onTick = [&](float)
    {
        if (born == nullptr)
        {
            born = new Probe("new", 2);
            // Setting the flag after construction is early enough, since a newcomer is not ticked
            // before the end of the pass.
            born->deleteSelfOnZeroTick = true;
        }
    };
    RunPass(1.0f, 2);
    // The newcomer's PostTick must be skipped, as calling it would use a deleted object.
    EXPECT_EQ(gCalls, (Calls{"a:T(1)", "a:P(1)", "new:T(0)"}));
    EXPECT_EQ(ActiveCount(2), 1u);
    a.onTick = nullptr;
}

TEST_F(TickMgrTest, NewcomerCreatingAnotherOneRunsItInTheNextRound)
{
    Probe a("a", 2);
    std::unique_ptr<Probe> first, second;
    a.onTick = [&](float)
    {
        if (!first)
        {
            first = std::make_unique<Probe>("first", 2);
            first->onTick = [&](float)
            {
                if (!second)
                {
                    // Made from first's own zero-delta Tick, while newcomers are already being
                    // handled. It has to wait for another round within the same RunPass, so even
                    // order -5 does not put it before first's PostTick.
                    second = std::make_unique<Probe>("second", 2, -5);
                }
            };
        }
    };
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"a:T(1)", "a:P(1)", "first:T(0)", "first:P(0)", "second:T(0)", "second:P(0)"}));
    EXPECT_EQ(ActiveCount(2), 3u);
}

TEST_F(TickMgrTest, PausedTickableKeepsItsPlaceAndIsNotCalled)
{
    Probe a("a", 2, 1), b("b", 2, 2), c("c", 2, 3);
    b.SetPaused(true);
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"a:T(1)", "c:T(1)", "a:P(1)", "c:P(1)"}));
    // The paused probe stays registered at index 1 between a and c, so resuming it needs no new
    // registration.
    EXPECT_EQ(VTickMgr::GetInstance()->GetGroup(2)->active[1], &b);
    b.SetPaused(false);
    gCalls.clear();
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"a:T(1)", "b:T(1)", "c:T(1)", "a:P(1)", "b:P(1)", "c:P(1)"}));
}

TEST_F(TickMgrTest, GroupMasksSelectThePasses)
{
    // Mask 6 is 2 + 4, so that probe is in two groups and runs in both passes. Mask 8 matches no
    // group: the probe is accepted but never called.
    Probe frameStart("s", 1), both("both", 6), odd("odd", 8);
    RunPass(1.0f, 1);
    RunPass(2.0f, 2);
    RunPass(4.0f, 4);
    EXPECT_EQ(gCalls,
              (Calls{"s:T(1)@1", "s:P(1)@1", "both:T(2)", "both:P(2)", "both:T(4)@4", "both:P(4)@4"}));
    EXPECT_EQ(VTickMgr::GetInstance()->GetGroup(8), nullptr);
}

TEST_F(TickMgrTest, CreatedDuringAnotherGroupsPassWaitsForItsOwnGroup)
{
    Probe stepper("step", 2);
    std::unique_ptr<Probe> later;
    stepper.onTick = [&](float)
    {
        if (!later)
        {
            later = std::make_unique<Probe>("frame", 4);
        }
    };
    RunPass(1.0f, 2);
    // The newcomer belongs to group 4 only, so the end of a group 2 pass must not run it.
    EXPECT_EQ(gCalls, (Calls{"step:T(1)", "step:P(1)"}));
    gCalls.clear();
    RunPass(3.0f, 4);
    // Its first call comes with delta 0 although the pass was given 3, because the time of that
    // pass is not its own yet. The next pass hands it the full 3.
    EXPECT_EQ(gCalls, (Calls{"frame:T(0)@4", "frame:P(0)@4"}));
    gCalls.clear();
    RunPass(3.0f, 4);
    EXPECT_EQ(gCalls, (Calls{"frame:T(3)@4", "frame:P(3)@4"}));
}

TEST_F(TickMgrTest, DestroyedDuringAPassLeavesItsOtherGroupAtThatGroupsPass)
{
    auto both = std::make_unique<Probe>("both", 6);
    Probe killer("killer", 2, -1);
    killer.onTick = [&](float) { both.reset(); };
    RunPass(1.0f, 2);
    EXPECT_FALSE(HasNullSlot(2));
    // Only the group being run is tidied at the end of its pass. Group 4 keeps the null place
    // until its own pass, so code walking a group list has to expect nulls.
    EXPECT_TRUE(HasNullSlot(4));
    RunPass(1.0f, 4);
    EXPECT_EQ(ActiveCount(4), 0u);
    EXPECT_EQ(gCalls, (Calls{"killer:T(1)", "killer:P(1)"}));
}

// With no pass running, a removal takes the entry out at once instead of leaving a null for later.
TEST_F(TickMgrTest, DestroyOutsideAPassClosesTheGapInOrder)
{
    Probe a("a", 2, 1), c("c", 2, 3);
    {
        Probe b("b", 2, 2);
    }
    ASSERT_EQ(ActiveCount(2), 2u);
    EXPECT_EQ(VTickMgr::GetInstance()->GetGroup(2)->active[0], &a);
    EXPECT_EQ(VTickMgr::GetInstance()->GetGroup(2)->active[1], &c);
    // Not registered in group 4: changes nothing.
    VTickMgr::GetInstance()->DestroyTickable(&a, 4);
    EXPECT_EQ(ActiveCount(2), 2u);
}

TEST_F(TickMgrTest, AddingTheSameTickableTwiceToAGroupIsIgnored)
{
    Probe a("a", 2);
    VTickMgr::GetInstance()->CreateTickable(&a, 2);
    EXPECT_EQ(ActiveCount(2), 1u);
    // Again from inside a pass, where adds are deferred.
    a.onTick = [&](float) { VTickMgr::GetInstance()->CreateTickable(&a, 6); };
    // The group 2 part of the mask is a duplicate, so a gets no extra zero-delta round at the end
    // of this pass.
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"a:T(1)", "a:P(1)"}));
    EXPECT_EQ(ActiveCount(2), 1u);
    // Stops the probe from registering again in the passes that follow.
    a.onTick = nullptr;
    // The group-4 part of that mask was new and is taken.
    gCalls.clear();
    RunPass(1.0f, 4);
    // For group 4 the probe is a newcomer, so it starts with delta 0 there although it has long
    // been ticking in group 2.
    EXPECT_EQ(gCalls, (Calls{"a:T(0)@4", "a:P(0)@4"}));
    gCalls.clear();
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"a:T(1)", "a:P(1)"}));
}

TEST_F(TickMgrTest, DoubleAddLeavesNoEntryBehindAfterDestruction)
{
    {
        Probe a("a", 2);
        VTickMgr::GetInstance()->CreateTickable(&a, 2);
    }
    EXPECT_EQ(ActiveCount(2), 0u);
    // A second entry for the same probe would be a dangling pointer by now, and this pass would
    // call it.
    RunPass(1.0f, 2);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(TickMgrTest, TickableOutlivingTheManagerDoesNotRecreateIt)
{
    auto late = std::make_unique<Probe>("late", 2);
    VTickMgr::DestroyInstance();
    // Its destructor has to look for a manager without making one. GetExisting does not create
    // either, so null below shows that none was made.
    late.reset();
    EXPECT_EQ(VTickMgr::GetExisting(), nullptr);
}

// Thousands of adds and removals in random order, across passes that sort the
// groups: the lists always hold the live tickables in their order, and each
// pass calls every one of them once.
TEST_F(TickMgrTest, ManyAddsAndRemovalsKeepTheListsInOrder)
{
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 rng(77);
    std::vector<std::unique_ptr<Probe>> live;
    int made = 0;
    for (int round = 0; round < 6000; ++round)
    {
        // Adds about two times in three, so the list grows overall. An empty list must add, as the
        // removal below takes a remainder by its size.
        if (live.empty() || rng() % 3 != 0)
        {
            // Both masks contain 2, so every live probe is in group 2 and can be counted there.
            live.push_back(std::make_unique<Probe>("p" + std::to_string(made++), (rng() % 2 == 0) ? 2 : 6,
                                                   static_cast<int32_t>(rng() % 5)));
        }
        else
        {
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(rng() % live.size()));
        }
        // True in rounds 499, 999 and so on up to 5999, which makes twelve passes.
        if (round % 500 == 499)
        {
            gCalls.clear();
            RunPass(1.0f, 2);
            // One Tick and one PostTick for each live probe. Those added since the last pass were
            // made outside one, so they get no separate zero-delta round.
            ASSERT_EQ(gCalls.size(), 2 * live.size()) << round;
            // Sorted by order now: the list is its own sort, every live one in it.
            const auto& active = VTickMgr::GetInstance()->GetGroup(2)->active;
            ASSERT_EQ(active.count, live.size());
            for (uint32_t i = 1; i < active.count; ++i)
            {
                // Equal neighbours are allowed, since the orders only range from 0 to 4.
                ASSERT_LE(active[i - 1]->GetOrder(), active[i]->GetOrder()) << round;
            }
        }
    }
    // Outside a pass the list keeps the order it had: removals close up around the rest.
    const auto& before = VTickMgr::GetInstance()->GetGroup(2)->active;
    // A copy is needed because the list itself shrinks below. The last round ended with a pass, so
    // it starts out sorted.
    std::vector<VTickable*> expected(before.begin(), before.end());
    for (size_t i = 0; i < live.size(); i += 2)
    {
        // Has to come before the reset, which would leave no pointer to search for. The search
        // must succeed, since end() cannot be erased.
        expected.erase(std::find(expected.begin(), expected.end(), live[i].get()));
        live[i].reset();
    }
    const auto& after = VTickMgr::GetInstance()->GetGroup(2)->active;
    ASSERT_EQ(after.count, expected.size());
    for (uint32_t i = 0; i < after.count; ++i)
    {
        EXPECT_EQ(after[i], expected[i]) << i;
    }
}

// A tickable that outlived one manager may be registered with the next: what
// it remembers of the old lists neither hides it from the new ones nor takes
// out another tickable in its old place.
TEST_F(TickMgrTest, ATickableFromAnEarlierManagerJoinsAndLeavesTheNextCleanly)
{
    auto old = std::make_unique<Probe>("old", 2, 1);
    VTickMgr::DestroyInstance();
    // Building this probe makes the second manager and takes the first place in its group 2 list,
    // where old stood in the former one.
    Probe fresh("fresh", 2);
    // The old tickable's place in the gone list is the fresh one's place now.
    VTickMgr::GetInstance()->DestroyTickable(old.get(), 2);
    ASSERT_EQ(ActiveCount(2), 1u);
    EXPECT_EQ(VTickMgr::GetInstance()->GetGroup(2)->active[0], &fresh);
    // Here old really joins. Its order 1 puts it after fresh, which has the default 0.
    VTickMgr::GetInstance()->CreateTickable(old.get(), 2);
    EXPECT_EQ(ActiveCount(2), 2u);
    RunPass(1.0f, 2);
    EXPECT_EQ(gCalls, (Calls{"fresh:T(1)", "old:T(1)", "fresh:P(1)", "old:P(1)"}));
    // Must remove its new entry and not the one at its former place, which belongs to fresh.
    old.reset();
    ASSERT_EQ(ActiveCount(2), 1u);
    EXPECT_EQ(VTickMgr::GetInstance()->GetGroup(2)->active[0], &fresh);
}

class LoggingApp : public VCoreApp
{
public:
    bool DoLogging() const override { return logging; }
    bool logging = true;
};

TEST_F(TickMgrTest, ChangesDuringTheEndOfPassAreReportedWhenLogging)
{
    foundationtest::UserFolder userFolder;
    // Closes a log left from earlier, so that the next message opens one inside the temporary user
    // folder.
    VLog::DestroyInstance();
    // Kept because the stored application is about to point at a local object.
    VCoreApp* previous = VCoreApp::GetStored();
    LoggingApp app;
    VCoreApp::SetStored(&app);
    Probe a("a", 2);
    std::unique_ptr<Probe> first, second;
    a.onTick = [&](float)
    {
        if (!first)
        {
            first = std::make_unique<Probe>("first", 2);
            // Runs in first's zero-delta Tick, inside the end-of-pass processing, so making second
            // is what gets reported. The creation of first happens in an ordinary Tick and is not.
            first->onTick = [&](float) { second = std::make_unique<Probe>("second", 2); };
        }
    };
    platform::StartDebugCapture();
    RunPass(1.0f, 2);
    // Destroyed after the pass has returned, so this must add no line about destroying.
    first.reset();
    std::string seen = platform::StopDebugCapture();
    // Only the creation inside the end-of-pass processing is reported.
    EXPECT_NE(seen.find("Creating tickable 0x"), std::string::npos) << seen;
    EXPECT_NE(seen.find(" mid-post-tick!"), std::string::npos) << seen;
    // The inner search finds the first message and the outer one starts just behind it, so finding
    // nothing means there was exactly one.
    EXPECT_EQ(seen.find("Creating tickable", seen.find("Creating tickable") + 1), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Destroying"), std::string::npos) << seen;
    std::string logged;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(userFolder.Path()))
    {
        if (entry.path().filename() == "Log.txt")
        {
            // Binary mode keeps the carriage return that the check below looks for.
            std::ifstream in(entry.path(), std::ios::binary);
            logged.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    EXPECT_NE(logged.find(" mid-post-tick!\r\n"), std::string::npos) << logged;

    // With logging off the same changes say nothing.
    app.logging = false;
    // With first and second both empty again, the next pass creates them in the same way as
    // before.
    second.reset();
    platform::StartDebugCapture();
    RunPass(1.0f, 2);
    EXPECT_EQ(platform::StopDebugCapture(), "");
    // The application is local and must not stay stored after it is gone. The log is closed while
    // the user folder object still exists.
    VCoreApp::SetStored(previous);
    VLog::DestroyInstance();
}

TEST_F(TickMgrTest, NoManagerIsCreatedWhileExiting)
{
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VTickMgr::GetInstance(), nullptr);
    // Cleared here because the fixture does not do it, and the next line needs a manager to be
    // made again.
    VCoreApp::SetExiting(false);
    EXPECT_NE(VTickMgr::GetInstance(), nullptr);
}

TEST_F(TickMgrTest, NoiseRegistersAtFrameStartAndLeavesOnDestruction)
{
    {
        VNoise noise;
        ASSERT_EQ(ActiveCount(1), 1u);
        EXPECT_EQ(ActiveCount(2) + ActiveCount(4), 0u);
        for (int i = 0; i < noise.GetOctaveCount(); ++i)
        {
            // Gives every octave a known phase of 0, so the passes can be judged by how far they
            // move it.
            noise.GetOctave(i) = VNoise::Octave{0, 0.0f};
        }
        RunPass(0.25f, 2);
        RunPass(0.25f, 4);
        // The passes for groups 2 and 4 must not advance the noise; only the group 1 pass does,
        // taking the phase from 0 to 0.25.
        EXPECT_EQ(noise.GetOctave(0).phase, 0.0f);
        RunPass(0.25f, 1);
        EXPECT_FLOAT_EQ(noise.GetOctave(0).phase, 0.25f);
    }
    EXPECT_EQ(ActiveCount(1), 0u);
}

} // namespace
