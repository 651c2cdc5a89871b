// HashedStringTable: interning, lookup and chain statistics.
#include "foundation/HashedStringTable.h"
#include "foundation/HashedString.h"

#include <cmath>
#include <cstring>

namespace
{

// Turns names into ids and back, with the common lookups taking no lock. Each chain keeps its
// texts in order of interning, an id packs the position in a chain with the chain's number, and a
// hash index leads from a folded text to the id of its first spelling. InternId probes the index
// freely and falls back to InternLocked, which adds names under mMutex. New entries are published
// by release stores once their data is in place. Arrays replaced by growth are kept until the
// destructor, because a reader may still be using them.
std::mutex gCreateMutex;

// A key is the hash in the upper half and the id in the lower, so a real one could equal this only
// at position 4194303 of the last bucket with a hash of all ones.
constexpr uint64_t kEmptySlot = ~uint64_t(0);
constexpr uint32_t kFirstChainCapacity = 4;
// The shift keeps the top 12 bits of a hash, which makes 4096 slots at first.
constexpr uint32_t kFirstIndexShift = 32 - 12;
constexpr std::size_t kPieceSize = 64 * 1024;

unsigned char Fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Texts are stored behind their u32 length.
std::size_t StoredLength(const char* text)
{
    uint32_t length = 0;
    // Copied rather than dereferenced, because texts are packed end to end and the length may lie
    // at any alignment.
    std::memcpy(&length, text - sizeof(length), sizeof(length));
    return length;
}

uint64_t Load64(const char* at)
{
    uint64_t x = 0;
    std::memcpy(&x, at, 8);
    return x;
}

// The first n bytes (fewer than eight) as a little-endian word, zeros above;
// what a copy into a zeroed word gives, made of whole loads so that the word
// is not read back from bytes just stored.
uint64_t LoadShort(const char* at, std::size_t n)
{
    if (n >= 4)
    {
        uint32_t low = 0;
        uint32_t high = 0;
        std::memcpy(&low, at, 4);
        std::memcpy(&high, at + n - 4, 4);
        // The two loads may overlap, but shared bytes land on the same bits. For n = 5, high holds
        // bytes 1 to 4 and is shifted by 8, back to their own places.
        return uint64_t(low) | (uint64_t(high) << (8 * (n - 4)));
    }
    if (n >= 2)
    {
        uint16_t low = 0;
        uint16_t high = 0;
        std::memcpy(&low, at, 2);
        std::memcpy(&high, at + n - 2, 2);
        return uint64_t(low) | (uint64_t(high) << (8 * (n - 2)));
    }
    return n == 1 ? uint64_t(static_cast<unsigned char>(*at)) : 0;
}

// The n bytes (fewer than eight) before end; more bytes lie before them.
uint64_t LoadTail(const char* end, std::size_t n)
{
    // Loads the eight bytes that end at end and shifts the earlier ones out; n = 3 shifts by 40.
    // Zero is handled apart because a shift by 64 is undefined.
    return n == 0 ? 0 : Load64(end - 8) >> (8 * (8 - n));
}

// Equal bytes, compared a word at a time.
inline bool SameBytes(const char* a, const char* b, std::size_t length)
{
    if (length < 8)
    {
        return LoadShort(a, length) == LoadShort(b, length);
    }
    for (std::size_t at = 0; at + 8 <= length; at += 8)
    {
        if (Load64(a + at) != Load64(b + at))
        {
            return false;
        }
    }
    // The last word overlaps bytes already compared.
    return Load64(a + length - 8) == Load64(b + length - 8);
}

// 'A'..'Z' lowered in each of the eight bytes; other bytes stay.
uint64_t FoldWord(uint64_t x)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    // With the top bit of each byte cleared, the additions below cannot carry into the next byte.
    const uint64_t low = x & (0x7F * kOnes);
    const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
    const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
    // The top bit survives only in ASCII bytes from 'A' to 'Z', and shifted by two it is the 0x20
    // to add. 'G' (0x47) gives 0x86 and 0x6C in the two sums, so it becomes 0x67, 'g'.
    return x + ((atLeastA & ~pastZ & ~x & (0x80 * kOnes)) >> 2);
}

