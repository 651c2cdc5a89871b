// HashedString: conversion of texts to ids and back through the table.
#include "foundation/HashedString.h"
#include "foundation/HashedStringTable.h"

#include <cstring>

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
    return HashedString(HashedStringTable::GetInstance()->InternId(text, std::strlen(text), exact));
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
    return HashedString(HashedStringTable::GetInstance()->InternId(bytes, length, exact));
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
