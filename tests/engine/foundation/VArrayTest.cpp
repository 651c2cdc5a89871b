/*
 * Checks what VArray holds and how much storage it keeps for it, reading its public fields count,
 * capacity, minCapacity, fixed and items directly. Adding to a full array doubles the capacity,
 * while removal halves it once the count is down to a quarter, unless the array is fixed or a
 * minimum is reached. Make and Items convert from and to standard containers, and Tracked counts
 * live instances to show the lifetime of elements. The last test looks at the starting state of
 * VSampleRing.
 */
#include "foundation/VArray.h"
#include "foundation/VSampleRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Adds one value at a time, so the capacity is that of normal growth: three values leave a
// capacity of 4, eight leave 8. Several tests count on this.
VArray<int> Make(std::initializer_list<int> values)
{
    VArray<int> a;
    for (int v : values)
    {
        a.Add(v);
    }
    return a;
}

std::vector<int> Items(const VArray<int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}

// Counts live instances so that leaks and double destruction show.
struct Tracked
{
    // Raised by each constructor and lowered by the destructor; assignment leaves it alone as it
    // makes no new object. The declared copy constructor also means there is no implicit move, so
    // moves are counted as copies.
    static int live;
    int value = 0;
    Tracked() { ++live; }
    Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked& operator=(const Tracked& o) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& o) const { return value == o.value; }
};
int Tracked::live = 0;

} // namespace

TEST(VArray, ZeroInitialisedIsEmpty)
{
    VArray<int> a;
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.capacity, 0u);
    EXPECT_EQ(a.minCapacity, 0u);
    EXPECT_FALSE(a.fixed);
    EXPECT_EQ(a.items, nullptr);
}

TEST(VArray, GrowthDoublesFromOne)
{
    VArray<int> a;
    const uint32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (uint32_t i = 0; i < 9; ++i)
    {
        a.Add(int(i));
        EXPECT_EQ(a.capacity, expected[i]) << "after " << i + 1 << " adds";
    }
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// With capacity 1 the halving gives 0, so the storage itself is released and the pointer goes back
// to null.
TEST(VArray, RemovingTheOnlyElementFreesStorage)
{
    VArray<int> a;
    a.Add(7);
    a.RemoveAt(0);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.capacity, 0u);
    EXPECT_EQ(a.items, nullptr);
}

TEST(VArray, RemovalHalvesOnceAtAQuarter)
{
    VArray<int> a;
    a.SetCount(8); // capacity 8
    a.RemoveRange(0, 5);
    ASSERT_EQ(a.count, 3u);
    ASSERT_EQ(a.capacity, 8u); // 3 > 8/4
    a.RemoveAt(0);
    EXPECT_EQ(a.capacity, 4u); // 2 <= 8/4
    a.RemoveAt(0);
    EXPECT_EQ(a.capacity, 2u); // 1 <= 4/4
}

// While fixed, removing seven of eight elements leaves the capacity alone. Lifting the flag makes
// up for one halving only: 1 element would also fit the rule at capacity 4, yet it stays there
// until the next change.
TEST(VArray, FixedKeepsCapacityUntilCleared)
{
    VArray<int> a = Make({1, 2, 3, 4, 5, 6, 7, 8});
    a.SetFixed(true);
    a.RemoveRange(0, 7);
    a.RemoveAt(5); // outside: nothing
    EXPECT_EQ(a.count, 1u);
    EXPECT_EQ(a.capacity, 8u);
    a.SetFixed(false);
    EXPECT_EQ(a.capacity, 4u); // exactly one halving
}

TEST(VArray, MinimumCapacityHoldsTheFloor)
{
    VArray<int> a;
    // The minimum is allocated at once, before any element exists. The 65th add then doubles it to
    // 128.
    a.SetMinCapacity(64);
    EXPECT_EQ(a.capacity, 64u);
    for (int i = 0; i < 100; ++i)
    {
        a.Add(i);
    }
    EXPECT_EQ(a.capacity, 128u);
    while (a.count > 0)
    {
        a.RemoveAt(a.count - 1);
    }
    // Emptying the array halves 128 to 64 and no further, and RemoveAll respects the same floor.
    a.RemoveAll();
    EXPECT_EQ(a.capacity, 64u);
}

