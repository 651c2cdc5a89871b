// The engine's command words.
#include "entities/ScriptCommandWords.h"

#include "entities/ComponentMessages.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptAnimHooks.h"
#include "entities/ScriptBehaviourHooks.h"
#include "entities/ScriptComponentHooks.h"
#include "entities/VCheckpointComponent.h"
#include "entities/VCollectComponent.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptDialogHooks.h"
#include "entities/ScriptTargets.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VRenderableComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VTimerComponent.h"
#include "foundation/VLog.h"
#include "foundation/VMap.h"
#include "shell/VBaseGame.h"

#include <set>
#include <string>

namespace
{
// Word hash to handler. It starts empty, and InitCommandWordTable takes emptiness as the sign that
// it still has to fill it.
VMap<HashedString, ScriptCommandFn>& WordTable()
{
    static VMap<HashedString, ScriptCommandFn> table;
    return table;
}

HashedString IdOf(const VString& token)
{
    return token.ToHashedId();
}

// The result is what EvaluateCondition leaves in value, or a default-built VDatum when it writes
// nothing.
VDatum Evaluate(const VString& token, Handle context, Handle other)
{
    VDatum value;
    EvaluateCondition(context, other, token, value);
    return value;
}

// Asks the script target words directly, so a resolver installed with SetTargetResolver has no say
// here, unlike in GetTargetComponent. A word that names no entity gives a default Handle.
Handle TargetHandle(const VString& token, Handle context, Handle other)
{
    VEntity* entity = ResolveTarget(IdOf(token), context, other);
    return entity != nullptr ? entity->GetHandle() : Handle();
}

// --- data words ---

using DataOp = bool (*)(Handle, HashedString, const VDatum&);

// Shared body of the data words: t[1] is the target, t[2] the datum name, t[3] the operand. For
// "add X score 5" the operand is evaluated first, then X is resolved, then op gets the handle, the
// hash of "score" and 5. Further tokens are ignored, and so is op's result: a target without a
// data component passes silently.
void RunDataWord(const VArray<VString>& t, Handle context, Handle other, DataOp op)
{
    if (t.count < 4)
    {
        return;
    }
    const VDatum value = Evaluate(t[3], context, other);
    const Handle target = TargetHandle(t[1], context, other);
    op(target, IdOf(t[2]), value);
}

void WordAdd(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &AddToTargetDatum);
}
void WordSub(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &SubtractFromTargetDatum);
}
void WordMin(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &MinTargetDatum);
}
void WordMax(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &MaxTargetDatum);
}
void WordMul(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &MultiplyTargetDatum);
}
void WordDiv(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &DivideTargetDatum);
}
void WordSet(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &SetTargetDatum);
}
void WordInit(const VArray<VString>& t, Handle c, Handle o)
{
    RunDataWord(t, c, o, &InitTargetDatum);
}

void WordClear(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    ClearTargetDatums(TargetHandle(t[1], c, o));
}

// --- words of components that exist ---

bool StartsWithPerm(const VString& token)
{
    // The length test comes first, so a shorter token fails before Left. "perm", "PERM" and
    // "permanent" match, "per" does not.
    return token.GetLength() >= 4 && token.Left(4).EqualsNoCase("perm");
}

void WordDelete(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    if (VDeleteComponent* d = GetTargetComponent<VDeleteComponent>(t[1], c, o))
    {
        d->Kill(t.count >= 3 && StartsWithPerm(t[2]));
    }
}

void WordRespawn(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    VRespawnComponent::Respawn(GetTargetComponent<VRespawnComponent>(t[1], c, o));
}

void WordRun(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    VScriptComponent* s = GetTargetComponent<VScriptComponent>(t[1], c, o);
    if (s == nullptr || s->owner == nullptr)
    {
        return;
    }
    // The function runs with the script's owner as its context. When that is another entity than
    // the caller's, the caller becomes the other: A running a function on B gives context B and
    // other A, and o is dropped. On its own script the pair c, o passes through unchanged.
    if (EntityOf(c) != s->owner)
    {
        VScriptComponent::CallFunction(s, t[2], s->owner->GetHandle(), c);
    }
    else
    {
        VScriptComponent::CallFunction(s, t[2], c, o);
    }
}

