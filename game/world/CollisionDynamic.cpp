// The tile grid's edges, its overlap test and its blocking rules.
#include "game/world/CollisionDynamic.h"

#include "game/world/TileKinds.h"
#include "game/world/WorldMap.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/TileTypes.h"
#include "physics/VCollisionBox.h"
#include "physics/VSurfaceOverrideComponent.h"
#include "entities/VEntity.h"

#include <cmath>

namespace
{
// Turns the tile kinds around a query into directed line segments and decides which of them stop a
// mover. NodeOf derives a cell's edges from its 3 x 3 neighbourhood and caches them,
// BuildCellEdges copies them out, and GatherEdges collects them over a range of cells. A sweep
// receives edges grown by the mover's size, while Overlap tests the plain edges against the box
// itself. An edge's direction carries its normal, (dy, -dx), so the order of its end points
// matters throughout. The blocking queries all end in IsSurfaceSolid and differ only in the flags
// they pass and in their answer without a record.
bool AnswerFalse(VCollisionInterface*, VCollisionInterface*, const VCollisionResult*, void*, void*)
{
    return false;
}

// The mask keeps a negative x out of the y half: x = -1, y = 2 gives 0x0002FFFF. Keys stay
// distinct as long as both coordinates fit in 16 bits.
uint32_t CellKey(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu);
}

// Rounds down rather than toward zero, so pixel -1 falls in cell -1; a plain cast would put it in
// cell 0 along with pixel 1.
int32_t FloorDiv8(float v)
{
    return static_cast<int32_t>(std::floor(v / 8.0f));
}

bool IsWaterLike(int32_t kind)
{
    return kind == kTileWater || kind == kTileToxic;
}

// Kinds drawn 2 pixels inside their cell, so both sides of a surface meet.
bool IsInset(int32_t kind)
{
    return kind == kTileDeadly || kind == kTileWater || kind == kTileToxic || kind == kTileVKill ||
           kind == kTileHKill;
}

void AddEdge(TileCollisionNode& node, float x0, float y0, float x1, float y1, int32_t kind)
{
    if (node.Count >= TileCollisionNode::kMaxEdges)
    {
        return;
    }
    VCollisionShape edge = VCollisionShape::Edge(VVec3(x0, y0, 0.0f), VVec3(x1, y1, 0.0f));
    edge.Surface = TileKindToSurfaceId(kind);
    edge.Flag = kind == kTileIce;
    edge.Param = kind == kTileIce ? 1.5f : 0.0f;
    node.Edges[node.Count++] = edge;
}

// Compares start points exactly: an edge copied from the same cached cell and grown for the same
// box size repeats the same arithmetic and gets the same coordinates.
bool SameEdge(const VCollisionShape& a, const VCollisionShape& b)
{
    return a.Kind == b.Kind && a.Surface == b.Surface && a.Flag == b.Flag && std::fabs(a.Param - b.Param) <= 0.00001f &&
           a.Geometry[0] == b.Geometry[0] && a.Geometry[1] == b.Geometry[1] && a.Geometry[2] == b.Geometry[2];
}

bool IsBox(const VCollisionInterface* object)
{
    return object != nullptr && object->IsA(VCollisionBox::StaticTypeId());
}
} // namespace

CollisionDynamic::CollisionDynamic(const WorldMap& map, int32_t roomX, int32_t roomY)
    : mMap(map), mRoomX(roomX), mRoomY(roomY)
{
    TouchedByOtherCallbacks.Add(&AnswerFalse);
}

CollisionDynamic::~CollisionDynamic()
{
    mNodes.Clear();
}

void CollisionDynamic::LocalBounds(VBounds& out)
{
    out.min = VVec3(-10000.0f, -10000.0f, -10000.0f);
    out.max = VVec3(10000.0f, 10000.0f, 10000.0f);
}

