// Thread registry on the platform's threads and mutexes.
#include "foundation/VThreadTagger.h"

#include "foundation/VCoreApp.h"
#include "platform/Clock.h"
#include "platform/Mutex.h"
#include "platform/Thread.h"

#include <atomic>
#include <mutex>
#include <new>
#include <string>

// Starts threads and tracks them by system id in one mutex-guarded map. CreateThread registers a
// record while the new thread waits on that mutex; the thread then runs its entry, removes its own
// record and publishes its result through the state it shares with its handles. The map sits in a
// core held by shared pointer, so running threads can still reach it after the registry is
// deleted. Listing, counting and name lookups take the same mutex, and the shutdown wait polls the
// count.
struct VThreadHandle::State
{
    platform::Thread thread;
    // Serialises Wait calls on copies of a handle, so the thread is joined once and later callers
    // read joined.
    std::mutex joinMutex;
    bool joined = false;
    // Set after exitCode, so whoever sees true can already read the result.
    std::atomic<bool> finished{false};
    std::atomic<uint32_t> exitCode{0};
};

// Deleted by its own thread in ThreadStart; the main thread's record is deleted by the registry's
// destructor.
struct VThreadTagger::ThreadRecord
{
    uint32_t threadId = 0;
    std::shared_ptr<VThreadHandle::State> thread; // null for the main thread
    VThreadEntry entry = nullptr;
    void* userData = nullptr;
    std::string name;
};

struct VThreadTagger::Core
{
    platform::Mutex mutex;
    VMap<uint32_t, ThreadRecord*> threads;
    ThreadRecord* mainThread = nullptr;
};

namespace
{
std::atomic<VThreadTagger*> gTagger{nullptr};

// "<name> [<id>]" in at most kMaxNameLength bytes; the name is cut, never
// inside a UTF-8 sequence.
std::string RecordName(const char* name, uint32_t threadId)
{
    const std::string suffix = " [" + std::to_string(threadId) + "]";
    std::string base = name != nullptr ? name : "Unnamed Thread";
    // An id has at most 10 digits, so the suffix takes at most 13 bytes and room cannot go below
    // 50.
    const std::size_t room = static_cast<std::size_t>(VThreadTagger::kMaxNameLength) - suffix.size();
    if (base.size() > room)
    {
        std::size_t cut = room;
        // A byte of the form 10xxxxxx continues a character, so cut moves back to its first byte:
        // with id 1234 room is 56, and a two-byte character at 55 and 56 is dropped whole by
        // cutting at 55.
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
        {
            --cut;
        }
        base.resize(cut);
    }
    return base + suffix;
}

void ThreadStart(std::shared_ptr<VThreadTagger::Core> core, VThreadTagger::ThreadRecord* record)
{
    // The creator holds the lock until the record is complete and registered.
    core->mutex.Lock();
    core->mutex.Unlock();

    // Runs without the lock, so the entry may itself call the registry.
    const uint32_t result = record->entry(record->userData);

    std::shared_ptr<VThreadHandle::State> state;
    {
        std::lock_guard<platform::Mutex> lock(core->mutex);
        core->threads.Erase(record->threadId);
        state = std::move(record->thread);
        delete record;
    }
    if (state)
    {
        state->exitCode.store(result);
        // The record is already gone here, so IsRunning turns false only after the thread has left
        // the registry.
        state->finished.store(true);
    }
}
} // namespace

uint32_t VThreadHandle::GetThreadId() const
{
    return mState ? mState->thread.GetId() : 0;
}

bool VThreadHandle::IsRunning() const
{
    return mState && !mState->finished.load();
}

bool VThreadHandle::Wait()
{
    if (!mState)
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(mState->joinMutex);
    if (!mState->joined)
    {
        // Blocks with joinMutex held; a failed join leaves joined false, so a later call tries
        // again.
        if (!mState->thread.Join())
        {
            return false;
        }
        mState->joined = true;
    }
    return true;
}

uint32_t VThreadHandle::GetExitCode() const
{
    return mState ? mState->exitCode.load() : 0;
}

VThreadTagger::VThreadTagger() : mCore(std::make_shared<Core>())
{
    auto* main = new ThreadRecord();
    main->threadId = platform::CurrentThreadId();
    main->name = RecordName("Main Thread", main->threadId);
    std::lock_guard<platform::Mutex> lock(mCore->mutex);
    mCore->threads.Set(main->threadId, main);
    mCore->mainThread = main;
}

VThreadTagger::~VThreadTagger()
{
    // Unlocked when the body ends, before mCore is released, so the mutex still exists at that
    // point.
    std::lock_guard<platform::Mutex> lock(mCore->mutex);
    if (ThreadRecord* main = mCore->mainThread)
    {
        mCore->threads.Erase(main->threadId);
        delete main;
        mCore->mainThread = nullptr;
    }
    // Records of threads still running stay with the core; each frees its own.
}