void WordCheckAch(const VArray<VString>& t, Handle, Handle)
{
    if (VBaseGame* game = StoredGame())
    {
        // A missing name is passed on as an empty string rather than stopping the word, as None()
        // is in WordUnlockAch.
        game->CheckAchievement(t.count >= 2 ? t[1] : VString());
    }
}

void WordUnlockAch(const VArray<VString>& t, Handle, Handle)
{
    if (VBaseGame* game = StoredGame())
    {
        game->UnlockAchievement(t.count >= 2 ? IdOf(t[1]) : HashedString::None());
    }
}

// --- words that wait for their components ---
// Each keeps its token check and operand reading, so only the call remains.

// The word finds its health and reads its amount, and applies nothing: the
// engine keeps the word, so the game's handler never sees it.
void WordDamage(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    // The word's effect is ours to choose: a hit of the amount dealt by the
    // context, on the health that takes the target's hits.
    const VDatum amount = t.count < 3 ? VDatum(1) : Evaluate(t[2], c, o);
    if (const auto fn = GetScriptBehaviourHooks().Damage)
    {
        // The context goes in twice, as the instigator and as the causer.
        fn(objectcast::ResolveTarget(t[1], c, o), amount.AsFloat(), c, c);
    }
}

void WordHeal(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    if (hooks.Heal == nullptr || hooks.GetMaxHealth == nullptr)
    {
        return;
    }
    VRTTIBase* target = objectcast::ResolveTarget(t[1], c, o);
    float max = 0.0f;
    // Done before the amount is read, for two reasons: "max" needs the value, and a target without
    // health ends the word before its operand is evaluated.
    if (!hooks.GetMaxHealth(target, true, max))
    {
        return;
    }
    float amount = 1.0f;
    if (t.count >= 3)
    {
        // Three spellings of a full heal. With a maximum of 6, "heal X full" asks for 6, "heal X
        // 2" for 2 and a bare "heal X" for 1.
        if (t[2].EqualsNoCase("max") || t[2].EqualsNoCase("cap") || t[2].EqualsNoCase("full"))
        {
            amount = max;
        }
        else
        {
            amount = Evaluate(t[2], c, o).AsFloat();
        }
    }
    hooks.Heal(target, amount, c);
}

void WordHealCap(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    if (hooks.SetMaxHealth == nullptr || hooks.GetMaxHealth == nullptr)
    {
        return;
    }
    VRTTIBase* target = objectcast::ResolveTarget(t[1], c, o);
    float max = 0.0f;
    if (hooks.GetMaxHealth(target, true, max))
    {
        const float increase = t.count < 3 ? 1.0f : Evaluate(t[2], c, o).AsFloat();
        const float raised = max + increase;
        // 32 is the ceiling for this word: a maximum of 4 raised by 1 becomes 5, while 31 raised
        // by 2 becomes 32, not 33.
        hooks.SetMaxHealth(target, raised < 32.0f ? raised : 32.0f);
    }
    // A fourth token asks for a heal as well. Dropping t[2], the increase, moves t[3] into the
    // place where WordHeal reads its amount, so "healcap X 1 full" heals as "heal X full".
    // WordHeal reads the maximum again, after the raise above.
    if (t.count > 3)
    {
        VArray<VString> copy;
        for (uint32_t i = 0; i < t.count; ++i)
        {
            if (i != 2)
            {
                copy.Add(t[i]);
            }
        }
        WordHeal(copy, c, o);
    }
}

void WordSetMaxHealth(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    if (const auto fn = GetScriptBehaviourHooks().SetMaxHealth)
    {
        // Read as a plain number, not evaluated as an expression, and without the limit of 32 that
        // WordHealCap applies.
        fn(objectcast::ResolveTarget(t[1], c, o), t[2].ToFloat());
    }
}

