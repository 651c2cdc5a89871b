// The game's opening story: clock, fades and typing.
#include "game/flow/HolmakIntroSequence.h"

#include "game/application/HolmakGame.h"
#include "game/flow/IntroCard.h"
#include "game/flow/SceneMusic.h"
#include "game/flow/SceneStaging.h"

namespace
{
// Plays a list of timed story scenes from a single clock. The constructor loads the document and
// takes the duration from it, Begin makes the card and runs one Update by hand, and each Update
// works out scene, picture, fades and typed text afresh from the elapsed time. The easing curve
// maps 0 to 0, 0.5 to 0.5 and 1 to 1, with a flat slope at both ends.
float SmootherStep(float x)
{
    return x * x * x * (x * (x * 6.0f - 15.0f) + 10.0f);
}

} // namespace

HolmakIntroSequence::HolmakIntroSequence(bool fadeIn) : mFadeIn(fadeIn)
{
    updateMask = kFrameEnd;
    blocksInput = true;
    skipDelay = StoryScenes::kLeadIn;
    skipConfirmWindow = 0.0f;
    priority = 0;
    nameId = HashedString::FromText(kName);
    mScenes.Load(kDocument);
    duration = mScenes.TotalDuration();
}

void HolmakIntroSequence::Begin()
{
    // Read before the base Begin and put back after it, so the document's length holds whatever
    // the base sets.
    const float total = duration;
    VIntroSplashCinematic::Begin();
    duration = total;
    elapsed = 0.0f;
    // No scene has this index, so the next Update sees a change and loads the picture.
    mCurrentScene = -1;
    if (HolmakGame* game = scenestaging::Game())
    {
        game->ApplyCrtMode();
    }
    mCard = IntroCard::Make();
    // A step of zero time sets up picture and fades before the first regular update.
    Update(0.0f, 0.0f);
    scenemusic::Play(scenemusic::kIntroTuneFile, scenemusic::kCutsceneTune);
}

bool HolmakIntroSequence::Update(float time, float delta)
{
    const bool running = VIntroSplashCinematic::Update(time, delta);
    // The scene of this pass's time, so picture and text never lag a frame.
    StoryScenes::At at = mScenes.Find(elapsed);
    // When no scene is found, the first one stands in at its local time 0, which gets its picture
    // loaded ahead of its turn.
    if (at.scene < 0)
    {
        at.scene = 0;
        at.local = 0.0f;
        at.duration = 1.0f;
    }
    // With an empty document the count is 0, so even scene 0 becomes -1 and neither picture nor
    // text is used.
    const int32_t scene = at.scene < static_cast<int32_t>(mScenes.Get().count) ? at.scene : -1;
    if (scene >= 0 && scene != mCurrentScene)
    {
        // Done on a change of scene only, because each call builds the texture again.
        IntroCard::ShowPicture(mScenes.Get()[static_cast<uint32_t>(scene)].image);
    }
    mCurrentScene = scene;
    const float t = elapsed;
    if (HolmakGame* game = scenestaging::Game())
    {
        game->SetScreenFade(mFadeIn ? SmootherStep(scenestaging::Clamp01(t / StoryScenes::kLeadIn)) : 1.0f);
    }
    const VString* text = mCurrentScene >= 0 ? &mScenes.Get()[static_cast<uint32_t>(mCurrentScene)].text : nullptr;
    mShown = text != nullptr ? StoryScenes::CharactersShown(at.local, StoryScenes::CharacterCount(*text)) : 0;
    const float fade = t < StoryScenes::kLeadIn ? 1.0f : StoryScenes::PictureFade(at.local, at.duration);
    scenestaging::SetFade(fade);
    if (text != nullptr)
    {
        scenestaging::DrawTyped(*text, mShown, fade);
    }
    return running;
}

void HolmakIntroSequence::End(bool interrupted)
{
    VIntroSplashCinematic::End(interrupted);
    scenemusic::Stop(scenemusic::kCutsceneTune);
    // The card goes before the texture it shows is released.
    IntroCard::Destroy(mCard);
    mCard = nullptr;
    IntroCard::ReleasePicture();
    scenestaging::SetFade(0.0f);
}