// The test for a quarter is made with the count before it drops. From 8 to 7 it sees 8 <= 32 / 4
// and halves to 16; from 7 to 4 it sees 7, 6 and 5, all above 4, and nothing changes; leaving 4
// halves to 8. Testing after the decrement would shrink one element earlier.
TEST(VArray, SetCountDownwardsTestsCountBeforeEachDecrement)
{
    VArray<int> a;
    a.SetMinCapacity(32);
    a.SetCount(8);
    // Written straight into the field to leave 8 elements in a capacity of 32, a state in which
    // the halvings can be watched.
    a.minCapacity = 0;
    ASSERT_EQ(a.capacity, 32u);
    struct Step
    {
        uint32_t to;
        uint32_t capacity;
    };
    // Halvings at counts 8, 4, 2 and 1.
    const Step steps[] = {{7, 16}, {4, 16}, {3, 8}, {2, 8}, {1, 4}, {0, 2}};
    for (const Step& s : steps)
    {
        a.SetCount(s.to);
        EXPECT_EQ(a.capacity, s.capacity) << "at count " << s.to;
    }
}

TEST(VArray, RemoveRangeOutsideDoesNothing)
{
    struct Case
    {
        uint32_t index;
        uint32_t n;
    };
    // A range that reaches past the end is ignored as a whole, not cut to fit: {2, 2} starts at a
    // valid element but leaves all three in place. A length of zero does nothing either.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 1}, {0, 4}, {4, 1}};
    for (const Case& c : cases)
    {
        VArray<int> a = Make({1, 2, 3});
        a.RemoveRange(c.index, c.n);
        EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3})) << c.index << "," << c.n;
        EXPECT_EQ(a.capacity, 4u);
    }
    VArray<int> a = Make({1, 2, 3, 4});
    a.RemoveRange(1, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 4}));
}

TEST(VArray, ClearResetsMinimumAndFixed)
{
    VArray<int> a;
    a.SetMinCapacity(16);
    a.SetFixed(true);
    a.Add(1);
    // Clear drops the storage along with both settings, unlike RemoveAll, which keeps the minimum.
    a.Clear();
    EXPECT_EQ(a.minCapacity, 0u);
    EXPECT_FALSE(a.fixed);
    EXPECT_EQ(a.items, nullptr);
    a.Add(1);
    a.Add(2);
    a.RemoveAt(0);
    a.RemoveAt(0);
    // Two adds give capacity 2. One element left is above 2 / 4 = 0, so nothing happens; at zero
    // elements the capacity halves to 1.
    EXPECT_EQ(a.capacity, 1u); // shrinks normally again
}

