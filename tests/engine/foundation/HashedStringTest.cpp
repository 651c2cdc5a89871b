/*
 * Exercises the interning of texts as HashedString ids and the chained table behind them. The low
 * 10 bits of a text's hash choose one of 1024 buckets, and the id combines that bucket with the
 * text's position in the bucket's chain, shifted left by 10. Ids therefore depend on the order of
 * interning, which is why the fixture gives each test an empty table. ChainModel computes the same
 * ids by a plain walk for comparison, and two tests intern and read from several threads at once.
 */
#include "foundation/HashedString.h"
#include "foundation/HashedStringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Every test starts from a fresh table, as after the engine's teardown, and
// leaves the program's table in place again: type ids and other ids kept in
// static data name their texts only in the table they were interned in.
class HashedStringTest : public ::testing::Test
{
protected:
    // Exchanging with nullptr hands over the current table and leaves none; the next use then
    // creates a new one, which begins with the entry "NULL".
    void SetUp() override { programTable = HashedStringTable::ExchangeInstance(nullptr); }
    void TearDown() override
    {
        // The order matters: the test's own table must go before the saved one returns, or
        // DestroyInstance would delete the program's table and every id kept in static data would
        // lose its text.
        HashedStringTable::DestroyInstance();
        HashedStringTable::ExchangeInstance(programTable);
    }

    HashedStringTable* programTable = nullptr;

    // A name of the given bucket that is not in the exclusions.
    static std::string NameInBucket(uint32_t bucket, const std::vector<std::string>& exclude = {})
    {
        // Tries name0, name1 and so on until one hashes to the bucket, so the bucket must be below
        // 1024 or the loop never ends. Hash only computes a number, so the search adds nothing to
        // the table.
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
        // For "abc" the full hash is 193485963, and 193485963 & 0x3FF = 139.
        EXPECT_EQ(HashedString::Hash(c.text) & 0x3FF, c.bucket) << c.text;
    }
    // The hash starts at 5381 and for each character becomes hash * 33 + character, with letters
    // taken in lower case: 5381 * 33 + 97 = 177670, then 177670 * 33 + 98 = 5863208, then 5863208
    // * 33 + 99 = 193485963.
    EXPECT_EQ(HashedString::Hash("abc"), 193485963u);
    EXPECT_EQ(HashedString::Hash(""), 5381u);
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(HashedString::Hash("\xE9"), 5381u * 33u + static_cast<uint32_t>(-23));
}

TEST_F(HashedStringTest, FirstTextOfABucketHasTheBucketAsId)
{
    HashedString abc = HashedString::FromText("abc");
    // Position 0 adds nothing above the low 10 bits, so id and bucket are the same number.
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
    // This is the bucket of "NULL" at position 0. The constant holds because a new table puts that
    // text into its chain before anything else can take the place.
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
    // The stored text is the spelling that arrived first; later spellings find it and do not
    // change it.
    EXPECT_STREQ(first.GetText(), "PlayerStart");
    EXPECT_STREQ(HashedString::FromText("playerSTART").GetText(), "PlayerStart");
    EXPECT_EQ(first.Normalize(), first);
}

TEST_F(HashedStringTest, TextsOfOneBucketAreNumberedInOrder)
{
    std::string a = NameInBucket(139);
    // Excluding the first name gives a second, different one in the same bucket.
    std::string b = NameInBucket(139, {a});
    HashedString abc = HashedString::FromText("abc");
    HashedString ha = HashedString::FromText(a.c_str());
    HashedString hb = HashedString::FromText(b.c_str());
    // One step along the chain adds 1 << 10 to the id, so the three texts get 139, 1163 and 2187.
    EXPECT_EQ(ha.GetId(), abc.GetId() + 1024);
    EXPECT_EQ(hb.GetId() - ha.GetId(), 1024u);
    EXPECT_EQ(hb.GetPosition(), 2);
    EXPECT_STREQ(hb.GetText(), b.c_str());
}

