// The fuzzer's bytes in storage of exactly their length, without a
// terminator, so that a reader stepping past the given length is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

inline std::unique_ptr<char[]> ExactCopy(const uint8_t* data, size_t size)
{
    // An empty input still gets one byte so the pointer is valid; it lies past the length.
    std::unique_ptr<char[]> text(new char[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(text.get(), data, size);
    }
    return text;
}
