// VesperLogoCinematic: the publisher's mark "VESPER", the first start-up
// screen (5.3 s of fixed steps, not skippable, blocking input): faded in
// and out over 0.65 s while the mark grows from 0.8 to full size.
//
// While it runs the screen simulation's bloom and camera effects are off in
// a volatile copy of the configuration, so the user's values are never
// changed or saved. Its End makes the live set current again and tells
// both variables' listeners, so whatever read the zeros takes the user's
// values back, then starts the next start-up screen.
//
// Its two layers, the tiled ground in "LGI Backdrop" and the mark in "LGI
// Logo", live from Begin to End; both read "MeshModColor" (the fade in
// grey) from the screen, linked behind their materials.
#pragma once

#include "game/flow/LogoLayer.h"
#include "renderer/VParamProvider.h"
#include "shell/VIntroSplashCinematic.h"

class VesperLogoCinematic : public VIntroSplashCinematic, public VParamProvider
{
public:
    static constexpr float kDuration = 5.3f;
    static constexpr float kFade = 0.65f;
    static constexpr const char* kVolatileSet = "VolatileSet_VesperOriginal";
    static constexpr const char* kMark = "VESPER";

    VesperLogoCinematic();

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The fade at time t of a screen of duration d (0 dark, 1 shown).
    static float FadeAt(float t, float d);
    // The mark's scale at time t: full size once the fade-out begins.
    static float MarkScaleAt(float t, float d);
    // -1..1 onto -1..1 with zero slope at both ends.
    static float SmootherStepSigned(float x);

    float GetFade() const { return FadeAt(elapsed, duration); }
    float GetMarkScale() const { return MarkScaleAt(elapsed, duration); }

    // "MeshModColor": (f, f, f, 1) of the fade.
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    const LogoLayer& GetBackground() const { return mBackground; }
    const LogoLayer& GetMark() const { return mMark; }

private:
    LogoLayer mBackground;
    LogoLayer mMark;
};
