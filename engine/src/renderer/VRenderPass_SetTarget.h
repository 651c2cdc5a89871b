// VRenderPass_SetTarget: its children draw into its target (none: the back
// buffer). The target is bound lazily, at the first draw or clear.
#pragma once

#include "renderer/VRenderPass_Subpasses.h"

class VRenderTarget;

class VRenderPass_SetTarget : public VRenderPass_Subpasses
{
    VOST_RTTI(VRenderPass_SetTarget, VRenderPass_Subpasses)
public:
    VRenderTarget* target = nullptr;
};