const TileCollisionNode& CollisionDynamic::NodeOf(int32_t x, int32_t y)
{
    const uint32_t key = CellKey(x, y);
    if (const auto* found = mNodes.Find(key))
    {
        return found->value;
    }
    // Neighbours are asked for in the same room even when x + dx or y + dy falls outside it, so
    // the indices passed on may be negative.
    int32_t k[3][3]; // k[dy + 1][dx + 1]
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            k[dy + 1][dx + 1] = mMap.GetTileCollision(mRoomX, mRoomY, x + dx, y + dy);
        }
    }
    TileCollisionNode node;
    const int32_t c = k[1][1];
    const float left = 8.0f * static_cast<float>(x);
    const float top = 8.0f * static_cast<float>(y);
    const float right = left + 8.0f;
    const float bottom = top + 8.0f;
    struct Side
    {
        int32_t neighbour;
        float nx, ny;
        float x0, y0, x1, y1;
        bool horizontal;
    };
    // Clockwise round the cell, so each normal points out of it.
    const Side sides[4] = {
        {k[0][1], 0.0f, -1.0f, left, top, right, top, true},
        {k[2][1], 0.0f, 1.0f, right, bottom, left, bottom, true},
        {k[1][0], -1.0f, 0.0f, left, bottom, left, top, false},
        {k[1][2], 1.0f, 0.0f, right, top, right, bottom, false},
    };
    for (const Side& side : sides)
    {
        const int32_t e = side.neighbour;
        // Equal kinds share no edge, so a block of solid tiles yields only its outline and a mover
        // sliding along it meets no inner seams.
        if (c == e)
        {
            continue;
        }
        // An empty cell leaves the surface to its neighbour: a floor's top edge comes from the
        // solid cell, not from the air above. Only next to water or toxic does the empty cell add
        // an edge, the way out of the liquid.
        if (c == kTileNone && !IsWaterLike(e))
        {
            continue;
        }
        // A kTileVKill cell keeps only its top and bottom edges, a kTileHKill cell only its left
        // and right ones.
        if ((c == kTileVKill && !side.horizontal) || (c == kTileHKill && side.horizontal))
        {
            continue;
        }
        int32_t kind = c;
        if ((c == kTileNone || c == kTileLedge || c == kTileLadder) && IsWaterLike(e))
        {
            kind = kTileWaterExit;
        }
        // Ledges and ladders keep just their top side, so nothing is met from below or from the
        // side. The test uses kind, not c, so a side already turned into a water exit survives.
        if ((kind == kTileLedge || kind == kTileLadder) && side.ny != -1.0f)
        {
            continue;
        }
        // Moves the edge along its normal: negative goes into the cell, positive out of it. With
        // water whose top is at y = 40, the water's edge moves down to 42, and the exit edge of
        // the empty cell above, whose normal points down, moves to 42 as well.
        float shift = 0.0f;
        if (IsInset(kind))
        {
            shift = -2.0f;
        }
        else if (kind == kTileWaterExit)
        {
            shift = 2.0f;
        }
        AddEdge(node, side.x0 + side.nx * shift, side.y0 + side.ny * shift, side.x1 + side.nx * shift,
                side.y1 + side.ny * shift, kind);
    }
    // The four 2 x 2 blocks that share a corner with this cell, by their
    // top-left cell relative to it; a pattern counts only for the cell it names.
    const auto kindAt = [&](int32_t dx, int32_t dy) { return k[dy + 1][dx + 1]; };
    const auto floorLike = [](int32_t kind) { return kind == kTileSolid || kind == kTileLedge || kind == kTileLadder; };
    for (int32_t by = -1; by <= 0; ++by)
    {
        for (int32_t bx = -1; bx <= 0; ++bx)
        {
            const int32_t tl = kindAt(bx, by);
            const int32_t tr = kindAt(bx + 1, by);
            const int32_t bl = kindAt(bx, by + 1);
            const int32_t br = kindAt(bx + 1, by + 1);
            const float px = 8.0f * static_cast<float>(x + bx + 1); // the corner point
            const float py = 8.0f * static_cast<float>(y + by + 1);
            // This cell is empty and the floor to its lower left ends here. A vertical hint 8
            // pixels high rises from this cell's bottom-left corner, its normal pointing back over
            // the floor, to the left. The next pattern is the mirror image for a floor at the
            // lower right.
            if (bx == -1 && by == 0 && tl == 0 && tr == 0 && br == 0 && floorLike(bl))
            {
                AddEdge(node, px, py, px, py - 8.0f, kTileHintEdge);
            }
            if (bx == 0 && by == 0 && tl == 0 && tr == 0 && bl == 0 && floorLike(br))
            {
                AddEdge(node, px, py - 8.0f, px, py, kTileHintEdge);
            }
            // A ladder that passes through floor level has ladder above and below, so the side
            // loop made no edge between them. This adds the cell's top edge, level with the floor
            // on the left, running left to right so that its normal points up. The next pattern
            // does the same for a floor on the right.
            if (bx == -1 && by == -1 && tl == 0 && tr == kTileLadder && br == kTileLadder &&
                (bl == kTileSolid || bl == kTileLedge))
            {
                AddEdge(node, px, py, px + 8.0f, py, kTileLadder);
            }
            if (bx == 0 && by == -1 && tr == 0 && tl == kTileLadder && bl == kTileLadder &&
                (br == kTileSolid || br == kTileLedge))
            {
                AddEdge(node, px - 8.0f, py, px, py, kTileLadder);
            }
        }
    }
    return mNodes.FindOrAdd(key)->value = node;
}

