#include "foundation/HashedString.h"
#include "foundation/HashedStringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Every test starts from a fresh table, as after the engine's teardown.
class HashedStringTest : public ::testing::Test
{
protected:
    void SetUp() override { HashedStringTable::DestroyInstance(); }
    void TearDown() override { HashedStringTable::DestroyInstance(); }

    // A name of the given bucket that is not in the exclusions.
    static std::string NameInBucket(uint32_t bucket, const std::vector<std::string>& exclude = {})
    {
        for (int i = 0;; ++i)
        {
            std::string name = "name" + std::to_string(i);
            if ((HashedString::Hash(name.c_str()) & 0x3FF) == bucket &&
                std::find(exclude.begin(), exclude.end(), name) == exclude.end())
            {
                return name;
            }
        }
    }
};

} // namespace

TEST_F(HashedStringTest, HashValues)
{
    struct Case
    {
        const char* text;
        uint32_t bucket;
    };
    const Case cases[] = {{"abc", 139}, {"ABC", 139}, {"NULL", 320}, {"null", 320}, {"", 261}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(HashedString::Hash(c.text) & 0x3FF, c.bucket) << c.text;
    }
    EXPECT_EQ(HashedString::Hash("abc"), 193485963u);
    EXPECT_EQ(HashedString::Hash(""), 5381u);
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(HashedString::Hash("\xE9"), 5381u * 33u + static_cast<uint32_t>(-23));
}

TEST_F(HashedStringTest, FirstTextOfABucketHasTheBucketAsId)
{
    HashedString abc = HashedString::FromText("abc");
    EXPECT_EQ(abc.GetId(), 139u);
    EXPECT_EQ(abc.GetBucket(), 139u);
    EXPECT_EQ(abc.GetPosition(), 0);
    EXPECT_STREQ(abc.GetText(), "abc");
}

TEST_F(HashedStringTest, NullInAnyCaseIsTheNoneId)
{
    const char* texts[] = {"NULL", "null", "Null", "nULl"};
    for (const char* text : texts)
    {
        EXPECT_EQ(HashedString::FromText(text).GetId(), HashedString::kNoneId) << text;
        EXPECT_TRUE(HashedString::FromText(text).IsNone());
    }
    EXPECT_EQ(HashedString::kNoneId, 320u);
    EXPECT_TRUE(HashedString::FromText(nullptr).IsNone());
    EXPECT_TRUE(HashedString().IsNone());
    HashedString empty = HashedString::FromText("");
    EXPECT_FALSE(empty.IsNone());
    EXPECT_EQ(empty.GetBucket(), 261u);
    EXPECT_STREQ(HashedString().GetText(), "NULL");
}

TEST_F(HashedStringTest, SameTextInAnyCaseGivesOneIdWithTheFirstSpelling)
{
    HashedString first = HashedString::FromText("PlayerStart");
    EXPECT_EQ(HashedString::FromText("playerstart"), first);
    EXPECT_EQ(HashedString::FromText("PLAYERSTART"), first);
    EXPECT_STREQ(first.GetText(), "PlayerStart");
    EXPECT_STREQ(HashedString::FromText("playerSTART").GetText(), "PlayerStart");
    EXPECT_EQ(first.Normalize(), first);
}

TEST_F(HashedStringTest, TextsOfOneBucketAreNumberedInOrder)
{
    std::string a = NameInBucket(139);
    std::string b = NameInBucket(139, {a});
    HashedString abc = HashedString::FromText("abc");
    HashedString ha = HashedString::FromText(a.c_str());
    HashedString hb = HashedString::FromText(b.c_str());
    EXPECT_EQ(ha.GetId(), abc.GetId() + 1024);
    EXPECT_EQ(hb.GetId() - ha.GetId(), 1024u);
    EXPECT_EQ(hb.GetPosition(), 2);
    EXPECT_STREQ(hb.GetText(), b.c_str());
}

