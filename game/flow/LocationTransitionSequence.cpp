// The door transition's fade, load and room spawn.
#include "game/flow/LocationTransitionSequence.h"

#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VRenderableComponent.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/flow/LocationLoading.h"
#include "renderer/VNesPalette.h"

namespace
{
// One ramp length serves both fades. 0.9 + 0.65 gives 1.55, which is kDuration, so a change to
// either constant needs a matching kDuration or the fade-in no longer ends with the sequence.
constexpr float kFadeRamp = 0.65f;
constexpr float kDarkEnd = 0.9f;

void SetFade(float level)
{
    if (VNesPalette* palette = VNesPalette::GetInstance())
    {
        palette->SetFadeLevel(level);
    }
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

LocationTransitionSequence::LocationTransitionSequence(HashedString map, int32_t roomX, int32_t roomY,
                                                       HashedString entry)
    : mMap(map), mRoomX(roomX), mRoomY(roomY), mEntry(entry)
{
    updateMask = kFixedStep;
    skipDelay = -1.0f;
    blocksInput = false;
}

// At 0.325 s the level is 0.325 / 0.65 = 0.5, at 0.775 s it is 1, and at 1.225 s it is back to 1 -
// 0.325 / 0.65 = 0.5. Times before 0 or past 1.55 s clamp to 0.
float LocationTransitionSequence::FadeAt(float x)
{
    if (x < kFadeRamp)
    {
        return Clamp01(x / kFadeRamp);
    }
    if (x < kDarkEnd)
    {
        return 1.0f;
    }
    return Clamp01(1.0f - (x - kDarkEnd) / kFadeRamp);
}

void LocationTransitionSequence::Step(float x, bool skipLoad)
{
    // Going from 0.7 to 0.8 loads; the next step starts at 0.8 and does not. mPreviousTime starts
    // at -1, so even a single step straight to 1.55 s counts as crossing.
    if (mPreviousTime < kLoadTime && kLoadTime <= x && !skipLoad)
    {
        const HolmakGame* game = HolmakGame::GetExisting();
        if (game != nullptr && game->GetPlayerEntity() != nullptr)
        {
            locationloading::Load(mMap, mEntry, 1, 1, mRoomX, mRoomY);
        }
    }
    SetFade(FadeAt(x));
    mPreviousTime = x;
}

void LocationTransitionSequence::Begin()
{
    VTimedSequence::Begin();
    duration = kDuration;
    elapsed = 0.0f;
    SetFade(0.0f);
}

void LocationTransitionSequence::LeaveBehind(Handle entity)
{
    mLeftBehind.Add(entity);
}

VArray<Handle> LocationTransitionSequence::TakeLeftBehind()
{
    VArray<Handle> taken = mLeftBehind;
    mLeftBehind.RemoveAll();
    return taken;
}

void LocationTransitionSequence::DestroyLeftBehind()
{
    // The list is emptied before the first entity is destroyed, so an entity added during the
    // destruction goes into a fresh list and does not disturb this loop.
    const VArray<Handle> left = TakeLeftBehind();
    for (const Handle& handle : left)
    {
        if (VEntity* entity = EntityOf(handle))
        {
            DestroyEntity(entity);
        }
    }
}

bool LocationTransitionSequence::Update(float time, float delta)
{
    DestroyLeftBehind();
    const bool running = VTimedSequence::Update(time, delta);
    // Reads elapsed after the base update, so the fade and the load test use the time that call
    // leaves.
    Step(elapsed, false);
    return running;
}

void LocationTransitionSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    DestroyLeftBehind();
    // When the sequence runs out before an update has reached the load time, this last step still
    // crosses it and loads. If the load was done already, only the fade is set.
    Step(duration, interrupted);
    // An explicit 0, so no rounding remainder of the fade-in stays on the picture.
    SetFade(0.0f);
    locationloading::HidePreviousMeshes();
    HolmakGame* game = HolmakGame::GetExisting();
    if (game == nullptr)
    {
        return;
    }
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (hooks.spawnRoomEntities != nullptr)
    {
        hooks.spawnRoomEntities(*game, false);
    }
    if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(game->GetPlayerEntity()))
    {
        renderable->SetVisible(true);
    }
}