// Takes the row before the column, the reverse of NodeOf; both are plain integers, so swapped
// arguments compile without complaint.
void CollisionDynamic::BuildCellEdges(int32_t cellY, int32_t cellX, VArray<VCollisionShape>& out,
                                      VCollisionInterface* primitive, bool expand)
{
    const TileCollisionNode& node = NodeOf(cellX, cellY);
    const bool grow = expand && IsBox(primitive);
    const VVec3 half = grow ? static_cast<VCollisionBox*>(primitive)->HalfExtents : VVec3();
    for (int32_t i = 0; i < node.Count; ++i)
    {
        // Growth works on a copy, because the cached edges serve movers of every size.
        VCollisionShape edge = node.Edges[i];
        if (grow)
        {
            float* g = edge.Geometry;
            const float lx = g[3] - g[0];
            const float ly = g[4] - g[1];
            const float length = std::sqrt(lx * lx + ly * ly);
            // An edge of no length gets a zero direction instead of a division by zero, and the
            // growth then leaves it where it is.
            const float dx = length > 0.0f ? lx / length : 0.0f;
            const float dy = length > 0.0f ? ly / length : 0.0f;
            const float nx = dy;
            const float ny = -dx;
            // A water exit grows against its normal so that it stays on the matching water edge.
            // With both at y = 42 and a half height of 6, both move to 36; without the flip the
            // exit would land at 48.
            const float s = edge.Surface == PM_HTT_Water_Exit ? -1.0f : 1.0f;
            // Pushes the edge out by the half size and lengthens it at both ends, so the box can
            // be swept as its centre point. A floor from (0, 8) to (8, 8) with half extents 4 and
            // 6 becomes (-4, 2) to (12, 2): the centre is at y = 2 just when the box's bottom
            // touches 8.
            g[0] += (nx * s - dx) * half.x;
            g[1] += (ny * s - dy) * half.y;
            g[3] += (nx * s + dx) * half.x;
            g[4] += (ny * s + dy) * half.y;
        }
        out.Add(edge);
    }
}

