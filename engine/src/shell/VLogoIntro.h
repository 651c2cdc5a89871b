// VLogoIntro: the engine's own start-up screen. The studio mark, a mesh,
// swings into view over its background picture on a dolly-zoom camera (the
// view narrows while the camera backs off, so the mark keeps its framed
// width), with a sound stinger; the screen fades in with the zoom and out
// before the end. 4.5 s unless skipped.
//
// The intro answers the effect parameters of both renderables through their
// provider chains: the camera's matrices and position and the two fade
// colours. Everything it makes in Begin is given back in End (also when it
// is skipped in its first frame) and by the destructor when End never ran.
#pragma once

#include "foundation/VVec3.h"
#include "renderer/VParamProvider.h"
#include "shell/VIntroSplashCinematic.h"

class VCamera;
class VDefaultMeshMaterial;
class VMeshRenderable;

class VLogoIntro : public VIntroSplashCinematic, public VParamProvider
{
public:
    static constexpr float kDuration = 4.5f;
    static constexpr const char* kSoundFile = "fts3.wav";
    static HashedString GetStingerId();

    VLogoIntro();
    ~VLogoIntro() override;

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // What the picture shows at the elapsed time (also read by tests).
    struct Pose
    {
        float maskProgress = 1.0f;
        float fieldOfView = 5.0f; // degrees
        VVec3 target;
        VVec3 eye;
        VVec3 up;
        float screenFade = 1.0f;
        float meshShade = 0.0f;
        float backgroundShade = 1.0f;
    };
    static Pose PoseAt(float elapsed, float duration);

    VMeshRenderable* GetBackground() const { return mBackground; }
    VMeshRenderable* GetMesh() const { return mMesh; }
    VCamera* GetCamera() const { return mCamera; }
    bool IsStingerPlayed() const { return mStingerPlayed; }

private:
    void ApplyPose();
    void ReleaseAll();

    VMeshRenderable* mBackground = nullptr;
    VMeshRenderable* mMesh = nullptr;
    VCamera* mCamera = nullptr;
    bool mStingerPlayed = false;
    bool mSoundLoaded = false;
};
