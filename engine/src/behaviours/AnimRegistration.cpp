// The anim component's registration and the entries it installs.
#include "behaviours/AnimRegistration.h"

#include "behaviours/HealthCompanionHooks.h"
#include "behaviours/VAnimComponent.h"
#include "entities/ComponentRegistry.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptAnimHooks.h"
#include "physics/VSpriteComponent.h"

namespace
{
// Connects the animation component to the sprite, health and script code through tables of
// function pointers. RegisterAnimComponents fills the tables, and until it has run those callers
// have none of these entries. Each entry finds the component, from an entity or by casting an
// object, and forwards to its methods. Entries that return bool report whether a component was
// found, not whether the named sequence exists.
VAnimComponent* AnimOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VAnimComponent>() : nullptr;
}

VMatrix Identity()
{
    VMatrix m;
    return VMatrix::Identity(m);
}

// The sprite's view.
VComponent* FindAnimation(VEntity* entity)
{
    return AnimOf(entity);
}

// A dynamic_cast of null gives null, so a sprite without an animation gets the identity and is
// left unscaled, unlike one whose animation has no current frame.
VMatrix FrameMatrix(VComponent* animation)
{
    const VAnimComponent* anim = dynamic_cast<VAnimComponent*>(animation);
    return anim != nullptr ? anim->GetFrameMatrix() : Identity();
}

VMatrix FrameTransform(VComponent* animation)
{
    const VAnimComponent* anim = dynamic_cast<VAnimComponent*>(animation);
    return anim != nullptr ? anim->GetFrameTransform() : Identity();
}

// The health and AI components' view.
bool HealthPlay(VEntity* entity, HashedString sequence)
{
    VAnimComponent* anim = AnimOf(entity);
    if (anim != nullptr)
    {
        // Without a restart, a sequence already playing runs on from where it is, and -1 keeps its
        // rate.
        anim->PlaySequence(sequence, false, -1.0f);
    }
    return anim != nullptr;
}

bool HealthStop(VEntity* entity, HashedString sequence)
{
    VAnimComponent* anim = AnimOf(entity);
    if (anim != nullptr)
    {
        // Rewinds as it stops, so the next HealthPlay, which does not restart, begins at the first
        // frame.
        anim->StopSequence(sequence, true);
    }
    return anim != nullptr;
}

bool HealthStopAllExcept(VEntity* entity, HashedString a, HashedString b)
{
    VAnimComponent* anim = AnimOf(entity);
    if (anim == nullptr)
    {
        return false;
    }
    // A name that is not set spares nothing (it would spare unnamed ones).
    VArray<HashedString> spared;
    for (HashedString name : {a, b})
    {
        if (!name.IsNone())
        {
            spared.Add(name);
        }
    }
    // The component also spares its default sequence and a running hurt animation, beyond the
    // names given here.
    anim->StopAllSequencesExcept(spared, true);
    return true;
}

// The offset is mirrored just as in GetFrameMatrix, so the rectangle matches the drawn sprite. The
// outputs are left untouched when the result is false.
bool FrameRect(VEntity* entity, float& cx, float& cy, float& sx, float& sy)
{
    const VAnimComponent* anim = AnimOf(entity);
    if (anim == nullptr)
    {
        return false;
    }
    // An animation with no current frame still counts as found and reports an empty rectangle at
    // the origin.
    cx = cy = sx = sy = 0.0f;
    if (const AnimFrame* frame = anim->GetCurrentFrame())
    {
        cx = anim->IsMirrored() ? -frame->SpOffX : frame->SpOffX;
        cy = frame->SpOffY;
        sx = frame->SpSclX;
        sy = frame->SpSclY;
    }
    return true;
}

// The script words' view.
bool ScriptPlay(VRTTIBase* object, HashedString sequence, bool restart, float rate)
{
    VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    if (anim != nullptr)
    {
        anim->PlaySequence(sequence, restart, rate);
    }
    return anim != nullptr;
}

bool ScriptStop(VRTTIBase* object, HashedString sequence, bool reset)
{
    VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    if (anim != nullptr)
    {
        anim->StopSequence(sequence, reset);
    }
    return anim != nullptr;
}

bool ScriptStopAll(VRTTIBase* object, bool reset)
{
    VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    if (anim != nullptr)
    {
        anim->StopAllSequences(reset);
    }
    return anim != nullptr;
}

// A true reset also restarts the named sequence, even if it was already playing.
bool ScriptStopAllAndPlay(VRTTIBase* object, HashedString sequence, bool reset)
{
    VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    if (anim != nullptr)
    {
        anim->StopAllAndPlay(sequence, reset);
    }
    return anim != nullptr;
}

bool ScriptSetIdleAnim(VRTTIBase* object, HashedString sequence)
{
    VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    if (anim == nullptr)
    {
        return false;
    }
    // Taken before the assignment below, which would otherwise lose the name of the sequence to
    // stop.
    const HashedString old = anim->DefaultSeqName;
    // Set before the stop, because StopSequence starts the default when nothing else is playing;
    // with the old name still in place it would bring the old idle straight back.
    anim->DefaultSeqName = sequence;
    anim->StopSequence(old, true);
    // Needed when another sequence is still playing, since the stop then starts no default. Being
    // on top is still a matter of priority, so the new idle may run covered.
    anim->PlaySequence(sequence, false, -1.0f);
    return true;
}
} // namespace

// Call this before entities are loaded or drawn through these tables. The tables are shared and
// taken by reference, so a second call just writes the same pointers again.
void RegisterAnimComponents()
{
    InitComponentNameTable();
    RegisterComponentClass<VAnimComponent>();
    VSpriteComponent::AnimationHooks& sprite = VSpriteComponent::GetAnimationHooks();
    sprite.Find = &FindAnimation;
    sprite.FrameMatrix = &FrameMatrix;
    sprite.FrameTransform = &FrameTransform;
    HealthCompanionHooks& health = GetHealthCompanionHooks();
    health.PlaySequence = &HealthPlay;
    health.StopSequence = &HealthStop;
    health.StopAllSequencesExcept = &HealthStopAllExcept;
    health.FrameRect = &FrameRect;
    ScriptAnimHooks& words = GetScriptAnimHooks();
    words.PlaySequence = &ScriptPlay;
    words.StopSequence = &ScriptStop;
    words.StopAllSequences = &ScriptStopAll;
    words.StopAllAndPlay = &ScriptStopAllAndPlay;
    words.SetIdleAnim = &ScriptSetIdleAnim;
}
