// VThreadTagger: the registry of the engine's threads.
//
// Every thread the engine starts is created through CreateThread, is named
// "<name> [<thread id>]" and keeps a record until its entry returns. The
// thread that first uses the registry is recorded as "Main Thread". The
// registry lists the live threads, tells a thread its own name, and lets
// shutdown wait until only the main thread is left. Usable from any thread.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "foundation/VThreadHandle.h"

#include <cstdint>
#include <memory>

using VThreadEntry = uint32_t (*)(void* userData);

class VThreadTagger
{
public:
    // Record names are cut to this many bytes, the " [id]" part kept whole.
    static constexpr int32_t kMaxNameLength = 63;
    // Dump texts are cut to this many bytes.
    static constexpr int32_t kMaxDumpLength = 511;

    // The registry, created on first use (the calling thread becomes the main
    // thread); null while the program is exiting and no registry exists.
    static VThreadTagger* GetInstance();
    // The registry if it exists; never creates one.
    static VThreadTagger* GetExisting();
    // Teardown: removes the main thread's record and deletes the registry.
    // Threads still running keep what they need and finish safely.
    static void DestroyInstance();

    // Starts entry(userData) on a new thread named "<name> [<id>]" ("Unnamed
    // Thread" for a null name). The entry runs only once its record is
    // complete. A null entry or a thread the system refuses gives the null
    // handle and leaves no record.
    VThreadHandle CreateThread(const char* name, VThreadEntry entry, void* userData);

    // The interned record name of the calling thread; the none id for a
    // thread without a record (nothing is added).
    HashedString GetCurrentThreadName();

    // One line per live thread in ascending id: the name, " (MAIN)" for the
    // main thread, " (CURRENT)" for the caller, "\n".
    VString ListThreads();

    // "Thread tagger:" followed by "\n" and a record name per live thread, or
    // by " Shut down." when no registry exists. At most kMaxDumpLength bytes.
    static VString Dump();

    // Number of records, the main thread's included.
    int32_t GetThreadCount();

    // Waits until at most count records are left. A timeout of 0 or less
    // waits without limit. True when the count was reached, false on time-out.
    bool WaitForThreadCount(int32_t count, float timeoutSeconds);

    // Records and their lock; shared with the running threads so that a
    // thread outliving the registry still finishes safely.
    struct Core;
    struct ThreadRecord;

    ~VThreadTagger();
    VThreadTagger(const VThreadTagger&) = delete;
    VThreadTagger& operator=(const VThreadTagger&) = delete;

private:
    VThreadTagger();

    std::shared_ptr<Core> mCore;
};
