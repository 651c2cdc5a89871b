// SortWithCallback: the engine's in-place quicksort for arrays of fixed-size
// elements, ordered by a comparison function that also gets a user argument.
//
// Middle element as pivot, Lomuto partition, recursion into the left part and a
// loop over the right part. Not stable: equal elements may change their order.
// Allocates nothing. cmp(a, b, user) < 0 means a goes before b; a is the element
// under test and b the pivot.
#pragma once

#include <cstdint>

using SortCompareFn = int (*)(const void* a, const void* b, void* user);

// Sorts count elements of elementSize bytes each, starting at data.
void SortWithCallback(void* data, uint32_t count, uint32_t elementSize, SortCompareFn cmp, void* user);

// The same for a typed array; the element type must be trivially copyable,
// since elements are exchanged byte by byte.
template <typename T>
inline void SortWithCallback(T* data, uint32_t count, SortCompareFn cmp, void* user)
{
    SortWithCallback(static_cast<void*>(data), count, static_cast<uint32_t>(sizeof(T)), cmp, user);
}
