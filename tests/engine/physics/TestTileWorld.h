// A stand-in for the tile world's collision object: unit cells with tile
// codes, each offered to a mover as the four edges of its cell grown by the
// mover's half sizes, deciding by the contact's surface as the tile table
// says.
#pragma once

#include "entities/VEntity.h"
#include "physics/TileTypes.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionInstance.h"
#include "physics/VSurfaceOverrideComponent.h"

#include <map>
#include <utility>

namespace collisiontest
{
class TestTileWorld : public VCollisionInstance
{
public:
    std::map<std::pair<int, int>, int> cells; // (x, y) -> code; cell spans [x, x+1] x [y, y+1]

    VVec3 HalfOf(VCollisionInterface* mover)
    {
        return mover != nullptr && mover->IsA(VCollisionBox::StaticTypeId())
                   ? static_cast<VCollisionBox*>(mover)->HalfExtents
                   : VVec3();
    }

    bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                        VCollisionInterface* mover, VCollisionInterface*, const VBounds& bounds) override
    {
        const VVec3 h = HalfOf(mover);
        for (const auto& [cell, code] : cells)
        {
            const float x0 = cell.first - h.x;
            const float x1 = cell.first + 1 + h.x;
            const float y0 = cell.second - h.y;
            const float y1 = cell.second + 1 + h.y;
            if (x0 > bounds.max.x || x1 < bounds.min.x || y0 > bounds.max.y || y1 < bounds.min.y)
            {
                continue;
            }
            const VVec3 c[4] = {VVec3(x0, y0, 0), VVec3(x1, y0, 0), VVec3(x1, y1, 0), VVec3(x0, y1, 0)};
            for (int i = 0; i < 4; ++i)
            {
                VCollisionShape edge = VCollisionShape::Edge(c[i], c[(i + 1) % 4]);
                edge.Surface = TileTypeOfCode(code);
                if (code == 5)
                {
                    edge.Flag = true;
                    edge.Param = 1.5f;
                }
                bool seen = false;
                for (const VCollisionResult& r : results)
                {
                    seen =
                        seen || (r.Hit == GetHandle() && r.Shape.Kind == edge.Kind &&
                                 r.Shape.Flag == edge.Flag && VCollisionShape::GeometryEquals(r.Shape, edge));
                }
                if (!seen)
                {
                    shapes.Add(edge);
                }
            }
        }
        return true;
    }

    bool Overlap(VCollisionInterface* mover, const VVec3& p, VCollisionInterface*,
                 VArray<VCollisionResult>& out) override
    {
        const VVec3 h = HalfOf(mover);
        bool any = false;
        for (const auto& [cell, code] : cells)
        {
            if (cell.first <= p.x + h.x && cell.first + 1 >= p.x - h.x && cell.second <= p.y + h.y &&
                cell.second + 1 >= p.y - h.y)
            {
                VCollisionResult r;
                r.Hit = GetHandle();
                r.Shape.Surface = TileTypeOfCode(code);
                VEntity* entity = GetCollisionEntity(mover);
                if (entity != nullptr)
                {
                    VSurfaceOverrideComponent::MapSurface(entity->GetComponent<VSurfaceOverrideComponent>(),
                                                          r.Shape.Surface);
                }
                out.Add(r);
                any = true;
            }
        }
        return any;
    }

    void LocalBounds(VBounds& out) override
    {
        out.min = VVec3(-10000, -10000, -10000);
        out.max = VVec3(10000, 10000, 10000);
    }
    bool ReportsContact(VCollisionInterface* other, const VCollisionResult* r) override
    {
        return r != nullptr &&
               TileTypeAnswer(r->Shape.Surface, TileDecision::ReportsContact, GetCollisionEntity(other));
    }
    bool Blocks(VCollisionInterface* other, const VCollisionResult* r) override
    {
        return r != nullptr &&
               TileTypeAnswer(r->Shape.Surface, TileDecision::Blocks, GetCollisionEntity(other));
    }
    bool BlocksContact(VCollisionInterface* other, const VCollisionResult* r) override
    {
        return r != nullptr &&
               TileTypeAnswer(r->Shape.Surface, TileDecision::BlocksContact, GetCollisionEntity(other));
    }
    bool CanRehit(const VCollisionResult* r) override
    {
        return r != nullptr && TileTypeAnswer(r->Shape.Surface, TileDecision::CanRehit, nullptr);
    }
};
} // namespace collisiontest
