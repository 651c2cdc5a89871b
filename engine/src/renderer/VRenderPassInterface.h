// VRenderPassInterface: the base of every pass of a render path. Passes are
// owned by the renderer's pass map (the root pass by the renderer itself).
#pragma once

#include "renderer/VRenderPathAsset.h"

class VRenderPassInterface : public VRenderPathAsset
{
    VOST_RTTI(VRenderPassInterface, VRenderPathAsset)
public:
    VRenderPassInterface() = default;
    ~VRenderPassInterface() override = 0;
};

inline VRenderPassInterface::~VRenderPassInterface() = default;
