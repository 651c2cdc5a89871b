// VCollisionWorld: the one collision world, the list of every live collision
// object in registration order. It is created on first use and destroyed by
// the engine teardown before the handle registry, since contacts refer to
// objects by handle. Main thread only.
//
// Broad phase: an object marked static (level geometry, props that never
// move on their own) is kept in a uniform grid of its x-y bounds, so a query
// visits only the static objects near its bounds; every other object is
// visited by every query. Candidates always come in registration order, so
// results and ties are those of the walk over the whole list. Whoever moves
// or resizes a static object (its owner, offset or half extents) calls
// NoteMoved afterwards.
#pragma once

#include "foundation/VArray.h"
#include "physics/VBounds.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class VCollisionInterface;

class VCollisionWorld
{
public:
    // The world, created on first use; null while the program is exiting and
    // none exists.
    static VCollisionWorld* GetInstance();
    static VCollisionWorld* GetExisting();
    static void DestroyInstance();

    VCollisionWorld(const VCollisionWorld&) = delete;
    VCollisionWorld& operator=(const VCollisionWorld&) = delete;

    // Appends the object unless it is listed already.
    void Register(VCollisionInterface* object);
    // Removes the first occurrence; later entries move down one place. An
    // object that is not listed leaves the list unchanged.
    void Unregister(VCollisionInterface* object);

    // Puts the object into the grid (true) or back among the objects every
    // query visits (false).
    void SetStatic(VCollisionInterface* object, bool isStatic);
    bool IsStatic(const VCollisionInterface* object) const;
    // Re-files a static object under its present bounds; nothing for others.
    void NoteMoved(VCollisionInterface* object);

    // The objects a query with these bounds must consider, in registration
    // order: a superset of those whose x-y bounds meet them. Replaces out's
    // contents. With the broad phase off, the whole list.
    void CollectCandidates(const VBounds& bounds, VArray<VCollisionInterface*>& out);

    // On by default; off makes every query walk the whole list (the plain
    // peer of the benches and tests).
    void SetBroadPhaseEnabled(bool on) { broadPhase = on; }
    bool IsBroadPhaseEnabled() const { return broadPhase; }
    // The grid's cell edge in world units; re-files every static object.
    void SetCellSize(float size);
    float GetCellSize() const { return cellSize; }

    // Every live collision object, in registration order (not owned).
    VArray<VCollisionInterface*> Interfaces;
    // The clearance sweeps keep between a mover and what it hits, and the
    // margin around swept bounds.
    float SkinWidth = 0.015f;

private:
    VCollisionWorld() = default;
    ~VCollisionWorld();

    void Insert(VCollisionInterface* object);
    void Remove(VCollisionInterface* object);
    static void RemoveFrom(VArray<VCollisionInterface*>& list, VCollisionInterface* object);
    static void InsertOrdered(VArray<VCollisionInterface*>& list, VCollisionInterface* object);
    static uint64_t CellKey(int32_t x, int32_t y);

    uint64_t nextSerial = 1;
    uint32_t stamp = 0;
    uint32_t staticCount = 0;
    bool broadPhase = true;
    float cellSize = 16.0f;
    // Objects every query visits: the non-static ones and static ones too
    // large (or unbounded) for the grid, each in registration order.
    VArray<VCollisionInterface*> dynamicObjects;
    VArray<VCollisionInterface*> largeObjects;
    // One query's grid and large candidates, kept between queries.
    VArray<VCollisionInterface*> gridCandidates;
    std::unordered_map<uint64_t, std::vector<VCollisionInterface*>> cells;
};
