// HashedStringTable: interning, lookup and chain statistics.
#include "foundation/HashedStringTable.h"
#include "foundation/HashedString.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{

std::atomic<HashedStringTable*> gTable{nullptr};
std::mutex gCreateMutex;

bool SameText(const char* a, const char* b, bool exact)
{
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (!exact)
        {
            if (ca >= 'A' && ca <= 'Z')
            {
                ca += 32;
            }
            if (cb >= 'A' && cb <= 'Z')
            {
                cb += 32;
            }
        }
        if (ca != cb)
        {
            return false;
        }
        if (ca == 0)
        {
            return true;
        }
    }
}

// Names are compared up to their first zero byte, so that is all a node keeps.
// The whole name is kept, however long: a cut copy would never match its name
// again and each interning would add another entry.
char* CopyText(const char* text)
{
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

HashedStringTable::HashedStringTable() = default;

HashedStringTable::~HashedStringTable()
{
    for (Node*& head : mChains)
    {
        while (head != nullptr)
        {
            Node* next = head->next;
            delete[] head->text;
            delete head;
            head = next;
        }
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
    bucket &= HashedString::kBucketMask;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    Node** link = &mChains[bucket];
    int32_t position = 0;
    while (*link != nullptr)
    {
        if (SameText((*link)->text, text, exact))
        {
            return position;
        }
        link = &(*link)->next;
        ++position;
    }
    *link = new Node{nullptr, CopyText(text)};
    return position;
}

const char* HashedStringTable::GetText(int32_t position, uint32_t bucket)
{
    if (position < 0)
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    Node* node = mChains[bucket & HashedString::kBucketMask];
    for (; node != nullptr && position > 0; --position)
    {
        node = node->next;
    }
    return node != nullptr ? node->text : nullptr;
}

HashedStringTable::Stats HashedStringTable::GetStats()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    int32_t lengths[kChainCount];
    Stats stats;
    stats.rows = kChainCount;
    stats.minimum = 1000000;
    stats.maximum = 0;
    for (int32_t i = 0; i < kChainCount; ++i)
    {
        int32_t length = 0;
        for (Node* node = mChains[i]; node != nullptr; node = node->next)
        {
            ++length;
        }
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
