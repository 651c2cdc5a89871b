// The collision world's singleton, its list and its broad-phase grid.
#include "physics/VCollisionWorld.h"

#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionInterface.h"
#include "physics/VCollisionOwner.h"
#include "shell/TeardownHooks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
VCollisionWorld* gWorld = nullptr;
uint32_t gLastWorldId = 0;

// Where an object is filed.
constexpr uint8_t kUnfiled = 0;
constexpr uint8_t kInGrid = 1;
constexpr uint8_t kEverywhere = 2;

// An object spanning more cells than this is visited by every query instead.
constexpr int64_t kMaxCellsPerObject = 64;
// A query spanning more cells than this walks the whole list instead.
constexpr int64_t kMaxCellsPerQuery = 4096;
// Cell coordinates stay well inside int32 range.
constexpr float kMaxCellCoord = 1.0e6f;
// Fixed-step tickables run by ascending order: the re-read comes first.
constexpr int32_t kRefreshOrder = INT32_MIN;

// perCell is 1 / the cell size: filing and queries both scale by it, so
// the cells they name always agree.
bool CellRange(float minX, float minY, float maxX, float maxY, float perCell, int32_t& x0, int32_t& y0,
               int32_t& x1, int32_t& y1)
{
    const float fx0 = std::floor(minX * perCell);
    const float fy0 = std::floor(minY * perCell);
    const float fx1 = std::floor(maxX * perCell);
    const float fy1 = std::floor(maxY * perCell);
    const float all[4] = {fx0, fy0, fx1, fy1};
    for (float f : all)
    {
        if (!(std::fabs(f) <= kMaxCellCoord))
        {
            return false;
        }
    }
    if (fx1 < fx0 || fy1 < fy0)
    {
        return false;
    }
    x0 = static_cast<int32_t>(fx0);
    y0 = static_cast<int32_t>(fy0);
    x1 = static_cast<int32_t>(fx1);
    y1 = static_cast<int32_t>(fy1);
    return true;
}

int64_t CellCount(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(y1) - y0 + 1);
}

bool EarlierRegistered(const VCollisionInterface* a, const VCollisionInterface* b)
{
    return a->GetRegistrationSerial() < b->GetRegistrationSerial();
}

// The bounds every query compares with.
VBounds PresentBounds(VCollisionInterface* object)
{
    VBounds b;
    object->PaddedBounds(b);
    return b;
}
} // namespace

VCollisionWorld* VCollisionWorld::GetInstance()
{
    if (gWorld == nullptr && !VCoreApp::IsExiting())
    {
        gWorld = new (std::nothrow) VCollisionWorld();
        // The engine's teardown destroys it at its place in the order.
        SetUpperTeardownStep(UpperTeardownStep::CollisionWorld, &VCollisionWorld::DestroyInstance);
    }
    return gWorld;
}

VCollisionWorld* VCollisionWorld::GetExisting()
{
    return gWorld;
}

void VCollisionWorld::DestroyInstance()
{
    delete gWorld;
    gWorld = nullptr;
}

VCollisionWorld::VCollisionWorld() : id(++gLastWorldId == 0 ? ++gLastWorldId : gLastWorldId)
{
    watch = std::make_unique<StepWatch>(*this);
    watch->groupMask = 2;
    watch->order = kRefreshOrder;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(watch.get(), watch->groupMask);
    }
}

VCollisionWorld::~VCollisionWorld()
{
    // Objects still alive outlive the list; they must not find it again.
    gWorld = nullptr;
    for (VCollisionInterface* object : Interfaces)
    {
        object->worldId = 0;
        object->place = kUnfiled;
        object->dirtySlot = ~0u;
        object->boundsSlot = ~0u;
    }
}

void VCollisionWorld::RemoveFrom(VArray<VCollisionInterface*>& list, VCollisionInterface* object)
{
    for (uint32_t i = 0; i < list.count; ++i)
    {
        if (list[i] == object)
        {
            list.RemoveAt(i);
            return;
        }
    }
}

