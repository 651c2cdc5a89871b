// The studio's start-up screen: clock, sting, fades, camera and layers.
#include "game/flow/StudioLogoCinematic.h"

#include "audio/VAudioMgr.h"
#include "audio/VSound.h"
#include "foundation/Easing.h"
#include "game/flow/LgiBackdropMaterial.h"
#include "game/flow/LgiGlowMaterial.h"
#include "game/flow/LgiGridMaterial.h"
#include "game/flow/LgiHorizonMaterial.h"
#include "game/flow/LgiLogoMaterial.h"
#include "game/flow/VesperLogoCinematic.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VLogoMaterial.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <cstring>

namespace
{
// Mark 1 falls at 0.2 + 4.75 = 4.95 s, the same moment as kFadeOutEnd, and kFadeOutAt is mark
// 0.95. A change to the base or span has to move both fade times too, or the screen fade drifts
// away from the shades that At places.
constexpr float kBase = 0.2f;
constexpr float kSpan = 4.75f;
constexpr float kFadeOutAt = 4.7125f;
constexpr float kFadeOutEnd = 4.95f;
constexpr float kStingVolume = 0.425f;
constexpr float kFourThirds = 4.0f / 3.0f;

// The clock's marks in seconds.
constexpr float At(float mark)
{
    return kBase + kSpan * mark;
}

void SetScreenFade(float f)
{
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        game->SetScreenFade(f);
    }
}

// Without a game, or with an aspect that is not positive, 4:3 stands in, so DeferredMatrix gets a
// positive ratio.
float GameAspect()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    return game != nullptr && game->GetAspect() > 0.0f ? game->GetAspect() : kFourThirds;
}

// Copies the raw elements without a transpose, so both matrix types must keep the same element
// order and size.
void SetMatrix(VEffectParam* binding, const VMatrix& m)
{
    platform::Matrix4 out;
    std::memcpy(out.m, m.m, sizeof(out.m));
    binding->SetMatrix(out);
}

void SetGrey(VEffectParam* binding, float c)
{
    binding->SetVector(platform::Vector4{c, c, c, 1.0f});
}

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString worldMat = HashedString::FromText("worldMat");
    HashedString camPos = HashedString::FromText("camPos");
    HashedString meshModColor = HashedString::FromText("MeshModColor");
    HashedString modColor = HashedString::FromText("ModColor");
    HashedString deferGlow = HashedString::FromText("DeferMat_Glow");
    HashedString deferLogo = HashedString::FromText("DeferMat_Logo");
};

// The names are hashed once, on the first call, so Provide compares ready hashes for each binding.
const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

// The index ties each group to the material at the same place in Begin's array; reorder both
// together.
const char* const StudioLogoCinematic::kGroups[kLayerCount] = {"LGI Backdrop", "LGI Grid", "LGI Horizon",
                                                               "LGI Glow",     "LGI Logo", "LGI Final Logo"};

HashedString StudioLogoCinematic::GetStingId()
{
    static const HashedString id = HashedString::FromText("FTS Stinger");
    return id;
}

StudioLogoCinematic::StudioLogoCinematic()
{
    duration = kDuration;
    updateMask = kFrameEnd;
    blocksInput = true;
    skipDelay = 0.0f;
    skipConfirmWindow = 0.0f;
    priority = 0;
}

// End runs on every path the manager takes; this covers a scene dropped unrun.
StudioLogoCinematic::~StudioLogoCinematic()
{
    ReleaseLayers();
}

float StudioLogoCinematic::ProgressAt(float t)
{
    return Clamp01((t - kBase) / kSpan);
}

// The zoom is complete at progress 0.5, which is 2.575 s, and then stays at 1.
float StudioLogoCinematic::ZoomAt(float t)
{
    return Clamp01(ProgressAt(t) / 0.5f);
}

// The looks hand over in the order w3, w2, w1, and the weights sum to 1. At zoom 0.3 w3 and w2 are
// 0.5 each, at 0.6 w2 stands alone, and at 0.8 w2 and w1 are 0.5 each. w1 and w3 are never above
// zero together, so w2 can't turn negative.
StudioLogoCinematic::Weights StudioLogoCinematic::WeightsAt(float t)
{
    const float y = ZoomAt(t);
    Weights w;
    w.w1 = Clamp01((y - 0.6f) / 0.4f);
    w.w3 = Clamp01((0.6f - y) / 0.6f);
    w.w2 = 1.0f - w.w1 - w.w3;
    return w;
}