// The context is the thing being picked up and the other is the one who takes it. An other that is
// gone or is no entity is passed as null, and the hook still runs; without a context nothing
// happens.
void WordPickup(const VArray<VString>&, Handle c, Handle o)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    VRTTIBase* context = c.Resolve();
    if (hooks.PickUp == nullptr || context == nullptr)
    {
        return;
    }
    VRTTIBase* picker = o.Resolve();
    hooks.PickUp(context, picker != nullptr && picker->IsA(VEntity::StaticTypeId()) ? picker : nullptr);
}

void WordInitDialog(const VArray<VString>& t, Handle c, Handle o)
{
    if (auto fn = GetScriptDialogHooks().InitDialog)
    {
        fn(t, c, o);
        return;
    }
    NoteWaitingScriptWord("initdialog", "VDialogConsumerComponent::AttachProvider");
}

void WordSpawn(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (VRTTIBase* target = hooks.Spawn != nullptr ? objectcast::ResolveTarget(t[1], c, o) : nullptr)
    {
        hooks.Spawn(target);
    }
}

void WordSpawner(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    // Both verbs are tested so that a misspelt one changes nothing; with a single test it would
    // count as "disable". The render, collision and frob words follow the same pattern.
    const bool enable = t[2].EqualsNoCase("enable");
    if (!enable && !t[2].EqualsNoCase("disable"))
    {
        return;
    }
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (VRTTIBase* target = hooks.SetSpawnerActive != nullptr ? objectcast::ResolveTarget(t[1], c, o) : nullptr)
    {
        hooks.SetSpawnerActive(target, enable);
    }
}

void WordRest(const VArray<VString>&, Handle c, Handle o)
{
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    // A primitive that is not marked for resting keeps the entity moving.
    uint32_t filter = 0;
    // The other stops the rest only when its filter can be read and bit 0x80 is clear: 0x01
    // returns here, 0x81 goes on. With no hook, or an other whose filter cannot be read, the
    // context is put to rest.
    if (hooks.PrimitiveFilter != nullptr && hooks.PrimitiveFilter(o.Resolve(), filter) &&
        (filter & 0x80u) == 0)
    {
        return;
    }
    VRTTIBase* context = c.Resolve();
    if (hooks.SetPhysicsFlag != nullptr)
    {
        hooks.SetPhysicsFlag(context, ScriptPhysicsFlag::PhysicsDisabled, true);
    }
    if (hooks.SetShadowLocked != nullptr)
    {
        hooks.SetShadowLocked(context, true);
    }
}

void WordTimer(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 4)
    {
        return;
    }
    using Operation = void (VTimerComponent::TimerEntry::*)();
    // Pairs each verb with a member function of TimerEntry, so a new verb needs just a row. Whole
    // words are compared, so "start" does not catch "restart".
    static const struct
    {
        const char* verb;
        Operation operation;
    } verbs[] = {{"start", &VTimerComponent::TimerEntry::Start},
                 {"restart", &VTimerComponent::TimerEntry::Restart},
                 {"stop", &VTimerComponent::TimerEntry::Stop},
                 {"reset", &VTimerComponent::TimerEntry::Reset},
                 {"pause", &VTimerComponent::TimerEntry::Pause}};
    VTimerComponent* timers = GetTargetComponent<VTimerComponent>(t[1], c, o);
    if (timers == nullptr)
    {
        return;
    }
    // An unknown verb must not create the timer it names.
    for (const auto& v : verbs)
    {
        if (t[2].EqualsNoCase(v.verb))
        {
            (timers->GetTimer(IdOf(t[3])).*v.operation)();
            return;
        }
    }
}