void VCollisionWorld::InsertOrdered(VArray<VCollisionInterface*>& list, VCollisionInterface* object)
{
    uint32_t at = list.count;
    while (at > 0 && EarlierRegistered(object, list[at - 1]))
    {
        --at;
    }
    if (at == list.count)
    {
        list.Add(object);
    }
    else
    {
        list.InsertAt(object, at);
    }
}

void VCollisionWorld::ObjectList::Add(VCollisionInterface* object)
{
    object->listSlot = items.count;
    items.Add(object);
    ++count;
}

void VCollisionWorld::ObjectList::Remove(VCollisionInterface* object)
{
    items[object->listSlot] = nullptr;
    ++holes;
    --count;
    // Objects may come and go for long without a step reading the list.
    if (holes > 64 && holes > count)
    {
        Compact();
    }
}

void VCollisionWorld::ObjectList::Compact() const
{
    if (holes == 0)
    {
        return;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < items.count; ++i)
    {
        if (VCollisionInterface* object = items[i])
        {
            object->listSlot = kept;
            items[kept++] = object;
        }
    }
    items.count = kept;
    holes = 0;
}

void VCollisionWorld::ObjectList::Clear()
{
    items.count = 0;
    holes = 0;
    count = 0;
}

bool VCollisionWorld::IsListed(const VCollisionInterface* object) const
{
    return object != nullptr && object->worldId == id;
}

void VCollisionWorld::Register(VCollisionInterface* object)
{
    if (object == nullptr || IsListed(object))
    {
        return;
    }
    object->worldId = id;
    object->registrationSerial = nextSerial++;
    object->place = kUnfiled;
    object->visitAlways = false;
    object->movedLately = true;
    object->dirtySlot = ~0u;
    if (!freeSlots.empty())
    {
        object->boundsSlot = freeSlots.back();
        freeSlots.pop_back();
    }
    else
    {
        object->boundsSlot = static_cast<uint32_t>(filed.size());
        filed.emplace_back();
    }
    filed[object->boundsSlot] =
        Filed{0.0f, 0.0f, 0.0f, 0.0f, object->registrationSerial, object, nullptr, 0.0f, 0.0f};
    Interfaces.Add(object);
    // Filed at the next query: while it is constructed it has no bounds yet.
    MarkDirty(object);
}

void VCollisionWorld::Unregister(VCollisionInterface* object)
{
    if (!IsListed(object))
    {
        return;
    }
    Interfaces.Remove(object);
    DropDirty(object);
    Unfile(object);
    filed[object->boundsSlot].object = nullptr;
    freeSlots.push_back(object->boundsSlot);
    object->boundsSlot = ~0u;
    object->worldId = 0;
}

void VCollisionWorld::MarkDirty(VCollisionInterface* object)
{
    if (object->dirtySlot == ~0u)
    {
        object->dirtySlot = dirty.count;
        dirty.Add(object);
    }
}

void VCollisionWorld::DropDirty(VCollisionInterface* object)
{
    const uint32_t slot = object->dirtySlot;
    if (slot == ~0u)
    {
        return;
    }
    VCollisionInterface* last = dirty[dirty.count - 1];
    dirty[slot] = last;
    last->dirtySlot = slot;
    --dirty.count;
    object->dirtySlot = ~0u;
}

void VCollisionWorld::Unfile(VCollisionInterface* object)
{
    if (object->place == kEverywhere)
    {
        RemoveFrom(everywhere, object);
    }
    else if (object->place == kInGrid)
    {
        for (int32_t x = object->cellMinX; x <= object->cellMaxX; ++x)
        {
            for (int32_t y = object->cellMinY; y <= object->cellMaxY; ++y)
            {
                // Candidates are sorted after gathering, so cells keep no order.
                cells.Remove(x, y, object->boundsSlot);
            }
        }
        --filedInGrid;
    }
    object->place = kUnfiled;
}

const VVec3* VCollisionWorld::PlainPosition(VCollisionInterface* object)
{
    if (object->kind == 0)
    {
        object->kind = object->IsA(VCollisionBox::StaticTypeId()) ? 1 : 2;
    }
    if (object->kind != 1)
    {
        return nullptr;
    }
    // Its bounds follow from that position alone: a zero offset is not
    // mirrored, and the extents are set when it is made.
    const VCollisionBox* box = static_cast<const VCollisionBox*>(object);
    if (box->Offset.x != 0.0f || box->Offset.y != 0.0f || box->Offset.z != 0.0f || box->Owner == nullptr)
    {
        return nullptr;
    }
    return box->Owner->StoredPosition();
}