// In both branches sy / sx equals the aspect, which keeps the picture square. They meet at 4:3
// with 0.75 and 1; an aspect of 1 gives 0.75 and 0.75.
StudioLogoCinematic::AspectScale StudioLogoCinematic::AspectScaleOf(float aspect)
{
    AspectScale s;
    if (aspect >= kFourThirds)
    {
        s.sx = 1.0f / aspect;
        s.sy = 1.0f;
    }
    else
    {
        s.sx = 0.75f;
        s.sy = 0.75f * aspect;
    }
    return s;
}

float StudioLogoCinematic::NarrowFactor(float aspect)
{
    return aspect >= kFourThirds ? 1.0f : aspect / kFourThirds;
}

VMatrix StudioLogoCinematic::SquareMatrix(float aspect)
{
    const AspectScale s = AspectScaleOf(aspect);
    VMatrix rotation;
    VMatrix scaling;
    VMatrix out;
    VMatrix::RotationZ(rotation, -1.5707964f);
    VMatrix::Scaling(scaling, VVec3{s.sx, s.sy, 1.0f});
    return VMatrix::Multiply(out, rotation, scaling);
}

// Both ramps are clamped before easing, so the screen is dark up to 0.2 s and again from 4.95 s.
// Halfway through the fade-in, at 0.31875 s, f is 0.5. The fade-out divides two negative numbers,
// which makes f fall from 1 to 0.
float StudioLogoCinematic::ScreenFadeAt(float t)
{
    float f = 1.0f;
    if (t <= kStingAt)
    {
        f = (t - kBase) / (kStingAt - kBase);
    }
    else if (t >= kFadeOutAt)
    {
        f = (t - kFadeOutEnd) / (kFadeOutAt - kFadeOutEnd);
    }
    return SmootherStep(Clamp01(f));
}

// Rises from 0.2 s to 2.1 s, holds to 2.8125 s and is gone at 4.2375 s.
float StudioLogoCinematic::MeshShadeAt(float t)
{
    if (t <= At(0.4f))
    {
        return SmootherStep(Clamp01((t - At(0.0f)) / (At(0.4f) - At(0.0f))));
    }
    if (t <= At(0.55f))
    {
        return 1.0f;
    }
    return SmootherStep(Clamp01((At(0.85f) - t) / (At(0.85f) - At(0.55f))));
}

// Starts at 2.3375 s, while the floor is still fully lit, holds from 3.05 s to 4.475 s and ends
// with the clock's last mark at 4.95 s.
float StudioLogoCinematic::LogoShadeAt(float t)
{
    if (t <= At(0.6f))
    {
        return SmootherStep(Clamp01((t - At(0.45f)) / (At(0.6f) - At(0.45f))));
    }
    if (t <= At(0.9f))
    {
        return 1.0f;
    }
    return SmootherStep(Clamp01((At(1.0f) - t) / (At(1.0f) - At(0.9f))));
}

// The eased zoom e drives size and height together: at e = 0 the size is start with no raise, at e
// = 1 it is end with the full raise. On a square screen NarrowFactor is 0.75, so the full raise is
// 0.165 instead of 0.22.
VMatrix StudioLogoCinematic::DeferredMatrix(float t, float aspect, float start, float end)
{
    const float e = VesperLogoCinematic::SmootherStepSigned(ZoomAt(t));
    const float g = start - (start - end) * e;
    VMatrix scaling;
    VMatrix raise;
    VMatrix out;
    VMatrix::Scaling(scaling, VVec3{g, g, g});
    VMatrix::Translation(raise, VVec3{0.0f, 0.22f * NarrowFactor(aspect) * e, 0.0f});
    return VMatrix::Multiply(out, scaling, raise);
}

float StudioLogoCinematic::ScreenTime()
{
    const VBaseGame* game = VBaseGame::GetInstance();
    return game != nullptr ? game->GetTiming().interpolatedTime : 0.0f;
}

VMatrix StudioLogoCinematic::GetViewProjection() const
{
    VMatrix out;
    if (mCamera == nullptr)
    {
        return VMatrix::Identity(out);
    }
    mCamera->Rebuild();
    return VMatrix::Copy(out, mCamera->viewProjection);
}