void WordAnim(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    const ScriptAnimHooks& hooks = GetScriptAnimHooks();
    // This one test covers the branches below, so the play and stop entries must be installed
    // together.
    if (hooks.PlaySequence == nullptr)
    {
        NoteWaitingScriptWord("anim", "VAnimComponent::PlaySequence / StopSequence / StopAllSequences");
        return;
    }
    VRTTIBase* target = objectcast::ResolveTarget(t[1], c, o);
    if (target == nullptr)
    {
        return;
    }
    // The sequence is optional at this point because "stopall" has none: its fourth token is the
    // reset flag.
    const HashedString sequence = t.count >= 4 ? IdOf(t[3]) : HashedString::None();
    if (t[2].EqualsNoCase("play"))
    {
        hooks.PlaySequence(target, sequence, false, -1.0f);
    }
    else if (t[2].EqualsNoCase("stop"))
    {
        hooks.StopSequence(target, sequence, true);
    }
    else if (t[2].EqualsNoCase("stopall"))
    {
        // The two defaults differ: "stopall" resets unless told otherwise, "stopallandplay" does
        // not reset unless t[4] says so.
        hooks.StopAllSequences(target, t.count >= 4 ? t[3].ToBool() : true);
    }
    else if (t[2].EqualsNoCase("stopallandplay"))
    {
        hooks.StopAllAndPlay(target, sequence, t.count >= 5 ? t[4].ToBool() : false);
    }
}

void WordRender(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    const bool enable = t[2].EqualsNoCase("enable");
    if (!enable && !t[2].EqualsNoCase("disable"))
    {
        return;
    }
    if (VRenderableComponent* renderable = GetTargetComponent<VRenderableComponent>(t[1], c, o))
    {
        renderable->SetVisible(enable);
    }
}

void WordCollision(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    const bool enable = t[2].EqualsNoCase("enable");
    if (!enable && !t[2].EqualsNoCase("disable"))
    {
        return;
    }
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    VRTTIBase* target = objectcast::ResolveTarget(t[1], c, o);
    if (target != nullptr && hooks.SetCollisionEnabled != nullptr)
    {
        hooks.SetCollisionEnabled(target, enable);
    }
}

void WordFrob(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    const bool enable = t[2].EqualsNoCase("enable");
    if (!enable && !t[2].EqualsNoCase("disable"))
    {
        return;
    }
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (VRTTIBase* target = hooks.SetFrobbable != nullptr ? objectcast::ResolveTarget(t[1], c, o) : nullptr)
    {
        hooks.SetFrobbable(target, enable);
    }
}

void WordInitPhysics(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    if (hooks.SetPhysicsConstants != nullptr)
    {
        // Standing still with a plain 32-unit jump.
        hooks.SetPhysicsConstants(objectcast::ResolveTarget(t[1], c, o), 0.0f, 32.0f, 0.3f, 1.0f, 0.0f);
    }
}

void WordZeroMovement(const VArray<VString>&, Handle c, Handle)
{
    if (GetScriptWorldHooks().ZeroMovement != nullptr)
    {
        GetScriptWorldHooks().ZeroMovement(c);
    }
}

void WordCheckpoint(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    if (VCheckpointComponent* checkpoint = GetTargetComponent<VCheckpointComponent>(t[1], c, o))
    {
        checkpoint->SaveCheckpoints(c);
    }
}

void WordRejump(const VArray<VString>&, Handle, Handle o)
{
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    if (hooks.SetPhysicsFlag != nullptr)
    {
        // The flag is set on the other, not on the context as in WordSuppressPhysics.
        hooks.SetPhysicsFlag(o.Resolve(), ScriptPhysicsFlag::AllowRejump, true);
    }
}

void WordSetPal(const VArray<VString>& t, Handle c, Handle)
{
    if (t.count < 2 || GetScriptWorldHooks().SetSubpalette == nullptr)
    {
        return;
    }
    static const HashedString overrideWord = HashedString::FromText("override");
    // Only the word "override" as third token sets the flag; another word there is ignored.
    const bool isOverride = t.count >= 3 && IdOf(t[2]) == overrideWord;
    GetScriptWorldHooks().SetSubpalette(c, IdOf(t[1]), isOverride);
}