TEST_F(HashedStringTest, IdBeyondItsChainHasNoTextAndFreesTheLock)
{
    HashedString::FromText("abc");
    // Decodes to bucket 139 and position 5, while that chain holds one text. An id made from a
    // number need not name a text, so callers can get nullptr here.
    EXPECT_EQ(HashedString(139 + 5 * 1024).GetText(), nullptr);
    EXPECT_EQ(HashedString(777).GetText(), nullptr); // empty bucket
    EXPECT_TRUE(HashedString(139 + 5 * 1024).Normalize().IsNone());
    HashedString fromOther;
    // Interns from a second thread because the thread that did the failed lookups might be able to
    // take a lock it still held. If one were left locked, the join would hang.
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
    // Differs from the first text in the case of its very last letter, at index 303, so the
    // comparison has to cover the full length and fold case there too.
    other.back() = 'L';
    HashedString third = HashedString::FromText(other.c_str()); // same case-folded text
    EXPECT_EQ(third, first);
    EXPECT_EQ(HashedStringTable::GetInstance()->GetStats().strings, 2); // "NULL" and the long text
}

TEST_F(HashedStringTest, ExactFlagAddsCaseVariants)
{
    HashedString lower = HashedString::FromText("abc");
    // With the flag, letter case counts, so "ABC" does not match the stored "abc" and is appended
    // at position 1, giving 139 + 1024 = 1163.
    HashedString exact = HashedString::FromText("ABC", true);
    EXPECT_NE(exact, lower);
    EXPECT_EQ(exact.GetId(), lower.GetId() + 1024);
    EXPECT_EQ(HashedString::FromText("abc", true), lower);
    // Without the flag the walk stops at the first match that ignores case, so "abc" at position 0
    // is found before the exact spelling behind it.
    EXPECT_EQ(HashedString::FromText("ABC"), lower); // the first of them wins
}

TEST_F(HashedStringTest, Statistics)
{
    HashedString::FromText("abc");
    HashedString::FromText(NameInBucket(139).c_str());
    HashedString::FromText("");
    HashedStringTable::Stats stats = HashedStringTable::GetInstance()->GetStats();
    EXPECT_EQ(stats.rows, 1024);
    // Three texts are interned above; the fourth is the "NULL" entry that the table makes itself.
    EXPECT_EQ(stats.strings, 4);
    EXPECT_EQ(stats.minimum, 0);
    EXPECT_EQ(stats.maximum, 2);
    EXPECT_FLOAT_EQ(stats.mean, 4.0f / 1024.0f);
    // Chains of length 2, 1, 1 and 1021 empty ones.
    float mean = 4.0f / 1024.0f;
    // The squared deviations are averaged over all 1024 rows, empty ones included, and not over
    // 1023.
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
    // Each thread writes to its own row, which is sized in advance, so the threads share no
    // element and need no lock here.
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
                // Seeding with the thread number gives each thread a different order that is the
                // same in each run, so threads meet at different names and compete to add them.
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
            // Which id a name gets depends on which thread came first, so the ids are compared
            // with each other and not with fixed numbers.
            ASSERT_EQ(ids[t][i], ids[0][i]) << names[i];
        }
    }
    // A higher count would mean that two threads had both appended the same name; the extra one is
    // "NULL".
    EXPECT_EQ(HashedStringTable::GetInstance()->GetStats().strings, kNames + 1);
}

namespace
{

// The chains walked one by one, as the ids are defined.
class ChainModel
{
public:
    // Returns the id the real table must give. The first match in the chain wins, otherwise the
    // text is appended. As the bucket is below 1024, the XOR simply joins the two parts: position
    // 1 in bucket 139 gives 1024 ^ 139 = 1163.
    uint32_t Intern(const std::string& text, bool exact)
    {
        const uint32_t bucket = HashedString::Hash(text.c_str()) & 0x3FF;
        std::vector<std::string>& chain = mChains[bucket];
        for (size_t i = 0; i < chain.size(); ++i)
        {
            if (exact ? chain[i] == text : Folded(chain[i]) == Folded(text))
            {
                return (uint32_t(i) << 10) ^ bucket;
            }
        }
        chain.push_back(text);
        return (uint32_t(chain.size() - 1) << 10) ^ bucket;
    }

private:
    // Folds just the letters A to Z, so bytes from 0x80 up stay different from each other whatever
    // the locale says.
    static std::string Folded(std::string text)
    {
        for (char& c : text)
        {
            if (c >= 'A' && c <= 'Z')
            {
                c = char(c + 32);
            }
        }
        return text;
    }
    std::vector<std::string> mChains[1024];
};

} // namespace

