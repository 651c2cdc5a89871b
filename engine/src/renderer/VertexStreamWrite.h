// VertexStreamWrite: writers for one vertex of a locked dynamic stream, used
// by the renderables that refill their streams each frame (sprite batches,
// fonts). Each writes at the vertex's place; the stream's stride is the size
// of what it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vertexstream
{

// Two floats.
inline void Put2(uint8_t* at, int32_t vertex, float a, float b)
{
    const float v[2] = {a, b};
    std::memcpy(at + static_cast<size_t>(vertex) * sizeof(v), v, sizeof(v));
}

// A position in the plane: x, y and z = 0.
inline void Put3(uint8_t* at, int32_t vertex, float a, float b)
{
    const float v[3] = {a, b, 0.0f};
    std::memcpy(at + static_cast<size_t>(vertex) * sizeof(v), v, sizeof(v));
}

// One ARGB colour.
inline void PutColour(uint8_t* at, int32_t vertex, uint32_t argb)
{
    std::memcpy(at + static_cast<size_t>(vertex) * sizeof(argb), &argb, sizeof(argb));
}

} // namespace vertexstream
