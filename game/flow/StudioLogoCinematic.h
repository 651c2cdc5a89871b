// StudioLogoCinematic: the studio's laser-grid mark, the second start-up
// screen (5 s per frame, blocking input; one skip press ends it from the
// first frame). A mark m of its clock stands for 0.2 + 4.75 m seconds. The
// screen fades in to 0.4375 s, where the sting plays once, and out from
// 4.7125 s; the mark zooms in over the first half and blends its three
// looks by the zoom. Its End always gives the screen fade back (1) and
// starts the next start-up screen.
//
// Six layers live from Begin to End, each in the render group of its name:
// the night ("LGI Backdrop"), the laser floor seen by the screen's own
// camera ("LGI Grid"), the horizon line, the glow, the sun ("LGI Logo") and
// the engine's maker picture ("LGI Final Logo"). The screen's provider is
// linked behind every layer: it answers the camera's values, the fades of
// the floor layers ("MeshModColor") and of the maker picture ("ModColor"),
// and the shrinking placements of the glow and the sun ("DeferMat_*").
#pragma once

#include "foundation/VMatrix.h"
#include "game/flow/LogoLayer.h"
#include "renderer/VParamProvider.h"
#include "shell/VIntroSplashCinematic.h"

#include <memory>

class VCamera;

class StudioLogoCinematic : public VIntroSplashCinematic, public VParamProvider
{
public:
    static constexpr float kDuration = 5.0f;
    static constexpr float kStingAt = 0.4375f;
    static constexpr const char* kStingFile = "fts4.wav";
    static constexpr int kLayerCount = 6;
    static HashedString GetStingId();
    // The render groups of the layers, back to front.
    static const char* const kGroups[kLayerCount];

    struct Weights
    {
        float w1 = 0.0f;
        float w2 = 0.0f;
        float w3 = 0.0f;
    };
    struct AspectScale
    {
        float sx = 1.0f;
        float sy = 1.0f;
    };

    StudioLogoCinematic();
    ~StudioLogoCinematic() override;

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // p: the clock's progress from 0.2 s over 4.75 s.
    static float ProgressAt(float t);
    // The zoom's progress over the first half.
    static float ZoomAt(float t);
    // The mark's three looks at time t.
    static Weights WeightsAt(float t);
    // A square picture kept at full height, or at three quarters of the
    // width on screens narrower than 4:3.
    static AspectScale AspectScaleOf(float aspect);
    // 1 from 4:3 up; narrower screens lower the horizon with the picture.
    static float NarrowFactor(float aspect);
    // RotationZ(-pi/2) x Scaling(sx, sy, 1): a square picture on the screen.
    static VMatrix SquareMatrix(float aspect);
    // The screen fade at time t (0 dark, 1 shown).
    static float ScreenFadeAt(float t);
    // The grey of the floor layers and of the maker picture at time t.
    static float MeshShadeAt(float t);
    static float LogoShadeAt(float t);
    // The glow's and the sun's placement after their square: shrunk from
    // start to end size and raised by the zoom.
    static VMatrix DeferredMatrix(float t, float aspect, float start, float end);

    float GetProgress() const { return ProgressAt(elapsed); }
    float GetZoom() const { return ZoomAt(elapsed); }
    // The engine's interpolated game time, which the floor and the looks slide by.
    static float ScreenTime();
    // The camera's view-projection (rebuilt first); identity without a camera.
    VMatrix GetViewProjection() const;
    VCamera* GetCamera() const { return mCamera.get(); }
    const LogoLayer& GetLayer(int i) const { return mLayers[i]; }

    bool StingPlayed() const { return mStingPlayed; }

private:
    void ReleaseLayers();

    LogoLayer mLayers[kLayerCount];
    std::unique_ptr<VCamera> mCamera;
    bool mStingPlayed = false;
    bool mStingLoaded = false;
};
