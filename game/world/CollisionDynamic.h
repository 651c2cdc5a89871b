// CollisionDynamic: the tile grid as one object of the collision world.
// Sweeps and overlaps against it see line segments (edges) made from the
// cells around the query, built once per cell and kept until the grid is
// replaced (every layer rebuild makes a new one). It also decides, per
// mover, which tile surfaces stop it.
//
// Coordinates are world pixels in the frame of the room it was made for;
// cell (x, y) spans 8x..8x+8 across and 8y..8y+8 down, y growing down.
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"
#include "physics/VCollisionInstance.h"

#include <cstdint>

class WorldMap;

// At most eight edges: four sides and four corners.
struct TileCollisionNode
{
    static constexpr int32_t kMaxEdges = 8;
    int32_t Count = 0;
    VCollisionShape Edges[kMaxEdges];
};

class CollisionDynamic : public VCollisionInstance
{
    VOST_RTTI(CollisionDynamic, VCollisionInstance)

public:
    // The map must outlive the grid; the room is the frame of every query.
    CollisionDynamic(const WorldMap& map, int32_t roomX, int32_t roomY);
    ~CollisionDynamic() override;

    bool GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                        VCollisionInterface* mover, VCollisionInterface* mover2, const VBounds& bounds) override;
    bool Overlap(VCollisionInterface* mover, const VVec3& position, VCollisionInterface* mover2,
                 VArray<VCollisionResult>& out) override;
    void LocalBounds(VBounds& out) override;
    bool ReportsContact(VCollisionInterface* other, const VCollisionResult* record) override;
    bool Blocks(VCollisionInterface* other, const VCollisionResult* record) override;
    bool BlocksContact(VCollisionInterface* other, const VCollisionResult* record) override;
    // A liquid contact may be met again in the same trace.
    bool CanRehit(const VCollisionResult* record) override;

    // Appends the edges of every cell within one cell of the box (grown
    // into the box's outline when expand and the primitive is a box), less
    // the liquid edges the primitive already touches in found.
    void GatherEdges(const VArray<VCollisionResult>& found, VArray<VCollisionShape>& out,
                     VCollisionInterface* primitive, const VBounds& box, bool expand);
    void BuildCellEdges(int32_t cellY, int32_t cellX, VArray<VCollisionShape>& out, VCollisionInterface* primitive,
                        bool expand);
    // Cells whose edges were built so far.
    uint32_t GetBuiltCellCount() const { return static_cast<uint32_t>(mNodes.GetCount()); }

    // Whether a surface stops the moving primitive: strict spares the player
    // from deadly tiles, liquids lets water, toxic and kill planes through.
    static bool IsSurfaceSolid(VCollisionInterface* moving, bool strict, bool liquids, HashedString surface);
    static bool IsLiquidSurface(HashedString surface);
    // The object is a tile grid.
    static bool IsTileGrid(const VCollisionInterface* object);

private:
    const TileCollisionNode& NodeOf(int32_t cellX, int32_t cellY);

    const WorldMap& mMap;
    int32_t mRoomX;
    int32_t mRoomY;
    VMap<uint32_t, TileCollisionNode> mNodes;
    VArray<VCollisionShape> mScratch;
};
