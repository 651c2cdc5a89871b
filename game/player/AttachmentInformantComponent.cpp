// AttachmentInformantComponent: the next thrown entity, its launch and the
// animation's spawn hooks.
#include "game/player/AttachmentInformantComponent.h"

#include "behaviours/VAnimComponent.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntityDefinitions.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/PathUtils.h"
#include "foundation/VLog.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace
{
// Decides what an entity throws next and answers its animation when a throw or attach frame asks
// for the name, launch velocity, cost, target or lead. Load and SetNextThrow fill the fields, and
// PostSpawn registers the static hook functions. The hooks hold no component pointer but look the
// component up on the thrower at each call. ComputeInitialVelocity also writes Inherit, which
// LaunchVelocityOf later uses to add part of the thrower's own motion.
HashedString InformantKey(const char* text)
{
    return HashedString::FromText(text);
}

AttachmentInformantComponent* InformantOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<AttachmentInformantComponent>() : nullptr;
}

// A NaN or infinity read from data would spread through every later sum, so it is replaced by
// zero.
float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

// Empty counts as unacceptable here, yet Load and SetNextThrow let an empty name pass before
// asking, since it stands for no chosen entity.
bool AttachmentInformantComponent::IsAcceptableName(const VString& name)
{
    return !name.IsEmpty() && IsContainedRelativePath(name);
}

void AttachmentInformantComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString nextEnt = InformantKey("NextEnt");
    static const HashedString cost = InformantKey("Cost");
    static const HashedString costName = InformantKey("Name");
    static const HashedString target = InformantKey("Target");
    static const HashedString leading = InformantKey("Leading");
    if (node.HasValue(nextEnt))
    {
        // Goes through SetNextThrow so that the name is checked and the launch velocity and
        // Inherit are worked out along with it.
        SetNextThrow(owner != nullptr ? owner->GetHandle() : Handle(), kNormal, node.GetValue(nextEnt));
    }
    // "Cost" is both the child's name and the key of the amount inside it. A child lacking either
    // value is skipped, so name and amount stay a pair; of several complete ones the last wins.
    for (EZNode::ChildIterator it(cost, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        if (child.HasValue(costName) && child.HasValue(cost))
        {
            CostName = HashedString::FromText(child.GetValue(costName).GetText());
            CostAmount = child.GetValue(cost).ToInt();
        }
    }
    if (node.HasValue(target))
    {
        TargetName = HashedString::FromText(node.GetValue(target).GetText());
    }
    if (node.HasValue(leading))
    {
        Lead = FiniteOrZero(node.GetValue(leading).ToFloat());
    }
    // Saved values are read after the definition's, so they replace what "NextEnt" has just set. A
    // refused saved name leaves that earlier choice in place.
    VString saved;
    if (EZNodeReadString(node, InformantKey("NextEntity"), saved))
    {
        if (saved.IsEmpty() || IsAcceptableName(saved))
        {
            NextEntity = saved;
        }
        else
        {
            VLog::Log(VString("AttachmentInformant: refused a saved next entity outside the content: ") + saved);
        }
    }
    VVec3 velocity;
    // One component that is not finite drops the whole saved vector, unlike a definition's vector,
    // where just that component becomes zero.
    if (EZNodeReadVec3(node, InformantKey("NextVelocity"), velocity) && std::isfinite(velocity.x) &&
        std::isfinite(velocity.y) && std::isfinite(velocity.z))
    {
        NextVelocity = velocity;
    }
}

// Needs the animation component to be on the entity already; without one nothing is registered.
// Clearing each list first drops hooks added by others and keeps a repeated call from registering
// twice.
void AttachmentInformantComponent::PostSpawn(Handle, bool)
{
    VAnimComponent* anim = owner != nullptr ? owner->GetComponent<VAnimComponent>() : nullptr;
    if (anim == nullptr)
    {
        return;
    }
    anim->SpawnNameHooks.Clear();
    anim->SpawnNameHooks.Add(&NextEntityOf);
    anim->SpawnVelocityHooks.Clear();
    anim->SpawnVelocityHooks.Add(&LaunchVelocityOf);
    anim->SpawnCostHooks.callbacks.RemoveAll();
    anim->SpawnCostHooks.Add(&CostOf);
    anim->SpawnTargetHooks.Clear();
    anim->SpawnTargetHooks.Add(&TargetOf);
    anim->SpawnLeadHooks.Clear();
    anim->SpawnLeadHooks.Add(&LeadOf);
}

HashedString AttachmentInformantComponent::GetDataName() const
{
    static const HashedString name = InformantKey("AttachmentInformant");
    return name;
}

void AttachmentInformantComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteString(node, InformantKey("NextEntity"), NextEntity);
    EZNodeWriteVec3(node, InformantKey("NextVelocity"), NextVelocity);
}

bool AttachmentInformantComponent::SetNextThrow(Handle thrower, int32_t kind, const VString& name)
{
    if (!name.IsEmpty() && !IsAcceptableName(name))
    {
        VLog::Log(VString("AttachmentInformant: refused a next entity outside the content: ") + name);
        return false;
    }
    NextEntity = name;
    // An empty name gets here too and yields zero velocity. LaunchVelocityOf takes that pair, no
    // name and no velocity, as the sign to use the spawned entity's own definition.
    NextVelocity = ComputeInitialVelocity(name, thrower, kind);
    return true;
}

