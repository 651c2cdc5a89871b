// Thread records appear and vanish, names, listings, dumps and the waits.
#include "foundation/VThreadTagger.h"

#include "foundation/VCoreApp.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{

// A thread body that runs until released.
struct Gate
{
    // Both flags cross threads, so they are atomic: the worker sets entered, the test sets open.
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    // Not atomic. The worker writes it before storing entered, so the test may read it only after
    // seeing entered true or after a successful Wait.
    HashedString seenName;
};

// Thread body for most tests. It notes the name the registry gives the calling thread, reports
// that it has started, then polls until the gate opens. The gate must outlive the thread, since
// the loop keeps reading through the pointer.
uint32_t WaitAtGate(void* data)
{
    auto* gate = static_cast<Gate*>(data);
    gate->seenName = VThreadTagger::GetInstance()->GetCurrentThreadName();
    gate->entered.store(true);
    while (!gate->open.load())
    {
        platform::SleepMilliseconds(1);
    }
    // A value other than zero, so the exit code checks show that the result of the entry really
    // reaches the handle.
    return 42;
}

std::string Text(const VString& text)
{
    return std::string(text.GetText(), static_cast<std::size_t>(text.GetLength()));
}

// Builds the suffix the tagger puts after a name, so thread 17 named "Late" is expected as "Late
// [17]".
std::string Tid(uint32_t id)
{
    return " [" + std::to_string(id) + "]";
}

class VThreadTaggerTest : public ::testing::Test
{
protected:
    // The registry is destroyed on both sides of a test, so the first GetInstance in a test body
    // makes a new one. The exiting flag is reset too, because one test leaves it set.
    void SetUp() override
    {
        VThreadTagger::DestroyInstance();
        VCoreApp::SetExiting(false);
    }
    void TearDown() override
    {
        VThreadTagger::DestroyInstance();
        VCoreApp::SetExiting(false);
    }
    // Computed on the thread that builds the fixture, which is also the one that runs the test
    // body and first calls GetInstance.
    const std::string mainName = "Main Thread" + Tid(platform::CurrentThreadId());
};

TEST_F(VThreadTaggerTest, CreatorIsTheMainThread)
{
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    ASSERT_NE(tagger, nullptr);
    EXPECT_EQ(VThreadTagger::GetExisting(), tagger);
    EXPECT_EQ(tagger->GetThreadCount(), 1);
    EXPECT_EQ(Text(tagger->ListThreads()), mainName + " (MAIN) (CURRENT)\n");
    EXPECT_EQ(tagger->GetCurrentThreadName(), HashedString::FromText(mainName.c_str()));
}

TEST_F(VThreadTaggerTest, RecordLivesWhileTheEntryRuns)
{
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    Gate gate;
    VThreadHandle handle = tagger->CreateThread("HTTP Thread", WaitAtGate, &gate);
    ASSERT_TRUE(handle.IsValid());
    const std::string name = "HTTP Thread" + Tid(handle.GetThreadId());
    // Without this wait the read of seenName below would race with the worker's write.
    while (!gate.entered.load())
    {
        platform::SleepMilliseconds(1);
    }
    EXPECT_EQ(tagger->GetThreadCount(), 2);
    EXPECT_EQ(gate.seenName, HashedString::FromText(name.c_str()));
    const std::string list = Text(tagger->ListThreads());
    EXPECT_NE(list.find(mainName + " (MAIN) (CURRENT)\n"), std::string::npos);
    EXPECT_NE(list.find(name + "\n"), std::string::npos);
    EXPECT_TRUE(handle.IsRunning());

    gate.open.store(true);
    ASSERT_TRUE(handle.Wait());
    // A second wait on a finished thread succeeds as well and leaves the exit code readable.
    EXPECT_TRUE(handle.Wait());
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(handle.GetExitCode(), 42u);
    EXPECT_EQ(tagger->GetThreadCount(), 1);
    EXPECT_EQ(Text(tagger->ListThreads()), mainName + " (MAIN) (CURRENT)\n");
}

TEST_F(VThreadTaggerTest, NamesDefaultAndAreCut)
{
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    Gate unnamed;
    Gate longName;
    // Opened before the threads start, so WaitAtGate falls straight through and Wait is enough to
    // finish them.
    unnamed.open = true;
    longName.open = true;
    VThreadHandle a = tagger->CreateThread(nullptr, WaitAtGate, &unnamed);
    VThreadHandle b = tagger->CreateThread(std::string(200, 'x').c_str(), WaitAtGate, &longName);
    ASSERT_TRUE(a.Wait());
    ASSERT_TRUE(b.Wait());
    EXPECT_STREQ(unnamed.seenName.GetText(), ("Unnamed Thread" + Tid(a.GetThreadId())).c_str());
    const std::string cut = longName.seenName.GetText();
    EXPECT_EQ(cut.size(), static_cast<std::size_t>(VThreadTagger::kMaxNameLength));
    // The name is shortened, not the suffix. With id 1234 the suffix " [1234]" takes 7 characters,
    // leaving kMaxNameLength - 7 of the 200 x's.
    EXPECT_EQ(cut, std::string(VThreadTagger::kMaxNameLength - Tid(b.GetThreadId()).size(), 'x') +
                       Tid(b.GetThreadId()));
}