void WordAI(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    VRTTIBase* target = objectcast::ResolveTarget(t[1], c, o);
    const VString& verb = t[2];
    // Only "backward" turns the sign; a missing or different t[3] means forward. It matters for
    // "walk" and "jump" alone, as the other verbs use t[3] for their operand or not at all.
    const float dir = t.count >= 4 && t[3].EqualsNoCase("backward") ? -1.0f : 1.0f;
    // Lets each verb use its hook without a null test of its own. The arguments are evaluated
    // before the test, so an operand is read even when the hook is null.
    const auto call = [](auto fn, auto... args) {
        if (fn != nullptr)
        {
            fn(args...);
        }
    };
    if (verb.EqualsNoCase("choosebehavior"))
    {
        call(hooks.ChooseNextBehavior, target);
    }
    else if (verb.EqualsNoCase("walk") || verb.EqualsNoCase("jump"))
    {
        const bool jump = verb.EqualsNoCase("jump");
        VVec3 facing;
        const auto facingFn = GetScriptWorldHooks().FacingVector;
        VEntity* entity = ObjectCast<VEntity>(target);
        // The facing is asked for by entity handle, so a target that is a component is first taken
        // to its entity. Five tokens are needed, as t[4] is the speed.
        if (entity == nullptr || facingFn == nullptr || !facingFn(entity->GetHandle(), facing) || t.count < 5)
        {
            return;
        }
        // For "ai X walk backward 2 16" with facing (1, 0, 0), speed is 2 * -1 = -2, the move (-2,
        // 0, 0) and the distance 16. A jump, or a walk without t[5], passes -1 as the distance.
        const float speed = t[4].ToFloat() * dir;
        const float distance = !jump && t.count > 5 ? Evaluate(t[5], c, o).AsFloat() : -1.0f;
        call(hooks.SetMoveAttempt, target, VVec3(facing.x * speed, facing.y * speed, facing.z * speed), jump,
             distance);
    }
    else if (verb.EqualsNoCase("stop"))
    {
        // Stopping is itself a move attempt with a default-built vector; "kill" below drops the
        // attempt instead.
        call(hooks.SetMoveAttempt, target, VVec3(), false, -1.0f);
    }
    else if (verb.EqualsNoCase("turn"))
    {
        call(hooks.TurnAround, target);
    }
    else if (verb.EqualsNoCase("wait"))
    {
        if (t.count >= 4)
        {
            call(hooks.SetWaitTime, target, Evaluate(t[3], c, o).AsFloat());
        }
    }
    else if (verb.EqualsNoCase("runbehavior"))
    {
        if (t.count >= 4)
        {
            call(hooks.SelectBehaviorSet, target, IdOf(t[3]));
        }
    }
    else if (verb.EqualsNoCase("kill"))
    {
        // Ends the move attempt, not the entity; for that the command word "kill" has WordKill.
        call(hooks.ClearMoveAttempt, target);
    }
    else if (verb.EqualsNoCase("sleep"))
    {
        call(hooks.SetSleeping, target, true);
    }
    else if (verb.EqualsNoCase("wake"))
    {
        call(hooks.SetSleeping, target, false);
    }
}

void WordTryCollect(const VArray<VString>&, Handle c, Handle o)
{
    VCollectComponent* collected = ObjectCast<VCollectComponent>(c);
    VCollectComponent* collector = ObjectCast<VCollectComponent>(o);
    // Both sides have to agree: the context must be collectable and the other a collector. The
    // word then only fires the event on the context's component; what collecting does is left to
    // whoever handles it.
    if (collected != nullptr && collector != nullptr && collected->bCollectable && collector->bCollector)
    {
        static const HashedString onCollected = HashedString::FromText("OnCollected");
        FireComponentEvent(collected, onCollected, c, o);
    }
}

void WordSuppressPhysics(const VArray<VString>& t, Handle c, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    if (hooks.SetPhysicsFlag != nullptr)
    {
        // Takes no target word: t[1] is the on or off value itself, and the context is what it
        // acts on.
        hooks.SetPhysicsFlag(c.Resolve(), ScriptPhysicsFlag::SuppressPhysics, t[1].ToBool());
    }
}

void WordSetPhysConsts(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    if (hooks.SelectPhysicsConstantSet != nullptr)
    {
        hooks.SelectPhysicsConstantSet(objectcast::ResolveTarget(t[1], c, o),
                                       t.count >= 3 ? IdOf(t[2]) : HashedString::None());
    }
}

