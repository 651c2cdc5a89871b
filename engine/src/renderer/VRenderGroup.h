// VRenderGroup: a named list of renderables that a draw pass draws, sorted by
// effect and technique. It refers to its renderables; owners remove theirs
// before deleting them (VRenderer::RemoveFromAllRenderGroups).
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "renderer/VRenderPathAsset.h"

class VRenderableInterface;

class VRenderGroup : public VRenderPathAsset
{
    VOST_RTTI(VRenderGroup, VRenderPathAsset)
public:
    VRenderGroup() = default;
    ~VRenderGroup() override = default;

    // Appends at the end unless the group holds it already.
    void Add(VRenderableInterface* renderable) { renderables.AddUnique(renderable); }

    bool visible = true;
    bool sorted = true;
    VArray<VRenderableInterface*> renderables;
    HashedString name;
};
