// VDepthBackdrop and VPopupBackdrop: entities that draw one backdrop quad.
//
// The depth backdrop's quad comes from the game object and goes into the
// game's backdrop group; the popup backdrop's quad is hidden until the
// dialog code shows and places it. The quad lives in the entity's
// renderable component under the empty name and is taken out of every
// render group and deleted when the entity goes. Known to the object
// factory under their class names.
#pragma once

#include "entities/VEntity.h"

class VRenderableInterface;

class VDepthBackdrop : public VEntity
{
    VOST_RTTI(VDepthBackdrop, VEntity)

public:
    VDepthBackdrop();
    ~VDepthBackdrop() override;

    VRenderableInterface* GetQuad();

protected:
    struct PopupTag
    {
    };
    explicit VDepthBackdrop(PopupTag);

private:
    void Keep(VRenderableInterface* quad);
};

class VPopupBackdrop : public VDepthBackdrop
{
    VOST_RTTI(VPopupBackdrop, VEntity)

public:
    VPopupBackdrop();
};
