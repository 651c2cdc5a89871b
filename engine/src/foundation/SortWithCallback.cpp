// The quicksort behind SortWithCallback.
#include "foundation/SortWithCallback.h"

#include <cstddef>

namespace
{

unsigned char* ElementAt(void* data, uint32_t index, uint32_t size)
{
    // Widened before multiplying, so that index times size is not cut to 32 bits.
    return static_cast<unsigned char*>(data) + static_cast<size_t>(index) * size;
}

void SwapElements(void* data, uint32_t a, uint32_t b, uint32_t size)
{
    if (a == b)
    {
        return;
    }
    unsigned char* pa = ElementAt(data, a, size);
    unsigned char* pb = ElementAt(data, b, size);
    for (uint32_t i = 0; i < size; ++i)
    {
        unsigned char t = pa[i];
        pa[i] = pb[i];
        pb[i] = t;
    }
}

// Moves the pivot to its final place; returns that index. Everything before it
// compared below the pivot, everything after it equal or above.
uint32_t QuickSortPartition(uint32_t count, uint32_t pivot, void* data, uint32_t size, SortCompareFn cmp,
                            void* user)
{
    // Needs count of at least 1, or last would wrap round; the caller's loop passes 2 or more.
    const uint32_t last = count - 1;
    // Parked at the end, the pivot stays put while the scan swaps elements and compares each one
    // with it.
    SwapElements(data, pivot, last, size);
    uint32_t store = 0;
    // Elements before store compared below the pivot, those from store to i - 1 did not. With 3,
    // 1, 2 the pivot 1 is parked, nothing is below it, store stays 0 and the last swap gives 1, 2,
    // 3.
    for (uint32_t i = 0; i < last; ++i)
    {
        if (cmp(ElementAt(data, i, size), ElementAt(data, last, size), user) < 0)
        {
            SwapElements(data, i, store, size);
            ++store;
        }
    }
    if (store != last)
    {
        SwapElements(data, store, last, size);
    }
    return store;
}

} // namespace

void SortWithCallback(void* data, uint32_t count, uint32_t elementSize, SortCompareFn cmp, void* user)
{
    if (data == nullptr || cmp == nullptr || elementSize == 0)
    {
        return;
    }
    while (count > 1)
    {
        const uint32_t p = QuickSortPartition(count, count / 2, data, elementSize, cmp, user);
        if (p > 0)
        {
            SortWithCallback(data, p, elementSize, cmp, user);
        }
        // The pivot landed last, so there is no right part left to sort.
        if (p >= count - 1)
        {
            return;
        }
        data = ElementAt(data, p + 1, elementSize);
        count = count - 1 - p;
    }
}