void CollisionDynamic::GatherEdges(const VArray<VCollisionResult>& found, VArray<VCollisionShape>& out,
                                   VCollisionInterface* primitive, const VBounds& box, bool expand)
{
    InitTileTypes();
    // The array may already hold other shapes; removal starts here and leaves those alone.
    const uint32_t first = out.count;
    // The extra cell on each side is needed because a water exit lies 2 pixels inside the
    // neighbouring cell and growth moves edges further still. A box starting at x = 17 lies in
    // cell 2, so the scan starts at cell 1.
    const int32_t x0 = FloorDiv8(box.min.x) - 1;
    const int32_t x1 = FloorDiv8(box.max.x) + 1;
    const int32_t y0 = FloorDiv8(box.min.y) - 1;
    const int32_t y1 = FloorDiv8(box.max.y) + 1;
    for (int32_t x = x0; x <= x1; ++x)
    {
        for (int32_t y = y0; y <= y1; ++y)
        {
            BuildCellEdges(y, x, out, primitive, expand);
        }
    }
    const Handle self = GetHandle();
    for (const VCollisionResult& contact : found)
    {
        if (contact.Hit != self || !IsLiquidSurface(contact.Shape.Surface))
        {
            continue;
        }
        for (uint32_t i = first; i < out.count;)
        {
            if (SameEdge(out[i], contact.Shape))
            {
                // The index stays put after a removal, since another edge may now stand there and
                // must be tested too.
                out.RemoveAt(i);
            }
            else
            {
                ++i;
            }
        }
    }
}

// Answers true even when no edge was appended; callers must look at the array to learn whether
// there is anything to hit.
bool CollisionDynamic::GenerateShapes(const VArray<VCollisionResult>& results, VArray<VCollisionShape>& shapes,
                                      VCollisionInterface* mover, VCollisionInterface*, const VBounds& bounds)
{
    GatherEdges(results, shapes, mover, bounds, true);
    return true;
}

bool CollisionDynamic::Overlap(VCollisionInterface* mover, const VVec3& position, VCollisionInterface*,
                               VArray<VCollisionResult>& out)
{
    if (!IsBox(mover))
    {
        return false;
    }
    const VVec3 half = static_cast<VCollisionBox*>(mover)->HalfExtents;
    VBounds box;
    box.min = VVec3(position.x - half.x, position.y - half.y, position.z - half.z);
    box.max = VVec3(position.x + half.x, position.y + half.y, position.z + half.z);
    // The scratch list is a member reused by every call, so nothing called from the loop below may
    // start another Overlap on this grid.
    mScratch.count = 0;
    // The result list doubles as the list of contacts already met, so a liquid edge it holds from
    // this grid is not added a second time. Edges stay ungrown because the box's full extent is
    // tested here.
    GatherEdges(out, mScratch, mover, box, false);
    VEntity* entity = GetCollisionEntity(mover);
    bool added = false;
    for (const VCollisionShape& edge : mScratch)
    {
        const float sx = edge.Geometry[0];
        const float sy = edge.Geometry[1];
        const float ex = edge.Geometry[3];
        const float ey = edge.Geometry[4];
        float fraction = 0.0f;
        if (std::fabs(sx - ex) < 0.0001f)
        {
            // The comparisons include the borders, so an edge lying exactly on the box's side
            // counts as an overlap.
            const bool across = box.min.x <= sx && sx <= box.max.x;
            const bool beside = std::fmax(sy, ey) < box.min.y || std::fmin(sy, ey) > box.max.y;
            if (!across || beside)
            {
                continue;
            }
            const float width = box.max.x - box.min.x;
            // The place of the line across the box as a share of its width, counted from the left
            // for an edge running down and from the right for one running up. In a box from 10 to
            // 20, a line at x = 12 gives 0.2 running down and 0.8 running up. It becomes the
            // contact's Time.
            fraction = width > 0.0f ? (sx - box.min.x) / width : 0.0f;
            if (ey < sy)
            {
                fraction = 1.0f - fraction;
            }
        }
        else if (std::fabs(sy - ey) < 0.0001f)
        {
            const bool across = box.min.y <= sy && sy <= box.max.y;
            const bool beside = std::fmax(sx, ex) < box.min.x || std::fmin(sx, ex) > box.max.x;
            if (!across || beside)
            {
                continue;
            }
            const float height = box.max.y - box.min.y;
            fraction = height > 0.0f ? (sy - box.min.y) / height : 0.0f;
            if (ex < sx)
            {
                fraction = 1.0f - fraction;
            }
        }
        else
        {
            // NodeOf makes only horizontal and vertical edges, so a slanted one is not handled.
            continue;
        }
        VCollisionResult contact;
        contact.Hit = GetHandle();
        contact.Time = fraction;
        contact.Shape = edge;
        if (entity != nullptr)
        {
            if (VSurfaceOverrideComponent* overrides = entity->GetComponent<VSurfaceOverrideComponent>())
            {
                // The override works on the contact's own copy of the shape, so the cached edge
                // keeps its surface for other movers, and a later blocking query on this record
                // sees the replaced one.
                VSurfaceOverrideComponent::MapSurface(overrides, contact.Shape.Surface);
            }
        }
        out.Add(contact);
        added = true;
    }
    return added;
}

