// What the three swatch-file fuzz targets share: a reader's bytes read, and
// what it read written and read back the same.
#pragma once

#include "worldfiles/SwatchFile.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using SwatchFuzzReader = bool (*)(const uint8_t*, std::size_t, SwatchInfo&, std::string&);
using SwatchFuzzWriter = bool (*)(const SwatchInfo&, std::string&, std::string&);

// Two outcomes are accepted. A refused input must give an error text and leave the swatch equal to
// a default one, so no half-read data gets out. An accepted input must survive a write and a
// second read, as judged by same.
inline void FuzzSwatchFile(const uint8_t* data, size_t size, SwatchFuzzReader reader, SwatchFuzzWriter writer,
                           bool (*same)(const SwatchInfo&, const SwatchInfo&))
{
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    SwatchInfo swatch;
    std::string error;
    if (!reader(reinterpret_cast<const uint8_t*>(bytes.get()), size, swatch, error))
    {
        if (error.empty() || !same(swatch, SwatchInfo()))
        {
            std::abort();
        }
        return;
    }
    std::string written;
    SwatchInfo back;
    // The order matters: the reader sees written only after the writer succeeded, and back is
    // compared only after it was read.
    if (!writer(swatch, written, error) ||
        !reader(reinterpret_cast<const uint8_t*>(written.data()), written.size(), back, error) || !same(swatch, back))
    {
        std::abort();
    }
}
