// VBackdropQuad: geometry, the shaded colours and the offset.
#include "renderer/VBackdropQuad.h"

#include "platform/GraphicsTypes.h"
#include "renderer/VEffectParam.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VVertexBufferSet.h"

#include <cstring>

// Builds a four-vertex strip of the screen, x from -1 to 1 and y from 0 to 1, and hands its offset
// matrix to the shader. Colours reach the vertex buffer only through Build, whereas SetOffset
// changes just the matrix and needs no rebuild.
VBackdropQuad::VBackdropQuad()
{
    VMatrix::Identity(offset);
    const float p[12] = {-1, 0, 0, 1, 0, 0, -1, 1, 0, 1, 1, 0};
    std::memcpy(positions, p, sizeof positions);
    colors[0] = 0xFF000000u;
    colors[1] = 0xC0000000u;
    colors[2] = 0xFF202020u;
    colors[3] = 0xC0202020u;
    Build();
}

VBackdropQuad::~VBackdropQuad()
{
    ReleaseGeometry();
}

VBackdropQuad* VBackdropQuad::VBackdropQuad_Shaded()
{
    auto* quad = new VBackdropQuad();
    quad->colors[0] = 0x80000000u;
    quad->colors[1] = 0x80000000u;
    quad->colors[2] = 0xC0000000u;
    quad->colors[3] = 0xC0000000u;
    // The constructor has already built geometry from the default colours. It is given back first
    // because Build overwrites both buffer pointers.
    quad->ReleaseGeometry();
    quad->Build();
    return quad;
}

void VBackdropQuad::Build()
{
    VVertexElement elements[2];
    elements[0] = {positions, 12, kUsagePosition, false};
    elements[1] = {colors, 4, kUsageColor, false};
    vertexBufferSet = (new VVertexBufferSet())->Create(elements, 2, 4);
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    indexBuffer = (new VIndexBuffer())->Create(6, indices);
}

void VBackdropQuad::SetOffset(float x)
{
    // An x of 0.25 moves the edge at y = 1 to -0.25 while the edge at y = 0 stays put.
    VMatrix::Scaling(offset, VVec3(1.0f, -x, 0.0f));
}

bool VBackdropQuad::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    if (binding != nullptr && binding->name == wvp)
    {
        platform::Matrix4 m;
        std::memcpy(m.m, offset.m, sizeof m.m);
        binding->SetMatrix(m);
        return true;
    }
    return VRenderableInterface::Provide(binding, passName, origin);
}
