// The screen simulation's own renderables.
#include "game/application/ScreenSimQuad.h"

#include "renderer/MeshBuilders.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VVertexBufferSet.h"

// Builds and owns the geometry of the simulation's renderables, from given corners, a target size
// or a mesh file. Each builder releases the old geometry first, so one object can be rebuilt, and
// the destructor releases the last. The two Make functions return a new quad and keep no pointer
// to it.
ScreenSimQuad::~ScreenSimQuad()
{
    ReleaseGeometry();
}

void ScreenSimQuad::BuildCorners(const float positions[12], const float uvs[8])
{
    ReleaseGeometry();
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    VVertexElement elements[2];
    elements[0] = {positions, 12, kUsagePosition, false};
    elements[1] = {uvs, 8, kUsageTexCoord0, false};
    vertexBufferSet = (new VVertexBufferSet())->Create(elements, 2, 4);
    indexBuffer = (new VIndexBuffer())->Create(6, kIndices);
}

void ScreenSimQuad::BuildForTarget(int32_t width, int32_t height)
{
    ReleaseGeometry();
    BuildScreenQuad(this, width, height);
}

void ScreenSimQuad::LoadMesh(const char* fileName)
{
    // Released before the load, so a missing file leaves the object empty rather than showing the
    // previous mesh.
    ReleaseGeometry();
    LoadM3D(fileName, this);
}

ScreenSimQuad* ScreenSimQuad::MakeTunerQuad()
{
    static const float kPositions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // v runs against y: the corners at y = 0 take v = 1 and those at y = 1 take v = 0.
    static const float kUvs[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    auto* quad = new ScreenSimQuad();
    quad->BuildCorners(kPositions, kUvs);
    return quad;
}

ScreenSimQuad* ScreenSimQuad::MakeReferenceQuad()
{
    // Half of 1 / 256 across, and half of 1 / 208 down in the next line.
    const float hx = 1.0f / 512.0f;
    const float hy = 1.0f / 416.0f;
    const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // The shift is added to every corner, so the picture moves but is not scaled: u runs from
    // about 0.00195 to 1.00195, still a span of 1.
    const float uvs[8] = {hx, 1 + hy, 1 + hx, 1 + hy, 1 + hx, hy, hx, hy};
    auto* quad = new ScreenSimQuad();
    quad->BuildCorners(positions, uvs);
    return quad;
}
