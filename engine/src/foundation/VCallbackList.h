// VCallbackList: an ordered list of plain function pointers that are all called
// with the same arguments, so that other code can hook into an event.
//
// VCallbackList<bool(A1, A2, A3, A4, A5)> answers: Invoke returns the answer of
// the last function called, or defaultResult when none was. A false or true
// answer does not stop the walk. VCallbackList<void(...)> only calls. Null
// entries are allowed and skipped.
//
// Invoke walks a copy of the list taken before the first call, so a callback
// may destroy the list's owner or add to the list: the walk then never reads
// the freed list (callbacks added during the walk run from the next Invoke).
// After a callback destroyed the owner, the later ones still run; callers that
// allow that keep one callback per list or check the owner themselves.
#pragma once

#include "foundation/VArray.h"

#include <cstdint>
#include <memory>

namespace vcallback_detail
{
// The snapshot Invoke walks: on the stack for the usual short lists.
template <typename Function>
class Snapshot
{
public:
    explicit Snapshot(const VArray<Function>& from) : mCount(from.count)
    {
        Function* to = mLocal;
        if (mCount > kLocal)
        {
            mHeap = std::make_unique<Function[]>(mCount);
            to = mHeap.get();
        }
        for (uint32_t i = 0; i < mCount; ++i)
        {
            to[i] = from[i];
        }
        mData = to;
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    uint32_t Count() const { return mCount; }
    Function operator[](uint32_t i) const { return mData[i]; }

private:
    static constexpr uint32_t kLocal = 8;
    Function mLocal[kLocal] = {};
    std::unique_ptr<Function[]> mHeap;
    Function* mData = nullptr;
    uint32_t mCount = 0;
};
} // namespace vcallback_detail

template <typename Signature>
class VCallbackList;

template <typename... Args>
class VCallbackList<bool(Args...)>
{
public:
    using Function = bool (*)(Args...);

    VArray<Function> callbacks;
    bool defaultResult = false;

    void Add(Function fn) { callbacks.Add(fn); }

    bool Invoke(Args... args) const
    {
        bool result = defaultResult;
        const vcallback_detail::Snapshot<Function> walk(callbacks);
        for (uint32_t i = 0; i < walk.Count(); ++i)
        {
            if (walk[i] != nullptr)
            {
                result = walk[i](args...);
            }
        }
        return result;
    }
};

template <typename... Args>
class VCallbackList<void(Args...)>
{
public:
    using Function = void (*)(Args...);

    VArray<Function> callbacks;

    void Add(Function fn) { callbacks.Add(fn); }

    void Invoke(Args... args) const
    {
        const vcallback_detail::Snapshot<Function> walk(callbacks);
        for (uint32_t i = 0; i < walk.Count(); ++i)
        {
            if (walk[i] != nullptr)
            {
                walk[i](args...);
            }
        }
    }
};
