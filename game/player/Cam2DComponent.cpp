// Cam2DComponent: the dead zone, the region clamp, the look pan and the
// glide after a jump of the target.
#include "game/player/Cam2DComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"

#include <algorithm>
#include <cmath>

namespace
{
// Moves the owner's camera after a followed entity. FrameStep applies the look pan, then lets
// ComputeTarget pull the eye into a dead zone round the target and into the room's region. When
// the target changes, SetFollowTarget widens the zone to the present distance and sets
// bExtendedCamera; FrameStep then closes it frame by frame, so the camera glides instead of
// jumping. ComputeTarget also writes ExtendedExtents and the smoothing flags, so calling it is
// more than a query.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// min(max(v, lo), hi): a region narrower than the view puts the view on its
// far edge instead of being undefined.
float ClampTo(float v, float lo, float hi)
{
    // With lo 128 and hi 72, a v of 50 gives 72.
    return std::min(std::max(v, lo), hi);
}

// Region edges (top, bottom, left, right) of the loaded map; null without a
// world.
const float* RegionBounds(bool previous)
{
    const HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return nullptr;
    }
    const WorldMap& map = world->GetLoadedMap();
    return previous ? map.PreviousBounds : map.Bounds;
}

VVec3 KeepInRegion(VVec3 at, const float* bounds)
{
    if (bounds != nullptr)
    {
        // The eye stays half a view away from the edges, so a region at least as large as the view
        // fills it.
        at.x = ClampTo(at.x, bounds[2] + Cam2DComponent::kHalfViewWidth, bounds[3] - Cam2DComponent::kHalfViewWidth);
        at.y = ClampTo(at.y, bounds[0] + Cam2DComponent::kHalfViewHeight, bounds[1] - Cam2DComponent::kHalfViewHeight);
    }
    return at;
}

float UnscaledStep(float dt)
{
    const VBaseGame* game = VBaseGame::GetInstance();
    const float scale = game != nullptr ? game->GetTimeScale() : 1.0f;
    // dt is game time and the division gives real time. A scale of 0 yields no step instead of a
    // division by zero.
    return scale > 0.0f ? dt / scale : 0.0f;
}
} // namespace

void Cam2DComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    // Read first, so that a CameraExtents entry, the form Save writes, wins over the Extent child.
    const EZNode& extent = node.FindChild(0, Id("Extent"));
    if (!extent.IsNull())
    {
        const EZNode& vector = extent.FindChild(0, Id("Vector"));
        if (!vector.IsNull())
        {
            CameraExtents = ReadVec3XYZ(vector);
        }
    }
    EZNodeReadBool(node, Id("bExtendedCamera"), bExtendedCamera);
    EZNodeReadVec3(node, Id("CameraExtents"), CameraExtents);
    EZNodeReadBool(node, Id("bSmoothExtentsX"), bSmoothExtentsX);
    EZNodeReadBool(node, Id("bSmoothExtentsY"), bSmoothExtentsY);
    EZNodeReadVec2(node, Id("ExtendedExtents"), ExtendedExtents);
}

HashedString Cam2DComponent::GetDataName() const
{
    static const HashedString name = Id("Cam2D");
    return name;
}

void Cam2DComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteBool(node, Id("bExtendedCamera"), bExtendedCamera);
    EZNodeWriteVec3(node, Id("CameraExtents"), CameraExtents);
    EZNodeWriteBool(node, Id("bSmoothExtentsX"), bSmoothExtentsX);
    EZNodeWriteBool(node, Id("bSmoothExtentsY"), bSmoothExtentsY);
    EZNodeWriteVec2(node, Id("ExtendedExtents"), ExtendedExtents);
}

VCamera* Cam2DComponent::GetCamera() const
{
    VEntity* owner = GetOwner();
    const VCameraComponent* camera = owner != nullptr ? owner->GetComponent<VCameraComponent>() : nullptr;
    return camera != nullptr ? camera->Camera : nullptr;
}

// A target that no longer resolves gives way to the owner, with no need to clear mFollowTarget.
Handle Cam2DComponent::GetFollowHandle() const
{
    if (mFollowTarget.Resolve() != nullptr)
    {
        return mFollowTarget;
    }
    return Handle::FromObject(GetOwner());
}

