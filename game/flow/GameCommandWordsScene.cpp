// The command words that start scenes, play sounds and effects, shake the
// camera, override the room's music and hide or show the HUD.
#include "game/flow/GameWordSupport.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSound.h"
#include "audio/VSynthTune.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/application/SessionChance.h"
#include "game/flow/BossIntroSequence.h"
#include "game/flow/LocationTransitionSequence.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VSequenceMgr.h"

#include <cstdlib>

namespace gamewords
{
namespace
{
// Below a speed of 128 an "impact" neither sounds nor shakes.
bool TooSlowForImpact(VEntity* entity)
{
    const VSpatialComponent* s = SpatialOf(entity);
    if (s == nullptr)
    {
        // Without a spatial component there is no speed to judge, so the entity counts as fast
        // enough and its impact goes ahead.
        return false;
    }
    const VVec3& v = s->Current.velocity;
    // Compares squares to spare a square root: 128 * 128 = 16384. A velocity of (100, 80) gives
    // 16400 and just passes. Motion along z does not count.
    return v.x * v.x + v.y * v.y < 16384.0f;
}

// Null when the game, the sound or its stream voice is missing, and also when the voice is of
// another type, since dynamic_cast then yields null. Callers need just one test.
VMultiSynthVoice* MusicVoice()
{
    HolmakGame* game = Game();
    VSound* sound = game != nullptr ? game->GetMultiSynth() : nullptr;
    VStreamVoice* voice = sound != nullptr ? sound->GetStreamVoice() : nullptr;
    return dynamic_cast<VMultiSynthVoice*>(voice);
}

// A draw in [0, 1] from the session's stream: an effect may hurt, so where
// it lands is play.
float DrawUnit()
{
    // 32767 is the largest 15-bit value, so that draw gives exactly 1 and a draw of 0 gives 0.
    return static_cast<float>(SessionChance::Draw15()) / 32767.0f;
}
} // namespace

// Finds the destination, ends a running transition, sets the calling entity aside, clears the
// world and starts a new transition. Handles of entities still awaiting destruction travel through
// leftBehind from the old transition to the new one, so that none is lost when teleports follow
// each other closely.
void Teleport(const Tokens& tokens, Handle self, Handle)
{
    VEntity* entity = SelfEntity(self);
    HolmakGame* game = Game();
    const HolmakComponentHooks& hooks = Hooks();
    if (entity == nullptr || game == nullptr || hooks.teleportEntry == nullptr)
    {
        return;
    }
    HashedString name;
    // A missing argument, an empty one and the word NULL in any case all leave name at its default
    // value.
    if (HasArgs(tokens, 2) && !tokens[2].EqualsNoCase("NULL") && !tokens[2].IsEmpty())
    {
        name = tokens[2].ToHashedId();
    }
    HolmakTeleportTarget target;
    // The last point at which the word can give up with the current room and any running
    // transition untouched.
    if (!hooks.teleportEntry(*entity, name, target))
    {
        return;
    }
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    const HashedString key = HashedString::FromText(LocationTransitionSequence::kKey);
    // The running transition goes first: its End spawns the current room,
    // which must not outlive the clearing below.
    VArray<Handle> leftBehind;
    if (sequences != nullptr)
    {
        if (auto* running = static_cast<LocationTransitionSequence*>(sequences->Find(key)))
        {
            // Must come before Remove, while the running sequence is still there to hand its
            // handles over.
            leftBehind = running->TakeLeftBehind();
        }
        sequences->Remove(key);
    }
    // The room entity whose script runs this leaves the room now but is
    // destroyed only once its script has returned.
    VArray<VEntity*>& room = game->GetEntities();
    for (uint32_t i = 0; i < room.count; ++i)
    {
        if (room[i] == entity && entity != game->GetPlayerEntity())
        {
            // The entity must be off the list before ClearWorld runs below. The loop is left right
            // after the removal, so the shifted indices are not walked. The player is excluded by
            // the test above and is only hidden later.
            room.RemoveAt(i);
            if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(entity))
            {
                renderable->SetVisible(false);
            }
            if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(entity))
            {
                collision->SetEnabled(false);
            }
            leftBehind.Add(entity->GetHandle());
            break;
        }
    }
    game->ClearWorld(false);
    if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(game->GetPlayerEntity()))
    {
        renderable->SetVisible(false);
    }
    if (sequences == nullptr)
    {
        return;
    }
    auto* transition = new LocationTransitionSequence(target.map, target.roomX, target.roomY, target.entry);
    // The handles are passed on before the sequence is added, so the transition has its full list
    // from the start.
    for (const Handle& handle : leftBehind)
    {
        transition->LeaveBehind(handle);
    }
    sequences->Add(transition, key, 0);
}

void BossIntro(const Tokens& tokens, Handle self, Handle)
{
    const float offset = HasArgs(tokens, 1) ? tokens[1].ToFloat() : 0.0f;
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    if (sequences == nullptr)
    {
        return;
    }
    sequences->Remove(HashedString::FromText(BossIntroSequence::kKey));
    sequences->AddPending(new BossIntroSequence(self, offset), HashedString(), -1);
}