TEST_F(HashedStringTest, IdBeyondItsChainHasNoTextAndFreesTheLock)
{
    HashedString::FromText("abc");
    EXPECT_EQ(HashedString(139 + 5 * 1024).GetText(), nullptr);
    EXPECT_EQ(HashedString(777).GetText(), nullptr); // empty bucket
    EXPECT_TRUE(HashedString(139 + 5 * 1024).Normalize().IsNone());
    HashedString fromOther;
    std::thread other([&] { fromOther = HashedString::FromText("xyz"); });
    other.join();
    EXPECT_STREQ(fromOther.GetText(), "xyz");
}

TEST_F(HashedStringTest, LongTextsKeepOneId)
{
    std::string longText(300, 'q');
    longText += "tail";
    HashedString first = HashedString::FromText(longText.c_str());
    HashedString second = HashedString::FromText(longText.c_str());
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(first.GetText()), longText);
    std::string other = longText;
    other.back() = 'L';
    HashedString third = HashedString::FromText(other.c_str()); // same case-folded text
    EXPECT_EQ(third, first);
    EXPECT_EQ(HashedStringTable::GetInstance()->GetStats().strings, 2); // "NULL" and the long text
}

TEST_F(HashedStringTest, ExactFlagAddsCaseVariants)
{
    HashedString lower = HashedString::FromText("abc");
    HashedString exact = HashedString::FromText("ABC", true);
    EXPECT_NE(exact, lower);
    EXPECT_EQ(exact.GetId(), lower.GetId() + 1024);
    EXPECT_EQ(HashedString::FromText("abc", true), lower);
    EXPECT_EQ(HashedString::FromText("ABC"), lower); // the first of them wins
}

TEST_F(HashedStringTest, Statistics)
{
    HashedString::FromText("abc");
    HashedString::FromText(NameInBucket(139).c_str());
    HashedString::FromText("");
    HashedStringTable::Stats stats = HashedStringTable::GetInstance()->GetStats();
    EXPECT_EQ(stats.rows, 1024);
    EXPECT_EQ(stats.strings, 4);
    EXPECT_EQ(stats.minimum, 0);
    EXPECT_EQ(stats.maximum, 2);
    EXPECT_FLOAT_EQ(stats.mean, 4.0f / 1024.0f);
    // Chains of length 2, 1, 1 and 1021 empty ones.
    float mean = 4.0f / 1024.0f;
    float variance = ((2 - mean) * (2 - mean) + 2 * (1 - mean) * (1 - mean) + 1021 * mean * mean) / 1024.0f;
    EXPECT_NEAR(stats.variance, variance, 1e-6);
    EXPECT_NEAR(stats.standardDeviation, std::sqrt(variance), 1e-6);
}

TEST_F(HashedStringTest, InterningFromSeveralThreadsGivesOneIdPerText)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 3000;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
    {
        names.push_back("Thread/Name_" + std::to_string(i));
    }
    std::vector<std::vector<uint32_t>> ids(kThreads, std::vector<uint32_t>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<int> order(kNames);
                for (int i = 0; i < kNames; ++i)
                {
                    order[i] = i;
                }
                std::shuffle(order.begin(), order.end(), std::mt19937(t));
                for (int i : order)
                {
                    // Every other thread uses another letter case.
                    std::string name = names[i];
                    if (t % 2 == 1)
                    {
                        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
                    }
                    ids[t][i] = HashedString::FromText(name.c_str()).GetId();
                    EXPECT_NE(HashedString(ids[t][i]).GetText(), nullptr);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int i = 0; i < kNames; ++i)
    {
        for (int t = 1; t < kThreads; ++t)
        {
            ASSERT_EQ(ids[t][i], ids[0][i]) << names[i];
        }
    }
    EXPECT_EQ(HashedStringTable::GetInstance()->GetStats().strings, kNames + 1);
}