bool VCollisionWorld::File(VCollisionInterface* object, bool force, bool relink)
{
    if (object->visitAlways)
    {
        if (object->place != kEverywhere)
        {
            Unfile(object);
            object->place = kEverywhere;
            InsertOrdered(everywhere, object);
            return true;
        }
        return false;
    }
    const VBounds b = PresentBounds(object);
    const float minX = b.min.x - slack;
    const float minY = b.min.y - slack;
    const float maxX = b.max.x + slack;
    const float maxY = b.max.y + slack;
    // Filed again on any change, so the slack covers the moves since the last
    // look, never an accumulated drift.
    Filed& at = filed[object->boundsSlot];
    if (!force && !relink && object->place != kUnfiled && minX == at.minX && minY == at.minY &&
        maxX == at.maxX && maxY == at.maxY)
    {
        // Unchanged bounds from an unchanged owner: the position kept is
        // still one these bounds belong to.
        return false;
    }
    at.position = PlainPosition(object);
    if (at.position != nullptr)
    {
        at.atX = at.position->x;
        at.atY = at.position->y;
    }
    if (!force && object->place != kUnfiled && minX == at.minX && minY == at.minY && maxX == at.maxX &&
        maxY == at.maxY)
    {
        return false;
    }
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
    const bool fits = CellRange(minX, minY, maxX, maxY, perCell, x0, y0, x1, y1) &&
                      CellCount(x0, y0, x1, y1) <= kMaxCellsPerObject;
    at.minX = minX;
    at.minY = minY;
    at.maxX = maxX;
    at.maxY = maxY;
    if (!fits)
    {
        if (object->place == kEverywhere)
        {
            return true;
        }
        Unfile(object);
        object->place = kEverywhere;
        InsertOrdered(everywhere, object);
        return true;
    }
    const bool sameCells = object->place == kInGrid && x0 == object->cellMinX && y0 == object->cellMinY &&
                           x1 == object->cellMaxX && y1 == object->cellMaxY;
    if (sameCells)
    {
        return true;
    }
    const uint32_t entry = object->boundsSlot;
    if (object->place == kInGrid)
    {
        // A mover usually keeps some of its cells: only the ones it left and
        // the ones it reached change.
        const int32_t ox0 = object->cellMinX;
        const int32_t oy0 = object->cellMinY;
        const int32_t ox1 = object->cellMaxX;
        const int32_t oy1 = object->cellMaxY;
        for (int32_t x = ox0; x <= ox1; ++x)
        {
            for (int32_t y = oy0; y <= oy1; ++y)
            {
                if (x < x0 || x > x1 || y < y0 || y > y1)
                {
                    cells.Remove(x, y, entry);
                }
            }
        }
        for (int32_t x = x0; x <= x1; ++x)
        {
            for (int32_t y = y0; y <= y1; ++y)
            {
                if (x < ox0 || x > ox1 || y < oy0 || y > oy1)
                {
                    cells.Add(x, y, entry);
                }
            }
        }
    }
    else
    {
        Unfile(object);
        object->place = kInGrid;
        ++filedInGrid;
        for (int32_t x = x0; x <= x1; ++x)
        {
            for (int32_t y = y0; y <= y1; ++y)
            {
                cells.Add(x, y, entry);
            }
        }
    }
    object->cellMinX = x0;
    object->cellMinY = y0;
    object->cellMaxX = x1;
    object->cellMaxY = y1;
    return true;
}

void VCollisionWorld::FlushMoved()
{
    for (uint32_t i = 0; i < dirty.count; ++i)
    {
        VCollisionInterface* object = dirty[i];
        object->dirtySlot = ~0u;
        // Noted objects may have a new owner or offset.
        if (File(object, false, true))
        {
            object->movedLately = true;
        }
    }
    dirty.count = 0;
}

void VCollisionWorld::Refresh()
{
    FlushMoved();
    for (VCollisionInterface* object : Interfaces)
    {
        object->movedLately = File(object, false, false);
    }
    // Cells movers have left behind.
    cells.DropEmptyCells();
}