TEST_F(HashedStringTest, IdsMatchTheChainWalkForManyNamesSpellingsAndExactInterning)
{
    ChainModel model;
    // Mirrors the entry a new table starts with. Without it, names falling into bucket 320 would
    // be one position too low in the model.
    model.Intern("NULL", false);
    std::mt19937 random(7);
    // Enough names that every chain holds dozens and the index grows many times.
    std::vector<std::string> names;
    for (int i = 0; i < 40000; ++i)
    {
        names.push_back("Model/Key_" + std::to_string(i));
    }
    // The first round adds the names; the later ones meet them again in other random spellings,
    // when the lookups must find the existing entries.
    for (int round = 0; round < 3; ++round)
    {
        for (const std::string& base : names)
        {
            std::string text = base;
            for (char& c : text)
            {
                if (random() % 4 == 0)
                {
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                }
            }
            // About one text in 16 is interned exactly, which puts case variants of one name into
            // the same chain.
            const bool exact = random() % 16 == 0;
            const uint32_t want = model.Intern(text, exact);
            const HashedString got = HashedString::FromText(text.c_str(), exact);
            ASSERT_EQ(got.GetId(), want) << text << (exact ? " exact" : "");
            ASSERT_NE(got.GetText(), nullptr);
            // Normalize turns the id of a case variant into that of the first entry equal to it
            // without regard to case, the one that interning its text normally would find.
            EXPECT_TRUE(HashedString(want).Normalize() == HashedString::FromText(got.GetText()));
        }
    }
}

TEST_F(HashedStringTest, BytesInternUpToTheirLengthOrTheirFirstZero)
{
    const HashedString door = HashedString::FromText("Door");
    struct Case
    {
        const char* bytes;
        size_t length;
        const char* same; // the text interning them must match
    };
    // The length limits the text in "DoorFrame", where 4 bytes give "Door", and the zero byte
    // limits it in the second case, where 10 bytes are offered.
    const Case cases[] = {
        {"DoorFrame", 4, "door"}, {"Door\0Frame", 10, "door"}, {"DOOR", 4, "Door"},
        {"Doo", 3, "doo"},        {"", 0, ""},                  {"x", 0, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HashedString::FromBytes(c.bytes, c.length), HashedString::FromText(c.same)) << c.same;
    }
    EXPECT_EQ(HashedString::FromBytes("Door", 4), door);
    // The text after the fourth byte is ignored, and the spelling is the one stored first.
    EXPECT_STREQ(HashedString::FromBytes("DOORWAY", 4).GetText(), "Door");
    // A null pointer gives the none id even with a length above 0, so it must be tested before any
    // byte is read.
    EXPECT_TRUE(HashedString::FromBytes(nullptr, 3).IsNone());
    EXPECT_TRUE(HashedString::FromBytes("nullnull", 4).IsNone());
}

