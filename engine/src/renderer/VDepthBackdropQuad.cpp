// VDepthBackdropQuad: geometry and ownership.
#include "renderer/VDepthBackdropQuad.h"

#include "renderer/VIndexBuffer.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VPopupBackdropMaterial.h"
#include "renderer/VVertexBufferSet.h"

// Builds a quad of four corners and two triangles and owns the material it is given; the
// destructor deletes that material, then releases the geometry.
VDepthBackdropQuad::VDepthBackdropQuad(VMaterialInterface* ownedMaterial)
{
    material = ownedMaterial;
    VVertexElement elements[2];
    elements[0] = {kPositions, 12, kUsagePosition, false};
    elements[1] = {kTexCoords, 8, kUsageTexCoord0, false};
    vertexBufferSet = (new VVertexBufferSet())->Create(elements, 2, 4);
    // Corners run top left, top right, bottom left, bottom right, so triangles 0-2-1 and 1-2-3
    // share the diagonal 1-2.
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    indexBuffer = (new VIndexBuffer())->Create(6, indices);
}

VDepthBackdropQuad* VDepthBackdropQuad::CreatePopup()
{
    return new VDepthBackdropQuad(new VPopupBackdropMaterial());
}

VDepthBackdropQuad::~VDepthBackdropQuad()
{
    delete material;
    material = nullptr;
    ReleaseGeometry();
}
