// Builds data-tree records byte by byte, so the reader is tested against
// bytes written independently of the engine's own writer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datatreetest
{

inline void AppendU32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(char(uint8_t(value >> (8 * i))));
    }
}

inline std::string Text(const std::string& text)
{
    std::string bytes;
    AppendU32(bytes, uint32_t(text.size()));
    return bytes + text;
}

// One node record with the given values and already built child records.
inline std::string Record(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values,
                          const std::vector<std::string>& children = {})
{
    std::string bytes = Text(name);
    AppendU32(bytes, uint32_t(values.size()));
    AppendU32(bytes, uint32_t(children.size()));
    for (const auto& value : values)
    {
        bytes += Text(value.first) + Text(value.second);
    }
    for (const std::string& child : children)
    {
        bytes += child;
    }
    return bytes;
}

inline std::string Document(const std::string& root)
{
    return std::string("VDDT\x01\x00\x00\x00", 8) + root;
}

} // namespace datatreetest