TEST(VArray, CopyFromTakesMinimumAndFixed)
{
    VArray<int> src;
    src.SetMinCapacity(8);
    src.Add(5);
    src.Add(6);
    src.SetFixed(true);
    VArray<int> dst = Make({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Assignment replaces the nine old elements and also takes over the source's settings, so the
    // target becomes fixed as well.
    dst = src;
    EXPECT_EQ(Items(dst), (std::vector<int>{5, 6}));
    EXPECT_EQ(dst.minCapacity, 8u);
    EXPECT_TRUE(dst.fixed);
    VArray<int> copy(src);
    EXPECT_EQ(Items(copy), (std::vector<int>{5, 6}));
    // Assigning an array to itself must not release the elements before they are copied.
    copy = copy;
    EXPECT_EQ(Items(copy), (std::vector<int>{5, 6}));
}

TEST(VArray, InsertAtClampsTheIndex)
{
    struct Case
    {
        uint32_t index;
        std::vector<int> expected;
    };
    // Index 2 is the end of a two-element array and appends; 7 lies beyond it and is treated the
    // same.
    const Case cases[] = {{0, {9, 1, 2}}, {1, {1, 9, 2}}, {2, {1, 2, 9}}, {7, {1, 2, 9}}};
    for (const Case& c : cases)
    {
        VArray<int> a = Make({1, 2});
        a.InsertAt(9, c.index);
        EXPECT_EQ(Items(a), c.expected) << c.index;
    }
    VArray<int> empty;
    empty.InsertAt(3, 0);
    EXPECT_EQ(empty.capacity, 1u);
    EXPECT_EQ(Items(empty), (std::vector<int>{3}));
}

TEST(VArray, AddingOwnElementsWhileGrowingIsSafe)
{
    VArray<std::string> a;
    a.Add("first element, long enough to live on the heap");
    a.Add(a[0]); // grows while the value lives in the old storage
    // The argument again refers to an element of the array, which now has to grow or shift
    // underneath it, so the value must be taken before anything moves. Append(a) has the same
    // problem with its length: it must add the three elements present at the start, giving six.
    a.InsertAt(a[1], 0);
    a.Append(a);
    ASSERT_EQ(a.count, 6u);
    for (const std::string& s : a)
    {
        EXPECT_EQ(s, "first element, long enough to live on the heap");
    }
}

TEST(VArray, IndexOfOrAddGrowsOnlyWhenFull)
{
    VArray<int> a = Make({1, 2, 3}); // capacity 4
    EXPECT_EQ(a.IndexOfOrAdd(2), 1u);
    EXPECT_EQ(a.IndexOfOrAdd(4), 3u);
    EXPECT_EQ(a.capacity, 4u);
    // The first lookup found its value and added nothing, and 4 filled the last free slot. Only
    // this one meets a full array and doubles it.
    EXPECT_EQ(a.IndexOfOrAdd(5), 4u);
    EXPECT_EQ(a.capacity, 8u);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(VArray, PointerArraysCompareByAddressAndOwnNothing)
{
    // Both hold the same value, so a comparison through the pointers would take them for one
    // entry. They are local variables, so the array must not delete what it points to.
    int x = 1, y = 1;
    VArray<int*> a;
    a.Add(&x);
    EXPECT_TRUE(a.Contains(&x));
    EXPECT_FALSE(a.Contains(&y));
    a.AddUnique(&x);
    a.AddUnique(&y);
    EXPECT_EQ(a.count, 2u);
    EXPECT_EQ(a.IndexOfOrAdd(&y), 1u);
}

TEST(VArray, AddUniqueIsCaseSensitiveForStrings)
{
    VArray<std::string> a;
    a.AddUnique("Name");
    a.AddUnique("Name");
    a.AddUnique("name");
    EXPECT_EQ(a.count, 2u);
}

TEST(VArray, EveryConstructedElementIsDestroyedOnce)
{
    {
        VArray<Tracked> a;
        for (int i = 0; i < 20; ++i)
        {
            a.Add(Tracked(i));
        }
        a.RemoveRange(2, 10);
        a.InsertAt(Tracked(99), 1);
        VArray<Tracked> b(a);
        // The argument lives in the very array being replaced, so its value has to outlast the old
        // elements. b was copied from a, so a[3] still shows what it should be.
        b.SetToSingle(b[3]);
        EXPECT_EQ(b.count, 1u);
        EXPECT_EQ(b[0].value, a[3].value);
        // Counted against capacity, not count: unused slots hold constructed elements too.
        EXPECT_EQ(Tracked::live, int(a.capacity + b.capacity));
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(VSampleRing, StartsWith128Zeros)
{
    VSampleRing ring;
    EXPECT_EQ(ring.size, 128u);
    EXPECT_EQ(ring.next, 0u);
    EXPECT_EQ(ring.value, 0.0f);
    for (uint32_t i = 0; i < ring.size; ++i)
    {
        EXPECT_EQ(ring.samples[i], 0.0f);
    }
}
