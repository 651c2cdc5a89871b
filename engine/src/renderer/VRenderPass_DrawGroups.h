// VRenderPass_DrawGroups: draws its visible groups in order; its children
// are never drawn.
#pragma once

#include "renderer/VRenderPass_Subpasses.h"

class VRenderGroup;

class VRenderPass_DrawGroups : public VRenderPass_Subpasses
{
    VOST_RTTI(VRenderPass_DrawGroups, VRenderPass_Subpasses)
public:
    VArray<VRenderGroup*> groups;
};