int32_t FoldedSigned(char byte)
{
    const int32_t c = static_cast<signed char>(byte);
    // The unsigned cast lets one comparison test both ends: '@' gives -1, which wraps to a huge
    // number and fails.
    return c + (static_cast<uint32_t>(c - 'A') < 26u ? 32 : 0);
}

// HashedString::Hash of length bytes (no zero among them), eight bytes a
// step so that the multiplications do not form one long chain.
uint32_t Djb2(const char* text, std::size_t length)
{
    constexpr uint32_t k1 = 33u;
    constexpr uint32_t k2 = k1 * 33u;
    constexpr uint32_t k3 = k2 * 33u;
    constexpr uint32_t k4 = k3 * 33u;
    constexpr uint32_t k5 = k4 * 33u;
    constexpr uint32_t k6 = k5 * 33u;
    constexpr uint32_t k7 = k6 * 33u;
    constexpr uint32_t k8 = k7 * 33u;
    uint32_t h = 5381;
    std::size_t at = 0;
    for (; length - at >= 8; at += 8)
    {
        uint64_t x = 0;
        std::memcpy(&x, text + at, 8);
        x = FoldWord(x);
        auto c = [x](int i)
        { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(x >> (8 * i)))); };
        // Eight steps of h * 33 + c multiplied out: the first character would pass through seven
        // more multiplications, hence k7. The result must match HashedString::Hash bit for bit,
        // since kNoneId is computed with that function.
        h = h * k8 + c(0) * k7 + c(1) * k6 + c(2) * k5 + c(3) * k4 + c(4) * k3 + c(5) * k2 + c(6) * k1 + c(7);
    }
    for (; at < length; ++at)
    {
        h = h * 33 + static_cast<uint32_t>(FoldedSigned(text[at]));
    }
    return h;
}

// The index's own hash of the folded text: a word a step, much cheaper than
// the ids' hash, which is only needed when a name is added.
uint32_t IndexHash(const char* text, std::size_t length)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    std::size_t at = 0;
    for (; length - at >= 8; at += 8)
    {
        uint64_t x = 0;
        std::memcpy(&x, text + at, 8);
        h = (h ^ FoldWord(x)) * 0xFF51AFD7ED558CCDull;
        // A multiplication carries only upwards, so the high bits are folded back down before the
        // next word.
        h ^= h >> 32;
    }
    if (at < length)
    {
        // LoadTail reads eight bytes back from the end, which is inside the text only when a whole
        // word came before; shorter texts need LoadShort.
        const uint64_t x = at > 0 ? LoadTail(text + length, length - at) : LoadShort(text, length);
        h = (h ^ FoldWord(x)) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 29;
    }
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32);
}

// Out of line: callers mostly spell a name as it was first interned.
[[gnu::noinline]] bool SameFoldedBytes(const char* stored, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
    {
        if (Fold(static_cast<unsigned char>(stored[i])) != Fold(static_cast<unsigned char>(text[i])))
        {
            return false;
        }
    }
    return true;
}

inline bool SameFolded(const char* stored, const char* text, std::size_t length)
{
    // The length must match first, since both comparisons read length bytes from each side.
    return StoredLength(stored) == length &&
           (SameBytes(stored, text, length) || SameFoldedBytes(stored, text, length));
}

std::size_t SlotOf(uint32_t hash, uint32_t shift)
{
    return static_cast<std::size_t>((hash * 2654435769u) >> shift);
}

// Slots start empty.
template <typename Slot>
Slot* NewSlotsOf(std::size_t size)
{
    Slot* slots = new Slot[size];
    for (std::size_t i = 0; i < size; ++i)
    {
        // Relaxed stores are enough here, because the slots reach other threads only through the
        // later release store of mIndex.
        slots[i].key.store(kEmptySlot, std::memory_order_relaxed);
        slots[i].text.store(nullptr, std::memory_order_relaxed);
    }
    return slots;
}

std::string VariantKey(const char* text, std::size_t length, uint32_t bucket)
{
    std::string key(reinterpret_cast<const char*>(&bucket), sizeof(bucket));
    key.append(text, length);
    return key;
}

} // namespace

