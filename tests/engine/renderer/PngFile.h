// Writes read-back pixels as a PNG (stored deflate blocks), so a picture
// test leaves something a person can look at.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pngfile
{
// Builds an uncompressed RGB PNG in memory and then writes it to disk in one call. Write turns the
// pixels into rows, wraps those in a zlib stream of stored blocks, and hands each part to Chunk,
// which frames it with a PutBE length and a checksum. Crc works on the raw register, starting from
// all ones and returning it uninverted, so Chunk applies the final inversion itself.
inline uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
        {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc;
}

inline void PutBE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        out.push_back(static_cast<uint8_t>(v >> s));
    }
}

inline void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    PutBE(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    // The checksum covers the type and the body but not the length before them, hence the joined
    // copy.
    PutBE(out, Crc(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
}

// bgra: width * height pixels of blue, green, red, alpha bytes, top row first.
inline bool Write(const std::string& path, const std::vector<uint8_t>& bgra, int width, int height)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y)
    {
        // Filter type 0 opens each row, so a row 2 pixels wide takes 1 + 6 bytes.
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            raw.insert(raw.end(), {p[2], p[1], p[0]});
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, the last
    // one flagged final. The at == 0 test gives empty input one empty final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535)
    {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                           static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (n == 0)
        {
            break;
        }
    }
    // Adler-32 of the unstored bytes, which closes the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE(z, (b << 16) | a);
    std::vector<uint8_t> header;
    PutBE(header, static_cast<uint32_t>(width));
    PutBE(header, static_cast<uint32_t>(height));
    // Eight bits per channel, colour type 2 (RGB without alpha).
    header.insert(header.end(), {8, 2, 0, 0, 0});
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", z);
    Chunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}
} // namespace pngfile
