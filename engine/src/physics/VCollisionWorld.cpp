// The collision world's singleton, its list and its broad-phase grid.
#include "physics/VCollisionWorld.h"

#include "foundation/VCoreApp.h"
#include "physics/VCollisionInterface.h"
#include "shell/TeardownHooks.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
VCollisionWorld* gWorld = nullptr;

// An object spanning more cells than this is visited by every query instead.
constexpr int64_t kMaxCellsPerObject = 64;
// A query spanning more cells than this walks the whole list instead.
constexpr int64_t kMaxCellsPerQuery = 4096;
// Cell coordinates stay well inside int32 range.
constexpr float kMaxCellCoord = 1.0e6f;

bool CellRange(const VBounds& b, float size, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
{
    const float fx0 = std::floor(b.min.x / size);
    const float fy0 = std::floor(b.min.y / size);
    const float fx1 = std::floor(b.max.x / size);
    const float fy1 = std::floor(b.max.y / size);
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

VCollisionWorld::~VCollisionWorld()
{
    // Objects still alive outlive the list; they must not find it again.
    gWorld = nullptr;
}

uint64_t VCollisionWorld::CellKey(int32_t x, int32_t y)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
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

void VCollisionWorld::Register(VCollisionInterface* object)
{
    if (object == nullptr || Interfaces.Contains(object))
    {
        return;
    }
    object->registrationSerial = nextSerial++;
    object->isStatic = false;
    Interfaces.Add(object);
    dynamicObjects.Add(object);
}

void VCollisionWorld::Unregister(VCollisionInterface* object)
{
    for (uint32_t i = 0; i < Interfaces.count; ++i)
    {
        if (Interfaces[i] == object)
        {
            Interfaces.RemoveAt(i);
            if (object->isStatic)
            {
                Remove(object);
                object->isStatic = false;
                --staticCount;
            }
            else
            {
                RemoveFrom(dynamicObjects, object);
            }
            return;
        }
    }
}

void VCollisionWorld::Insert(VCollisionInterface* object)
{
    const VVec3 at = object->WorldPosition();
    VBounds b;
    object->SweptBounds(b, at, at, kBoundsPadSkin);
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
    if (!CellRange(b, cellSize, x0, y0, x1, y1) || CellCount(x0, y0, x1, y1) > kMaxCellsPerObject)
    {
        object->inLargeList = true;
        InsertOrdered(largeObjects, object);
        return;
    }
    object->inLargeList = false;
    object->cellMinX = x0;
    object->cellMinY = y0;
    object->cellMaxX = x1;
    object->cellMaxY = y1;
    for (int32_t x = x0; x <= x1; ++x)
    {
        for (int32_t y = y0; y <= y1; ++y)
        {
            cells[CellKey(x, y)].push_back(object);
        }
    }
}

void VCollisionWorld::Remove(VCollisionInterface* object)
{
    if (object->inLargeList)
    {
        RemoveFrom(largeObjects, object);
        object->inLargeList = false;
        return;
    }
    for (int32_t x = object->cellMinX; x <= object->cellMaxX; ++x)
    {
        for (int32_t y = object->cellMinY; y <= object->cellMaxY; ++y)
        {
            auto found = cells.find(CellKey(x, y));
            if (found == cells.end())
            {
                continue;
            }
            std::vector<VCollisionInterface*>& list = found->second;
            list.erase(std::remove(list.begin(), list.end(), object), list.end());
            if (list.empty())
            {
                cells.erase(found);
            }
        }
    }
    object->cellMaxX = object->cellMinX - 1;
}

void VCollisionWorld::SetStatic(VCollisionInterface* object, bool isStatic)
{
    if (object == nullptr || object->isStatic == isStatic || !Interfaces.Contains(object))
    {
        return;
    }
    object->isStatic = isStatic;
    if (isStatic)
    {
        RemoveFrom(dynamicObjects, object);
        ++staticCount;
        Insert(object);
    }
    else
    {
        Remove(object);
        --staticCount;
        InsertOrdered(dynamicObjects, object);
    }
}

bool VCollisionWorld::IsStatic(const VCollisionInterface* object) const
{
    return object != nullptr && object->isStatic;
}

void VCollisionWorld::NoteMoved(VCollisionInterface* object)
{
    if (object != nullptr && object->isStatic)
    {
        Remove(object);
        Insert(object);
    }
}

void VCollisionWorld::SetCellSize(float size)
{
    if (!(size > 0.0f) || !std::isfinite(size))
    {
        return;
    }
    cellSize = size;
    cells.clear();
    largeObjects.count = 0;
    for (VCollisionInterface* object : Interfaces)
    {
        if (object->isStatic)
        {
            Insert(object);
        }
    }
}

void VCollisionWorld::CollectCandidates(const VBounds& bounds, VArray<VCollisionInterface*>& out)
{
    out.count = 0;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
    if (!broadPhase || staticCount == 0 || !CellRange(bounds, cellSize, x0, y0, x1, y1) ||
        CellCount(x0, y0, x1, y1) > kMaxCellsPerQuery)
    {
        out.Append(Interfaces);
        return;
    }
    if (++stamp == 0)
    {
        for (VCollisionInterface* object : Interfaces)
        {
            object->queryStamp = 0;
        }
        stamp = 1;
    }
    // The grid's few candidates are sorted on their own and merged with the
    // dynamic objects, which are kept in registration order already.
    VArray<VCollisionInterface*>& near = gridCandidates;
    near.count = 0;
    for (int32_t x = x0; x <= x1; ++x)
    {
        for (int32_t y = y0; y <= y1; ++y)
        {
            auto found = cells.find(CellKey(x, y));
            if (found == cells.end())
            {
                continue;
            }
            for (VCollisionInterface* object : found->second)
            {
                if (object->queryStamp != stamp)
                {
                    object->queryStamp = stamp;
                    near.Add(object);
                }
            }
        }
    }
    near.Append(largeObjects);
    std::sort(near.begin(), near.end(), EarlierRegistered);
    uint32_t a = 0;
    uint32_t b = 0;
    while (a < dynamicObjects.count || b < near.count)
    {
        if (b == near.count || (a < dynamicObjects.count && EarlierRegistered(dynamicObjects[a], near[b])))
        {
            out.Add(dynamicObjects[a++]);
        }
        else
        {
            out.Add(near[b++]);
        }
    }
    near.count = 0;
}
