// The engine's logo intro.
#include "shell/VLogoIntro.h"

#include "audio/VAudioMgr.h"
#include "foundation/Easing.h"
#include "foundation/FloatMath.h"
#include "foundation/VMatrix.h"
#include "platform/GraphicsTypes.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VCamera.h"
#include "renderer/VDefaultMeshMaterial.h"
#include "renderer/VEffectParam.h"
#include "renderer/VLogoMaterial.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"

#include <cmath>
#include <cstring>

namespace
{
// Stages a short logo shot as a function of time: PoseAt turns elapsed seconds into camera, fade
// and shade values, and the other methods apply them. Begin builds two renderables, a camera and a
// sound; Update moves the camera and sets the screen fade; Provide hands matrices and shades to
// the effects on request, working the pose out again from the same elapsed time. The renderables
// name this object as their provider, so ReleaseAll must destroy them before it goes away.
constexpr float kPi = 3.14159265358979f;
constexpr float kStingerAt = 0.2f;

// Null when no app is stored or it is not a VBaseGame, so callers test the result or use default
// names.
VBaseGame* Game()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

void AddToGroup(VRenderableInterface* renderable, HashedString group)
{
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr)
    {
        return;
    }
    if (VRenderGroup* found = renderer->FindRenderGroup(group))
    {
        found->Add(renderable);
    }
}

// Nulls the caller's pointer, which makes a second call a no-op. The renderable leaves the render
// groups before it is deleted, so that no group keeps a pointer to freed memory.
void DestroyMesh(VMeshRenderable*& renderable)
{
    if (renderable == nullptr)
    {
        return;
    }
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->RemoveFromAllRenderGroups(renderable);
    }
    renderable->ReleaseGeometry();
    delete renderable->material;
    renderable->material = nullptr;
    delete renderable;
    renderable = nullptr;
}

void SetMatrix(VEffectParam* binding, const VMatrix& m)
{
    platform::Matrix4 out;
    std::memcpy(out.m, m.m, sizeof(out.m));
    binding->SetMatrix(out);
}

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString worldMat = HashedString::FromText("worldMat");
    HashedString camPos = HashedString::FromText("camPos");
    HashedString meshModColor = HashedString::FromText("MeshModColor");
    HashedString modColor = HashedString::FromText("ModColor");
};

const Names& N()
{
    // Built on the first call, so the names are hashed once and not on each parameter request.
    static const Names names;
    return names;
}
} // namespace

HashedString VLogoIntro::GetStingerId()
{
    static const HashedString id = HashedString::FromText("FTS Stinger");
    return id;
}

VLogoIntro::VLogoIntro()
{
    duration = kDuration;
    // No delay and no confirm window: the first skip press can end the intro straight away.
    skipDelay = 0.0f;
    skipConfirmWindow = 0.0f;
    updateMask = kFixedStep;
    blocksInput = true;
    priority = 0;
}

VLogoIntro::~VLogoIntro()
{
    ReleaseAll();
}

void VLogoIntro::Begin()
{
    VIntroSplashCinematic::Begin();
    // A second Begin without an End would otherwise leak the earlier meshes and camera.
    ReleaseAll();
    mStingerPlayed = false;
    VBaseGame* game = Game();

    mBackground = new VMeshRenderable(nullptr, nullptr);
    BuildUnitQuad(mBackground);
    mBackground->material = new VLogoMaterial();
    mBackground->SetNext(this);
    AddToGroup(mBackground, game != nullptr ? game->GetTitleScreenGroupName()
                                            : HashedString::FromText("__VOST_Default_Title_Screen_Group"));

    mMesh = new VMeshRenderable(nullptr, nullptr);
    LoadM3D("fts.m3d", mMesh);
    mMesh->material = new VDefaultMeshMaterial();
    mMesh->SetNext(this);
    AddToGroup(mMesh, game != nullptr ? game->GetDefaultGroupName() : HashedString::FromText("__VOST_Default_Group"));

    const float aspect = game != nullptr && game->GetAspect() > 0.0f ? game->GetAspect() : 1.0f;
    mCamera = new VCamera(90.0f, aspect, 0.1f, 100.0f);
    mCamera->SetAspect(1.3333334f);
    // The camera passes over the world's up axis; it carries its own up.
    mCamera->fixedUp = false;

    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        const HashedString group = game != nullptr ? game->GetSfxGroupId() : HashedString::FromText("__VOST_AudioGroup_SFX");
        // Remembered so that Update plays, and ReleaseAll releases, only a sound that did load.
        mSoundLoaded = audio->LoadSound(kSoundFile, GetStingerId(), group, false) != nullptr;
    }
    if (game != nullptr)
    {
        game->SetScreenFade(0.0f);
    }
    ApplyPose();
}

