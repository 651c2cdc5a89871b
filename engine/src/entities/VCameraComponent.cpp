// VCameraComponent: the view-projection of an entity's renderables and the
// process-wide screen shake.
#include "entities/VCameraComponent.h"

#include "entities/CameraMatrices.h"
#include "foundation/FloatMath.h"
#include "foundation/TextUtils.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Both groups, 2 | 4; PostTick acts on bit 2 only.
constexpr uint8_t kTickMask = 6;
constexpr uint8_t kStepGroup = 2;
constexpr float kPi = 3.14159265358979f;
// Shared by UpdateShakeTo, which zeroes an amplitude below it, and BuildViewProjection, which
// applies a shake only from this value up.
constexpr float kEndOfShake = 0.5f;

// Accessibility.ScreenShake without creating it; its default 1 while it is
// not registered.
float ReadShakeScale()
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return 1.0f;
    }
    static const HashedString section = HashedString::FromText("Accessibility");
    static const HashedString key = HashedString::FromText("ScreenShake");
    for (const VConfigSection& s : mgr->GetSet(mgr->GetCurrentSet()))
    {
        if (s.id != section)
        {
            continue;
        }
        for (const VConfigVar& var : s.vars)
        {
            // The type is checked before value.f is read; a variable of this name with another
            // type is passed over.
            if (var.key == key && var.type == VConfigVarType::Float)
            {
                return var.value.f;
            }
        }
    }
    return 1.0f;
}

VBaseGame* StoredGame()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}
} // namespace

VCameraComponent::ShakeState& VCameraComponent::GetShake()
{
    // One state for all cameras: a shake started once shows in each view built from it.
    static ShakeState shake;
    return shake;
}

void VCameraComponent::StartShake(float amplitude, float decayRate, const VVec3& scale)
{
    // Replaces a running shake rather than adding to it. The last offset and update time stay, so
    // the old direction holds until the next sample, at 24 samples a second.
    ShakeState& shake = GetShake();
    shake.amplitude = amplitude;
    shake.decayRate = decayRate;
    shake.scale = scale;
    shake.interval = 1.0f / 24.0f;
}

VCameraComponent::VCameraComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VCameraComponent::~VCameraComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    // Cleared after leaving the tick manager, so that nothing remains for the tickable part to
    // leave.
    groupMask = 0;
}

void VCameraComponent::PostTick(float, uint8_t groupBit)
{
    // Skips the frame group, so the shake advances with the fixed steps and not with the frame
    // rate.
    if ((groupBit & kStepGroup) != 0)
    {
        UpdateShake();
    }
}

void VCameraComponent::UpdateShake()
{
    if (VBaseGame* game = StoredGame())
    {
        // With several cameras, the first call of a step catches the shared state up; later calls
        // with the same time find nothing to do, so the decay is not applied twice.
        UpdateShakeTo(game->GetTiming().fixedTime);
    }
}

void VCameraComponent::UpdateShakeTo(float now)
{
    ShakeState& shake = GetShake();
    while (shake.lastUpdate + shake.interval < now)
    {
        // Uses the whole time still to catch up, so it must be computed before lastUpdate moves.
        // With decayRate 6, amplitude 10 and 0.1 s to catch up, the first pass has k = 0.6 and
        // leaves 4; the second has 0.058 s left, k = 0.35, and leaves 2.6. The clamp keeps a long
        // gap from turning the amplitude negative.
        const float k = std::clamp(shake.decayRate * (now - shake.lastUpdate), 0.0f, 1.0f);
        const float next = shake.lastUpdate + shake.interval;
        // Far into a long game an interval no longer moves the time on:
        // catch up at once instead of looping for ever.
        shake.lastUpdate = next > shake.lastUpdate ? next : now;
        shake.amplitude *= 1.0f - k;
        // Scaling by 1 - k alone might approach zero without reaching it; the cutoff ends the
        // shake.
        if (shake.amplitude < kEndOfShake)
        {
            shake.amplitude = 0.0f;
        }
        // Fifteen bits of rand(), whatever the C library's range.
        const float angle = static_cast<float>(std::rand() % 32768) * (1.0f / 32768.0f) * 2.0f * kPi;
        // Sine a quarter turn ahead is the cosine, so x and y lie on an ellipse with radii scale.x
        // and scale.y: angle 0 gives about (scale.x, 0).
        shake.offset.x = FastSin(angle + kPi * 0.5f) * shake.scale.x;
        shake.offset.y = FastSin(angle) * shake.scale.y;
        shake.offset.z = shake.offset.z * shake.scale.z;
    }
}

VMatrix VCameraComponent::BuildViewProjection() const
{
    VMatrix result;
    VMatrix::Identity(result);
    CameraMatrices camera;
    // When the camera can't be read, the identity is returned.
    if (!ReadCameraMatrices(Camera, camera))
    {
        return result;
    }
    // An adaptable camera maps target pixels straight to clip space, taking only the depth range
    // from the camera; its view and the shake play no part.
    if (Adaptable)
    {
        const VRenderer* renderer = VRenderer::GetExisting();
        const float w = renderer != nullptr
                            ? static_cast<float>(renderer->targetWidth) * renderer->currentViewport.width
                            : 0.0f;
        const float h = renderer != nullptr
                            ? static_cast<float>(renderer->targetHeight) * renderer->currentViewport.height
                            : 0.0f;
        const float d = camera.farZ - camera.nearZ;
        // Y is flipped so that it grows downwards, and 1/w and 1/h shift the image by half a
        // pixel. With w = 1280, x = 0 lands at -1 - 1/1280 and x = 1280 at 1 - 1/1280.
        VMatrix::FromRows(result, VVec4(2.0f / w, 0.0f, 0.0f, 0.0f), VVec4(0.0f, -2.0f / h, 0.0f, 0.0f),
                          VVec4(0.0f, 0.0f, 1.0f / d, 0.0f),
                          VVec4(-(1.0f / w + 1.0f), 1.0f / h + 1.0f, 0.5f - 1.0f / (2.0f * d), 1.0f));
        return result;
    }
    const ShakeState& shake = GetShake();
    if (shake.amplitude >= kEndOfShake)
    {
        // Read on each build, so a changed setting shows at once; 0 cancels the translation.
        const float s = ReadShakeScale();
        VMatrix t;
        VMatrix::Translation(t, VVec3(-shake.amplitude * shake.offset.x * s,
                                      shake.amplitude * shake.offset.y * s,
                                      -shake.amplitude * shake.offset.z * s));
        // The translation goes between view and projection, so the shake moves along the camera's
        // own axes whichever way it faces.
        VMatrix::Multiply(result, camera.view, t);
        VMatrix::Multiply(result, result, camera.projection);
        return result;
    }
    return camera.viewProjection;
}

void VCameraComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString adaptable = HashedString::FromText("Adaptable");
    // Without a running game, Camera keeps the value it had.
    if (VBaseGame* game = StoredGame())
    {
        // The camera the game's world is seen through, which a game with a
        // low-resolution scene keeps apart from the main camera.
        Camera = game->GetGameCamera();
    }
    if (node.HasValue(adaptable))
    {
        Adaptable = ParseBool(node.GetValue(adaptable).GetText());
    }
}

HashedString VCameraComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Camera");
    return name;
}
