// A stand-in for the tile grid in tests of things that move along tiles:
// 8-unit cells with tile codes, offered to a box as the four edges of each
// cell grown by the box's half sizes, on collision filter 2 (solid ground).
#pragma once

#include "physics/TileTypes.h"
#include "physics/VBounds.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionShape.h"

#include <map>
#include <utility>

namespace playertest
{
// Stands at the origin with unit scale, so the cells' coordinates serve directly as world
// coordinates. Contacts are ignored, and redirect weights stay as they were passed in.
class BlockWorldOwner : public VCollisionOwner
{
public:
    VVec3 GetPosition() override { return VVec3(); }
    VQuat GetRotation() override { return VQuat(); }
    VVec3 GetScale() override { return VVec3(1.0f, 1.0f, 1.0f); }
    VComponent* GetSpatialComponent() override { return nullptr; }
    void OnContact(VCollisionResult&) override {}
    void AdjustRedirectWeights(float&, float&, bool) override {}
};

class BlockWorld : public VCollisionInstance
{
public:
    static constexpr float kCell = 8.0f;

    BlockWorld()
    {
        Filter = 2;
        SetOwner(&mOwner);
    }
    // Lets go of the owner while it still exists: mOwner is a member and is destroyed only after
    // this body has run.
    ~BlockWorld() override { SetOwner(nullptr); }

    // (column, row) -> tile code.
    std::map<std::pair<int, int>, int> cells;

    // A null mover, or one that is not a box, gives zero half sizes, and the cells then keep their
    // plain 8-unit size.
    static VVec3 HalfOf(VCollisionInterface* mover)
    {
        return mover != nullptr && mover->IsA(VCollisionBox::StaticTypeId())
                   ? static_cast<VCollisionBox*>(mover)->HalfExtents
                   : VVec3();
    }

    // Growing the cells by the mover's half sizes lets the mover be treated as a point. With half
    // sizes of 4, cell (2, 1) covers x 12 to 28 and y 4 to 20.
    bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                        VCollisionInterface* mover, VCollisionInterface*, const VBounds& bounds) override
    {
        const VVec3 h = HalfOf(mover);
        for (const auto& [cell, code] : cells)
        {
            const float x0 = cell.first * kCell - h.x;
            const float x1 = (cell.first + 1) * kCell + h.x;
            const float y0 = cell.second * kCell - h.y;
            const float y1 = (cell.second + 1) * kCell + h.y;
            // The comparisons are strict, so a grown cell that only touches the bounds is still
            // offered.
            if (x0 > bounds.max.x || x1 < bounds.min.x || y0 > bounds.max.y || y1 < bounds.min.y)
            {
                continue;
            }
            // The corners go round the cell in order, starting along the low y side, and the
            // modulo below joins the last to the first. Every edge therefore runs the same way
            // round.
            const VVec3 c[4] = {VVec3(x0, y0, 0), VVec3(x1, y0, 0), VVec3(x1, y1, 0), VVec3(x0, y1, 0)};
            for (int i = 0; i < 4; ++i)
            {
                VCollisionShape edge = VCollisionShape::Edge(c[i], c[(i + 1) % 4]);
                edge.Surface = TileTypeOfCode(code);
                bool seen = false;
                for (const VCollisionResult& r : results)
                {
                    // An edge already among the results for this instance is not offered a second
                    // time. The handle is compared too, so an equal edge hit on another instance
                    // does not suppress this one.
                    seen = seen || (r.Hit == GetHandle() && VCollisionShape::GeometryEquals(r.Shape, edge));
                }
                if (!seen)
                {
                    shapes.Add(edge);
                }
            }
        }
        return true;
    }

    bool Overlap(VCollisionInterface*, const VVec3&, VCollisionInterface*, VArray<VCollisionResult>&) override
    {
        return false;
    }
    void LocalBounds(VBounds& out) override
    {
        // Fixed and wide, so cells can be added at any time without updating them. At 8 units a
        // cell, they hold columns and rows from -1250 to 1249.
        out.min = VVec3(-10000, -10000, -10000);
        out.max = VVec3(10000, 10000, 10000);
    }
    // This and the three queries below are answered from the tile type that GenerateShapes stored
    // in the shape's Surface. The other body plays no part, and without a result the answer is no.
    bool ReportsContact(VCollisionInterface* other, const VCollisionResult* r) override
    {
        return r != nullptr && TileTypeAnswer(r->Shape.Surface, TileDecision::ReportsContact, nullptr);
    }
    bool Blocks(VCollisionInterface* other, const VCollisionResult* r) override
    {
        return r != nullptr && TileTypeAnswer(r->Shape.Surface, TileDecision::Blocks, nullptr);
    }
    bool BlocksContact(VCollisionInterface* other, const VCollisionResult* r) override
    {
        return r != nullptr && TileTypeAnswer(r->Shape.Surface, TileDecision::BlocksContact, nullptr);
    }
    bool CanRehit(const VCollisionResult* r) override
    {
        return r != nullptr && TileTypeAnswer(r->Shape.Surface, TileDecision::CanRehit, nullptr);
    }

private:
    BlockWorldOwner mOwner;
};
} // namespace playertest
