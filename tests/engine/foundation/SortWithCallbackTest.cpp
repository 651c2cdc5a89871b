/*
 * Sorts int and struct arrays with SortWithCallback and checks both the resulting order and the
 * comparisons made on the way. Named inputs run through a parameterised suite against std::sort,
 * while separate tests record the compared pairs to pin down the choice of pivot. The user pointer
 * is passed through to the comparison function, which reads it as a CompareLog, as a sign, or not
 * at all when it is null. Element size comes from the array type, so one test uses a 20-byte
 * struct.
 */
#include "foundation/SortWithCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{

// Keeps the pairs in the order they were compared, with the arguments in the order they were
// passed. The pivot tests rely on that: the pivot is expected second.
struct CompareLog
{
    int calls = 0;
    std::vector<std::pair<int, int>> pairs;
};

int CompareInts(const void* a, const void* b, void* user)
{
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    if (user != nullptr)
    {
        auto* log = static_cast<CompareLog*>(user);
        ++log->calls;
        log->pairs.emplace_back(x, y);
    }
    // The sign of the difference gives the order. The inputs here lie between -100 and 50, so the
    // subtraction stays well within an int.
    return x - y;
}

struct SortCase
{
    const char* name;
    std::vector<int> input;
};

// GoogleTest finds this overload by argument type and prints the case name in messages instead of
// the raw bytes of the struct.
void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.name;
}

class SortTable : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(SortTable, EndsInAscendingOrderWithTheSameElements)
{
    // The parameter is const, so the sort works on a copy. Comparing whole vectors with the
    // std::sort result also catches a lost or doubled element, which a plain check for ascending
    // order would miss.
    std::vector<int> data = GetParam().input;
    std::vector<int> expected = data;
    std::sort(expected.begin(), expected.end());
    SortWithCallback(data.data(), static_cast<uint32_t>(data.size()), CompareInts, nullptr);
    EXPECT_EQ(data, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortTable,
                         ::testing::Values(SortCase{"empty", {}}, SortCase{"one", {7}},
                                           SortCase{"two", {2, 1}},
                                           SortCase{"sorted", {1, 2, 3, 4, 5, 6, 7, 8}},
                                           SortCase{"reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1}},
                                           SortCase{"duplicates", {3, 1, 3, 2, 1, 3, 2, 2, 1, 3}},
                                           SortCase{"all equal", {4, 4, 4, 4, 4}},
                                           SortCase{"negatives", {0, -5, 12, -5, 3, -100, 7}}),
                         [](const ::testing::TestParamInfo<SortCase>& info)
                         {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name, so "all equal" has to become "all_equal".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(SortWithCallback, ZeroOrOneElementNeverCompares)
{
    CompareLog log;
    int one = 5;
    // The array has one element, but the count passed is 0: the count alone decides how much is
    // looked at.
    SortWithCallback(&one, 0, CompareInts, &log);
    SortWithCallback(&one, 1, CompareInts, &log);
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(one, 5);
}

TEST(SortWithCallback, TwoElementsCompareOnceAgainstTheMiddlePivot)
{
    // With two elements the pivot index is 2 / 2 = 1. Comparing 9 with 4 gives 5, above zero, so
    // the two change places, and the parts that remain are too short for another comparison.
    CompareLog log;
    int data[2] = {9, 4};
    SortWithCallback(data, 2, CompareInts, &log);
    ASSERT_EQ(log.calls, 1);
    // Element 0 under test, element 1 (2 / 2) as the pivot.
    EXPECT_EQ(log.pairs[0], std::make_pair(9, 4));
    EXPECT_EQ(data[0], 4);
    EXPECT_EQ(data[1], 9);
}

TEST(SortWithCallback, FirstPartitionUsesTheMiddleElementAsPivot)
{
    CompareLog log;
    int data[5] = {10, 20, 30, 40, 50};
    SortWithCallback(data, 5, CompareInts, &log);
    // The pivot is at index 5 / 2 = 2, which holds 30. The first partition tests the four other
    // elements against it, so the first four logged pairs must have 30 second; later pairs belong
    // to smaller parts and are not checked. The assertion stops the loop from reading past a
    // shorter log.
    ASSERT_GE(log.pairs.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(log.pairs[i].second, 30) << i;
    }
}

// Elements wider than a word move as a whole, and the user argument reaches cmp.
struct Wide
{
    char text[16];
    int key;
};
// The test depends on this size: 20 is no multiple of 8, so moving elements by whole 8-byte words
// alone would leave the key behind.
static_assert(sizeof(Wide) == 20);

int CompareWide(const void* a, const void* b, void* user)
{
    // A sign of -1 turns the order round: for keys 3 and 9 the result is -1 * (3 - 9) = 6, so 3
    // goes after 9.
    int sign = *static_cast<int*>(user);
    return sign * (static_cast<const Wide*>(a)->key - static_cast<const Wide*>(b)->key);
}

TEST(SortWithCallback, MovesWholeTwentyByteElementsAndPassesTheUserArgument)
{
    std::vector<Wide> data;
    // Each text is derived from its key. After the sort the text is built again from the key found
    // beside it, so an element moved only in part shows as a mismatch.
    for (int k : {3, 9, 1, 7, 5})
    {
        Wide w{};
        std::snprintf(w.text, sizeof(w.text), "item %d", k);
        w.key = k;
        data.push_back(w);
    }
    int descending = -1;
    SortWithCallback(data.data(), static_cast<uint32_t>(data.size()), CompareWide, &descending);
    std::vector<int> keys;
    for (const Wide& w : data)
    {
        char expect[16];
        std::snprintf(expect, sizeof(expect), "item %d", w.key);
        EXPECT_STREQ(w.text, expect);
        keys.push_back(w.key);
    }
    EXPECT_EQ(keys, (std::vector<int>{9, 7, 5, 3, 1}));
}

TEST(SortWithCallback, AgreesWithTheStandardSortOnRandomArrays)
{
    // The fixed seed gives the same arrays on each run, so a failure can be repeated. Lengths run
    // from 0 to 196, and with only 50 possible values the longer arrays must contain duplicates.
    std::mt19937 rng(1234);
    for (uint32_t n = 0; n < 200; n += 7)
    {
        std::vector<int> data(n);
        for (int& v : data)
        {
            // The cast comes before the subtraction because the remainder is unsigned: 10 - 25
            // would otherwise wrap to a huge number.
            v = static_cast<int>(rng() % 50) - 25;
        }
        std::vector<int> expected = data;
        std::sort(expected.begin(), expected.end());
        SortWithCallback(data.data(), n, CompareInts, nullptr);
        EXPECT_EQ(data, expected) << "n = " << n;
    }
}

} // namespace
