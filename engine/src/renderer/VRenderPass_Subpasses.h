// VRenderPass_Subpasses: a named pass whose children the frame walk draws in
// order. Children are referred to, not owned. Every other pass kind derives
// from it. An anchored pass was inserted under another pass by a document
// and is not added to the root.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "renderer/VRenderPassInterface.h"

class VRenderPass_Subpasses : public VRenderPassInterface
{
    VOST_RTTI(VRenderPass_Subpasses, VRenderPassInterface)
public:
    VRenderPass_Subpasses() = default;
    ~VRenderPass_Subpasses() override = default;

    bool visible = true;
    HashedString name;
    VArray<VRenderPass_Subpasses*> children;
    bool anchored = false;
};