VThreadTagger* VThreadTagger::GetInstance()
{
    VThreadTagger* tagger = gTagger.load();
    if (tagger != nullptr || VCoreApp::IsExiting())
    {
        return tagger;
    }
    VThreadTagger* fresh = new (std::nothrow) VThreadTagger();
    if (fresh == nullptr)
    {
        return nullptr;
    }
    VThreadTagger* expected = nullptr;
    // Two first callers can both build a registry; the exchange keeps one, and the loser deletes
    // its own and returns the winner, which the failed exchange wrote to expected.
    if (!gTagger.compare_exchange_strong(expected, fresh))
    {
        delete fresh;
        return expected;
    }
    return fresh;
}

VThreadTagger* VThreadTagger::GetExisting()
{
    return gTagger.load();
}

void VThreadTagger::DestroyInstance()
{
    delete gTagger.exchange(nullptr);
}

VThreadHandle VThreadTagger::CreateThread(const char* name, VThreadEntry entry, void* userData)
{
    if (entry == nullptr)
    {
        return VThreadHandle();
    }
    auto state = std::make_shared<VThreadHandle::State>();
    auto* record = new (std::nothrow) ThreadRecord();
    if (record == nullptr)
    {
        return VThreadHandle();
    }
    record->entry = entry;
    record->userData = userData;

    // Held across Start until the record is in the map; the new thread blocks on it in
    // ThreadStart, so it cannot read or erase a half-filled record.
    std::lock_guard<platform::Mutex> lock(mCore->mutex);
    std::shared_ptr<Core> core = mCore;
    if (!state->thread.Start(name != nullptr ? name : "Unnamed Thread",
                             [core, record] { ThreadStart(core, record); }))
    {
        // Nothing was registered: no phantom record for shutdown to wait on.
        delete record;
        return VThreadHandle();
    }
    record->threadId = state->thread.GetId();
    record->thread = state;
    record->name = RecordName(name, record->threadId);
    mCore->threads.Set(record->threadId, record);
    return VThreadHandle(state);
}

HashedString VThreadTagger::GetCurrentThreadName()
{
    std::string name;
    {
        std::lock_guard<platform::Mutex> lock(mCore->mutex);
        const auto* found = mCore->threads.Find(platform::CurrentThreadId());
        if (found == nullptr)
        {
            return HashedString::None();
        }
        name = found->value->name;
    }
    // Interned outside the lock: one lock at a time.
    return HashedString::FromText(name.c_str());
}

VString VThreadTagger::ListThreads()
{
    const uint32_t current = platform::CurrentThreadId();
    std::string text;
    std::lock_guard<platform::Mutex> lock(mCore->mutex);
    for (auto it = mCore->threads.Begin(); it.IsValid(); it.Next())
    {
        const ThreadRecord* record = it.node->value;
        text += record->name;
        if (record == mCore->mainThread)
        {
            text += " (MAIN)";
        }
        if (record->threadId == current)
        {
            text += " (CURRENT)";
        }
        text += "\n";
    }
    return VString(text.c_str(), static_cast<int32_t>(text.size()));
}

VString VThreadTagger::Dump()
{
    std::string text = "Thread tagger:";
    VThreadTagger* tagger = gTagger.load();
    if (tagger == nullptr)
    {
        text += " Shut down.";
    }
    else
    {
        std::lock_guard<platform::Mutex> lock(tagger->mCore->mutex);
        for (auto it = tagger->mCore->threads.Begin(); it.IsValid(); it.Next())
        {
            text += "\n";
            text += it.node->value->name;
        }
    }
    if (text.size() > static_cast<std::size_t>(kMaxDumpLength))
    {
        text.resize(kMaxDumpLength);
    }
    return VString(text.c_str(), static_cast<int32_t>(text.size()));
}

int32_t VThreadTagger::GetThreadCount()
{
    std::lock_guard<platform::Mutex> lock(mCore->mutex);
    return mCore->threads.GetCount();
}

bool VThreadTagger::WaitForThreadCount(int32_t count, float timeoutSeconds)
{
    const int64_t start = platform::ClockNow();
    const auto limit = static_cast<int64_t>(static_cast<double>(timeoutSeconds) *
                                            static_cast<double>(platform::kClockTicksPerSecond));
    // The count is read before the time, so a target reached during the last sleep still gives
    // true. The main record counts too, so 1 waits for the started threads to leave.
    while (GetThreadCount() > count)
    {
        if (timeoutSeconds > 0.0f && platform::ClockNow() - start > limit)
        {
            return false;
        }
        // The lock is free during the sleep, so ending threads can remove their records.
        platform::SleepMilliseconds(1);
    }
    return true;
}