TEST_F(HashedStringTest, ReadersSeeEveryNameWhileOthersAppend)
{
    constexpr int kKnown = 2000;
    // Filled before the readers start and not changed afterwards, so they can read it without a
    // lock.
    std::vector<HashedString> known;
    for (int i = 0; i < kKnown; ++i)
    {
        known.push_back(HashedString::FromText(("Known_" + std::to_string(i)).c_str()));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
    {
        readers.emplace_back(
            [&]
            {
                while (!stop.load())
                {
                    for (int i = 0; i < kKnown; ++i)
                    {
                        const std::string text = "KNOWN_" + std::to_string(i);
                        const char* stored = known[i].GetText();
                        // Looks the name up in another case while the table grows: the id must
                        // stay the one given at first, and its text must keep the first spelling.
                        // Misses are counted in an atomic and checked once the threads have ended.
                        if (HashedString::FromText(text.c_str()) != known[i] || stored == nullptr ||
                            std::string(stored) != "Known_" + std::to_string(i))
                        {
                            ++wrong;
                        }
                    }
                }
            });
    }
    // The writer makes chains and the index grow under the readers.
    std::vector<HashedString> added;
    for (int i = 0; i < 60000; ++i)
    {
        added.push_back(HashedString::FromText(("Added_" + std::to_string(i)).c_str()));
    }
    // Readers look at the flag between full passes over the known names, so they finish the
    // current pass before they end.
    stop = true;
    for (std::thread& reader : readers)
    {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // Checks a sample; the step of 997 reaches 61 of the added names from one end to the other.
    for (int i = 0; i < 60000; i += 997)
    {
        EXPECT_STREQ(added[i].GetText(), ("Added_" + std::to_string(i)).c_str());
    }
    // The readers' upper-case lookups must not have added anything, so the count is 2000 + 60000 +
    // 1 = 62001.
    EXPECT_EQ(HashedStringTable::GetInstance()->GetStats().strings, kKnown + 60000 + 1);
}

TEST_F(HashedStringTest, InterningHashesEveryLengthAndByteAsHashDoes)
{
    std::mt19937 random(11);
    // Holds the neighbours of the letter ranges, @ and [ around A to Z and ` and { around a to z,
    // where wrong folding would show. The bytes from 0x80 up test the sign rule, and there is no
    // zero byte to end a text early.
    const char alphabet[] = "aZ_9/\x7F\x80\xE9\xFF@[`{AzQq";
    for (int length = 0; length < 41; ++length)
    {
        for (int sample = 0; sample < 20; ++sample)
        {
            std::string text;
            for (int i = 0; i < length; ++i)
            {
                // Subtracting 1 leaves out the literal's terminator, which sizeof counts.
                text += alphabet[random() % (sizeof(alphabet) - 1)];
            }
            const uint32_t hash = HashedString::Hash(text.c_str());
            // FromText and FromBytes must put a text into the bucket that Hash names, or the two
            // would give different ids for it.
            EXPECT_EQ(HashedString::FromText(text.c_str()).GetBucket(), hash & 0x3FF) << length;
            EXPECT_EQ(HashedString::FromBytes(text.data(), text.size()).GetBucket(), hash & 0x3FF) << length;
        }
    }
}

TEST_F(HashedStringTest, InterningIntoAnotherBucketWalksThatChainAlone)
{
    HashedStringTable* table = HashedStringTable::GetInstance();
    const std::string other = NameInBucket(5);
    // Intern takes the bucket from the caller and returns the position in that chain, not an id.
    EXPECT_EQ(table->Intern(other.c_str(), 5, false), 0);
    // "abc" belongs to bucket 139; put into bucket 5 it is an entry of that chain only.
    EXPECT_EQ(table->Intern("abc", 5, false), 1);
    EXPECT_EQ(table->Intern("ABC", 5, false), 1);
    EXPECT_EQ(table->Intern("ABC", 5, true), 2);
    EXPECT_STREQ(table->GetText(1, 5), "abc");
    EXPECT_STREQ(table->GetText(2, 5), "ABC");
    // The lookup has to compare the bucket as well as the text. If it matched by text alone, it
    // would return the entry from bucket 5; instead "Abc" starts the chain of bucket 139 at
    // position 0.
    EXPECT_EQ(HashedString::FromText("Abc").GetId(), 139u);
    // The spelling belongs to the entry in bucket 139, where "Abc" came first, and not to "ABC" in
    // bucket 5.
    EXPECT_STREQ(HashedString::FromText("ABC").GetText(), "Abc");
    EXPECT_EQ(table->Intern("abc", 139, false), 0);
}
