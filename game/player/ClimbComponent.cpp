// ClimbComponent: ladder cells under the body and the climbing rules.
#include "game/player/ClimbComponent.h"

#include "behaviours/VAnimComponent.h"
#include "entities/ObjectCast.h"
#include "game/player/PlayerHooks.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
const HashedString& ClimbSequence()
{
    static const HashedString name = HashedString::FromText("Climb");
    return name;
}

// Both ends are inclusive. The default x1 and y1 of -1 lie below x0 and y0, so an unfilled box is
// empty and CountLadders returns 0 for it.
struct CellBox
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = -1;
    int32_t y1 = -1;
};

// Floors before the cast because a cast alone rounds towards zero: v = -3 gives -0.375, which
// floors to cell -1, while the cast would put it in cell 0 with v = 3.
int32_t CellOf(float v)
{
    return static_cast<int32_t>(std::floor(v / ClimbComponent::kCellSize));
}

// Leaves box untouched and returns false without a spatial component or an active primitive. A far
// edge lying exactly on a cell border counts as the next cell: max.y = 16 gives row 2.
bool CellBoxOf(VRTTIBase* object, uint32_t flags, CellBox& box)
{
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(object);
    VCollisionComponent* collision = ObjectCast<VCollisionComponent>(object);
    VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
    if (spatial == nullptr || primitive == nullptr)
    {
        return false;
    }
    VBounds bounds;
    const VVec3 p = spatial->Current.position;
    // The same point as start and end makes the sweep cover just the body where it stands.
    primitive->SweptBounds(bounds, p, p, flags);
    box.x0 = CellOf(bounds.min.x);
    box.x1 = CellOf(bounds.max.x);
    box.y0 = CellOf(bounds.min.y);
    box.y1 = CellOf(bounds.max.y);
    return true;
}

bool IsLadder(int32_t x, int32_t y)
{
    const auto query = PlayerHooks::Get().tileCollision;
    int32_t kind = 0;
    // kind is compared only after the query has succeeded, so a cell the query rejects is no
    // ladder.
    return query != nullptr && query(x, y, kind) && kind == ClimbComponent::kLadderKind;
}

int32_t CountLadders(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    int32_t count = 0;
    for (int32_t y = y0; y <= y1; ++y)
    {
        for (int32_t x = x0; x <= x1; ++x)
        {
            count += IsLadder(x, y) ? 1 : 0;
        }
    }
    return count;
}
} // namespace

HashedString ClimbComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Climb");
    return name;
}

bool ClimbComponent::IsClimbing(VRTTIBase* object)
{
    const VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    return anim != nullptr && anim->IsSequencePlaying(ClimbSequence());
}

bool ClimbComponent::TryGrab(VRTTIBase* object, bool downward)
{
    // The flag is passed twice: downward tests just the row under the feet, otherwise the whole
    // body from head row to feet row is tested.
    if (!CanGrabLadder(object, downward, downward))
    {
        return false;
    }
    if (VAnimComponent* anim = ObjectCast<VAnimComponent>(object))
    {
        anim->PlaySequence(ClimbSequence(), false, 0.0f);
    }
    return true;
}

void ClimbComponent::Stop(VRTTIBase* object)
{
    if (VAnimComponent* anim = ObjectCast<VAnimComponent>(object))
    {
        anim->StopSequence(ClimbSequence(), false);
    }
}

bool ClimbComponent::CanGrabLadder(VRTTIBase* object, bool downward, bool feetOnly)
{
    CellBox box;
    if (!CellBoxOf(object, 0, box))
    {
        return false;
    }
    // For a body in rows 4 to 6, downward gives yB = 7; feetOnly then tests row 7 alone, and
    // without it rows 4 to 7 are tested.
    const int32_t yB = downward ? box.y1 + 1 : box.y1;
    const int32_t yA = feetOnly ? yB : box.y0;
    return CountLadders(box.x0, box.x1, yA, yB) > 0;
}

