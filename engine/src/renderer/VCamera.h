// VCamera: an eye with forward, side and up axes and a perspective or
// orthographic projection, with the view, projection and view-projection
// matrices and the six frustum planes derived from them.
//
// Setters only mark the camera dirty; Rebuild recomputes everything once, and
// users call it before reading the matrices (the constructor does once).
// With fixedUp (the default) the axes are rebuilt against the world's up
// direction (gWorldUp). Angles are radians except where named degrees.
//
// Cameras made by Create follow the game's resolution: the renderer cannot
// hear the shell's resize listeners, so such a camera joins the renderer's
// dynamic resources and takes the application's screen size (VCoreApp) at
// the device reset that follows every resize. Main thread only.
#pragma once

#include "foundation/VMatrix.h"
#include "foundation/VVec3.h"
#include "foundation/VVec4.h"
#include "renderer/VDynamicResource.h"

#include <cstdint>
#include <memory>

class VCamera
{
public:
    static constexpr float kDegreesToRadians = 0.017453292f;

    // Perspective: fovDegrees is the vertical field of view. Rebuilt once.
    VCamera(float fovDegrees, float aspect, float nearZ, float farZ);
    virtual ~VCamera();
    VCamera(const VCamera&) = delete;
    VCamera& operator=(const VCamera&) = delete;

    // A camera that keeps its aspect equal to the game picture's (the caller
    // deletes it; its destructor stops the listening).
    static VCamera* Create(float fovDegrees, float aspect, float nearZ, float farZ);
    bool IsListening() const { return mListener != nullptr; }

    // aspect = width / height; dirty. Nothing for a size without area.
    void OnResize(int32_t width, int32_t height);

    void LookAt(const VVec3& target);
    // About the up axis (the world's with fixedUp).
    void Yaw(float angle);
    // Positive turns forward upward; the result stays within pitchLimit of
    // the horizon and never carries the view over the pole.
    void Pitch(float angle);
    void Roll(float angle);
    void MoveForward(float d);
    void MoveRight(float d);
    void MoveUp(float d);
    // Orthographic: the view's height in world units; perspective: degrees.
    void SetFieldOfView(float x);
    void SetOrthographic(bool on);
    void SetPixelSnap(bool on);
    void SetEye(const VVec3& at);
    void SetForward(const VVec3& direction);
    void SetAspect(float value);

    // Recomputes axes, matrices and planes when dirty.
    void Rebuild();

    // An orthographic camera's visible area: (top = eye.y - size / 2,
    // bottom = eye.y + size / 2, left = eye.x - size x aspect / 2,
    // right = eye.x + size x aspect / 2) as x, y, z, w; zeros in perspective.
    VVec4 GetViewRect() const;

    VVec3 eye{0.0f, 0.0f, 0.0f};
    VVec3 forward{1.0f, 0.0f, 0.0f};
    VVec3 side{0.0f, 1.0f, 0.0f};
    VVec3 up{0.0f, 0.0f, 1.0f};
    VMatrix view;
    VMatrix projection;
    VMatrix viewProjection;
    float fovOrSize = 0.0f; // radians in perspective, world units in orthographic
    float aspect = 1.0f;
    float nearZ = 1.0f;
    float farZ = 1000.0f;
    float referenceAspect = -1.0f;
    bool orthographic = false;
    bool pixelSnap = false; // orthographic views put the eye on pixel centres
    bool fixedUp = true;
    float pitchLimit = 89.0f * kDegreesToRadians;
    VVec4 frustumPlanes[6];
    bool dirty = true;

private:
    class ResizeListener : public VDynamicResource
    {
    public:
        explicit ResizeListener(VCamera& camera) : mCamera(camera) {}
        void Renew() override;

    private:
        VCamera& mCamera;
    };

    VVec3 UpReference() const;

    std::unique_ptr<ResizeListener> mListener;
};
