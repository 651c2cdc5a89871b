// VRenderPass_SetViewport: its children draw through a viewport given as
// fractions of the bound target's size, with its depth range.
#pragma once

#include "renderer/VRenderPass_Subpasses.h"

class VRenderPass_SetViewport : public VRenderPass_Subpasses
{
    VOST_RTTI(VRenderPass_SetViewport, VRenderPass_Subpasses)
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};
