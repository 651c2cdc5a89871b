// Builds package files byte by byte, so readers are tested against layouts
// written independently of the engine's own writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace packagetest
{

struct RawEntry
{
    std::string name;
    std::string data;
};

inline void PutU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = char(uint8_t(value >> (8 * i)));
    }
}

inline void AppendU32(std::string& bytes, uint32_t value)
{
    bytes.append(4, '\0');
    PutU32(bytes, bytes.size() - 4, value);
}

// One 256-byte directory record.
inline std::string Record(const std::string& name, uint32_t offset, uint32_t size)
{
    std::string record(256, '\0');
    std::memcpy(record.data(), name.data(), name.size() < 248 ? name.size() : 248);
    PutU32(record, 248, offset);
    PutU32(record, 252, size);
    return record;
}

// A package of the entries, data packed after the header, directory last.
inline std::string Package(const std::vector<RawEntry>& entries, bool oldLayout = false)
{
    std::string bytes = oldLayout ? std::string("vpk.") : std::string(".vpk\x02\x00\x00\x00", 8);
    const size_t words = bytes.size();
    bytes.append(8, '\0');
    std::string directory;
    for (const RawEntry& entry : entries)
    {
        directory += Record(entry.name, uint32_t(bytes.size()), uint32_t(entry.data.size()));
        bytes += entry.data;
    }
    PutU32(bytes, words, uint32_t(bytes.size()));
    PutU32(bytes, words + 4, uint32_t(directory.size()));
    return bytes + directory;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace packagetest
