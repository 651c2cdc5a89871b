// The console's backdrop band.
#include "renderer/VConsoleBackdropQuad.h"

#include "platform/GraphicsTypes.h"
#include "renderer/VEffectParam.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VVertexBufferSet.h"

#include <cstring>

// Builds a single-coloured quad one unit high and answers the shader's matrix request with offset,
// passing other names to the base provider. The buffers are made once here and released by the
// destructor; later changes of size or place go through offset alone.
VConsoleBackdropQuad::VConsoleBackdropQuad()
{
    VMatrix::Identity(offset);
    // x across the whole width, y from the top edge (0) to one unit below (1).
    const float positions[12] = {-1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    const uint32_t colors[4] = {kColor, kColor, kColor, kColor};
    // Both triangles share the edge between vertices 1 and 2 and wind the same way, so culling
    // treats them alike.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    VVertexElement elements[2];
    elements[0] = {positions, 12, kUsagePosition, false};
    elements[1] = {colors, 4, kUsageColor, false};
    vertexBufferSet = (new VVertexBufferSet())->Create(elements, 2, 4);
    indexBuffer = (new VIndexBuffer())->Create(6, indices);
}

VConsoleBackdropQuad::~VConsoleBackdropQuad()
{
    ReleaseGeometry();
}

bool VConsoleBackdropQuad::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvpMat = HashedString::FromText("wvpMat");
    if (binding->name == wvpMat)
    {
        platform::Matrix4 m;
        // Read at each request, so offset must be set before the draw that uses it.
        std::memcpy(m.m, offset.m, sizeof(m.m));
        binding->SetMatrix(m);
        return true;
    }
    return VRenderableInterface::Provide(binding, passName, origin);
}
