/*
 * Checks where FormatTemp puts its results and how long they stay readable. On the test's own
 * thread each result takes a buffer in the TempStringPool instance, counted by GetBufferCount and
 * released by FreeAll. Results made on another thread stay out of that count, survive FreeAll, and
 * are overwritten in turn once kThreadSlots newer ones exist. The pool is a singleton, so the
 * fixture destroys it around each test to start the count from zero.
 */
#include "foundation/TempStringPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

class TempStringPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { TempStringPool::DestroyInstance(); }
    void TearDown() override { TempStringPool::DestroyInstance(); }
};

} // namespace

TEST_F(TempStringPoolTest, ResultLivesUntilFreeAll)
{
    const char* a = FormatTemp("%s %d", "value", 42);
    // Width 5 with zero padding and one decimal turns 3.14159 into "003.1"; the bar shows that
    // nothing follows.
    const char* b = FormatTemp("%05.1f|", 3.14159);
    EXPECT_STREQ(a, "value 42");
    EXPECT_STREQ(b, "003.1|");
    TempStringPool* pool = TempStringPool::GetInstance();
    EXPECT_EQ(pool->GetBufferCount(), 2u);
    // Both texts are compared before this call, since their buffers are gone after it.
    pool->FreeAll();
    EXPECT_EQ(pool->GetBufferCount(), 0u);
}

TEST_F(TempStringPoolTest, EmptyResultIsOneZeroByte)
{
    // Even an empty text needs storage for its terminator, so it counts as a buffer.
    const char* empty = FormatTemp("%s", "");
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(TempStringPool::GetInstance()->GetBufferCount(), 1u);
}

TEST_F(TempStringPoolTest, LongResultsAreNotCut)
{
    std::string big(5000, 'z');
    EXPECT_EQ(std::string(FormatTemp("<%s>", big.c_str())), "<" + big + ">");
}

TEST_F(TempStringPoolTest, OtherThreadsKeepTheirResultsAcrossTheFrameReset)
{
    const char* made = nullptr;
    std::string seenAfterReset;
    bool ready = false;
    bool reset = false;
    std::mutex mutex;
    std::condition_variable changed;
    // Two flags fix the order: the worker formats and sets ready, this thread resets the pool and
    // sets reset, and only then does the worker read its text again. Waiting on a predicate keeps
    // a notification sent before the wait from being lost.
    std::thread worker(
        [&]
        {
            made = FormatTemp("worker %d", 7);
            {
                std::lock_guard<std::mutex> lock(mutex);
                ready = true;
            }
            changed.notify_all();
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return reset; });
            seenAfterReset = made; // read after the main thread's frame reset
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready; });
    }
    // The checks made while the worker runs are EXPECT, not ASSERT: an early return would destroy
    // a joinable std::thread, which ends the program.
    EXPECT_EQ(TempStringPool::GetInstance()->GetBufferCount(), 0u); // not in the frame pool
    TempStringPool::GetInstance()->FreeAll();
    {
        std::lock_guard<std::mutex> lock(mutex);
        reset = true;
    }
    changed.notify_all();
    worker.join();
    EXPECT_EQ(seenAfterReset, "worker 7");
}

TEST_F(TempStringPoolTest, OtherThreadsReuseTheirOldestSlot)
{
    std::vector<std::string> seen;
    std::thread worker(
        [&]
        {
            std::vector<const char*> results;
            // Three full rounds are written. With N slots, the results 2N to 3N - 1 remain, so the
            // front and back values are checked against those. Older pointers now show newer text
            // and are not read.
            for (uint32_t i = 0; i < TempStringPool::kThreadSlots * 3; ++i)
            {
                results.push_back(FormatTemp("%u", i));
            }
            // The last kThreadSlots results are all still readable.
            for (size_t i = results.size() - TempStringPool::kThreadSlots; i < results.size(); ++i)
            {
                // Copied into std::string while the worker still runs, so the checks after the
                // join do not depend on its slots.
                seen.push_back(results[i]);
            }
        });
    worker.join();
    ASSERT_EQ(seen.size(), TempStringPool::kThreadSlots);
    EXPECT_EQ(seen.front(), std::to_string(TempStringPool::kThreadSlots * 2));
    EXPECT_EQ(seen.back(), std::to_string(TempStringPool::kThreadSlots * 3 - 1));
}