// With liquids off, water, toxic and kill planes count as solid here, so they are reported
// although Blocks lets the mover through them.
bool CollisionDynamic::ReportsContact(VCollisionInterface* other, const VCollisionResult* record)
{
    return record == nullptr || IsSurfaceSolid(other, true, false, record->Shape.Surface);
}

bool CollisionDynamic::Blocks(VCollisionInterface* other, const VCollisionResult* record)
{
    return record == nullptr || IsSurfaceSolid(other, true, true, record->Shape.Surface);
}

// Unlike the two queries above, this needs a record. Strict is off, so a deadly tile stops the
// player here as well.
bool CollisionDynamic::BlocksContact(VCollisionInterface* other, const VCollisionResult* record)
{
    return record != nullptr && IsSurfaceSolid(other, false, true, record->Shape.Surface);
}

bool CollisionDynamic::CanRehit(const VCollisionResult* record)
{
    return record != nullptr && IsLiquidSurface(record->Shape.Surface);
}

// Kill planes are not liquids here, although IsSurfaceSolid treats them like water; their edges
// therefore stay in the gathered list after a contact.
bool CollisionDynamic::IsLiquidSurface(HashedString surface)
{
    InitTileTypes();
    return surface == PM_HTT_Water || surface == PM_HTT_Toxic || surface == PM_HTT_Water_Exit;
}

bool CollisionDynamic::IsTileGrid(const VCollisionInterface* object)
{
    return object != nullptr && object->IsA(CollisionDynamic::StaticTypeId());
}

// Tests the surface in groups, and the first match decides. The entity is null for a null mover
// and reaches the hooks that way.
bool CollisionDynamic::IsSurfaceSolid(VCollisionInterface* moving, bool strict, bool liquids, HashedString surface)
{
    InitTileTypes();
    VEntity* entity = moving != nullptr ? GetCollisionEntity(moving) : nullptr;
    if (surface == PM_HTT_Solid || surface == PM_HTT_Ice || surface == PM_HTT_NoClimb ||
        surface == PM_HTT_NoEffects || surface == PM_HTT_Soft || surface == PM_HTT_Hard ||
        surface == PM_HTT_VoidSolid || surface == PM_HTT_Crumbling)
    {
        return true;
    }
    // Hint geometry guides AI walkers only; anything else walks through it.
    if (surface == PM_HTT_HintEdge)
    {
        return collisionentity::HintEdgeBlocks(entity);
    }
    if (surface == PM_HTT_HintWall)
    {
        return collisionentity::HintWallBlocks(entity);
    }
    if (surface == PM_HTT_Water || surface == PM_HTT_Water_Exit || surface == PM_HTT_Toxic ||
        surface == PM_HTT_VKill || surface == PM_HTT_HKill)
    {
        return !liquids;
    }
    if (surface == PM_HTT_Ledge || surface == PM_HTT_Ladder)
    {
        // Direction plays no part here: that a ledge can be passed from below comes from NodeOf
        // giving it a top edge only.
        return !collisionentity::IsDroppingThrough(entity);
    }
    if (surface == PM_HTT_Deadly)
    {
        // In strict mode a deadly tile stops only movers with an entity other than the player; a
        // mover without an entity passes like the player does. Without strict it stops everyone.
        return !strict || (entity != nullptr && !collisionentity::IsPlayer(entity));
    }
    // A surface outside these groups stops nothing, so a new tile surface must be added above
    // before it can block.
    return false;
}
