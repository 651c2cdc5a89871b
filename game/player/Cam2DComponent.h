// Cam2DComponent ("Cam2D"): the side-view camera. It follows an entity (the
// owner, or a follow target a sequence sets) inside a dead zone, keeps the
// view within the current region, pans down or up while the player holds
// the look request, and after a jump of its target (a snap, a new target)
// glides there through a widened dead zone that closes again.
//
// It moves the VCamera of the owner's camera component and does not tick
// itself: the players' post-step calls FrameStep each frame, the side-view
// control feeds UpdateLook, transitions call Snap. The view is 256 x 208.
//
// Definition: "Extent" with a "Vector" child (X, Y, Z) gives CameraExtents.
// Saved: "bExtendedCamera", "CameraExtents", "bSmoothExtentsX",
// "bSmoothExtentsY", "ExtendedExtents" (the follow target and the look are
// not saved). Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VVec2.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VCamera;

class Cam2DComponent : public VSerialComponent
{
    VOST_RTTI(Cam2DComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The follow target while it is alive, else the owner.
    Handle GetFollowHandle() const;
    // The followed entity's drawn position: the previous frame's with
    // previousFrame set, this frame's without; zero without a spatial
    // component.
    VVec3 GetFollowPosition(bool previousFrame) const;
    // This frame's camera position; stillExtended (written when extended)
    // tells whether the widened zone is still wider than the dead zone.
    VVec3 ComputeTarget(bool extended, bool* stillExtended);
    void FrameStep(float dt);
    void Snap();
    // 0 none, 1 down, 2 up: the look pans once the same request has lasted
    // more than 0.45 s.
    void UpdateLook(int32_t request);
    // The same at a given game time in seconds.
    void UpdateLookAt(int32_t request, float now);
    void SetFollowTarget(Handle target);
    // The camera during a room pan from the room being left, shifted by the
    // crossing; held inside the previous region.
    VVec3 ComputeRoomCameraPosition(const VVec3& shift, bool followXFree, bool followYFree);

    // The camera it moves, or null.
    VCamera* GetCamera() const;

    bool bExtendedCamera = false;
    VVec3 CameraExtents;
    bool bSmoothExtentsX = false;
    bool bSmoothExtentsY = true;
    VVec2 ExtendedExtents;

    // Half the view; the region clamp keeps the view's edges inside it.
    static constexpr float kHalfViewWidth = 128.0f;
    static constexpr float kHalfViewHeight = 104.0f;
    // Units a second of the look pan.
    static constexpr float kLookSpeed = 168.0f;
    static constexpr float kLookDelay = 0.45f;

private:
    Handle mFollowTarget;
    int32_t mLookState = 0;
    float mLookStart = -1.0f;
    bool mLookActive = false;
};
