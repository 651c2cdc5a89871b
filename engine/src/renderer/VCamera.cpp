// The camera: axes, matrices, turning and the resize listening.
#include "renderer/VCamera.h"

#include "foundation/VCoreApp.h"
#include "foundation/WorldUp.h"
#include "renderer/VRenderer.h"

#include <cmath>

namespace
{
// Keeps a camera's position and direction, and derives its axes, matrices and frustum planes from
// them on demand. Turning and moving methods change the eye or an axis and set dirty; Rebuild then
// makes the axes perpendicular again before it computes the matrices, and the planes last. A
// camera from Create also has a listener that feeds the new screen size to OnResize after a device
// reset.
VVec3 Cross(const VVec3& a, const VVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

VVec3 Normalised(const VVec3& v)
{
    VVec3 out;
    VVec3::Normalize(out, v);
    return out;
}

// v turned by angle about axis (right-handed), through the axis matrix
// applied to v as a column.
VVec3 Rotated(const VVec3& v, const VVec3& axis, float angle)
{
    VMatrix r;
    VMatrix::RotationAxis(r, axis, angle);
    return {r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z,
            r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
            r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

VVec3 Plus(const VVec3& a, const VVec3& b, float d)
{
    return {a.x + d * b.x, a.y + d * b.y, a.z + d * b.z};
}
} // namespace

VCamera::VCamera(float fovDegrees, float aspectRatio, float nearPlane, float farPlane)
    : fovOrSize(fovDegrees * kDegreesToRadians), aspect(aspectRatio), nearZ(nearPlane), farZ(farPlane)
{
    VMatrix::Identity(view);
    VMatrix::Identity(projection);
    VMatrix::Identity(viewProjection);
    Rebuild();
}

VCamera::~VCamera()
{
    // The renderer holds a bare pointer to the listener, so it must be taken off the list before
    // mListener frees it.
    if (mListener != nullptr)
    {
        if (VRenderer* renderer = VRenderer::GetExisting())
        {
            renderer->RemoveDynamicResource(mListener.get());
        }
    }
}

VCamera* VCamera::Create(float fovDegrees, float aspectRatio, float nearPlane, float farPlane)
{
    auto* camera = new VCamera(fovDegrees, aspectRatio, nearPlane, farPlane);
    // The listener keeps a reference to this camera, which must therefore stay at its address;
    // copying is deleted for the class.
    camera->mListener = std::make_unique<ResizeListener>(*camera);
    if (VRenderer* renderer = VRenderer::GetInstance())
    {
        renderer->AddDynamicResource(camera->mListener.get());
    }
    return camera;
}

void VCamera::ResizeListener::Renew()
{
    // Every resize is followed by a reset; the game's new size is known by then.
    if (const VCoreApp* app = VCoreApp::GetStored())
    {
        mCamera.OnResize(app->GetScreenWidth(), app->GetScreenHeight());
    }
}

void VCamera::OnResize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
    {
        return;
    }
    aspect = static_cast<float>(width) / static_cast<float>(height);
    dirty = true;
}

VVec3 VCamera::UpReference() const
{
    return fixedUp ? gWorldUp : up;
}

void VCamera::LookAt(const VVec3& target)
{
    forward = Normalised({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    dirty = true;
}

void VCamera::Yaw(float angle)
{
    forward = Normalised(Rotated(forward, UpReference(), angle));
    dirty = true;
}

void VCamera::Roll(float angle)
{
    // With fixedUp the next Rebuild derives up from gWorldUp again, so a roll lasts only when
    // fixedUp is false.
    up = Normalised(Rotated(up, forward, angle));
    dirty = true;
}

void VCamera::Pitch(float angle)
{
    const VVec3 u = UpReference();
    side = Normalised(Cross(u, forward));
    // A right-handed turn about side lowers forward, hence the minus sign for a positive, upward
    // pitch.
    const VVec3 candidate = Normalised(Rotated(forward, side, -angle));
    // This is the sine of pitchLimit, about 0.99985 for 89 degrees, to compare with height, the
    // sine of the candidate's elevation.
    const float limit = std::cos(1.5707964f - pitchLimit);
    const float height = VVec3::Dot(candidate, u);
    // The double cross product is the candidate's own up axis. It points against the current up
    // once the turn has passed the pole: going from 80 to 110 degrees gives a height of only 0.94,
    // which the limit test alone would accept.
    const bool overPole = VVec3::Dot(up, Cross(Cross(candidate, u), candidate)) < 0.0f;
    if (std::fabs(height) > limit || overPole)
    {
        // The level heading comes from side, which was computed before the turn, so clamping at
        // the pole does not flip the view round.
        const VVec3 horizontal = Normalised(Cross(side, u));
        forward = Normalised(Rotated(horizontal, side, height > 0.0f ? -pitchLimit : pitchLimit));
    }
    else
    {
        forward = candidate;
    }
    dirty = true;
}

void VCamera::MoveForward(float d)
{
    eye = Plus(eye, forward, d);
    dirty = true;
}

void VCamera::MoveRight(float d)
{
    // side and up are as the last Rebuild or turn left them; after a change of forward, call
    // Rebuild before moving along them.
    eye = Plus(eye, side, d);
    dirty = true;
}

void VCamera::MoveUp(float d)
{
    eye = Plus(eye, up, d);
    dirty = true;
}

void VCamera::SetFieldOfView(float x)
{
    // The unit is chosen by the current mode and SetOrthographic converts nothing, so switch the
    // mode first and then set this value.
    fovOrSize = orthographic ? x : x * kDegreesToRadians;
    dirty = true;
}

void VCamera::SetOrthographic(bool on)
{
    orthographic = on;
    dirty = true;
}

void VCamera::SetPixelSnap(bool on)
{
    pixelSnap = on;
    dirty = true;
}

void VCamera::SetEye(const VVec3& at)
{
    eye = at;
    dirty = true;
}

void VCamera::SetForward(const VVec3& direction)
{
    forward = Normalised(direction);
    dirty = true;
}

void VCamera::SetAspect(float value)
{
    aspect = value;
    dirty = true;
}

void VCamera::Rebuild()
{
    if (!dirty)
    {
        return;
    }
    dirty = false;
    const VVec3 u = UpReference();
    side = Normalised(Cross(u, forward));
    up = Normalised(Cross(forward, side));

    VVec3 e = eye;
    if (orthographic && pixelSnap)
    {
        // Rounds to a whole unit and adds a half: 10.3 becomes 10.5 and 10.6 becomes 11.5. Only
        // the local copy is snapped, so small movements still add up in eye.
        e.x = std::floor(eye.x + 0.5f) + 0.5f;
        e.y = std::floor(eye.y + 0.5f) + 0.5f;
    }
    VMatrix::LookAt(view, e, side, up, forward);

    if (orthographic)
    {
        const float h = fovOrSize * 0.5f;
        const float left = -h * aspect;
        const float right = h * aspect;
        const float top = h;
        const float bottom = -h;
        VMatrix::Identity(projection);
        // A height of 720 at 16:9 gives 2 / 1280 across and 2 / 720 up.
        projection.m[0][0] = 2.0f / (right - left);
        projection.m[1][1] = 2.0f / (top - bottom);
        projection.m[2][2] = 1.0f / (nearZ - farZ);
        projection.m[3][0] = (left + right) / (left - right);
        projection.m[3][1] = (top + bottom) / (bottom - top);
        // With the term in m[2][2], view depth -nearZ maps to 0 and -farZ to 1.
        projection.m[3][2] = nearZ / (nearZ - farZ);
        projection.m[3][3] = 1.0f;
    }
    else
    {
        VMatrix::PerspectiveFov(projection, fovOrSize, aspect, nearZ, farZ, referenceAspect);
    }
    VMatrix::Multiply(viewProjection, view, projection);
    VMatrix::GetFrustumPlanes(viewProjection, frustumPlanes);
}

VVec4 VCamera::GetViewRect() const
{
    if (!orthographic)
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float size = fovOrSize;
    // Reads eye, size and aspect directly, so it is current even while dirty, and it ignores the
    // pixel snap.
    return {eye.y - size * 0.5f, eye.y + size * 0.5f, eye.x - size * aspect * 0.5f,
            eye.x + size * aspect * 0.5f};
}
