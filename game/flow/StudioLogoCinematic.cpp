// The studio's start-up screen: clock, sting, fade and the layers' values.
#include "game/flow/StudioLogoCinematic.h"

#include "audio/VAudioMgr.h"
#include "audio/VSound.h"
#include "shell/VBaseGame.h"

namespace
{
constexpr float kBase = 0.2f;
constexpr float kSpan = 4.75f;
constexpr float kFadeOutAt = 4.7125f;
constexpr float kFadeOutEnd = 4.95f;
constexpr float kStingVolume = 0.425f;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float SmootherStep(float x)
{
    return x * x * x * (x * (x * 6.0f - 15.0f) + 10.0f);
}

void SetScreenFade(float f)
{
    if (VBaseGame* game = VBaseGame::GetInstance())
    {
        game->SetScreenFade(f);
    }
}
} // namespace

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

float StudioLogoCinematic::ProgressAt(float t)
{
    return Clamp01((t - kBase) / kSpan);
}

float StudioLogoCinematic::ZoomAt(float t)
{
    return Clamp01(ProgressAt(t) / 0.5f);
}

StudioLogoCinematic::Weights StudioLogoCinematic::WeightsAt(float t)
{
    const float y = ZoomAt(t);
    Weights w;
    w.w1 = Clamp01((y - 0.6f) / 0.4f);
    w.w3 = Clamp01((0.6f - y) / 0.6f);
    w.w2 = 1.0f - w.w1 - w.w3;
    return w;
}

StudioLogoCinematic::AspectScale StudioLogoCinematic::AspectScaleOf(float aspect)
{
    AspectScale s;
    if (aspect >= 4.0f / 3.0f)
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

void StudioLogoCinematic::Begin()
{
    VIntroSplashCinematic::Begin();
    elapsed = 0.0f;
    duration = kDuration;
    mStingPlayed = false;
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        const VBaseGame* game = VBaseGame::GetInstance();
        const HashedString group =
            game != nullptr ? game->GetSfxGroupId() : HashedString::FromText("__VOST_AudioGroup_SFX");
        mStingLoaded = audio->LoadSound(kStingFile, GetStingId(), group, false) != nullptr;
    }
    SetScreenFade(0.0f);
}

bool StudioLogoCinematic::Update(float time, float delta)
{
    const bool running = VIntroSplashCinematic::Update(time, delta);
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
    SetScreenFade(1.0f);
    if (VAudioMgr* audio = VAudioMgr::GetExisting(); audio != nullptr && mStingLoaded)
    {
        audio->ReleaseSound(GetStingId());
        mStingLoaded = false;
    }
    VIntroSplashCinematic::End(interrupted);
}