VVec3 Cam2DComponent::GetFollowPosition(bool previousFrame) const
{
    auto* followed = dynamic_cast<VEntity*>(GetFollowHandle().Resolve());
    const VSpatialComponent* spatial = followed != nullptr ? followed->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr)
    {
        return VVec3(0.0f, 0.0f, 0.0f);
    }
    return previousFrame ? spatial->InterpPrevious.position : spatial->Interpolated.position;
}

VVec3 Cam2DComponent::ComputeTarget(bool extended, bool* stillExtended)
{
    VCamera* camera = GetCamera();
    const VVec3 c = camera != nullptr ? camera->eye : VVec3(0.0f, 0.0f, 0.0f);
    const VVec3 a = GetFollowPosition(true);
    const VVec3 b = GetFollowPosition(false);
    float ex = CameraExtents.x;
    float ey = CameraExtents.y;
    if (!extended)
    {
        // Outside a glide the present distance is recorded but not used below: ex and ey stay at
        // CameraExtents.
        ExtendedExtents = VVec2(std::fabs(c.x - a.x), std::fabs(c.y - a.y));
        bSmoothExtentsX = false;
        bSmoothExtentsY = false;
    }
    else
    {
        // The widened zone only ever closes.
        ExtendedExtents.x = std::min(ExtendedExtents.x, std::fabs(c.x - a.x));
        ExtendedExtents.y = std::min(ExtendedExtents.y, std::fabs(c.y - a.y));
        // One axis wider than CameraExtents is enough to keep the glide going.
        const bool still = ex < ExtendedExtents.x || ey < ExtendedExtents.y;
        if (stillExtended != nullptr)
        {
            *stillExtended = still;
        }
        ex = std::max(ex, ExtendedExtents.x);
        ey = std::max(ey, ExtendedExtents.y);
        if (still)
        {
            bSmoothExtentsY = true;
            VEntity* owner = GetOwner();
            // Sideways closing is turned on here only for an owner with a facing component;
            // otherwise the zone narrows in x just as the target nears the eye.
            if (owner != nullptr && owner->GetComponent<VFacingComponent>() != nullptr)
            {
                bSmoothExtentsX = true;
            }
        }
    }
    // The eye moves only as far as the zone demands: with ex 16, the eye at 100 and the target at
    // 130, the range is 114 to 146 and x becomes 114. The region clamp comes last and so wins over
    // the dead zone.
    VVec3 at(ClampTo(c.x, b.x - ex, b.x + ex), ClampTo(c.y, b.y - ey, b.y + ey), c.z);
    return KeepInRegion(at, RegionBounds(false));
}

void Cam2DComponent::FrameStep(float dt)
{
    const float u = UnscaledStep(dt);
    VCamera* camera = GetCamera();
    // The pan goes first because ComputeTarget starts from the eye: its clamps then limit how far
    // a look can go.
    if (mLookActive && camera != nullptr)
    {
        VVec3 eye = camera->eye;
        if (mLookState == 1)
        {
            eye.y += kLookSpeed * u;
        }
        else if (mLookState == 2)
        {
            eye.y -= kLookSpeed * u;
        }
        camera->SetEye(eye);
    }
    VEntity* owner = GetOwner();
    if (camera == nullptr || owner == nullptr || owner->GetComponent<VSpatialComponent>() == nullptr)
    {
        return;
    }
    // ComputeTarget writes this only when extended, so it starts from the present value.
    bool still = bExtendedCamera;
    camera->SetEye(ComputeTarget(bExtendedCamera, &still));
    bExtendedCamera = still;
    if (bExtendedCamera)
    {
        // Closes at its own width a second, never slower than 48.
        const float rx = std::max(ExtendedExtents.x, 48.0f);
        const float ry = std::max(ExtendedExtents.y, 48.0f);
        if (bSmoothExtentsX)
        {
            // Takes effect in the next frame, as the eye is already placed. With u 0.01, a width
            // of 96 loses 0.96; below 48 the loss stays at 0.48, so the zone does not slow down
            // towards the end.
            ExtendedExtents.x = std::max(ExtendedExtents.x - u * rx, 0.0f);
        }
        if (bSmoothExtentsY)
        {
            ExtendedExtents.y = std::max(ExtendedExtents.y - u * ry, 0.0f);
        }
    }
}