void PlaySound(const Tokens& tokens, Handle self, Handle)
{
    if (!HasArgs(tokens, 1))
    {
        return;
    }
    HashedString key;
    if (HasArgs(tokens, 3))
    {
        // Both words key the tune by its own name; other text, or no third argument, leaves the
        // key at its default. "impact" also drops the sound when the entity is too slow, before a
        // path is resolved.
        const bool unique = tokens[3].EqualsNoCase("unique");
        const bool impact = tokens[3].EqualsNoCase("impact");
        if (unique || impact)
        {
            key = tokens[1].ToHashedId();
        }
        if (impact && TooSlowForImpact(SelfEntity(self)))
        {
            return;
        }
    }
    VMultiSynthVoice* voice = MusicVoice();
    const VString path = ResolveScriptDataPath(tokens[1], ".vm2");
    if (voice == nullptr || path.IsEmpty())
    {
        return;
    }
    const VSynthTune tune(path.GetText());
    voice->PlayTune(tune, key, 2);
}

void PlayFx(const Tokens& tokens, Handle self, Handle)
{
    HolmakGame* game = Game();
    if (!HasArgs(tokens, 1) || game == nullptr)
    {
        return;
    }
    const VString path = ResolveScriptDataPath(tokens[1], ".vdd");
    if (path.IsEmpty())
    {
        return;
    }
    VEntity* fx = SpawnEntity<VEntity>(path.ToHashedId());
    if (fx == nullptr)
    {
        return;
    }
    // The effect joins the game before the positions are checked, so it still exists, at its
    // spawned position, when the source has none to copy.
    game->GetEntities().Add(fx);
    VEntity* source = SelfEntity(self);
    VSpatialComponent* from = SpatialOf(source);
    VSpatialComponent* to = SpatialOf(fx);
    if (from == nullptr || to == nullptr)
    {
        return;
    }
    to->Current.position.x = from->Current.position.x;
    to->Current.position.y = from->Current.position.y;
    if (HasArgs(tokens, 2) && tokens[2].EqualsNoCase("random"))
    {
        const VCollisionComponent* collision = ObjectCast<VCollisionComponent>(source);
        VCollisionInstance* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
        // Only a box has HalfExtents, and the type test is what makes the cast below valid. With
        // another shape, or none, the effect stays at the source's position.
        if (primitive != nullptr && primitive->IsA(VCollisionBox::StaticTypeId()))
        {
            const VVec3& extents = static_cast<VCollisionBox*>(primitive)->HalfExtents;
            // Separate statements fix which draw goes to x and which to y. Adding or dropping a
            // draw here shifts whatever is drawn from the session's stream afterwards.
            const float a = DrawUnit();
            const float b = DrawUnit();
            // Maps a draw from 0 to 1 onto -1 to 1: a = 0.75 with a half width of 20 moves the
            // effect by 0.5 * 20 = 10.
            to->Current.position.x += (2.0f * a - 1.0f) * extents.x;
            to->Current.position.y += (2.0f * b - 1.0f) * extents.y;
        }
    }
    ResetHistory(to);
}

void Shake(const Tokens& tokens, Handle self, Handle)
{
    // The running entity must carry a camera component, although StartShake is a static call that
    // receives neither the entity nor the component.
    if (!HasArgs(tokens, 2) || ObjectCast<VCameraComponent>(self) == nullptr)
    {
        return;
    }
    if (HasArgs(tokens, 3) && tokens[3].EqualsNoCase("impact") && TooSlowForImpact(SelfEntity(self)))
    {
        return;
    }
    float xscale = 1.0f;
    float yscale = 1.0f;
    // The scales are read only as a pair, from tokens 4 and 5, so a script that sets them has to
    // fill token 3 as well, even when it does not want "impact".
    if (HasArgs(tokens, 5))
    {
        xscale = tokens[4].ToFloat();
        yscale = tokens[5].ToFloat();
    }
    VCameraComponent::StartShake(tokens[1].ToFloat(), tokens[2].ToFloat(), VVec3(xscale, yscale, 0.0f));
}

void SetBgMusic(const Tokens& tokens, Handle, Handle)
{
    VEntity* player = PlayerEntity();
    if (player == nullptr || Hooks().setMusicOverride == nullptr)
    {
        return;
    }
    // Called without arguments the word still reaches the hook, with a default name and suppress
    // false.
    const VString name = HasArgs(tokens, 1) ? tokens[1] : VString();
    const bool suppress = HasArgs(tokens, 2) && tokens[2].EqualsNoCase("suppresspause");
    Hooks().setMusicOverride(*player, name, suppress);
}

void SetHudVis(const Tokens& tokens, Handle, Handle)
{
    VEntity* player = PlayerEntity();
    if (!HasArgs(tokens, 1) || player == nullptr || Hooks().setHudSuppressed == nullptr)
    {
        return;
    }
    // The script says whether the HUD is visible while the hook takes whether it is suppressed,
    // hence the negation.
    Hooks().setHudSuppressed(*player, HashedString::FromText("ActionSuppression"), !tokens[1].ToBool());
}
} // namespace gamewords
