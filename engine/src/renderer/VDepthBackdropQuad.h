// VDepthBackdropQuad: a full-screen quad at depth 1 that owns its material
// and its geometry; the depth backdrop and the popup backdrop draw one.
//
// The depth form is handed the game's depth-backdrop material; the popup
// form makes a popup backdrop material. Both are deleted with the quad.
#pragma once

#include "renderer/VRenderableInterface.h"

class VDepthBackdropQuad : public VRenderableInterface
{
    VOST_RTTI(VDepthBackdropQuad, VRenderableInterface)

public:
    // The depth-backdrop form; the quad owns the material (may be null).
    explicit VDepthBackdropQuad(VMaterialInterface* ownedMaterial);
    // The popup form.
    static VDepthBackdropQuad* CreatePopup();

    ~VDepthBackdropQuad() override;

    void Release() override {}
    void Renew() override {}

    static constexpr float kPositions[12] = {-1, 1, 1, 1, 1, 1, -1, -1, 1, 1, -1, 1};
    static constexpr float kTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
};