bool ClimbComponent::IsAtLadderTop(VRTTIBase* object)
{
    CellBox box;
    if (!IsClimbing(object) || !CellBoxOf(object, kBoundsOffset | kBoundsPadSkin, box))
    {
        return false;
    }
    // For rows 4 to 6 the first count covers row 4 and the second rows 4 to 7, so a ladder
    // starting at row 5 passes. A body of one or two rows makes the first range empty, and that
    // half of the test holds by itself.
    return CountLadders(box.x0, box.x1, box.y0, box.y1 - 2) == 0 &&
           CountLadders(box.x0, box.x1, box.y0, box.y1 + 1) > 0;
}

VVec3 ClimbComponent::FindLadderCentreX(VRTTIBase* object)
{
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(object);
    VVec3 p = spatial != nullptr ? spatial->Current.position : VVec3();
    CellBox box;
    if (!CellBoxOf(object, kBoundsOffset | kBoundsPadSkin, box))
    {
        return p;
    }
    // Only the two outermost columns are counted, down to the row under the feet. A body inside a
    // single column gets equal counts and falls through to the rounding branch.
    const int32_t left = CountLadders(box.x0, box.x0, box.y0, box.y1 + 1);
    const int32_t right = CountLadders(box.x1, box.x1, box.y0, box.y1 + 1);
    if (left > 0 && right == 0)
    {
        // For columns 4 and 5 with the ladder in 4, this gives 5 * 8 - 8 = 32, the left edge of
        // the ladder column. The mirrored case below gives 4 * 8 + 16 = 48, the right edge of
        // column 5.
        p.x = static_cast<float>(box.x1) * kCellSize - kCellSize;
    }
    else if (left == 0 && right > 0)
    {
        p.x = static_cast<float>(box.x0) * kCellSize + 2.0f * kCellSize;
    }
    else
    {
        // Adding half a cell before flooring rounds to the nearest multiple: 35 becomes 32 and 37
        // becomes 40.
        p.x = std::floor((p.x + kCellSize * 0.5f) / kCellSize) * kCellSize;
    }
    return p;
}

void ClimbComponent::UpdateClimb(VRTTIBase* object, float dt)
{
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(object);
    if (spatial == nullptr || !IsClimbing(object))
    {
        return;
    }
    // The up axis is (0, -1, 0): taking the offset's part along it leaves x and z.
    const VVec3 centre = FindLadderCentreX(object);
    const VVec3 p = spatial->Current.position;
    const float offsetX = centre.x - p.x;
    const float offsetZ = centre.z - p.z;
    const VVec3 v = spatial->Current.velocity;
    // Rows grow downwards, so v.y >= 0 is descending or at rest; then a ladder in the row under
    // the feet is enough to keep the climb going.
    if (!CanGrabLadder(object, v.y >= 0.0f, false))
    {
        VPhysicsComponent* physics = ObjectCast<VPhysicsComponent>(object);
        if (physics != nullptr && !physics->IsAirFrictionNonZero())
        {
            physics->ClearJumpHistory();
        }
        Stop(object);
        return;
    }
    // The zero check below avoids 0 / 0 for a body at rest, which then gets up = 0 and no pull.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float up = length > 0.0f ? v.y / length : 0.0f;
    // The square is compared, so the limit on up itself is about 0.84, within roughly 33 degrees
    // of vertical. Velocity (3, 4) gives 0.64 and no pull; (1, 2) gives 0.8 and is pulled.
    if (up * up > 0.707107f)
    {
        // A step of 1/60 s closes a sixth of the remaining offset. The clamp keeps steps longer
        // than 0.1 s from overshooting the line.
        const float share = std::clamp(10.0f * dt, 0.0f, 1.0f);
        spatial->Current.position.x += offsetX * share;
        spatial->Current.position.z += offsetZ * share;
    }
}
