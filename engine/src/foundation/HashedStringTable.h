// HashedStringTable: the one process-wide table of interned names.
//
// 1024 chains, one per bucket; nodes are only appended, never removed before
// the table is destroyed, so positions and text pointers stay valid. Every
// interning and lookup holds the table's lock, so any thread may use it.
#pragma once

#include <cstdint>
#include <mutex>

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
    static HashedStringTable* GetInstance();
    // Teardown: frees the table; a later GetInstance builds a new, empty one.
    static void DestroyInstance();

    // Position of the text in the bucket's chain, appending it when absent.
    // Comparison ignores ASCII case unless exact is set.
    int32_t Intern(const char* text, uint32_t bucket, bool exact);

    // The stored text at the position of the bucket, or null past the chain's end.
    const char* GetText(int32_t position, uint32_t bucket);

    Stats GetStats();

    ~HashedStringTable();
    HashedStringTable(const HashedStringTable&) = delete;
    HashedStringTable& operator=(const HashedStringTable&) = delete;

private:
    struct Node
    {
        Node* next;
        char* text;
    };

    HashedStringTable();

    std::recursive_mutex mMutex;
    Node* mChains[kChainCount] = {};
};