void WordSetIdleAnim(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    const auto fn = GetScriptAnimHooks().SetIdleAnim;
    if (fn == nullptr)
    {
        NoteWaitingScriptWord("setidleanim", "VAnimComponent default sequence");
        return;
    }
    fn(objectcast::ResolveTarget(t[1], c, o), IdOf(t[2]));
}

void WordSetHurtAnim(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    if (const auto fn = GetScriptBehaviourHooks().SetHurtAnim)
    {
        fn(objectcast::ResolveTarget(t[1], c, o), IdOf(t[2]));
    }
}

void WordSetAllegiance(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 3)
    {
        return;
    }
    if (VAllegianceComponent* allegiance = GetTargetComponent<VAllegianceComponent>(t[1], c, o))
    {
        allegiance->SetAllegianceByName(IdOf(t[2]));
    }
}

void WordFace(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    const ScriptWorldHooks& hooks = GetScriptWorldHooks();
    // The two directions are looked at before the target words, so an entity cannot be reached
    // here through a target word of that name.
    const bool left = t[1].EqualsNoCase("left");
    if (left || t[1].EqualsNoCase("right"))
    {
        if (hooks.SetFacing != nullptr)
        {
            hooks.SetFacing(c, left ? ScriptWorldHooks::kFacingLeft : ScriptWorldHooks::kFacingRight);
        }
        // Returns even when SetFacing is null, or "left" would be looked up as a target.
        return;
    }
    const Handle target = TargetHandle(t[1], c, o);
    // TargetHandle gives a default handle for a word that names no entity, so the handle is tested
    // before facing toward it.
    if (target.Resolve() != nullptr && hooks.FaceToward != nullptr)
    {
        hooks.FaceToward(c, target);
    }
}

void WordRunOnAttachments(const VArray<VString>& t, Handle c, Handle)
{
    if (t.count < 2 || GetScriptWorldHooks().CollectAttached == nullptr)
    {
        return;
    }
    // Handles, read again before each call: a function may unbase or destroy
    // the entities after it.
    VArray<Handle> attached;
    // The list is taken once, so something attached by one of the calls does not get its turn in
    // this run.
    GetScriptWorldHooks().CollectAttached(c, attached);
    for (const Handle& entity : attached)
    {
        if (VScriptComponent* script = ObjectCast<VScriptComponent>(entity))
        {
            // Each function sees its attachment as the context and the entity that ran the word as
            // the other.
            VScriptComponent::CallFunction(script, t[1], entity, c);
        }
    }
}

void WordKill(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    if (const auto fn = GetScriptBehaviourHooks().Kill)
    {
        fn(objectcast::ResolveTarget(t[1], c, o), o);
    }
}

void Insert(const char* word, ScriptCommandFn fn)
{
    WordTable().Set(HashedString::FromText(word), fn);
}
} // namespace

void NoteWaitingScriptWord(const char* word, const char* operation)
{
    static std::set<std::string> noted;
    // insert reports false for a word that is already in the set, so each word is logged once
    // however often scripts use it; the operation text plays no part.
    if (!noted.insert(word).second)
    {
        return;
    }
    VLog::Log(std::string("Script word ") + word + " does nothing until " + operation + " exists");
}

