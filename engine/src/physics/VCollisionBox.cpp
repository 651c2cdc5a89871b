// VCollisionBox: edges for a sweep and the rectangle overlap.
#include "physics/VCollisionBox.h"

#include "physics/VCollisionOwner.h"
#include "physics/VCollisionPoint.h"

void VCollisionBox::WorldBounds(VBounds& out, uint32_t flags)
{
    VCollisionBox::LocalBounds(out);
    ApplyBoundsFlags(out, flags);
}

void VCollisionBox::SweptBounds(VBounds& out, const VVec3& from, const VVec3& to, uint32_t flags)
{
    VCollisionBox::WorldBounds(out, flags);
    out += VBounds::FromPoints(from, to);
}

void VCollisionBox::PaddedBounds(VBounds& out)
{
    const VVec3 at = VCollisionBox::WorldPosition();
    VCollisionBox::SweptBounds(out, at, at, kBoundsPadSkin);
}

bool VCollisionBox::GenerateShapes(const VArray<VCollisionResult>&, VArray<VCollisionShape>& shapes,
                                   VCollisionInterface* mover, VCollisionInterface*, const VBounds&)
{
    const VVec3 w = WorldPosition();
    VVec3 h;
    if (mover != nullptr && mover->IsA(VCollisionBox::StaticTypeId()))
    {
        const VVec3& m = static_cast<VCollisionBox*>(mover)->HalfExtents;
        h = VVec3(HalfExtents.x + m.x, HalfExtents.y + m.y, HalfExtents.z + m.z);
    }
    else if (mover != nullptr && mover->IsA(VCollisionPoint::StaticTypeId()))
    {
        h = HalfExtents;
    }
    else
    {
        return true;
    }
    const VVec3 c0(w.x - h.x, w.y - h.y, w.z + h.z);
    const VVec3 c1(w.x + h.x, w.y - h.y, w.z + h.z);
    const VVec3 c2(w.x + h.x, w.y + h.y, w.z + h.z);
    const VVec3 c3(w.x - h.x, w.y + h.y, w.z + h.z);
    shapes.Add(VCollisionShape::Edge(c0, c1));
    shapes.Add(VCollisionShape::Edge(c1, c2));
    shapes.Add(VCollisionShape::Edge(c2, c3));
    shapes.Add(VCollisionShape::Edge(c3, c0));
    return true;
}

bool VCollisionBox::Overlap(VCollisionInterface* mover, const VVec3& position, VCollisionInterface*,
                            VArray<VCollisionResult>& out)
{
    const VVec3 w = WorldPosition();
    const float minX = w.x - HalfExtents.x;
    const float maxX = w.x + HalfExtents.x;
    const float minY = w.y - HalfExtents.y;
    const float maxY = w.y + HalfExtents.y;
    bool overlaps = false;
    if (mover != nullptr && mover->IsA(VCollisionBox::StaticTypeId()))
    {
        const VVec3& m = static_cast<VCollisionBox*>(mover)->HalfExtents;
        overlaps = minX <= position.x + m.x && minY <= position.y + m.y && maxX >= position.x - m.x &&
                   maxY >= position.y - m.y;
    }
    else if (mover != nullptr && mover->IsA(VCollisionPoint::StaticTypeId()))
    {
        overlaps = position.x >= minX && position.x <= maxX && position.y >= minY && position.y <= maxY;
    }
    if (!overlaps)
    {
        return false;
    }
    VCollisionResult record;
    record.Hit = GetHandle();
    out.Add(record);
    return true;
}