VVec3 AttachmentInformantComponent::ComputeInitialVelocity(const VString& name, Handle, int32_t kind)
{
    if (!IsAcceptableName(name))
    {
        return VVec3();
    }
    const EZNode& definition = GetEntityDefinition(HashedString::FromText(name.GetText()));
    const EZNode& initial = definition.FindChild(0, InformantKey("Throw")).FindChild(0, InformantKey("InitialVelocity"));
    if (initial.IsNull())
    {
        return VVec3();
    }
    static const HashedString inherit = InformantKey("Inherit");
    // The returns above leave the former Inherit as it was. Once "InitialVelocity" is found it is
    // always written, with zero when the key is absent, even if the kind turns out to be invalid
    // below.
    Inherit = initial.HasValue(inherit) ? FiniteOrZero(initial.GetValue(inherit).ToFloat()) : 0.0f;
    // The order must match kNormal, kUpwards and kDrop, which index this table: kind 1 reads the
    // "Upwards" child.
    static const char* const kinds[] = {"Normal", "Upwards", "Drop"};
    if (kind < 0 || kind > 2)
    {
        return VVec3();
    }
    const EZNode& vector = initial.FindChild(0, InformantKey(kinds[kind])).FindChild(0, InformantKey("Vector"));
    if (vector.IsNull())
    {
        return VVec3();
    }
    VVec3 out = ReadVec3XYZ(vector);
    out.x = FiniteOrZero(out.x);
    out.y = FiniteOrZero(out.y);
    out.z = FiniteOrZero(out.z);
    return out;
}

bool AttachmentInformantComponent::IsThrowing(VRTTIBase* object)
{
    const VAnimComponent* anim = ObjectCast<VAnimComponent>(object);
    if (anim == nullptr)
    {
        return false;
    }
    static const HashedString throwing = InformantKey("Throw");
    static const HashedString airThrow = InformantKey("AIR_Throw");
    static const HashedString drop = InformantKey("Drop");
    return anim->IsSequencePlaying(throwing) || anim->IsSequencePlaying(airThrow) || anim->IsSequencePlaying(drop);
}

VString AttachmentInformantComponent::NextEntityOf(VEntity* thrower, HashedString)
{
    const AttachmentInformantComponent* informant = InformantOf(thrower);
    return informant != nullptr ? informant->NextEntity : VString();
}

VVec3 AttachmentInformantComponent::LaunchVelocityOf(VEntity* thrower, HashedString, VEntity* spawned)
{
    AttachmentInformantComponent* informant = InformantOf(thrower);
    // Past this check the thrower is known not to be null, because InformantOf answers null for a
    // null entity. The spawned entity may still be null and is tested separately.
    if (informant == nullptr)
    {
        return VVec3();
    }
    VVec3 v = informant->NextVelocity;
    AttachmentInformantComponent* own = InformantOf(spawned);
    // With nothing chosen, the launch comes from the spawned entity's own definition, provided it
    // has an informant too. The call is made on the thrower's informant, so it is the thrower's
    // Inherit that gets updated for the sum below.
    if (informant->NextEntity.IsEmpty() && v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && own != nullptr)
    {
        const HashedString id = spawned->GetDefinitionId();
        v = informant->ComputeInitialVelocity(VString(id.GetText() != nullptr ? id.GetText() : ""), thrower->GetHandle(), kNormal);
    }
    const VFacingComponent* facing = spawned != nullptr ? spawned->GetComponent<VFacingComponent>() : nullptr;
    // The thrower's facing is used only when the spawned entity has no facing component; one that
    // is set to kNone does not fall back.
    if (facing == nullptr)
    {
        facing = thrower->GetComponent<VFacingComponent>();
    }
    if (facing != nullptr && facing->Facing != VFacingComponent::kNone)
    {
        // The sign in the data is dropped and the facing alone gives the direction: 300 and -300
        // both become -300 when the facing vector's x is -1.
        v.x = std::fabs(v.x) * facing->GetFacingVector().x;
    }
    // Added after the facing step so that the thrower's motion keeps its own direction: a launch x
    // of 300 with Inherit 0.5 and a thrower moving at -100 gives 250.
    if (const VSpatialComponent* spatial = thrower->GetComponent<VSpatialComponent>())
    {
        v.x += informant->Inherit * spatial->Current.velocity.x;
        v.y += informant->Inherit * spatial->Current.velocity.y;
        v.z += informant->Inherit * spatial->Current.velocity.z;
    }
    return v;
}

// Without a cost name both outputs keep what the caller put in them, so the caller must set them
// beforehand.
void AttachmentInformantComponent::CostOf(VEntity* thrower, HashedString, HashedString& name, int32_t& amount)
{
    const AttachmentInformantComponent* informant = InformantOf(thrower);
    if (informant != nullptr && !informant->CostName.IsNone())
    {
        name = informant->CostName;
        amount = informant->CostAmount;
    }
}

HashedString AttachmentInformantComponent::TargetOf(VEntity* thrower)
{
    const AttachmentInformantComponent* informant = InformantOf(thrower);
    return informant != nullptr ? informant->TargetName : HashedString();
}

float AttachmentInformantComponent::LeadOf(VEntity* thrower, Handle)
{
    const AttachmentInformantComponent* informant = InformantOf(thrower);
    // A lead has meaning only towards a target, so it is answered as zero while no target name is
    // set, even if "Leading" was loaded.
    return informant != nullptr && !informant->TargetName.IsNone() ? informant->Lead : 0.0f;
}