// Only the index is allocated up front; a chain gets its array at its first Append.
HashedStringTable::HashedStringTable()
{
    Index* index = new Index();
    index->shift = kFirstIndexShift;
    index->size = std::size_t(1) << (32 - index->shift);
    index->slots = NewSlotsOf<Slot>(index->size);
    mIndex.store(index, std::memory_order_release);
}

// No thread may still be using the table, and texts handed out by GetText end with it. Chains own
// just their pointer arrays; the characters live in mPieces.
HashedStringTable::~HashedStringTable()
{
    auto freeIndex = [](Index* index)
    {
        if (index != nullptr)
        {
            delete[] index->slots;
            delete index;
        }
    };
    for (Chain& chain : mChains)
    {
        delete[] chain.texts.load(std::memory_order_relaxed);
    }
    for (const char** texts : mOldTexts)
    {
        delete[] texts;
    }
    freeIndex(mIndex.load(std::memory_order_relaxed));
    for (Index* index : mOldIndexes)
    {
        freeIndex(index);
    }
    for (char* piece : mPieces)
    {
        delete[] piece;
    }
}

HashedStringTable* HashedStringTable::Create()
{
    std::lock_guard<std::mutex> lock(gCreateMutex);
    // Looked up again under the lock, so that of several threads arriving together only the first
    // builds a table.
    HashedStringTable* table = sInstance.load(std::memory_order_relaxed);
    if (table == nullptr)
    {
        table = new HashedStringTable();
        // The none id is the bucket of "NULL" only while "NULL" heads its chain.
        uint32_t bucket = HashedString::Hash("NULL") & HashedString::kBucketMask;
        table->Intern("NULL", bucket, false);
        // Published after "NULL" is interned, so no other thread can take the first position of
        // that bucket.
        sInstance.store(table, std::memory_order_release);
    }
    return table;
}

void HashedStringTable::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(gCreateMutex);
    delete sInstance.exchange(nullptr, std::memory_order_acq_rel);
}

// Unlike DestroyInstance, this hands the former table back without deleting it.
HashedStringTable* HashedStringTable::ExchangeInstance(HashedStringTable* table)
{
    std::lock_guard<std::mutex> lock(gCreateMutex);
    return sInstance.exchange(table, std::memory_order_acq_rel);
}

int32_t HashedStringTable::Intern(const char* text, uint32_t bucket, bool exact)
{
    const std::size_t length = std::strlen(text);
    bucket &= HashedString::kBucketMask;
    if (bucket == (Djb2(text, length) & HashedString::kBucketMask))
    {
        // The text's own bucket goes through the index, and the position is taken back out of the
        // id.
        return HashedString(InternId(text, length, exact)).GetPosition();
    }
    // A bucket other than the text's own: the chain is walked. Nothing in the
    // engine interns so; such names stay out of the index.
    std::lock_guard<std::mutex> lock(mMutex);
    const Chain& chain = mChains[bucket];
    const uint32_t count = chain.count.load(std::memory_order_relaxed);
    const char* const* texts = chain.texts.load(std::memory_order_relaxed);
    for (uint32_t position = 0; position < count; ++position)
    {
        if (exact ? (StoredLength(texts[position]) == length && SameBytes(texts[position], text, length))
                  : SameFolded(texts[position], text, length))
        {
            return static_cast<int32_t>(position);
        }
    }
    return Append(text, length, bucket);
}

inline bool HashedStringTable::FindFolded(const char* text, std::size_t length, uint32_t hash, uint32_t& id,
                                          const char*& stored) const
{
    const Index* index = mIndex.load(std::memory_order_acquire);
    const std::size_t mask = index->size - 1;
    for (std::size_t i = SlotOf(hash, index->shift);; i = (i + 1) & mask)
    {
        const uint64_t key = index->slots[i].key.load(std::memory_order_acquire);
        // An empty slot ends the search, since entries are never removed. At least half the slots
        // stay empty, so the loop always meets one.
        if (key == kEmptySlot)
        {
            return false;
        }
        // Comparing the stored hash first avoids touching the text of most neighbours in a run of
        // slots.
        if (static_cast<uint32_t>(key >> 32) != hash)
        {
            continue;
        }
        // Relaxed is enough: the text was stored before the key's release store, which the acquire
        // load above has already seen.
        const char* candidate = index->slots[i].text.load(std::memory_order_relaxed);
        // Different names can share a 32-bit hash, so the text decides, and a mismatch goes on to
        // the next slot.
        if (SameFolded(candidate, text, length))
        {
            id = static_cast<uint32_t>(key);
            stored = candidate;
            return true;
        }
    }
}

