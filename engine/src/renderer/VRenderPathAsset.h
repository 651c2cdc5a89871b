// VRenderPathAsset: the base of everything the render path holds (passes,
// groups, renderables, materials), with the engine's type information.
#pragma once

#include "foundation/VRTTIBase.h"

class VRenderPathAsset : public VRTTIBase
{
    VOST_RTTI(VRenderPathAsset, VRTTIBase)
public:
    VRenderPathAsset() = default;
    ~VRenderPathAsset() override = default;
};
