// VBasingComponent: basing, unbasing and the carried list.
#include "physics/VBasingComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/ObjectCast.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "foundation/TextUtils.h"
#include "foundation/VLog.h"
#include "physics/CollisionMath.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionShape.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// About 37 degrees of tilt from straight up is the limit.
constexpr float kBaseCosine = 0.8f;

VBasingComponent* BasingOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VBasingComponent>() : nullptr;
}
} // namespace

// Undoes both directions of the link, so no rider keeps a Base pointing at this entity and no base
// keeps it in Carried.
VBasingComponent::~VBasingComponent()
{
    ReleaseCarried();
    LeaveBase();
}

// The order matters: a is the rider and b the base. A player may ride something passive, but
// something passive may not ride a player.
bool VBasingComponent::MayRide(int32_t a, int32_t b)
{
    return a == b || (a == VAllegianceComponent::kPlayer && b == VAllegianceComponent::kPassive);
}

// Links this entity to a base, provided the base has a basing component, is not dead and its
// allegiance fits. All refusals come before the old base is left, so a refused request changes
// nothing.
void VBasingComponent::BaseOn(Handle newBase)
{
    VEntity* base = ObjectCast<VEntity>(newBase);
    VBasingComponent* baseBasing = BasingOf(base);
    VDeleteComponent* baseDelete = base != nullptr ? base->GetComponent<VDeleteComponent>() : nullptr;
    // A hard attachment holds until it is released. The flag alone, without a base, does not stop
    // the first basing.
    if (HardAttach && Base != nullptr)
    {
        return;
    }
    bool allowed = true;
    const VAllegianceComponent* mine = ObjectCast<VAllegianceComponent>(owner);
    const VAllegianceComponent* theirs = ObjectCast<VAllegianceComponent>(base);
    // Allegiance is compared only when both sides have one; otherwise basing is allowed.
    if (mine != nullptr && theirs != nullptr)
    {
        allowed = MayRide(mine->MyAllegiance, theirs->MyAllegiance);
    }
    if (baseBasing == nullptr || (baseDelete != nullptr && baseDelete->Dead) || !allowed || owner == nullptr)
    {
        return;
    }
    if (Base != nullptr && Base != base)
    {
        UnbaseSelf(true);
    }
    // Set before AddCarried, so an "OnBased" handler already sees the new base. Basing on the same
    // entity again adds no second entry and fires no event.
    Base = base;
    AddCarried(baseBasing, owner);
}

void VBasingComponent::AddCarried(VBasingComponent* base, VEntity* entity)
{
    static const HashedString onBased = Id("OnBased");
    if (base == nullptr || entity == nullptr || base->Carried.Contains(entity))
    {
        return;
    }
    base->Carried.Add(entity);
    FireComponentEvent(base, onBased, base->GetHandle(), entity->GetHandle());
}

// Handles only the base's side: it removes the entry and fires the event. Callers clear the
// child's Base themselves, before calling. One removal is enough, because both places that add to
// Carried check for duplicates first.
void VBasingComponent::Unbase(VBasingComponent* base, VEntity* entity)
{
    static const HashedString onUnbased = Id("OnUnbased");
    if (base == nullptr)
    {
        return;
    }
    for (uint32_t i = 0; i < base->Carried.count; ++i)
    {
        if (base->Carried[i] == entity)
        {
            base->Carried.RemoveAt(i);
            FireComponentEvent(base, onUnbased, base->GetHandle(), entity->GetHandle());
            return;
        }
    }
}

// True only when there was a base with a basing component to leave. A hard attachment needs force,
// and leaving clears the HardAttach flag too.
bool VBasingComponent::UnbaseSelf(bool force)
{
    if (Base == nullptr || (HardAttach && !force))
    {
        return false;
    }
    VBasingComponent* from = BasingOf(Base);
    // Cleared first: an "OnUnbased" handler that bases the entity again must
    // not have its new base undone here.
    Base = nullptr;
    HardAttach = false;
    if (from == nullptr)
    {
        return false;
    }
    Unbase(from, owner);
    return true;
}

void VBasingComponent::LeaveBase()
{
    UnbaseSelf(true);
}

void VBasingComponent::ReleaseCarried()
{
    // Walks the live list: Unbase shrinks it, and a handler that destroys a
    // carried entity takes that entity out of it as well.
    uint32_t i = 0;
    while (i < Carried.count)
    {
        VEntity* entity = Carried[i];
        VBasingComponent* child = BasingOf(entity);
        if (child != nullptr && child->Base != nullptr)
        {
            // While this entity is destroyed its components are no longer
            // found through it.
            VBasingComponent* from = child->Base == owner ? this : BasingOf(child->Base);
            child->Base = nullptr;
            child->HardAttach = false;
            Unbase(from, entity);
        }
        // Steps on only if the entry is still in place. When the first of two riders is released,
        // the second moves into slot 0 and i must stay 0 to reach it.
        if (i < Carried.count && Carried[i] == entity)
        {
            ++i;
        }
    }
    // Drops the entries the loop stepped over, such as entities whose basing component is gone.
    Carried.RemoveAll();
}

