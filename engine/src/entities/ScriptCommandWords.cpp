// The engine's command words.
#include "entities/ScriptCommandWords.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptTargets.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VDeleteComponent.h"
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
VMap<HashedString, ScriptCommandFn>& WordTable()
{
    static VMap<HashedString, ScriptCommandFn> table;
    return table;
}

HashedString IdOf(const VString& token)
{
    return token.ToHashedId();
}

VDatum Evaluate(const VString& token, Handle context, Handle other)
{
    VDatum value;
    EvaluateCondition(context, other, token, value);
    return value;
}

Handle TargetHandle(const VString& token, Handle context, Handle other)
{
    VEntity* entity = ResolveTarget(IdOf(token), context, other);
    return entity != nullptr ? entity->GetHandle() : Handle();
}

// --- data words ---

using DataOp = bool (*)(Handle, HashedString, const VDatum&);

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

void WordDamage(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    const VDatum amount = t.count < 3 ? VDatum(1) : Evaluate(t[2], c, o);
    (void)amount;
    NoteWaitingScriptWord("damage", "VHealthComponent::Damage (redirected health, DamageEvent)");
}

void WordHeal(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 2)
    {
        return;
    }
    (void)c;
    (void)o;
    NoteWaitingScriptWord("heal", "VHealthComponent::Heal (redirected health, DamageEvent)");
}

void WordHealCap(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("healcap", "VHealthComponent::SetMaxHealth, then heal");
}

void WordSetMaxHealth(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("setmaxhealth", "VHealthComponent::SetMaxHealth");
}

void WordPickup(const VArray<VString>&, Handle, Handle)
{
    NoteWaitingScriptWord("pickup", "VPickupComponent::PickUp");
}

void WordInitDialog(const VArray<VString>&, Handle, Handle)
{
    NoteWaitingScriptWord("initdialog", "VDialogConsumerComponent::AttachProvider");
}

void WordSpawn(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("spawn", "VSpawnComponent::Spawn");
}

void WordSpawner(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("spawner", "VSpawnComponent Active");
}

void WordRest(const VArray<VString>&, Handle, Handle)
{
    NoteWaitingScriptWord("rest", "VPhysicsComponent bPhysicsDisabled, VShadowComponent::SetLocked");
}

void WordTimer(const VArray<VString>& t, Handle c, Handle o)
{
    if (t.count < 4)
    {
        return;
    }
    using Operation = void (VTimerComponent::TimerEntry::*)();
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

void WordAnim(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("anim", "VAnimComponent::PlaySequence / StopSequence / StopAllSequences");
}

void WordRender(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("render", "VRenderableComponent::SetVisible");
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

void WordFrob(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("frob", "VFrobComponent bFrobbable");
}

void WordInitPhysics(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("initphysics", "VPhysicsComponent::SetConstants");
}

void WordZeroMovement(const VArray<VString>&, Handle c, Handle)
{
    if (GetScriptWorldHooks().ZeroMovement != nullptr)
    {
        GetScriptWorldHooks().ZeroMovement(c);
    }
}

void WordCheckpoint(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("checkpoint", "VCheckpointComponent::SaveCheckpoints");
}

void WordRejump(const VArray<VString>&, Handle, Handle)
{
    NoteWaitingScriptWord("rejump", "VPhysicsComponent bAllowRejump");
}

void WordSetPal(const VArray<VString>& t, Handle c, Handle)
{
    if (t.count < 2 || GetScriptWorldHooks().SetSubpalette == nullptr)
    {
        return;
    }
    static const HashedString overrideWord = HashedString::FromText("override");
    const bool isOverride = t.count >= 3 && IdOf(t[2]) == overrideWord;
    GetScriptWorldHooks().SetSubpalette(c, IdOf(t[1]), isOverride);
}

void WordAI(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("ai", "VAIComponent");
}

void WordTryCollect(const VArray<VString>&, Handle, Handle)
{
    NoteWaitingScriptWord("trycollect", "VCollectComponent bCollectable / bCollector, OnCollected");
}

void WordSuppressPhysics(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("suppressphysics", "VPhysicsComponent bSuppressPhysics");
}

void WordSetPhysConsts(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("setphysconsts", "VPhysicsComponent::DeriveCanonConstants");
}

void WordSetIdleAnim(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("setidleanim", "VAnimComponent default sequence");
}

void WordSetHurtAnim(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 3)
    {
        return;
    }
    NoteWaitingScriptWord("sethurtanim", "VHealthComponent hurt animation");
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

void WordFace(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("face", "VFacingComponent facing, FaceToward");
}

void WordRunOnAttachments(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("runfunctiononattachments", "VBasingComponent Carried");
}

void WordKill(const VArray<VString>& t, Handle, Handle)
{
    if (t.count < 2)
    {
        return;
    }
    NoteWaitingScriptWord("kill", "VHealthComponent::SetMaxHealth, Refill, Damage");
}

void Insert(const char* word, ScriptCommandFn fn)
{
    WordTable().Set(HashedString::FromText(word), fn);
}
} // namespace

void NoteWaitingScriptWord(const char* word, const char* operation)
{
    static std::set<std::string> noted;
    if (!noted.insert(word).second)
    {
        return;
    }
    VLog::Log(std::string("Script word ") + word + " does nothing until " + operation + " exists");
}

void InitCommandWordTable()
{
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
    return WordTable().GetCount();
}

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
VDataComponent* DataOf(Handle target)
{
    return ObjectCast<VDataComponent>(target);
}
} // namespace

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
    data->AddDatum(name);
    return data->SetDatum(name, operand);
}

bool InitTargetDatum(Handle target, HashedString name, const VDatum& operand)
{
    VDataComponent* data = DataOf(target);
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
    return true;
}