uint32_t HashedStringTable::InternId(const char* text, std::size_t length, bool exact)
{
    const uint32_t hash = IndexHash(text, length);
    const char* first = nullptr;
    uint32_t id = 0;
    // A miss may only mean that the index seen here is out of date; InternLocked looks again
    // before adding anything.
    if (FindFolded(text, length, hash, id, first) && (!exact || SameBytes(first, text, length)))
    {
        return id;
    }
    return InternLocked(text, length, hash, exact);
}

uint32_t HashedStringTable::InternLocked(const char* text, std::size_t length, uint32_t hash, bool exact)
{
    const char* first = nullptr;
    uint32_t id = 0;
    std::lock_guard<std::mutex> lock(mMutex);
    // Another thread may have added it since; the index only changes under the lock.
    if (!FindFolded(text, length, hash, id, first))
    {
        const uint32_t bucket = Djb2(text, length) & HashedString::kBucketMask;
        const int32_t position = Append(text, length, bucket);
        // Position 3 in bucket 5 gives 3072 ^ 5 = 3077; the bucket is below 1024, so the two parts
        // never overlap.
        id = (static_cast<uint32_t>(position) << 10) ^ bucket;
        // The index gets the stored copy, as the caller's buffer may not outlive the call.
        AddToIndex(hash, id, GetText(position, bucket));
        return id;
    }
    if (!exact || SameBytes(first, text, length))
    {
        return id;
    }
    // An exact spelling other than the first: found only by exact interning.
    const uint32_t bucket = id & HashedString::kBucketMask;
    // If "Door" came first, an exact "DOOR" gets its own position in the same chain, since the
    // bucket ignores case. It is remembered here and not in the index, so folded lookups keep
    // answering "Door".
    auto [it, added] = mVariants.try_emplace(VariantKey(text, length, bucket), 0);
    if (added)
    {
        it->second = Append(text, length, bucket);
    }
    return (static_cast<uint32_t>(it->second) << 10) ^ bucket;
}

const char* HashedStringTable::GetText(int32_t position, uint32_t bucket) const
{
    // The position is the id shifted as a signed number, so an id with its top bit set arrives
    // here negative.
    if (position < 0)
    {
        return nullptr;
    }
    const Chain& chain = mChains[bucket & HashedString::kBucketMask];
    // The count is read before the array: the acquire guarantees that the array loaded next holds
    // this position.
    if (static_cast<uint32_t>(position) >= chain.count.load(std::memory_order_acquire))
    {
        return nullptr;
    }
    return chain.texts.load(std::memory_order_acquire)[position];
}

const char* HashedStringTable::StoreText(const char* text, std::size_t length)
{
    const uint32_t stored = static_cast<uint32_t>(length);
    const std::size_t need = sizeof(stored) + length + 1;
    char* at = nullptr;
    // A text needing more than 16384 bytes gets a block of its own, leaving the current piece open
    // for small ones. A piece given up below therefore wastes less than a quarter of its size.
    if (need > kPieceSize / 4)
    {
        at = new char[need];
        mPieces.push_back(at);
    }
    else
    {
        if (need > mPieceLeft)
        {
            mPieceAt = new char[kPieceSize];
            mPieceLeft = kPieceSize;
            mPieces.push_back(mPieceAt);
        }
        at = mPieceAt;
        mPieceAt += need;
        mPieceLeft -= need;
    }
    std::memcpy(at, &stored, sizeof(stored));
    std::memcpy(at + sizeof(stored), text, length);
    at[sizeof(stored) + length] = 0;
    // Points past the length, where StoredLength expects to find it just before the text.
    return at + sizeof(stored);
}