void StudioLogoCinematic::Begin()
{
    VIntroSplashCinematic::Begin();
    elapsed = 0.0f;
    duration = kDuration;
    mStingPlayed = false;

    const VBaseGame* game = VBaseGame::GetInstance();
    const float screenAspect = game != nullptr && game->GetScreenHeight() > 0
                                   ? static_cast<float>(game->GetScreenWidth()) / static_cast<float>(game->GetScreenHeight())
                                   : kFourThirds;
    mCamera.reset(VCamera::Create(60.0f, screenAspect, 0.1f, 100.0f));
    mCamera->referenceAspect = kFourThirds;
    // Its up is the world's x axis, so it keeps its own.
    mCamera->fixedUp = false;
    mCamera->up = VVec3{1.0f, 0.0f, 0.0f};
    // Comes to about 4.08 units: a 60 degree lens there spans the same height at the origin as a 5
    // degree lens 54 units away. Changing the camera's angle means changing the 30 degree
    // half-angle here as well.
    const float distance = 54.0f * std::tan(2.5f * VCamera::kDegreesToRadians) / std::tan(30.0f * VCamera::kDegreesToRadians);
    mCamera->SetEye(VVec3{0.0f, 0.0f, distance});
    mCamera->SetForward(VVec3{0.0f, 0.0f, -1.0f});
    mCamera->Pitch(-0.14451326f);
    mCamera->Rebuild();

    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        const HashedString group =
            game != nullptr ? game->GetSfxGroupId() : HashedString::FromText("__VOST_AudioGroup_SFX");
        // Remembers whether the load worked; Update plays and End releases the sting only when it
        // did.
        mStingLoaded = audio->LoadSound(kStingFile, GetStingId(), group, false) != nullptr;
    }
    // Darkens the screen before the first Update, which then takes the fade from the clock.
    SetScreenFade(0.0f);

    VMaterialInterface* materials[kLayerCount] = {new LgiBackdropMaterial(this), new LgiGridMaterial(this),
                                                  new LgiHorizonMaterial(),       new LgiGlowMaterial(this),
                                                  new LgiLogoMaterial(this),      new VLogoMaterial()};
    for (int i = 0; i < kLayerCount; ++i)
    {
        mLayers[i].Make(materials[i], this, kGroups[i]);
    }
}

// Answers from the current elapsed time, so nothing is stored between frames. Names it doesn't
// know go on to the base provider.
bool StudioLogoCinematic::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    if (binding->name == n.wvpMat)
    {
        SetMatrix(binding, GetViewProjection());
        return true;
    }
    if (binding->name == n.worldMat)
    {
        VMatrix m;
        SetMatrix(binding, VMatrix::Identity(m));
        return true;
    }
    if (binding->name == n.camPos)
    {
        const VVec3 eye = mCamera != nullptr ? mCamera->eye : VVec3{0.0f, 0.0f, 0.0f};
        binding->SetVector(platform::Vector4{eye.x, eye.y, eye.z, 0.0f});
        return true;
    }
    if (binding->name == n.meshModColor)
    {
        SetGrey(binding, MeshShadeAt(elapsed));
        return true;
    }
    if (binding->name == n.modColor)
    {
        SetGrey(binding, LogoShadeAt(elapsed));
        return true;
    }
    if (binding->name == n.deferGlow)
    {
        SetMatrix(binding, DeferredMatrix(elapsed, GameAspect(), 3.5f, 0.615f));
        return true;
    }
    if (binding->name == n.deferLogo)
    {
        SetMatrix(binding, DeferredMatrix(elapsed, GameAspect(), 4.0f, 0.615f));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}

bool StudioLogoCinematic::Update(float time, float delta)
{
    const bool running = VIntroSplashCinematic::Update(time, delta);
    // The test is for having passed the mark, not for hitting it, so a long frame can't skip the
    // sting. The flag is set before the audio is looked up; with no audio the moment counts as
    // played and isn't tried again.
    if (elapsed > kStingAt && !mStingPlayed)
    {
        mStingPlayed = true;
        VAudioMgr* audio = VAudioMgr::GetExisting();
        if (audio != nullptr && mStingLoaded)
        {
            if (VSound* play = audio->PlaySound(GetStingId()))
            {
                play->SetVolume(kStingVolume);
            }
        }
    }
    SetScreenFade(ScreenFadeAt(elapsed));
    return running;
}

void StudioLogoCinematic::End(bool interrupted)
{
    // The fade goes back before the base End, which starts the next screen; done afterwards, it
    // would overwrite a fade that screen had set.
    SetScreenFade(1.0f);
    VIntroSplashCinematic::End(interrupted);
    if (VAudioMgr* audio = VAudioMgr::GetExisting(); audio != nullptr && mStingLoaded)
    {
        audio->ReleaseSound(GetStingId());
    }
    mStingLoaded = false;
    ReleaseLayers();
}

// The layers go before the camera, since this screen answers their bindings from it. Both End and
// the destructor come through here, so a second call has to be harmless.
void StudioLogoCinematic::ReleaseLayers()
{
    for (LogoLayer& layer : mLayers)
    {
        layer.Release();
    }
    mCamera.reset();
}
