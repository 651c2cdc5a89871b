// VCallbackList: an ordered list of plain function pointers that are all called
// with the same arguments, so that other code can hook into an event.
//
// VCallbackList<bool(A1, A2, A3, A4, A5)> answers: Invoke returns the answer of
// the last function called, or defaultResult when none was. A false or true
// answer does not stop the walk. VCallbackList<void(...)> only calls. Null
// entries are allowed and skipped.
#pragma once

#include "foundation/VArray.h"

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
        for (uint32_t i = 0; i < callbacks.count; ++i)
        {
            if (callbacks[i] != nullptr)
            {
                result = callbacks[i](args...);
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
        for (uint32_t i = 0; i < callbacks.count; ++i)
        {
            if (callbacks[i] != nullptr)
            {
                callbacks[i](args...);
            }
        }
    }
};