int32_t HashedStringTable::Append(const char* text, std::size_t length, uint32_t bucket)
{
    Chain& chain = mChains[bucket];
    const uint32_t count = chain.count.load(std::memory_order_relaxed);
    const char** texts = chain.texts.load(std::memory_order_relaxed);
    // Capacities run 4, 8, 16 and so on. The caller holds mMutex, which lets the count and array
    // be read relaxed.
    if (count == chain.capacity)
    {
        const uint32_t capacity = chain.capacity > 0 ? chain.capacity * 2 : kFirstChainCapacity;
        const char** grown = new const char*[capacity];
        if (count > 0)
        {
            std::memcpy(grown, texts, sizeof(const char*) * count);
        }
        if (texts != nullptr)
        {
            mOldTexts.push_back(texts);
        }
        chain.texts.store(grown, std::memory_order_release);
        chain.capacity = capacity;
        texts = grown;
    }
    texts[count] = StoreText(text, length);
    // The pointer above lies beyond the old count, so readers cannot reach it until this store.
    chain.count.store(count + 1, std::memory_order_release);
    return static_cast<int32_t>(count);
}

void HashedStringTable::AddToIndex(uint32_t hash, uint32_t id, const char* text)
{
    auto place = [](Index* index, uint64_t key, const char* stored)
    {
        const std::size_t mask = index->size - 1;
        std::size_t at = SlotOf(static_cast<uint32_t>(key >> 32), index->shift);
        while (index->slots[at].key.load(std::memory_order_relaxed) != kEmptySlot)
        {
            at = (at + 1) & mask;
        }
        // The text goes in before the key, because a reader that sees the key uses the text at
        // once.
        index->slots[at].text.store(stored, std::memory_order_relaxed);
        index->slots[at].key.store(key, std::memory_order_release);
    };
    Index* index = mIndex.load(std::memory_order_relaxed);
    // Growth keeps the index at most half full: with 4096 slots, the 2049th entry doubles it
    // first.
    if ((index->used + 1) * 2 > index->size)
    {
        Index* grown = new Index();
        grown->shift = index->shift - 1;
        grown->size = index->size * 2;
        grown->used = index->used;
        grown->slots = NewSlotsOf<Slot>(grown->size);
        for (std::size_t i = 0; i < index->size; ++i)
        {
            // The key carries its hash, so entries move to the larger index without hashing their
            // texts again.
            const uint64_t key = index->slots[i].key.load(std::memory_order_relaxed);
            if (key != kEmptySlot)
            {
                place(grown, key, index->slots[i].text.load(std::memory_order_relaxed));
            }
        }
        mOldIndexes.push_back(index);
        mIndex.store(grown, std::memory_order_release);
        index = grown;
    }
    place(index, (static_cast<uint64_t>(hash) << 32) | id, text);
    ++index->used;
}

HashedStringTable::Stats HashedStringTable::GetStats()
{
    std::lock_guard<std::mutex> lock(mMutex);
    int32_t lengths[kChainCount];
    Stats stats;
    stats.rows = kChainCount;
    stats.minimum = 1000000;
    stats.maximum = 0;
    for (int32_t i = 0; i < kChainCount; ++i)
    {
        const int32_t length = static_cast<int32_t>(mChains[i].count.load(std::memory_order_relaxed));
        lengths[i] = length;
        stats.strings += length;
        if (length < stats.minimum)
        {
            stats.minimum = length;
        }
        if (length > stats.maximum)
        {
            stats.maximum = length;
        }
    }
    stats.mean = static_cast<float>(stats.strings) / kChainCount;
    float sum = 0.0f;
    // A second pass, because the deviations need the mean of all chains first.
    for (int32_t length : lengths)
    {
        float d = static_cast<float>(length) - stats.mean;
        sum += d * d;
    }
    // Divided by the full number of chains, not one less, as they are the whole population and not
    // a sample.
    stats.variance = sum / kChainCount;
    stats.standardDeviation = std::sqrt(stats.variance);
    return stats;
}
