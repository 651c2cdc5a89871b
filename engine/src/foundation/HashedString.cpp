// HashedString: conversion of texts to ids and back through the table.
#include "foundation/HashedString.h"
#include "foundation/HashedStringTable.h"

namespace
{

// The table is made while static data is initialised, on the main thread,
// before any other thread can exist.
[[maybe_unused]] const HashedString gNoneAtStart = HashedString::FromText("NULL");

} // namespace

HashedString HashedString::FromText(const char* text, bool exact)
{
    if (text == nullptr)
    {
        return HashedString();
    }
    uint32_t bucket = Hash(text) & kBucketMask;
    int32_t position = HashedStringTable::GetInstance()->Intern(text, bucket, exact);
    return HashedString((static_cast<uint32_t>(position) << 10) ^ bucket);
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
