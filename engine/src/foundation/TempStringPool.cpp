// TempStringPool: the frame pool of FormatTemp and the per-thread slots of other threads.
#include "foundation/TempStringPool.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <thread>

namespace
{

std::atomic<TempStringPool*> gPool{nullptr};
std::mutex gCreateMutex;

// Static data is initialised on the main thread, before the program's entry point.
const std::thread::id gMainThread = std::this_thread::get_id();

// Results of a thread other than the main one: a ring that reuses its oldest slot.
struct ThreadSlots
{
    char* slots[TempStringPool::kThreadSlots] = {};
    uint32_t next = 0;

    ~ThreadSlots()
    {
        for (char* slot : slots)
        {
            delete[] slot;
        }
    }

    const char* Keep(char* buffer)
    {
        // Ends the life of the result kept 32 calls ago; in the first round the slot is null and
        // delete[] does nothing.
        delete[] slots[next];
        slots[next] = buffer;
        next = (next + 1) % TempStringPool::kThreadSlots;
        return buffer;
    }
};

thread_local ThreadSlots tSlots;

} // namespace

const char* FormatTemp(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Each vsnprintf call uses up its argument list, so measuring works on a copy and args stays
    // fresh for the real pass.
    va_copy(measure, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A formatting error gives a literal, which is neither pooled nor to be freed.
    if (length < 0)
    {
        va_end(args);
        return "";
    }
    char* buffer = new char[static_cast<size_t>(length) + 1];
    std::vsnprintf(buffer, static_cast<size_t>(length) + 1, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    if (std::this_thread::get_id() != gMainThread)
    {
        return tSlots.Keep(buffer);
    }
    TempStringPool::GetInstance()->Register(buffer);
    return buffer;
}

TempStringPool* TempStringPool::GetInstance()
{
    // Pairs with the release store below: a thread that sees the pointer also sees the finished
    // pool, so the lock is needed only while none exists.
    TempStringPool* pool = gPool.load(std::memory_order_acquire);
    if (pool != nullptr)
    {
        return pool;
    }
    std::lock_guard<std::mutex> lock(gCreateMutex);
    // Looked up again under the lock, since another thread may have built the pool meanwhile; the
    // mutex already gives the ordering.
    pool = gPool.load(std::memory_order_relaxed);
    if (pool == nullptr)
    {
        pool = new TempStringPool();
        gPool.store(pool, std::memory_order_release);
    }
    return pool;
}

void TempStringPool::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(gCreateMutex);
    // Leaves null behind, so a later GetInstance builds a new pool; pointers fetched earlier are
    // dead.
    delete gPool.exchange(nullptr, std::memory_order_acq_rel);
}

void TempStringPool::Register(char* buffer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBuffers.Add(buffer);
}

void TempStringPool::FreeAll()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (char* buffer : mBuffers)
    {
        delete[] buffer;
    }
    // Halves the capacity at most once, so 64 slots become 32 and the next frame refills existing
    // storage.
    mBuffers.RemoveAll();
}

uint32_t TempStringPool::GetBufferCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBuffers.count;
}

TempStringPool::~TempStringPool()
{
    FreeAll();
    mBuffers.Clear();
}
