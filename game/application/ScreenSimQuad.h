// ScreenSimQuad: a renderable of the screen simulation that owns its
// geometry: a quad from four given corners (the tuner's unit square, the
// CRT reference picture), a full-screen quad with half-texel offsets for a
// target size, or a mesh file. The geometry is released with the object.
#pragma once

#include "renderer/VRenderableInterface.h"

#include <cstdint>

class ScreenSimQuad : public VRenderableInterface
{
    VOST_RTTI(ScreenSimQuad, VRenderableInterface)
public:
    ScreenSimQuad() = default;
    ~ScreenSimQuad() override;

    // Positions (x, y, z) and texture coordinates (u, v) of four corners,
    // drawn as the triangles 0 1 2 and 0 2 3.
    void BuildCorners(const float positions[12], const float uvs[8]);
    // Corners -1..1 with the half-texel offsets of a width x height target.
    void BuildForTarget(int32_t width, int32_t height);
    // The mesh file through the stream manager; no geometry when it is missing.
    void LoadMesh(const char* fileName);

    void Release() override {}
    void Renew() override {}

    // The unit square of the tuner pictures, texture row 0 at its top edge.
    static ScreenSimQuad* MakeTunerQuad();
    // The full-screen reference quad, half a texel of a 256 x 208 room shifted.
    static ScreenSimQuad* MakeReferenceQuad();
};