void VCollisionWorld::RefileAll()
{
    cells.Clear();
    filedInGrid = 0;
    everywhere.count = 0;
    for (VCollisionInterface* object : Interfaces)
    {
        object->place = kUnfiled;
    }
    for (VCollisionInterface* object : Interfaces)
    {
        File(object, true, true);
    }
}

void VCollisionWorld::SetStatic(VCollisionInterface* object, bool isStatic)
{
    if (!IsListed(object))
    {
        return;
    }
    object->visitAlways = !isStatic;
    DropDirty(object);
    File(object, true, true);
    object->movedLately = false;
}

bool VCollisionWorld::IsStatic(const VCollisionInterface* object) const
{
    return IsListed(object) && !object->visitAlways && !object->movedLately;
}

void VCollisionWorld::NoteMoved(VCollisionInterface* object)
{
    if (object != nullptr && object->worldId == id)
    {
        MarkDirty(object);
    }
}

void VCollisionWorld::SetCellSize(float size)
{
    if (!(size > 0.0f) || !std::isfinite(size))
    {
        return;
    }
    cellSize = size;
    perCell = 1.0f / size;
    RefileAll();
}

void VCollisionWorld::SetSlack(float value)
{
    if (!(value >= 0.0f) || !std::isfinite(value))
    {
        return;
    }
    slack = value;
    RefileAll();
}

void VCollisionWorld::CollectCandidates(const VBounds& bounds, VArray<VCollisionInterface*>& out)
{
    out.count = 0;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
    if (!broadPhase ||
        !CellRange(bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y, perCell, x0, y0, x1, y1) ||
        CellCount(x0, y0, x1, y1) > kMaxCellsPerQuery)
    {
        for (VCollisionInterface* object : Interfaces)
        {
            out.Add(object);
        }
        return;
    }
    FlushMoved();
    std::vector<Candidate>& near = gathered;
    near.clear();
    if (filedInGrid > 0)
    {
        // Everything filed in the cells, even where its filed bounds miss the
        // query: an object moved farther than the slack without a word is
        // still found while it stays in a cell the query visits. Only a box
        // still where it was filed is left out by its filed bounds, which
        // reads one position instead of the object itself.
        const Filed* table = filed.data();
        const float qx0 = bounds.min.x;
        const float qy0 = bounds.min.y;
        const float qx1 = bounds.max.x;
        const float qy1 = bounds.max.y;
        auto take = [&](const uint32_t* entries, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                const Filed& f = table[entries[i]];
                if (f.position != nullptr && (f.minX > qx1 || f.minY > qy1 || qx0 > f.maxX || qy0 > f.maxY) &&
                    f.position->x == f.atX && f.position->y == f.atY)
                {
                    continue;
                }
                near.push_back(Candidate{f.serial, f.object});
            }
        };
        VCollisionGrid::View view;
        for (int32_t x = x0; x <= x1; ++x)
        {
            for (int32_t y = y0; y <= y1; ++y)
            {
                if (cells.Find(x, y, view))
                {
                    take(view.head, view.headCount);
                    take(view.rest, view.restCount);
                }
            }
        }
    }
    for (VCollisionInterface* object : everywhere)
    {
        near.push_back(Candidate{object->GetRegistrationSerial(), object});
    }
    // A query usually gathers a handful: sorted in place, without the set-up
    // of the general sort.
    if (near.size() <= 16)
    {
        for (size_t i = 1; i < near.size(); ++i)
        {
            const Candidate c = near[i];
            size_t j = i;
            while (j > 0 && near[j - 1].serial > c.serial)
            {
                near[j] = near[j - 1];
                --j;
            }
            near[j] = c;
        }
    }
    else
    {
        std::sort(near.begin(), near.end(),
                  [](const Candidate& a, const Candidate& b) { return a.serial < b.serial; });
    }
    // An object spanning several cells comes once per cell.
    for (size_t i = 0; i < near.size(); ++i)
    {
        if (i == 0 || near[i].serial != near[i - 1].serial)
        {
            out.Add(near[i].object);
        }
    }
}
