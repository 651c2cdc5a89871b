// HashedStringTable: interning, lookup and chain statistics.
#include "foundation/HashedStringTable.h"
#include "foundation/HashedString.h"

#include <cmath>
#include <cstring>

namespace
{

std::atomic<HashedStringTable*> gTable{nullptr};
std::mutex gCreateMutex;

constexpr uint64_t kEmptySlot = ~uint64_t(0);
constexpr uint32_t kFirstChainCapacity = 4;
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
    std::memcpy(&length, text - sizeof(length), sizeof(length));
    return length;
}

// Equal bytes, compared a word at a time.
bool SameBytes(const char* a, const char* b, std::size_t length)
{
    for (; length >= 8; a += 8, b += 8, length -= 8)
    {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
        {
            return false;
        }
    }
    for (; length > 0; ++a, ++b, --length)
    {
        if (*a != *b)
        {
            return false;
        }
    }
    return true;
}

bool SameFolded(const char* stored, const char* text, std::size_t length)
{
    if (StoredLength(stored) != length)
    {
        return false;
    }
    // Callers mostly spell a name as it was first interned.
    if (SameBytes(stored, text, length))
    {
        return true;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
        if (Fold(static_cast<unsigned char>(stored[i])) != Fold(static_cast<unsigned char>(text[i])))
        {
            return false;
        }
    }
    return true;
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

HashedStringTable::HashedStringTable()
{
    Index* index = new Index();
    index->shift = kFirstIndexShift;
    index->size = std::size_t(1) << (32 - index->shift);
    index->slots = NewSlotsOf<Slot>(index->size);
    mIndex.store(index, std::memory_order_release);
}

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

HashedStringTable* HashedStringTable::GetInstance()
{
    HashedStringTable* table = gTable.load(std::memory_order_acquire);
    if (table != nullptr)
    {
        return table;
    }
    std::lock_guard<std::mutex> lock(gCreateMutex);
    table = gTable.load(std::memory_order_relaxed);
    if (table == nullptr)
    {
        table = new HashedStringTable();
        // The none id is the bucket of "NULL" only while "NULL" heads its chain.
        uint32_t bucket = HashedString::Hash("NULL") & HashedString::kBucketMask;
        table->Intern("NULL", bucket, false);
        gTable.store(table, std::memory_order_release);
    }
    return table;
}

void HashedStringTable::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(gCreateMutex);
    delete gTable.exchange(nullptr, std::memory_order_acq_rel);
}

int32_t HashedStringTable::Intern(const char* text, uint32_t bucket, bool exact)
{
    return InternHashed(text, std::strlen(text), HashedString::Hash(text), bucket, exact);
}

const char* HashedStringTable::GetText(int32_t position, uint32_t bucket) const
{
    if (position < 0)
    {
        return nullptr;
    }
    const Chain& chain = mChains[bucket & HashedString::kBucketMask];
    if (static_cast<uint32_t>(position) >= chain.count.load(std::memory_order_acquire))
    {
        return nullptr;
    }
    return chain.texts.load(std::memory_order_acquire)[position];
}

int32_t HashedStringTable::FindFolded(const char* text, std::size_t length, uint32_t hash, uint32_t bucket) const
{
    const Index* index = mIndex.load(std::memory_order_acquire);
    const std::size_t mask = index->size - 1;
    for (std::size_t i = SlotOf(hash, index->shift);; i = (i + 1) & mask)
    {
        const uint64_t key = index->slots[i].key.load(std::memory_order_acquire);
        if (key == kEmptySlot)
        {
            return -1;
        }
        if (static_cast<uint32_t>(key >> 32) != hash)
        {
            continue;
        }
        const HashedString id(static_cast<uint32_t>(key));
        if (id.GetBucket() == bucket &&
            SameFolded(index->slots[i].text.load(std::memory_order_relaxed), text, length))
        {
            return id.GetPosition();
        }
    }
}

int32_t HashedStringTable::InternHashed(const char* text, std::size_t length, uint32_t hash, uint32_t bucket,
                                        bool exact)
{
    bucket &= HashedString::kBucketMask;
    int32_t first = FindFolded(text, length, hash, bucket);
    if (first >= 0 && (!exact || std::memcmp(GetText(first, bucket), text, length) == 0))
    {
        return first;
    }

    std::lock_guard<std::mutex> lock(mMutex);
    // Another thread may have added it since; the index only changes under the lock.
    first = FindFolded(text, length, hash, bucket);
    if (first < 0)
    {
        const int32_t position = Append(text, length, bucket);
        AddToIndex(hash, (static_cast<uint32_t>(position) << 10) ^ bucket, GetText(position, bucket));
        return position;
    }
    if (!exact || std::memcmp(GetText(first, bucket), text, length) == 0)
    {
        return first;
    }
    // An exact spelling other than the first: found only by exact interning.
    auto [it, added] = mVariants.try_emplace(VariantKey(text, length, bucket), 0);
    if (added)
    {
        it->second = Append(text, length, bucket);
    }
    return it->second;
}

const char* HashedStringTable::StoreText(const char* text, std::size_t length)
{
    const uint32_t stored = static_cast<uint32_t>(length);
    const std::size_t need = sizeof(stored) + length + 1;
    char* at = nullptr;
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
    return at + sizeof(stored);
}

int32_t HashedStringTable::Append(const char* text, std::size_t length, uint32_t bucket)
{
    Chain& chain = mChains[bucket];
    const uint32_t count = chain.count.load(std::memory_order_relaxed);
    const char** texts = chain.texts.load(std::memory_order_relaxed);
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
        index->slots[at].text.store(stored, std::memory_order_relaxed);
        index->slots[at].key.store(key, std::memory_order_release);
    };
    Index* index = mIndex.load(std::memory_order_relaxed);
    if ((index->used + 1) * 2 > index->size)
    {
        Index* grown = new Index();
        grown->shift = index->shift - 1;
        grown->size = index->size * 2;
        grown->used = index->used;
        grown->slots = NewSlotsOf<Slot>(grown->size);
        for (std::size_t i = 0; i < index->size; ++i)
        {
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
    for (int32_t length : lengths)
    {
        float d = static_cast<float>(length) - stats.mean;
        sum += d * d;
    }
    stats.variance = sum / kChainCount;
    stats.standardDeviation = std::sqrt(stats.variance);
    return stats;
}
