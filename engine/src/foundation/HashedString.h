// HashedString: a 32-bit id standing for an interned name.
//
// id = (position in the bucket's chain << 10) ^ (hash & 0x3FF), where the hash
// is a case-folded djb2. Names compare ignoring ASCII letter case. Ids depend
// on the order of interning, so they hold within one run only: files and
// messages carry texts, never ids. The id of "NULL" means no name.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t HashedStringHash(const char* text)
{
    uint32_t h = 5381;
    for (; *text != 0; ++text)
    {
        int32_t c = static_cast<signed char>(*text);
        if (c >= 'A' && c <= 'Z')
        {
            c += 32;
        }
        h = h * 33 + static_cast<uint32_t>(c);
    }
    return h;
}

class HashedString
{
public:
    // Case-folded djb2 over the bytes up to the zero byte, each taken as signed.
    static constexpr uint32_t Hash(const char* text) { return HashedStringHash(text); }
    static constexpr uint32_t kBucketMask = 0x3FF;
    // "NULL" is the first text of its bucket in every table, so its id is its bucket.
    static constexpr uint32_t kNoneId = HashedStringHash("NULL") & kBucketMask;

    // The none id.
    constexpr HashedString() : mId(kNoneId) {}
    constexpr explicit HashedString(uint32_t id) : mId(id) {}

    // Interns the text (ignoring case unless exact). A null text gives the none id.
    static HashedString FromText(const char* text, bool exact = false);
    // Interns the bytes up to length or up to the first zero byte among them,
    // as FromText would intern that text; for names read from files, which
    // need no copy to end them.
    static HashedString FromBytes(const char* bytes, std::size_t length, bool exact = false);

    // The text of the id with the letter case of its first interning; null when
    // the table holds no text for it. Valid until the table is destroyed.
    const char* GetText() const;

    // The id that interning the id's text gives; the none id when it has no text.
    HashedString Normalize() const;

    static HashedString None() { return HashedString(); }

    uint32_t GetId() const { return mId; }
    uint32_t GetBucket() const { return mId & kBucketMask; }
    int32_t GetPosition() const { return static_cast<int32_t>(mId) >> 10; }
    bool IsNone() const { return mId == kNoneId; }

    bool operator==(const HashedString& other) const { return mId == other.mId; }
    bool operator!=(const HashedString& other) const { return mId != other.mId; }
    bool operator<(const HashedString& other) const { return mId < other.mId; }

private:
    uint32_t mId;
};
