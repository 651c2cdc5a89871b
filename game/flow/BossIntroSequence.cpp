// The boss intro's timeline, card and lines.
#include "game/flow/BossIntroSequence.h"

#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/flow/SceneStaging.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VFont.h"
#include "renderer/VTextEntry.h"
#include "shell/VBaseGame.h"

namespace
{
constexpr float kSlowStart = 0.35f;
constexpr float kSlowEnd = 1.6f;
// Both ramps last this long: 0.35 + 1.25 = 1.6 is the end of the slowing, and the way back starts
// this long before the end.
constexpr float kRamp = 1.25f;
constexpr uint32_t kTextColour = 0xFFF8F8F8u;

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Looked up at each use rather than stored; the handle is empty when there is no game.
Handle PlayerHandle()
{
    const VBaseGame* game = StoredGame();
    return game != nullptr ? game->GetPlayerHandle() : Handle();
}
} // namespace

BossIntroSequence::BossIntroSequence(Handle boss, float titleOffsetY)
    : mBoss(boss), mTitleOffsetY(titleOffsetY)
{
    nameId = HashedString::FromText(kKey);
    updateMask = kFrameStart;
    duration = kDuration;
    skipDelay = -1.0f;
    skipConfirmWindow = -1.0f;
    blocksInput = false;
    priority = 0;
}

BossIntroSequence::~BossIntroSequence()
{
    SetDilation(1.0f);
}

// Halfway down, e = 0.975 gives 1 - 0.5 * 0.9 = 0.55; halfway back, e = 8.225 gives 0.5 * 0.9 +
// 0.1 = 0.55. Both ramps meet the flat 0.1 at their slow ends, so the speed never jumps.
float BossIntroSequence::DilationAt(float e)
{
    if (e < kSlowStart)
    {
        return 1.0f;
    }
    if (e < kSlowEnd)
    {
        return 1.0f - Clamp01((e - kSlowStart) / kRamp) * 0.9f;
    }
    if (e >= kDuration - kRamp)
    {
        return Clamp01((e - (kDuration - kRamp)) / kRamp) * 0.9f + 0.1f;
    }
    return 0.1f;
}

void BossIntroSequence::Begin()
{
    VTimedSequence::Begin();
    elapsed = 0.0f;
    if (VEntity* card = SpawnEntity<VEntity>(HashedString::FromText(kCardDefinition)))
    {
        // Kept as a handle and looked up at each use, since the card may be gone by then.
        mTitleCard = card->GetHandle();
        if (VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(card))
        {
            // 128 is the middle of the 256-pixel picture on which DrawLines centres its text, and
            // the y below is that of the title line.
            spatial->Current.position.x = 128.0f;
            spatial->Current.position.y = mTitleOffsetY + 200.0f;
            // Every copy at the card's place, so it does not slide in from elsewhere.
            spatial->ResetHistory();
        }
        // Hidden until Update reaches the hold between the two ramps.
        SetCardVisible(false);
    }
    VEntity* boss = EntityOf(mBoss);
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    VString title;
    VString subtitle;
    // Without texts both lines stay empty and DrawLines skips them; the slow-down, the camera and
    // the card still run.
    if (boss == nullptr || hooks.titleTexts == nullptr || !hooks.titleTexts(*boss, title, subtitle))
    {
        return;
    }
    mTitle = VString("\"") + title + "\"";
    mSubtitle = VString("- ") + subtitle + " -";
}

bool BossIntroSequence::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    const float e = elapsed;
    // The factor is set at every update, then the elapsed time picks the stage: nothing more
    // before 0.35 s, the camera toward the boss until 1.6 s, card and lines until 7.6 s, and from
    // there the card hidden and the camera toward the player.
    SetDilation(DilationAt(e));
    if (e < kSlowStart)
    {
        return running;
    }
    if (e < kSlowEnd)
    {
        StepCameraToward(mBoss);
    }
    else if (e >= kDuration - kRamp)
    {
        StepCameraToward(PlayerHandle());
        SetCardVisible(false);
    }
    else
    {
        SetCardVisible(true);
        // The lines are queued afresh at each update of the hold, so they vanish by themselves
        // once this branch is left.
        DrawLines();
    }
    return running;
}

void BossIntroSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    // The intro can be cut short while the camera is still turned to the boss, so it is sent
    // toward the player here too.
    StepCameraToward(PlayerHandle());
    SetDilation(1.0f);
    if (VEntity* card = EntityOf(mTitleCard))
    {
        DestroyEntity(card);
    }
    // Emptied so that GetTitleCard does not hand out the destroyed card.
    mTitleCard = Handle();
}

void BossIntroSequence::SetDilation(float factor) const
{
    if (VBaseGame* game = StoredGame())
    {
        // Written under this scene's own key, so the value put back to 1.0 is the one this scene
        // changed.
        game->SetTimeScaleFactor(HashedString::FromText(kDilationKey), factor);
    }
}

void BossIntroSequence::StepCameraToward(Handle target) const
{
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    VEntity* player = EntityOf(PlayerHandle());
    // The hook works on the player's entity even when the target is the boss, so without a player
    // the camera takes no step.
    if (player != nullptr && hooks.cameraDilationStep != nullptr)
    {
        hooks.cameraDilationStep(*player, target);
    }
}

void BossIntroSequence::SetCardVisible(bool visible) const
{
    // Does nothing when the card did not spawn or has no renderable part.
    if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(mTitleCard))
    {
        renderable->SetVisible(visible);
    }
}

void BossIntroSequence::DrawLines() const
{
    // The pixel font of the 256 x 240 picture: the dialog font is the
    // menus' 40-pixel one, sized for the full window.
    VFont* font = scenestaging::PixelFont();
    if (font == nullptr)
    {
        return;
    }
    const struct
    {
        const VString* text;
        float y;
    } lines[] = {{&mSubtitle, mTitleOffsetY + 184.0f}, {&mTitle, mTitleOffsetY + 200.0f}};
    for (const auto& line : lines)
    {
        if (line.text->IsEmpty())
        {
            continue;
        }
        float width = 0.0f;
        float height = 0.0f;
        font->MeasureText(line.text->GetText(), line.text->GetLength(), -1, width, height);
        VTextQueueParams params;
        // Centres the line: a text 100 pixels wide starts at (256 - 100) * 0.5 = 78.
        params.x = (256.0f - width) * 0.5f;
        params.y = line.y;
        params.colour = kTextColour;
        params.bottomColour = kTextColour;
        font->QueueText(params, false, line.text->GetText(), line.text->GetLength());
    }
}
