// HashedStringTable: the one process-wide table of interned names.
//
// 1024 chains, one per bucket, each an array indexed by position, so the text
// of an id is one lookup. A hash index from the whole case-folded text to the
// id of its first interning makes interning a known name one probe. Names are
// only appended, never removed before the table is destroyed, so positions
// and text pointers stay valid.
//
// Any thread may intern and look up. Looking up a name or an id takes no
// lock: the arrays a reader may hold are never changed once replaced, and are
// freed only with the table. Appending takes the writers' lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class HashedStringTable
{
public:
    static constexpr int32_t kChainCount = 1024;

    struct Stats
    {
        int32_t rows = 0;
        int32_t strings = 0;
        int32_t minimum = 0;
        int32_t maximum = 0;
        float mean = 0.0f;
        float variance = 0.0f;
        float standardDeviation = 0.0f;
    };

    // Creates the table on first use; "NULL" is always its first name.
    static HashedStringTable* GetInstance()
    {
        HashedStringTable* table = sInstance.load(std::memory_order_acquire);
        return table != nullptr ? table : Create();
    }
    // Teardown: frees the table; a later GetInstance builds a new, empty one.
    static void DestroyInstance();
    // Puts the table (null: none, the next GetInstance builds one) in place
    // of the process's and answers the one it held, so a program that needs
    // a fresh table for a while can give the ids held in static data their
    // own table back.
    static HashedStringTable* ExchangeInstance(HashedStringTable* table);

    // Position of the text in the bucket's chain, appending it when absent.
    // Comparison ignores ASCII case unless exact is set.
    int32_t Intern(const char* text, uint32_t bucket, bool exact);

    // The id of the first length bytes of text (no zero byte among them),
    // interned into the bucket of their hash; what HashedString::FromText gives.
    uint32_t InternId(const char* text, std::size_t length, bool exact);

    // The stored text at the position of the bucket, or null past the chain's end.
    const char* GetText(int32_t position, uint32_t bucket) const;

    Stats GetStats();

    ~HashedStringTable();
    HashedStringTable(const HashedStringTable&) = delete;
    HashedStringTable& operator=(const HashedStringTable&) = delete;

private:
    // One chain's texts by position. A full array is replaced by a larger
    // copy before the count grows past it, so a count read first is always
    // covered by the array read after it.
    struct Chain
    {
        std::atomic<const char**> texts{nullptr};
        std::atomic<uint32_t> count{0};
        uint32_t capacity = 0;
    };

    // Open addressing; a slot holds (index hash << 32) | id of the first
    // interning of a case-folded text, or kEmptySlot, and that text. A slot
    // is filled once: the text first, then the key that makes it visible.
    struct Slot
    {
        std::atomic<uint64_t> key;
        std::atomic<const char*> text;
    };
    struct Index
    {
        uint32_t shift = 0;
        uint32_t used = 0;
        std::size_t size = 0;
        Slot* slots = nullptr;
    };

    HashedStringTable();
    static HashedStringTable* Create();

    // The id and stored text of the first interning of the text's folded
    // form; false when it has none. No lock.
    bool FindFolded(const char* text, std::size_t length, uint32_t hash, uint32_t& id,
                    const char*& stored) const;
    // A name not yet found: looked for again and added under the lock.
    uint32_t InternLocked(const char* text, std::size_t length, uint32_t hash, bool exact);
    // Under the lock.
    int32_t Append(const char* text, std::size_t length, uint32_t bucket);
    void AddToIndex(uint32_t hash, uint32_t id, const char* text);
    const char* StoreText(const char* text, std::size_t length);

    // Constant-initialised, so it is ready before any static data interns.
    static inline std::atomic<HashedStringTable*> sInstance{nullptr};

    std::mutex mMutex;
    Chain mChains[kChainCount];
    std::atomic<Index*> mIndex{nullptr};
    // Later exact-case spellings of a folded text, by bucket and bytes.
    std::unordered_map<std::string, int32_t> mVariants;
    // Replaced arrays and indexes, kept for readers that may still hold them.
    std::vector<const char**> mOldTexts;
    std::vector<Index*> mOldIndexes;
    // Text storage, in large pieces.
    std::vector<char*> mPieces;
    char* mPieceAt = nullptr;
    std::size_t mPieceLeft = 0;
};