VLogoIntro::Pose VLogoIntro::PoseAt(float elapsed, float d)
{
    Pose pose;
    // The spans below are shares of a, so d must be above 0.25 to keep the divisors from reaching
    // zero. With d = 4.5, a is 4.25: the zoom runs from 0.2 to 1.9 s and the fade-out from 3.175
    // to 4.45 s.
    const float a = d - 0.25f;
    const float zoomEnd = kStingerAt + 0.4f * a;
    const float fadeOutStart = d - 0.05f - 0.3f * a;
    const float fadeOutEnd = d - 0.05f;

    float p = 1.0f;
    if (elapsed <= zoomEnd)
    {
        p = Clamp((elapsed - kStingerAt) / (0.4f * a), 0.0f, 1.0f);
    }
    pose.maskProgress = p;
    const float s = SmootherStep(p);
    pose.fieldOfView = 120.0f - 115.0f * s;
    pose.target = VVec3(-0.425f * s, -0.0875f * s, 0.0f);
    // Distance times the tangent of half the view is the framed extent, which grows from 31% to
    // 100% of its final size. At s = 0 the view is 120 degrees and the distance about 0.42; at s =
    // 1 they are 5 degrees and 54.
    const float distance = std::tan(2.5f * VCamera::kDegreesToRadians) * 54.0f /
                           std::tan(pose.fieldOfView * VCamera::kDegreesToRadians * 0.5f) * (0.31f + 0.69f * s);
    // Half a turn: the eye starts at negative z with up pointing down, is straight below the
    // target at s = 0.5 and ends at positive z, upright.
    const float angle = kPi * (1.0f - s);
    // (0, 0, distance) and the up axis turned about X by the angle.
    pose.eye = VVec3(pose.target.x, pose.target.y - distance * std::sin(angle), pose.target.z + distance * std::cos(angle));
    pose.up = VVec3(0.0f, std::cos(angle), std::sin(angle));

    float fadeOut = 1.0f;
    if (elapsed >= fadeOutStart)
    {
        // The divisor is negative, so the value falls from 1 to 0: at 3.8125 s it is -0.6375 /
        // -1.275 = 0.5.
        fadeOut = Clamp((elapsed - fadeOutEnd) / (fadeOutStart - fadeOutEnd), 0.0f, 1.0f);
    }
    float f = 1.0f;
    if (elapsed <= zoomEnd)
    {
        f = p;
    }
    else if (elapsed >= fadeOutStart)
    {
        f = fadeOut;
    }
    pose.screenFade = SmootherStep(f);

    const float meshIn = kStingerAt + 0.3f * a;
    // Rises, then falls at the same rate: for a = 4.25 it is 0 at 0.2 s, 1 at 1.475 s and 0 again
    // from 2.75 s. Both branches give 1 at meshIn, so the shade does not jump.
    const float v = elapsed <= meshIn ? Clamp((elapsed - kStingerAt) / (0.3f * a), 0.0f, 1.0f)
                                      : Clamp((elapsed - (kStingerAt + 0.6f * a)) / (-0.3f * a), 0.0f, 1.0f);
    pose.meshShade = SmootherStep(v);

    float w = 1.0f;
    if (elapsed <= kStingerAt + 0.6f * a)
    {
        // Starts while the mesh is still brightening: 0 until about 1.16 s, 1 from about 2.43 s,
        // then held until the fade-out.
        w = Clamp((elapsed - (kStingerAt + 0.225f * a)) / (0.3f * a), 0.0f, 1.0f);
    }
    else if (elapsed >= fadeOutStart)
    {
        w = fadeOut;
    }
    pose.backgroundShade = SmootherStep(w);
    return pose;
}

void VLogoIntro::ApplyPose()
{
    const Pose pose = PoseAt(elapsed, duration);
    if (mMesh != nullptr)
    {
        if (auto* material = dynamic_cast<VDefaultMeshMaterial*>(mMesh->material))
        {
            material->maskProgress = pose.maskProgress;
        }
    }
    if (mCamera != nullptr)
    {
        mCamera->SetFieldOfView(pose.fieldOfView);
        mCamera->SetEye(pose.eye);
        mCamera->up = pose.up;
        mCamera->LookAt(pose.target);
    }
}

bool VLogoIntro::Update(float time, float delta)
{
    const bool running = VIntroSplashCinematic::Update(time, delta);
    if (!mStingerPlayed && elapsed > kStingerAt)
    {
        // Set even when no sound can be played, so the start is attempted once only.
        mStingerPlayed = true;
        if (VAudioMgr* audio = VAudioMgr::GetExisting(); audio != nullptr && mSoundLoaded)
        {
            audio->PlaySound(GetStingerId());
        }
    }
    ApplyPose();
    if (VBaseGame* game = Game())
    {
        game->SetScreenFade(PoseAt(elapsed, duration).screenFade);
    }
    return running;
}

bool VLogoIntro::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.wvpMat && mCamera != nullptr)
    {
        mCamera->Rebuild();
        SetMatrix(binding, mCamera->viewProjection);
        return true;
    }
    if (id == n.worldMat)
    {
        VMatrix identity;
        SetMatrix(binding, VMatrix::Identity(identity));
        return true;
    }
    if (id == n.camPos && mCamera != nullptr)
    {
        binding->SetVector({mCamera->eye.x, mCamera->eye.y, mCamera->eye.z, 0.0f});
        return true;
    }
    if (id == n.meshModColor || id == n.modColor)
    {
        const Pose pose = PoseAt(elapsed, duration);
        const float m = id == n.meshModColor ? pose.meshShade : pose.backgroundShade;
        binding->SetVector({m, m, m, 1.0f});
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}

void VLogoIntro::End(bool interrupted)
{
    if (VBaseGame* game = Game())
    {
        // The pose ends with a fade of 0, and a skip can stop at any value; without this the
        // screen would stay faded after the intro.
        game->SetScreenFade(1.0f);
    }
    VIntroSplashCinematic::End(interrupted);
    ReleaseAll();
}

void VLogoIntro::ReleaseAll()
{
    if (mSoundLoaded)
    {
        mSoundLoaded = false;
        if (VAudioMgr* audio = VAudioMgr::GetExisting())
        {
            audio->ReleaseSound(GetStingerId());
        }
    }
    DestroyMesh(mBackground);
    DestroyMesh(mMesh);
    delete mCamera;
    mCamera = nullptr;
}
