// VCollisionBox: edges for a sweep and the rectangle overlap.
#include "physics/VCollisionBox.h"

#include "physics/VCollisionOwner.h"
#include "physics/VCollisionPoint.h"
#include "physics/VCollisionWorld.h"

#include <cmath>

// Computes the box's bounds and the shapes and overlaps that movers are tested against. The three
// bounds methods build one kind of box, centre plus or minus the absolute half sizes: WorldBounds
// from flags, SweptBounds around a path, PaddedBounds at the owner's current place. GenerateShapes
// and Overlap both start from WorldPosition and choose by the mover's type, so a new kind of mover
// needs a branch in each.
void VCollisionBox::WorldBounds(VBounds& out, uint32_t flags)
{
    VCollisionBox::LocalBounds(out);
    ApplyBoundsFlags(out, flags);
}

// The result encloses the box at both ends of the path. With a half size of 2 and a path from x =
// 0 to x = 10 it spans -2 to 12, and a skin of 0.015 widens that to -2.015 to 12.015.
void VCollisionBox::SweptBounds(VBounds& out, const VVec3& from, const VVec3& to, uint32_t flags)
{
    // WorldBounds and the swept points spelt out, the same sums in the same
    // order: every trace asks for these once a pass.
    float hx = std::fabs(HalfExtents.x);
    float hy = std::fabs(HalfExtents.y);
    float hz = std::fabs(HalfExtents.z);
    float lx = -hx;
    float ly = -hy;
    float lz = -hz;
    if ((flags & kBoundsOffset) != 0)
    {
        const VVec3 o = ScaledOffset();
        lx += o.x;
        ly += o.y;
        lz += o.z;
        hx += o.x;
        hy += o.y;
        hz += o.z;
    }
    if ((flags & kBoundsPadSkin) != 0)
    {
        const VCollisionWorld* world = VCollisionWorld::GetExisting();
        // Without a world the skin falls back to 0.015. The absolute value keeps a negative
        // SkinWidth from shrinking the bounds.
        const float skin = std::fabs(world != nullptr ? world->SkinWidth : 0.015f);
        lx += -skin;
        ly += -skin;
        lz += -skin;
        hx += skin;
        hy += skin;
        hz += skin;
    }
    out.min.x = lx + VBounds::Least(from.x, to.x);
    out.min.y = ly + VBounds::Least(from.y, to.y);
    out.min.z = lz + VBounds::Least(from.z, to.z);
    out.max.x = hx + VBounds::Most(from.x, to.x);
    out.max.y = hy + VBounds::Most(from.y, to.y);
    out.max.z = hz + VBounds::Most(from.z, to.z);
}

void VCollisionBox::PaddedBounds(VBounds& out)
{
    // SweptBounds (at, at, pad) spelt out, the same sums in the same order,
    // one float at a time (as vectors the compiler round-trips them through
    // the stack): the step's re-read asks every box for these.
    const bool onOwner = Offset.x == 0.0f && Offset.y == 0.0f && Offset.z == 0.0f;
    // A zero offset skips the ScaledOffset call, since it adds nothing to the position.
    const VVec3 scaled = onOwner ? VVec3() : ScaledOffset();
    float ax = scaled.x;
    float ay = scaled.y;
    float az = scaled.z;
    if (Owner != nullptr)
    {
        // Reads the stored position directly when the owner has one and asks GetPosition
        // otherwise. With no owner the bounds lie around the offset alone.
        const VVec3* stored = Owner->StoredPosition();
        const VVec3 p = stored != nullptr ? *stored : Owner->GetPosition();
        ax += p.x;
        ay += p.y;
        az += p.z;
    }
    const VCollisionWorld* world = VCollisionWorld::GetExisting();
    const float skin = std::fabs(world != nullptr ? world->SkinWidth : 0.015f);
    const float hx = std::fabs(HalfExtents.x);
    const float hy = std::fabs(HalfExtents.y);
    const float hz = std::fabs(HalfExtents.z);
    // Half size and skin are summed before the position is added. Float addition depends on
    // grouping, so another order could differ from SweptBounds in the last bit.
    out.min.x = (-hx + -skin) + ax;
    out.min.y = (-hy + -skin) + ay;
    out.min.z = (-hz + -skin) + az;
    out.max.x = (hx + skin) + ax;
    out.max.y = (hy + skin) + ay;
    out.max.z = (hz + skin) + az;
}

// A half width of 2 met by a box mover of half width 1 gives edges 3 from the centre. A mover that
// is neither box nor point adds no edges, yet the result is still true.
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
    // The corners run round the top in one direction and each edge starts where the last ended.
    // Reversing the order would turn the edges to face inward.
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

// Touching sides count as overlapping: half widths 2 and 1 overlap at a distance of exactly 3.
// Height is never compared, and other kinds of mover never overlap.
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
    // Only Hit is filled in, so a reader of this record finds the other fields at their defaults.
    record.Hit = GetHandle();
    out.Add(record);
    return true;
}