// Turns an existing basing into a hard attachment at the present distance. If either side has no
// spatial component, the flag is still set and BaseOffset keeps its earlier value.
void VBasingComponent::CaptureBaseOffset()
{
    if (Base == nullptr)
    {
        return;
    }
    HardAttach = true;
    VSpatialComponent* mine = owner != nullptr ? owner->GetComponent<VSpatialComponent>() : nullptr;
    VSpatialComponent* theirs = Base->GetComponent<VSpatialComponent>();
    if (mine != nullptr && theirs != nullptr)
    {
        BaseOffset = collisionmath::Sub(mine->Current.position, theirs->Current.position);
    }
}

// Attaches directly, without the allegiance and dead checks of BaseOn and without firing
// "OnBased".
void VBasingComponent::HardAttachTo(VEntity* newBase, const VVec3& offset)
{
    VBasingComponent* baseBasing = BasingOf(newBase);
    if (baseBasing == nullptr || owner == nullptr)
    {
        return;
    }
    if (Base != nullptr && Base != newBase)
    {
        UnbaseSelf(true);
    }
    Base = newBase;
    if (!baseBasing->Carried.Contains(owner))
    {
        baseBasing->Carried.Add(owner);
    }
    // Set after UnbaseSelf, which clears the flag when the old base is left.
    HardAttach = true;
    BaseOffset = offset;
}

// Flips x for a mirrored owner and leaves the stored offset alone: (12, -4) becomes (-12, -4).
VVec3 VBasingComponent::GetBaseOffset() const
{
    VVec3 offset = BaseOffset;
    const VFacingComponent* facing = owner != nullptr ? owner->GetComponent<VFacingComponent>() : nullptr;
    if (facing != nullptr && facing->IsMirrored())
    {
        offset.x = -offset.x;
    }
    return offset;
}

void VBasingComponent::InvokeCarryCallbacks()
{
    if (CarryCallbacks.callbacks.count > 0)
    {
        CarryCallbacks.Invoke(owner, Base, false, false, false);
    }
}

VEntity* VBasingComponent::GetBase(VRTTIBase* object)
{
    VBasingComponent* basing = ObjectCast<VBasingComponent>(object);
    return basing != nullptr ? basing->Base : nullptr;
}

// True means the roles and the contact fit, not that the link was made, as BaseOn may still
// refuse.
bool VBasingComponent::TryBase(VBasingComponent* child, VBasingComponent* base, const VVec3& normal)
{
    if (child == nullptr || base == nullptr || !child->CanBeChild || !base->CanBeParent)
    {
        return false;
    }
    // Written as a negated "greater than" so that a NaN result is refused as well. Exactly 0.8 is
    // not enough.
    if (!(VVec3::Dot(normal, gWorldUp) > kBaseCosine) || base->owner == nullptr)
    {
        return false;
    }
    child->BaseOn(base->owner->GetHandle());
    return true;
}

void VBasingComponent::BaseOnContact(VBasingComponent* self, const VCollisionResult& contact,
                                     VBasingComponent* other)
{
    if (!TryBase(self, other, contact.Normal))
    {
        // The other way round: other may stand on self, and from its side the normal points the
        // opposite way.
        TryBase(other, self, collisionmath::Mul(contact.Normal, -1.0f));
    }
}

void VBasingComponent::OnKilled()
{
    // The roles go first, so an "OnUnbased" handler that runs during the release cannot base
    // anything here again through TryBase.
    CanBeParent = false;
    CanBeChild = false;
    ReleaseCarried();
    LeaveBase();
}

void VBasingComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString role = Id("Role");
    static const HashedString hardAttach = Id("HardAttach");
    static const HashedString impart = Id("Impart");
    // Roles are only ever switched on here. Unknown text leaves both flags as they were.
    if (node.HasValue(role))
    {
        const VString& text = node.GetValue(role);
        if (text.EqualsNoCase("parent"))
        {
            CanBeParent = true;
        }
        else if (text.EqualsNoCase("child"))
        {
            CanBeChild = true;
        }
        else if (text.EqualsNoCase("both") || text.EqualsNoCase("any") || text.EqualsNoCase("either"))
        {
            CanBeParent = true;
            CanBeChild = true;
        }
    }
    if (node.HasValue(hardAttach))
    {
        // Sets the flag alone; the base itself is linked later, which BaseOn permits while Base is
        // null.
        HardAttach = ParseBool(node.GetValue(hardAttach).GetText());
    }
    if (node.HasValue(impart))
    {
        const float value = node.GetValue(impart).ToFloat();
        // A value that is not finite is logged and dropped, and Impart keeps what it had.
        if (std::isfinite(value))
        {
            Impart = value;
        }
        else
        {
            VLog::Log("Basing: refused an Impart that is not finite");
        }
    }
}

HashedString VBasingComponent::GetDataName() const
{
    static const HashedString name = Id("Basing");
    return name;
}
