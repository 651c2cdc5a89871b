// HashedString: conversion of texts to ids and back through the table.
#include "foundation/HashedString.h"
#include "foundation/HashedStringTable.h"

#include <cstring>

namespace
{

// The table is made while static data is initialised, on the main thread,
// before any other thread can exist.
[[maybe_unused]] const HashedString gNoneAtStart = HashedString::FromText("NULL");

int32_t Folded(char byte)
{
    const int32_t c = static_cast<signed char>(byte);
    return c + (static_cast<uint32_t>(c - 'A') < 26u ? 32 : 0);
}

// HashedString::Hash of length bytes (no zero among them), eight bytes a
// step: their letters folded together and their products independent, so
// the multiplications do not form one long chain.
uint32_t HashBytes(const char* text, std::size_t length)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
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
        const uint64_t low = x & (0x7F * kOnes);
        const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
        const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
        x += ((atLeastA & ~pastZ & ~x & (0x80 * kOnes)) >> 2);
        auto c = [x](int i) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(x >> (8 * i)))); };
        h = h * k8 + c(0) * k7 + c(1) * k6 + c(2) * k5 + c(3) * k4 + c(4) * k3 + c(5) * k2 + c(6) * k1 + c(7);
    }
    for (; at < length; ++at)
    {
        h = h * 33 + static_cast<uint32_t>(Folded(text[at]));
    }
    return h;
}

HashedString Intern(const char* text, std::size_t length, bool exact)
{
    const uint32_t h = HashBytes(text, length);
    const uint32_t bucket = h & HashedString::kBucketMask;
    const int32_t position = HashedStringTable::GetInstance()->InternHashed(text, length, h, bucket, exact);
    return HashedString((static_cast<uint32_t>(position) << 10) ^ bucket);
}

} // namespace

HashedString HashedString::FromText(const char* text, bool exact)
{
    if (text == nullptr)
    {
        return HashedString();
    }
    return Intern(text, std::strlen(text), exact);
}

HashedString HashedString::FromBytes(const char* bytes, std::size_t length, bool exact)
{
    if (bytes == nullptr)
    {
        return HashedString();
    }
    const void* zero = std::memchr(bytes, 0, length);
    if (zero != nullptr)
    {
        length = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
    }
    return Intern(bytes, length, exact);
}

const char* HashedString::GetText() const
{
    return HashedStringTable::GetInstance()->GetText(GetPosition(), GetBucket());
}

HashedString HashedString::Normalize() const
{
    const char* text = GetText();
    return text != nullptr ? FromText(text) : HashedString();
}
