// CombatComponent: definition and saved state, default targets, the anim
// queries and the instigator walk. The hit pass is in CombatHitPass.cpp.
#include "game/player/CombatComponent.h"

#include "behaviours/VAnimComponent.h"
#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/VHandlerComponent.h"
#include "foundation/EZNode.h"
#include "foundation/VTickMgr.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"

#include <cstdio>
#include <initializer_list>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

bool PlaysAny(VRTTIBase* object, std::initializer_list<const char*> names)
{
    const VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    if (anim == nullptr)
    {
        return false;
    }
    for (const char* name : names)
    {
        if (anim->IsSequencePlaying(Id(name)))
        {
            return true;
        }
    }
    return false;
}

bool IsLive(Handle handle)
{
    return handle.Resolve() != nullptr;
}

// kTickMask 6 also brings in calls for group 4, so Tick tests this bit to do its pruning on the
// fixed step alone.
constexpr uint8_t kFixedGroup = 2;
} // namespace

CombatComponent::CombatComponent()
{
    static const HashedString unknown = Id("DAMAGE_TYPE_UNKNOWN");
    Type = unknown;
    groupMask = kTickMask;
    order = kTickOrder;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

// Asks for the existing manager and accepts null, so a component that outlives the tick manager
// can still be destroyed. The mask has to match the one registered in the constructor.
CombatComponent::~CombatComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

// A key that is absent leaves its field as it was, so data loaded later can override part of what
// was loaded before. Save writes just the targets; role, damage, knockback, falloff and type have
// to come from the definition.
void CombatComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString role = Id("Role");
    static const HashedString damage = Id("Damage");
    static const HashedString knockback = Id("Knockback");
    static const HashedString falloff = Id("Falloff");
    static const HashedString type = Id("Type");
    static const HashedString targetEnemy = Id("TargetEnemy");
    static const HashedString defTargets = Id("DefTargets");
    static const HashedString defTarget = Id("DefTarget");
    static const HashedString guid = Id("TargetGUID");
    static const HashedString priority = Id("Priority");
    // Any other role text leaves bWeaponRole unchanged; nothing here turns it back off.
    if (node.HasValue(role) && node.GetValue(role).EqualsNoCase("weapon"))
    {
        bWeaponRole = true;
    }
    if (node.HasValue(damage))
    {
        Damage = node.GetValue(damage).ToFloat();
    }
    if (node.HasValue(knockback))
    {
        Knockback = node.GetValue(knockback).ToFloat();
    }
    if (node.HasValue(falloff))
    {
        Falloff = node.GetValue(falloff).ToFloat();
    }
    if (node.HasValue(type))
    {
        Type = node.GetValue(type).ToHashedId();
    }
    EZNodeReadEntityRef(node, targetEnemy, TargetEnemy);
    for (EZNode::ChildIterator list(defTargets, node); list.IsValid(); list.Next())
    {
        for (EZNode::ChildIterator entry(defTarget, list.Get()); entry.IsValid(); entry.Next())
        {
            const EZNode& e = entry.Get();
            if (e.HasValue(guid) && e.HasValue(priority))
            {
                // SetDefaultTarget drops a handle that does not resolve, so the target must
                // already exist when this entry is read.
                SetDefaultTarget(EZNodeReadHandle(e.GetValue(guid)), e.GetValue(priority).ToFloat());
            }
        }
    }
}

HashedString CombatComponent::GetDataName() const
{
    static const HashedString name = Id("Combat");
    return name;
}

void CombatComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString targetEnemy = Id("TargetEnemy");
    static const HashedString defTargets = Id("DefTargets");
    static const HashedString defTarget = Id("DefTarget");
    static const HashedString guid = Id("TargetGUID");
    static const HashedString priority = Id("Priority");
    EZNodeWriteEntityRef(node, targetEnemy, TargetEnemy);
    EZNode list;
    list.SetName(defTargets);
    for (auto it = DefTargets.Begin(); it.IsValid(); it.Next())
    {
        char text[64];
        // Six decimals are kept, so 0.5 is written as "0.500000". Even the largest finite float
        // takes 47 characters with its sign, which fits the buffer.
        std::snprintf(text, sizeof text, "%f", static_cast<double>(it.node->key));
        for (const Handle& handle : it.node->value)
        {
            if (!IsLive(handle))
            {
                continue;
            }
            EZNode entry;
            entry.SetName(defTarget);
            entry.SetText(priority, text);
            entry.SetText(guid, EZNodeWriteHandle(handle));
            list.AddChild(entry);
        }
    }
    // The old list goes first, so saving twice into one node does not pile up lists. With no live
    // targets an empty list is still written.
    node.RemoveChildren(defTargets);
    node.AddChild(list);
}

