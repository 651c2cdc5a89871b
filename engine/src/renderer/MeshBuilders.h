// Stock geometry and the M3D mesh reader.
//
// M3D files (little-endian): ".m3d", major and minor version bytes, two
// reserved bytes, element, vertex and index counts (u32), the
// compute-tangents byte from version 2.1 on, the index size (must be 2), the
// u16 triangle-list indices, then per element its usage, size and data.
// Damaged files are refused with a log line and load nothing.
#pragma once

#include "renderer/VVertexBufferSet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VRenderableInterface;

struct M3DElement
{
    uint32_t usage = kUsageInvalid;
    uint32_t size = 0;
    std::vector<uint8_t> data;
};

struct M3DMesh
{
    uint8_t major = 0;
    uint8_t minor = 0;
    int32_t vertexCount = 0;
    bool computeTangents = false;
    std::vector<uint16_t> indices;
    std::vector<M3DElement> elements; // with the tangent element last when computed
};

// Reads and checks a whole file; the tangents are computed when it asks.
// False with the reason in error.
bool ParseM3D(const uint8_t* bytes, size_t size, M3DMesh& out, std::string& error);

// Tangents from positions, normals and the first texture coordinate, one
// triangle per vertex (the first that uses it); the normals of used
// vertices are normalised in place. Unused vertices get a zero tangent.
void ComputeMeshTangents(const float* positions, float* normals, const float* uvs, int32_t vertexCount,
                         const uint16_t* indices, int32_t indexCount, float* tangents);

// A 4-vertex quad from (-1, -1) to (1, 1) with uv 0-1.
void BuildUnitQuad(VRenderableInterface* renderable);
// The quad filling a width x height target, uv shifted by half a texel.
void BuildScreenQuad(VRenderableInterface* renderable, int32_t width, int32_t height);
// Reads the file through the stream manager into a new set and index buffer
// of the renderable; nothing for a null path, a missing or a refused file.
void LoadM3D(const char* path, VRenderableInterface* renderable);
// The same from bytes in memory; false when refused.
bool LoadM3DFromMemory(const uint8_t* bytes, size_t size, VRenderableInterface* renderable);
