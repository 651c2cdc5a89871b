// VDepthBackdropQuad: geometry and ownership.
#include "renderer/VDepthBackdropQuad.h"

#include "renderer/VIndexBuffer.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VVertexBufferSet.h"

namespace
{
VDepthBackdropQuad::MaterialFactory& PopupFactory()
{
    static VDepthBackdropQuad::MaterialFactory factory = nullptr;
    return factory;
}
} // namespace

VDepthBackdropQuad::VDepthBackdropQuad(VMaterialInterface* ownedMaterial)
{
    material = ownedMaterial;
    VVertexElement elements[2];
    elements[0] = {kPositions, 12, kUsagePosition, false};
    elements[1] = {kTexCoords, 8, kUsageTexCoord0, false};
    vertexBufferSet = (new VVertexBufferSet())->Create(elements, 2, 4);
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    indexBuffer = (new VIndexBuffer())->Create(6, indices);
}

VDepthBackdropQuad* VDepthBackdropQuad::CreatePopup()
{
    MaterialFactory factory = PopupFactory();
    return new VDepthBackdropQuad(factory != nullptr ? factory() : nullptr);
}

void VDepthBackdropQuad::SetPopupMaterialFactory(MaterialFactory factory)
{
    PopupFactory() = factory;
}

VDepthBackdropQuad::~VDepthBackdropQuad()
{
    delete material;
    material = nullptr;
    ReleaseGeometry();
}