TEST_F(VThreadTaggerTest, RefusedThreadLeavesNoRecord)
{
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    // A null entry is refused: the handle is invalid, waiting on it fails, and the count stays at
    // the creator's 1, so the count wait succeeds.
    VThreadHandle handle = tagger->CreateThread("Nothing", nullptr, nullptr);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(handle.Wait());
    EXPECT_EQ(tagger->GetThreadCount(), 1);
    EXPECT_TRUE(tagger->WaitForThreadCount(1, 0.01f));
}

TEST_F(VThreadTaggerTest, ForeignThreadHasNoNameAndAddsNothing)
{
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    // Starts with a value that is not none, so IsNone below proves the lookup overwrote it.
    HashedString seen(12345);
    std::thread foreign([&] { seen = tagger->GetCurrentThreadName(); });
    foreign.join();
    EXPECT_TRUE(seen.IsNone());
    EXPECT_EQ(tagger->GetThreadCount(), 1);
}

TEST_F(VThreadTaggerTest, WaitForThreadsTimesOutThenSucceeds)
{
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    Gate gate;
    VThreadHandle handle = tagger->CreateThread("Music Thread", WaitAtGate, &gate);
    ASSERT_TRUE(handle.IsValid());
    // The gate is still closed, so the count cannot fall to 1 and the short wait has to run out.
    EXPECT_FALSE(tagger->WaitForThreadCount(1, 0.05f));
    gate.open.store(true);
    // The large limit is only an upper bound for slow machines; the wait succeeds once the
    // worker's record is gone.
    EXPECT_TRUE(tagger->WaitForThreadCount(1, 10.0f));
    EXPECT_TRUE(handle.Wait());
}

TEST_F(VThreadTaggerTest, DumpListsOrSaysShutDown)
{
    EXPECT_EQ(Text(VThreadTagger::Dump()), "Thread tagger: Shut down.");
    VThreadTagger* tagger = VThreadTagger::GetInstance();
    // Unlike ListThreads, the dump carries no (MAIN) or (CURRENT) marks and no line break at its
    // end.
    EXPECT_EQ(Text(VThreadTagger::Dump()), "Thread tagger:\n" + mainName);

    // Many long names: the dump is cut to its limit.
    Gate gates[12];
    VThreadHandle handles[12];
    for (int i = 0; i < 12; ++i)
    {
        handles[i] =
            tagger->CreateThread(std::string(60, static_cast<char>('a' + i)).c_str(), WaitAtGate, &gates[i]);
        ASSERT_TRUE(handles[i].IsValid());
    }
    const std::string dump = Text(VThreadTagger::Dump());
    // Twelve names of 60 characters are 720 before any suffix or header, which is more than the
    // limit, so the length must match it exactly.
    EXPECT_EQ(dump.size(), static_cast<std::size_t>(VThreadTagger::kMaxDumpLength));
    EXPECT_EQ(dump.rfind("Thread tagger:\n", 0), 0u);
    for (int i = 0; i < 12; ++i)
    {
        // Every worker must be released and joined here, because each one polls a gate in this
        // local array.
        gates[i].open.store(true);
        EXPECT_TRUE(handles[i].Wait());
    }
    VThreadTagger::DestroyInstance();
    EXPECT_EQ(Text(VThreadTagger::Dump()), "Thread tagger: Shut down.");
}

TEST_F(VThreadTaggerTest, ThreadOutlivingTheRegistryFinishesSafely)
{
    Gate gate;
    VThreadHandle handle = VThreadTagger::GetInstance()->CreateThread("Late", WaitAtGate, &gate);
    ASSERT_TRUE(handle.IsValid());
    // The worker calls GetInstance before it sets entered. Destroying the registry earlier could
    // let that call make a new one from the worker thread.
    while (!gate.entered.load())
    {
        platform::SleepMilliseconds(1);
    }
    VThreadTagger::DestroyInstance();
    gate.open.store(true);
    // The thread ends with its record's registry already gone; the wait and the exit code work
    // through the handle alone.
    EXPECT_TRUE(handle.Wait());
    EXPECT_EQ(handle.GetExitCode(), 42u);
}

TEST_F(VThreadTaggerTest, NoNewRegistryWhileExiting)
{
    // With the flag set GetInstance makes nothing and returns null, so callers have to handle null
    // during exit. TearDown clears the flag.
    VCoreApp::SetExiting(true);
    EXPECT_EQ(VThreadTagger::GetInstance(), nullptr);
}

} // namespace