void CombatComponent::Tick(float, uint8_t groupBits)
{
    if ((groupBits & kFixedGroup) == 0)
    {
        return;
    }
    // Keys are collected here and erased after the walk, because erasing a map node during the
    // walk would disturb the iterator standing on it.
    VArray<float> emptied;
    for (auto it = DefTargets.Begin(); it.IsValid(); it.Next())
    {
        VArray<Handle>& handles = it.node->value;
        // Runs backwards so that a removal cannot make the loop skip an entry it has yet to check.
        // The test comes before the decrement takes effect, so an empty list runs no pass and the
        // unsigned index is not used after wrapping.
        for (uint32_t i = handles.count; i-- > 0;)
        {
            if (!IsLive(handles[i]))
            {
                handles.RemoveAt(i);
            }
        }
        if (handles.count == 0)
        {
            emptied.Add(it.node->key);
        }
    }
    for (float key : emptied)
    {
        DefTargets.Erase(key);
    }
}

// Windups count as attacking but the two cooldown sequences do not, so a caller that wants the
// whole stroke must also ask IsInAttackCooldown.
bool CombatComponent::IsAttacking(VRTTIBase* object)
{
    return PlaysAny(object, {"AttackHighWindup", "AttackHigh", "AIR_AttackHighWindup", "AIR_AttackHigh", "AttackLow",
                             "DownThrust", "UpThrust", "StabUp"});
}

bool CombatComponent::IsInAttackCooldown(VRTTIBase* object)
{
    return PlaysAny(object, {"AttackHighCooldown", "AIR_AttackHighCooldown"});
}

bool CombatComponent::IsDownThrusting(VRTTIBase* object)
{
    return PlaysAny(object, {"DownThrust"});
}

bool CombatComponent::IsUpThrusting(VRTTIBase* object)
{
    return PlaysAny(object, {"UpThrust"});
}

bool CombatComponent::IsStabbingUp(VRTTIBase* object)
{
    return PlaysAny(object, {"StabUp"});
}

// Follows one link per pass. A weapon whose handler is its wielder moves to the wielder; if the
// wielder has no link, next stays equal to current and the wielder is returned. For A linked to B
// and B back to A, starting at A returns A.
Handle CombatComponent::FindDamageInstigator(Handle handle)
{
    VSet<uint32_t> visited;
    Handle current = handle;
    for (;;)
    {
        VRTTIBase* object = current.Resolve();
        if (object == nullptr)
        {
            // A starting handle that does not resolve comes back unchanged, so the caller still
            // has to check the result.
            return current;
        }
        // Recorded before the link is followed, so that a chain leading back here is recognised;
        // without this a loop of links would never end.
        visited.Insert(current.GetSerial());
        // A link whose object is gone counts as no link.
        Handle next = current;
        const VHandlerComponent* handler = ObjectCast<VHandlerComponent>(object);
        // A live handler wins over attachment: the base is looked up only when there is no such
        // handler.
        if (handler != nullptr && handler->MyHandler.Resolve() != nullptr)
        {
            next = handler->MyHandler;
        }
        else if (ObjectCast<VAttachmentComponent>(object) != nullptr)
        {
            if (VEntity* base = VBasingComponent::GetBase(object))
            {
                next = base->GetHandle();
            }
        }
        if (next.Resolve() == object || visited.Find(next.GetSerial()) != nullptr)
        {
            return next;
        }
        current = next;
    }
}

void CombatComponent::FireCausedDamage(VEntity& victim)
{
    static const HashedString caused = Id("OnCausedDamage");
    FireComponentEvent(this, caused, GetHandle(), victim.GetHandle());
}

Handle CombatComponent::GetTarget() const
{
    return IsLive(TargetEnemy) ? TargetEnemy : GetDefaultTarget();
}

Handle CombatComponent::GetDefaultTarget() const
{
    Handle candidate;
    // Starts at the highest priority and works down, skipping empty lists.
    for (auto it = DefTargets.Last(); it.IsValid(); it.Prev())
    {
        if (it.node->value.count == 0)
        {
            continue;
        }
        // Just the first handle of a priority is considered. With a dead first and a live second
        // entry at priority 5, a live first entry at priority 1 is returned until Tick prunes the
        // dead one.
        candidate = it.node->value[0];
        if (IsLive(candidate))
        {
            return candidate;
        }
    }
    // Reached with a dead candidate or a default handle, so callers must resolve the result before
    // using it.
    return candidate;
}

void CombatComponent::SetDefaultTarget(Handle target, float priority)
{
    if (!IsLive(target))
    {
        return;
    }
    // Indexing creates the list for a new priority, which is why the live check comes first: a
    // dead target would otherwise leave an empty list behind. Duplicates are checked within one
    // priority, so a target may be listed under two.
    VArray<Handle>& handles = DefTargets[priority];
    if (!handles.Contains(target))
    {
        handles.Add(target);
    }
}
