// BoundingComponent: the play-area test.
#include "game/player/BoundingComponent.h"

#include "behaviours/VAnimComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VMatrix.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldMap.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"

#include <cmath>

namespace
{
// Kills an entity that has left the play area. Check, run on each tick, gets the rectangle from
// AreaOf, tests the collision box and the sprite's box against it, and kills only when both are
// outside. HasBeenInside carries over from earlier ticks, so an entity allowed to start outside is
// spared until it has come in once. y grows down the screen, so top is the smaller value.
struct Area
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// A missing key leaves the field at its present value.
void ReadFlag(const EZNode& node, const char* key, bool& field)
{
    const HashedString id = HashedString::FromText(key);
    if (node.HasValue(id))
    {
        field = node.GetValue(id).ToBool();
    }
}

bool AreaOf(bool cameraBounded, Area& area)
{
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return false;
    }
    // Without a game camera, a camera-bounded entity falls back to the map's bounds below.
    const VCamera* camera = cameraBounded ? world->GetGame().GetGameCamera() : nullptr;
    if (camera != nullptr)
    {
        // With the eye at (500, 300) the area runs from 372 to 628 across and from 196 to 404
        // down.
        area.left = camera->eye.x - BoundingComponent::kViewHalfWidth;
        area.right = camera->eye.x + BoundingComponent::kViewHalfWidth;
        area.top = camera->eye.y - BoundingComponent::kViewHalfHeight;
        area.bottom = camera->eye.y + BoundingComponent::kViewHalfHeight;
        return true;
    }
    // The array's order is top, bottom, left, right.
    const float* bounds = world->GetLoadedMap().Bounds;
    area.top = bounds[0];
    area.bottom = bounds[1];
    area.left = bounds[2];
    area.right = bounds[3];
    return true;
}
} // namespace

BoundingComponent::BoundingComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

BoundingComponent::~BoundingComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void BoundingComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    ReadFlag(node, "MayStartOutside", MayStartOutside);
    ReadFlag(node, "IgnoreTop", IgnoreTop);
    ReadFlag(node, "IgnoreBottom", IgnoreBottom);
    ReadFlag(node, "IgnoreSides", IgnoreSides);
    ReadFlag(node, "CameraBounded", CameraBounded);
}

HashedString BoundingComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Bounding");
    return name;
}

void BoundingComponent::Tick(float, uint8_t)
{
    Check();
}

void BoundingComponent::Check()
{
    Area area;
    VDeleteComponent* del = owner != nullptr ? owner->GetComponent<VDeleteComponent>() : nullptr;
    VSpatialComponent* spatial = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    if (del == nullptr || spatial == nullptr || !AreaOf(CameraBounded, area))
    {
        return;
    }
    const VVec3 p = spatial->Current.position;
    // The comparisons are strict, so a box that just touches an edge is still inside. With right
    // at 256, a box from 260 to 276 is outside, one starting at 256 is not.
    const auto outside = [&](float minX, float minY, float maxX, float maxY) {
        return (!IgnoreSides && (area.left > maxX || area.right < minX)) || (!IgnoreTop && area.top > maxY) ||
               (!IgnoreBottom && area.bottom < minY);
    };
    // Stays false without an active primitive, which by itself rules out the kill.
    bool bodyOutside = false;
    const VCollisionComponent* collision = owner->GetComponent<VCollisionComponent>();
    if (VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr)
    {
        VBounds box;
        // A sweep from p to p, so the box covers the present place and no motion.
        primitive->SweptBounds(box, p, p, kBoundsOffset | kBoundsPadSkin);
        bodyOutside = outside(box.min.x, box.min.y, box.max.x, box.max.y);
    }
    bool spriteOutside = false;
    if (const VAnimComponent* anim = owner->GetComponent<VAnimComponent>())
    {
        const VMatrix frame = anim->GetFrameMatrix();
        const float cx = p.x + frame.m[3][0];
        const float cy = p.y + frame.m[3][1];
        // The matrix diagonal is read as the sprite's full size. The absolute value keeps a
        // negative scale from swapping the edges: -32 gives a half width of 16.
        const float hw = std::fabs(frame.m[0][0]) * 0.5f;
        const float hh = std::fabs(frame.m[1][1]) * 0.5f;
        spriteOutside = outside(cx - hw, cy - hh, cx + hw, cy + hh);
    }
    // One box not wholly outside is enough to count as inside. Nothing here sets HasBeenInside
    // back, so MayStartOutside protects only up to the first entry.
    if (!(bodyOutside && spriteOutside))
    {
        HasBeenInside = true;
    }
    else if (!MayStartOutside || HasBeenInside)
    {
        del->Kill(false);
    }
}
