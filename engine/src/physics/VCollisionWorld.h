// VCollisionWorld: the one collision world, the list of every live collision
// object in registration order. It is created on first use and destroyed by
// the engine teardown before the handle registry, since contacts refer to
// objects by handle. Main thread only.
//
// Broad phase: every object, moving or not, is filed in one uniform grid of
// its x-y bounds widened by a slack, so a query visits only the objects near
// its bounds. Positions are read, not watched:
// - every fixed step starts by re-reading each object's bounds and filing
//   again those that changed, so boxes that stand still stay where they are
//   and ones that start or stop moving need no marking;
// - the primitive of a trace is filed again before the next query, since
//   its caller moves it to the trace's end;
// - a move of less than the slack since the object was last filed is always
//   seen (a rider carried by its platform, a nudge).
// Code that moves an object farther than the slack in the middle of a step,
// and needs the step's later queries to see it there, calls NoteMoved.
// Objects too large for the grid, unbounded ones and those SetStatic(false)
// marks are visited by every query. Candidates always come in registration
// order, so results and ties are those of the walk over the whole list.
// A box that sits on a spatial component (no offset) is filed with the place
// it was filed at; while it is still there, a query its filed bounds miss
// leaves it out without reading the box. Offsets and owners change through
// SetOffset and SetOwner, which tell the world.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VTickable.h"
#include "physics/VBounds.h"
#include "physics/VCollisionGrid.h"

#include <cstdint>
#include <memory>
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
    // Removes the object; later entries move down one place. An object that
    // is not listed leaves the list unchanged.
    void Unregister(VCollisionInterface* object);

    // true: the object is filed in the grid by its bounds (the default);
    // false: every query visits it, for objects whose moves nothing reports.
    void SetStatic(VCollisionInterface* object, bool isStatic);
    // Filed in the grid and unmoved at the last re-read.
    bool IsStatic(const VCollisionInterface* object) const;
    // The object is filed again under its present bounds before the next
    // query. Cheap; any object, any number of times.
    void NoteMoved(VCollisionInterface* object);
    // Re-reads every object's bounds and files again those that left their
    // filed bounds. Runs at the start of every fixed step.
    void Refresh();

    // The objects a query with these bounds must consider, in registration
    // order: a superset of those whose x-y bounds meet them. Replaces out's
    // contents. With the broad phase off, the whole list.
    void CollectCandidates(const VBounds& bounds, VArray<VCollisionInterface*>& out);

    // On by default; off makes every query walk the whole list (the plain
    // peer of the benches and tests).
    void SetBroadPhaseEnabled(bool on) { broadPhase = on; }
    bool IsBroadPhaseEnabled() const { return broadPhase; }
    // The grid's cell edge in world units; re-files every object.
    void SetCellSize(float size);
    float GetCellSize() const { return cellSize; }
    // How far an object may move unreported and still be found; re-files
    // every object. At least 0.
    void SetSlack(float slack);
    float GetSlack() const { return slack; }

    // The list of live objects: count and indexing as an array's. Removal
    // leaves a hole that the next read closes, so taking many objects out is
    // linear in all, not quadratic.
    class ObjectList
    {
    public:
        uint32_t count = 0;

        VCollisionInterface* operator[](uint32_t i) const
        {
            Compact();
            return items[i];
        }
        VCollisionInterface* const* begin() const
        {
            Compact();
            return items.begin();
        }
        VCollisionInterface* const* end() const
        {
            Compact();
            return items.end();
        }

    private:
        friend class VCollisionWorld;
        void Add(VCollisionInterface* object);
        void Remove(VCollisionInterface* object);
        void Compact() const;
        void Clear();

        mutable VArray<VCollisionInterface*> items;
        mutable uint32_t holes = 0;
    };

    // Every live collision object, in registration order (not owned).
    ObjectList Interfaces;
    // The clearance sweeps keep between a mover and what it hits, and the
    // margin around swept bounds.
    float SkinWidth = 0.015f;

private:
    // Calls Refresh at the start of every fixed step.
    class StepWatch : public VTickable
    {
    public:
        explicit StepWatch(VCollisionWorld& owner) : world(owner) {}
        void Tick(float, uint8_t) override { world.Refresh(); }
        void PostTick(float, uint8_t) override {}

    private:
        VCollisionWorld& world;
    };

    VCollisionWorld();
    ~VCollisionWorld();

    void FlushMoved();
    // Files the object under its present bounds unless they are the filed
    // ones; true when it was filed again. relink: the owner or the offset
    // may have changed, so the position a box is filed by is looked up again.
    bool File(VCollisionInterface* object, bool force, bool relink);
    void Unfile(VCollisionInterface* object);
    void MarkDirty(VCollisionInterface* object);
    void DropDirty(VCollisionInterface* object);
    void RefileAll();
    static void RemoveFrom(VArray<VCollisionInterface*>& list, VCollisionInterface* object);
    static void InsertOrdered(VArray<VCollisionInterface*>& list, VCollisionInterface* object);
    bool IsListed(const VCollisionInterface* object) const;
    // Where a box that sits on its owner reads its place from; null for
    // anything else.
    static const VVec3* PlainPosition(VCollisionInterface* object);

    uint32_t id = 0;
    uint64_t nextSerial = 1;
    uint32_t filedInGrid = 0;
    bool broadPhase = true;
    float cellSize = 16.0f;
    float perCell = 1.0f / 16.0f;
    float slack = 2.0f;
    // Objects every query visits, in registration order.
    VArray<VCollisionInterface*> everywhere;
    // Objects to file again before the next query.
    VArray<VCollisionInterface*> dirty;
    VCollisionGrid cells;
    // Each listed object by its slot, the number the grid files: the x-y
    // bounds it is filed under (its own widened by the slack), its serial and
    // itself. One compact table a query reads instead of the objects; slots
    // of removed objects are reused.
    //
    // A box on its owner's stored position also keeps where that position
    // was when filed: while it is still there, the filed bounds are exact
    // and a query they miss can leave the box out without reading it.
    struct Filed
    {
        float minX;
        float minY;
        float maxX;
        float maxY;
        uint64_t serial;
        VCollisionInterface* object;
        const VVec3* position;
        float atX;
        float atY;
    };
    struct Candidate
    {
        uint64_t serial;
        VCollisionInterface* object;
    };
    std::vector<Filed> filed;
    std::vector<uint32_t> freeSlots;
    // One query's gathered candidates, kept between queries.
    std::vector<Candidate> gathered;
    std::unique_ptr<StepWatch> watch;
};
