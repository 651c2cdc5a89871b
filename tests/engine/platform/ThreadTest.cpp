/*
 * Runs the platform thread and mutex wrappers with real threads. Bodies report through atomics,
 * except in the counting test, where a plain int relies on the mutex under test. Where timing
 * matters, the test thread holds a mutex as a gate, so a body cannot get ahead of the checks.
 */
#include "platform/Thread.h"
#include "platform/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{

TEST(Thread, RunsBodyWithItsOwnIdAndJoins)
{
    platform::Thread thread;
    std::atomic<std::uint32_t> seenId{0};
    ASSERT_TRUE(thread.Start("Worker Thread", [&] { seenId = platform::CurrentThreadId(); }));
    std::uint32_t id = thread.GetId();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, platform::CurrentThreadId());
    EXPECT_EQ(thread.GetName(), "Worker Thread");
    // The join makes sure the body has stored its id before the two are compared.
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(seenId.load(), id);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.Join()); // only once
}

TEST(Thread, IdIsKnownBeforeTheBodyRuns)
{
    // The creator may record the id while the body is held back.
    platform::Mutex gate;
    gate.Lock();
    platform::Thread thread;
    std::atomic<bool> ran{false};
    ASSERT_TRUE(thread.Start("Gated",
                             [&]
                             {
                                 std::lock_guard<platform::Mutex> lock(gate);
                                 ran = true;
                             }));
    // The body may already have started, but it blocks on the gate, so these three checks cannot
    // race with its store to ran.
    EXPECT_NE(thread.GetId(), 0u);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(ran.load());
    gate.Unlock();
    EXPECT_TRUE(thread.Join());
    EXPECT_TRUE(ran.load());
}

TEST(Thread, RefusesSecondStartEmptyBodyAndJoinWithoutStart)
{
    platform::Thread idle;
    EXPECT_FALSE(idle.Join());
    EXPECT_EQ(idle.GetId(), 0u);
    EXPECT_FALSE(idle.Start("Empty", nullptr));

    platform::Thread thread;
    ASSERT_TRUE(thread.Start("Once", [] {}));
    // The first body may be over by now. The object still counts as started until it is joined, so
    // a second start is refused either way.
    EXPECT_FALSE(thread.Start("Twice", [] {}));
    EXPECT_TRUE(thread.Join());
}

TEST(Thread, DetachedThreadOutlivesItsObject)
{
    using Clock = std::chrono::steady_clock;
    // Polls for up to ten seconds and returns the flag's last state, so a missing event becomes a
    // failed check and not a hang.
    const auto waitFor = [](const std::atomic<bool>& flag)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        while (!flag.load() && Clock::now() < deadline)
        {
            platform::YieldThread();
        }
        return flag.load();
    };
    std::atomic<bool> started{false};
    std::atomic<bool> objectGone{false};
    std::atomic<bool> sawObjectGone{false};
    std::atomic<bool> done{false};
    platform::Mutex gate;
    gate.Lock();
    // The object is dropped on another thread, so a destructor that waits for
    // the body fails the test instead of hanging it.
    std::thread owner(
        [&]
        {
            {
                platform::Thread thread;
                started = thread.Start("Detached",
                                       [&]
                                       {
                                           {
                                               // The inner scope unlocks the gate before done is
                                               // set. Once done is true the test may return and
                                               // destroy the mutex, so the body must have let go of
                                               // it by then.
                                               std::lock_guard<platform::Mutex> lock(gate);
                                           }
                                           sawObjectGone = objectGone.load();
                                           done = true; // last touch of the test's locals
                                       });
            }
            objectGone = true;
        });
    // The gate is still shut here, so the body cannot have ended. If the object is gone all the
    // same, its destructor did not wait.
    const bool dropped = waitFor(objectGone);
    EXPECT_TRUE(dropped) << "dropping the object waited for its thread";
    EXPECT_FALSE(done.load()) << "the body ran past a gate that was still shut";
    // The gate opens before the owner is joined: a destructor that did wait for the body could
    // otherwise never finish, and neither would the join.
    gate.Unlock();
    owner.join();
    // A fatal assert returns from the test, so it comes after the join. Destroying a std::thread
    // that is still joinable ends the process.
    ASSERT_TRUE(started.load());
    EXPECT_TRUE(waitFor(done)) << "the detached thread never finished";
    EXPECT_TRUE(sawObjectGone.load());
}

TEST(Mutex, RecursiveMutexIsFreeOnlyAfterEveryUnlock)
{
    platform::Mutex mutex(platform::Mutex::Kind::Recursive);
    mutex.Lock();
    // The hold count goes from 1 to 2 here and back to 1 with the unlock below, which must not yet
    // free the mutex for others.
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();

    // Stays at -1 if the body never reports, which differs from both a failed try (0) and a
    // successful one (1).
    std::atomic<int> otherGot{-1};
    platform::Thread other;
    ASSERT_TRUE(other.Start("Other", [&] { otherGot = mutex.TryLock() ? 1 : 0; }));
    other.Join();
    EXPECT_EQ(otherGot.load(), 0); // still held once

    mutex.Unlock();
    platform::Thread later;
    ASSERT_TRUE(later.Start("Later",
                            [&]
                            {
                                otherGot = mutex.TryLock() ? 1 : 0;
                                if (otherGot == 1)
                                {
                                    // The thread that took the mutex has to release it, before the
                                    // mutex is destroyed at the end of the test.
                                    mutex.Unlock();
                                }
                            }));
    later.Join();
    EXPECT_EQ(otherGot.load(), 1);
}

TEST(Mutex, TimedLockGivesUpWhileHeldElsewhere)
{
    platform::Mutex mutex;
    mutex.Lock();
    std::atomic<int> result{-1};
    platform::Thread other;
    ASSERT_TRUE(other.Start("Waiter", [&] { result = mutex.TryLockFor(50) ? 1 : 0; }));
    // Joined before the unlock, so the mutex is held for the waiter's whole timeout.
    other.Join();
    EXPECT_EQ(result.load(), 0);
    mutex.Unlock();
    EXPECT_TRUE(mutex.TryLockFor(50));
    mutex.Unlock();
}

TEST(Mutex, SerialisesCounting)
{
    platform::Mutex mutex;
    int counter = 0;
    auto body = [&]
    {
        for (int i = 0; i < 10000; ++i)
        {
            std::lock_guard<platform::Mutex> lock(mutex);
            // A plain read, add and write: without the lock two threads could overwrite each
            // other's step and the sum would fall short of 2 x 10000.
            ++counter;
        }
    };
    platform::Thread a;
    platform::Thread b;
    ASSERT_TRUE(a.Start("A", body));
    ASSERT_TRUE(b.Start("B", body));
    a.Join();
    b.Join();
    EXPECT_EQ(counter, 20000);
}

} // namespace
