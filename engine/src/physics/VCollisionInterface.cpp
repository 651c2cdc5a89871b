// VCollisionInterface: registration and the bounds every object shares.
#include "physics/VCollisionInterface.h"

#include "physics/VCollisionWorld.h"

// Ties each object's lifetime to the collision world's list and builds its bounds in stages: the
// local box, then offset and skin as the flags ask, then the path from one point to another.
VCollisionInterface::VCollisionInterface()
{
    if (VCollisionWorld* world = VCollisionWorld::GetInstance())
    {
        world->Register(this);
    }
}

VCollisionInterface::~VCollisionInterface()
{
    if (VCollisionWorld* world = VCollisionWorld::GetExisting())
    {
        world->Unregister(this);
    }
}

void VCollisionInterface::WorldBounds(VBounds& out, uint32_t flags)
{
    LocalBounds(out);
    ApplyBoundsFlags(out, flags);
}

void VCollisionInterface::ApplyBoundsFlags(VBounds& out, uint32_t flags)
{
    if ((flags & kBoundsOffset) != 0)
    {
        out.Translate(ScaledOffset());
    }
    if ((flags & kBoundsPadSkin) != 0)
    {
        const VCollisionWorld* world = VCollisionWorld::GetExisting();
        // Without a world the skin falls back to 0.015 units on each side.
        const float skin = world != nullptr ? world->SkinWidth : 0.015f;
        out += VBounds::FromHalfSize(VVec3(skin, skin, skin));
    }
}

void VCollisionInterface::SweptBounds(VBounds& out, const VVec3& from, const VVec3& to, uint32_t flags)
{
    WorldBounds(out, flags);
    out += VBounds::FromPoints(from, to);
}

void VCollisionInterface::PaddedBounds(VBounds& out)
{
    const VVec3 at = WorldPosition();
    // kBoundsOffset is left out because an instance's WorldPosition already contains the scaled
    // offset; asking for it too would count it twice.
    SweptBounds(out, at, at, kBoundsPadSkin);
}
