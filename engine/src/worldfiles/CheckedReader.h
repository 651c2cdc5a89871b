// CheckedReader: the base of the world files' readers. It reads through a
// ByteCursor and turns every shortfall or out-of-range count into a reason
// in the caller's error text, so a reader's steps read as a chain of checks.
#pragma once

#include "foundation/VString.h"
#include "worldfiles/ByteCursor.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CheckedReader
{
public:
    CheckedReader(const uint8_t* data, std::size_t size, std::string& error) : mCursor(data, size), mError(error) {}

    // Stores the reason; always false.
    bool Fail(const std::string& reason);
    bool Short(const std::string& what);
    bool Int(int32_t& out, const std::string& what);
    // A length-prefixed text of at most limit bytes.
    bool Text(VString& out, uint32_t limit, const std::string& what);
    // A count in 0..limit whose items (at least itemSize bytes each) fit in the bytes left.
    bool Count(int32_t& out, int32_t limit, std::size_t itemSize, const std::string& what);

    ByteCursor mCursor;
    std::string& mError;
};