void Cam2DComponent::Snap()
{
    VCamera* camera = GetCamera();
    VEntity* owner = GetOwner();
    if (camera != nullptr && owner != nullptr && owner->GetComponent<VSpatialComponent>() != nullptr)
    {
        const VVec3 b = GetFollowPosition(false);
        // Centred first, because ComputeTarget brings the eye no nearer than the edge of the dead
        // zone. The z set here passes through it unchanged.
        camera->SetEye(VVec3(b.x, b.y, -17.0f));
        camera->SetEye(ComputeTarget(false, nullptr));
    }
    bSmoothExtentsX = false;
    bSmoothExtentsY = false;
}

void Cam2DComponent::UpdateLook(int32_t request)
{
    UpdateLookAt(request, GetPhysicsGameTime());
}

// Needs repeated calls with the same request: the first only starts the clock, and one more than
// kLookDelay later turns the pan on. A request of 0 ends it at once.
void Cam2DComponent::UpdateLookAt(int32_t request, float t)
{
    if (request == 0)
    {
        mLookState = 0;
        mLookStart = t;
        mLookActive = false;
        return;
    }
    if (request != mLookState)
    {
        // mLookActive is left alone, so a change of direction during a pan turns it round without
        // a new wait.
        mLookState = request;
        mLookStart = t;
        return;
    }
    if (t - mLookStart > kLookDelay)
    {
        mLookActive = true;
    }
}

void Cam2DComponent::SetFollowTarget(Handle target)
{
    // Compared by what they resolve to, so two handles that both resolve to nothing count as the
    // same target.
    if (target.Resolve() == mFollowTarget.Resolve())
    {
        return;
    }
    mFollowTarget = target;
    if (VCamera* camera = GetCamera())
    {
        // Measured after mFollowTarget is set, since GetFollowPosition reads it. With the eye at x
        // 100 and the new target at 400, the zone reaches 300 to either side, so the eye stays put
        // at first.
        const VVec3 a = GetFollowPosition(true);
        ExtendedExtents = VVec2(std::fabs(camera->eye.x - a.x), std::fabs(camera->eye.y - a.y));
    }
    bExtendedCamera = true;
}

// Returns a position for the room camera without moving it. shift is taken off the follow
// positions before they are compared with that camera's eye, and the result is kept in the
// previous region. ExtendedExtents is measured afresh on the way.
VVec3 Cam2DComponent::ComputeRoomCameraPosition(const VVec3& shift, bool followXFree, bool followYFree)
{
    const auto* game = dynamic_cast<HolmakGame*>(VBaseGame::GetInstance());
    const VCamera* roomCamera = game != nullptr ? game->GetRoomCamera() : nullptr;
    const VVec3 c = roomCamera != nullptr ? roomCamera->eye : VVec3(0.0f, 0.0f, 0.0f);
    const VVec3 a = GetFollowPosition(true);
    const VVec3 b = GetFollowPosition(false);
    ExtendedExtents = VVec2(std::fabs(c.x - (a.x - shift.x)), std::fabs(c.y - (a.y - shift.y)));
    bSmoothExtentsX = false;
    bSmoothExtentsY = false;
    const float ex = CameraExtents.x;
    const float ey = CameraExtents.y;
    VVec3 at = c;
    if (!followXFree)
    {
        // A follow position of 300 with a shift of 256 counts as 44, so with ex 16 the eye is held
        // between 28 and 60. A free axis skips this but not the region clamp.
        at.x = ClampTo(c.x, (b.x - shift.x) - ex, (b.x - shift.x) + ex);
    }
    if (!followYFree)
    {
        at.y = ClampTo(c.y, (b.y - shift.y) - ey, (b.y - shift.y) + ey);
    }
    return KeepInRegion(at, RegionBounds(true));
}
