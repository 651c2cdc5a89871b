// FormatTemp and the pool that owns its results.
//
// FormatTemp formats a text for one immediate use (a log line, a title, a file
// name) without the caller managing its memory. On the main thread the result
// lives in the frame pool until the next TempStringPool::FreeAll, which the run
// loop calls at every frame start. Other threads get storage of their own that
// the frame reset never touches: a result made there stays valid for that
// thread's next kThreadSlots - 1 FormatTemp calls and until the thread ends.
#pragma once

#include "foundation/VArray.h"

#include <cstdint>
#include <mutex>

// The format must come from our own code, never from data.
const char* FormatTemp(const char* format, ...) __attribute__((format(printf, 1, 2)));

class TempStringPool
{
public:
    static constexpr uint32_t kThreadSlots = 32;

    static TempStringPool* GetInstance();
    // Teardown: frees every buffer and the pool.
    static void DestroyInstance();

    // Frees every buffer of the frame pool.
    void FreeAll();
    uint32_t GetBufferCount();
    ~TempStringPool();

    TempStringPool(const TempStringPool&) = delete;
    TempStringPool& operator=(const TempStringPool&) = delete;

private:
    friend const char* FormatTemp(const char* format, ...);
    TempStringPool() = default;
    void Register(char* buffer);

    VArray<char*> mBuffers;
    std::mutex mMutex;
};