void InitCommandWordTable()
{
    // An Insert made before this has run would leave the table non-empty and keep the words below
    // out.
    if (!WordTable().IsEmpty())
    {
        return;
    }
    Insert("add", &WordAdd);
    Insert("inc", &WordAdd);
    Insert("sub", &WordSub);
    Insert("dec", &WordSub);
    Insert("min", &WordMin);
    Insert("max", &WordMax);
    Insert("mul", &WordMul);
    Insert("div", &WordDiv);
    Insert("set", &WordSet);
    Insert("cs", &WordSet);
    Insert("init", &WordInit);
    Insert("clear", &WordClear);
    Insert("damage", &WordDamage);
    Insert("heal", &WordHeal);
    Insert("healcap", &WordHealCap);
    Insert("setmaxhealth", &WordSetMaxHealth);
    Insert("delete", &WordDelete);
    Insert("pickup", &WordPickup);
    Insert("initdialog", &WordInitDialog);
    Insert("spawn", &WordSpawn);
    Insert("spawner", &WordSpawner);
    Insert("rest", &WordRest);
    Insert("run", &WordRun);
    Insert("runscript", &WordRun);
    Insert("runfunction", &WordRun);
    Insert("timer", &WordTimer);
    Insert("anim", &WordAnim);
    Insert("render", &WordRender);
    Insert("collision", &WordCollision);
    Insert("frob", &WordFrob);
    Insert("initphysics", &WordInitPhysics);
    Insert("zeromovement", &WordZeroMovement);
    Insert("respawn", &WordRespawn);
    Insert("checkpoint", &WordCheckpoint);
    Insert("rejump", &WordRejump);
    Insert("setpal", &WordSetPal);
    Insert("setsubpal", &WordSetPal);
    Insert("ai", &WordAI);
    Insert("trycollect", &WordTryCollect);
    Insert("suppressphysics", &WordSuppressPhysics);
    Insert("setphysconsts", &WordSetPhysConsts);
    Insert("setidleanim", &WordSetIdleAnim);
    Insert("sethurtanim", &WordSetHurtAnim);
    Insert("setallegiance", &WordSetAllegiance);
    Insert("face", &WordFace);
    Insert("runfunctiononattachments", &WordRunOnAttachments);
    Insert("kill", &WordKill);
    Insert("checkach", &WordCheckAch);
    Insert("unlockach", &WordUnlockAch);
}

int32_t GetCommandWordCount()
{
    InitCommandWordTable();
    // Counts names, not handlers: "add" and "inc" are two.
    return WordTable().GetCount();
}

// True means that the word is known, not that it did anything: an "add" with too few tokens still
// returns true, so the caller does not take it for a foreign word. A null or unlisted word gives
// false and runs nothing.
bool DispatchEngineCommand(const HashedString* word, const VArray<VString>& tokens, Handle context,
                           Handle other)
{
    InitCommandWordTable();
    if (word == nullptr)
    {
        return false;
    }
    const auto* found = WordTable().Find(*word);
    if (found == nullptr)
    {
        return false;
    }
    found->value(tokens, context, other);
    return true;
}

bool DispatchEntityCommand(const HashedString* word, const VArray<VString>& tokens, Handle context,
                           Handle other)
{
    return DispatchEngineCommand(word, tokens, context, other);
}

namespace
{
// Accepts a handle to the entity or to one of its components, since ObjectCast walks to the owner.
// Null when the handle resolves to nothing or the entity keeps no data component.
VDataComponent* DataOf(Handle target)
{
    return ObjectCast<VDataComponent>(target);
}
} // namespace

// False has two causes, no data component and a failed AddToDatum; the && keeps the call off a
// null pointer. The other arithmetic functions work alike, and none of them calls AddDatum for a
// missing name.
bool AddToTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    return data != nullptr && data->AddToDatum(name, operand);
}

bool SubtractFromTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    return data != nullptr && data->SubtractFromDatum(name, operand);
}

bool MinTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    return data != nullptr && data->MinDatum(name, operand);
}

bool MaxTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    return data != nullptr && data->MaxDatum(name, operand);
}

bool MultiplyTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    return data != nullptr && data->MultiplyDatum(name, operand);
}

bool DivideTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    return data != nullptr && data->DivideDatum(name, operand);
}

bool SetTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    if (data == nullptr)
    {
        return false;
    }
    // Added first so that a name not yet present can be set; this is what sets "set" apart from
    // "add" and the like.
    data->AddDatum(name);
    return data->SetDatum(name, operand);
}

bool InitTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
    // An existing datum wins: with 3 stored, "init" of 10 returns false and leaves 3, while "set"
    // would store 10. So a script can run it again without losing a value.
    if (data == nullptr || data->HasDatum(name))
    {
        return false;
    }
    data->AddDatum(name);
    return data->SetDatum(name, operand);
}

bool ClearTargetDatums(Handle target)
{
    VDataComponent* data = DataOf(target);
    if (data == nullptr)
    {
        return false;
    }
    data->ClearDatums();
    // True once there is a component, even if it held no datums.
    return true;
}
