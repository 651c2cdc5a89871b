// VRenderPass_Clear: clears the colour and/or the depth-stencil of the bound
// target; its children are never drawn.
#pragma once

#include "foundation/VColor.h"
#include "renderer/VRenderPass_Subpasses.h"

class VRenderPass_Clear : public VRenderPass_Subpasses
{
    VOST_RTTI(VRenderPass_Clear, VRenderPass_Subpasses)
public:
    bool clearColor = false;
    bool clearDepth = false;
    VPackedColor color{0, 0, 0, 0};
    float depth = 1.0f;
};
