// VAttachmentComponent: rigid placement and what a held entity copies from
// its holder.
#include "physics/VAttachmentComponent.h"

#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/TextUtils.h"
#include "foundation/VLog.h"
#include "foundation/VTickMgr.h"
#include "physics/CollisionMath.h"
#include "physics/VBasingComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <cmath>

namespace
{
// Groups 2 and 4 as bits: 2 + 4 = 6. Registering and unregistering must use the same mask.
constexpr uint8_t kTickMask = 6;
// The one group in which facing and placement are copied, so they run once where the rest runs for
// both groups.
constexpr uint8_t kStepGroup = 2;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Sets the position only; rotation, scale and velocity stay. A relative z replaces the offset's z
// and is not added to it: with base z 5, offset z 2 and relZ -1 the result is 4.
void Place(SpatialTransform& mine, const SpatialTransform& theirs, const VVec3& offset, bool hasRelZ,
           float relZ)
{
    mine.position = collisionmath::Add(theirs.position, offset);
    if (hasRelZ)
    {
        mine.position.z = theirs.position.z + relZ;
    }
}
} // namespace

// Returns a reference to one pointer shared by all attachments, so the installer assigns through
// it. While it is null the subpalette step is skipped.
VAttachmentComponent::SubpaletteFn& VAttachmentComponent::GetSubpaletteHook()
{
    static SubpaletteFn hook = nullptr;
    return hook;
}

VAttachmentComponent::VAttachmentComponent()
{
    groupMask = kTickMask;
    order = kTickOrder;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VAttachmentComponent::~VAttachmentComponent()
{
    // Without a tick manager there is nothing to unregister from.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

void VAttachmentComponent::PostTick(float, uint8_t groupBit)
{
    PropagateToChildren(groupBit);
}

// Pulls from the base onto this entity, one link of the chain per call; entities carried by this
// one are not touched. Without an owner or a base it does nothing.
void VAttachmentComponent::PropagateToChildren(uint8_t groupBits)
{
    if (owner == nullptr)
    {
        return;
    }
    VBasingComponent* basing = owner->GetComponent<VBasingComponent>();
    VEntity* base = basing != nullptr ? basing->Base : nullptr;
    if (base == nullptr)
    {
        return;
    }
    if ((groupBits & kStepGroup) != 0)
    {
        VFacingComponent* myFacing = owner->GetComponent<VFacingComponent>();
        VFacingComponent* baseFacing = base->GetComponent<VFacingComponent>();
        if (myFacing != nullptr && baseFacing != nullptr)
        {
            // Must come before GetBaseOffset, which mirrors x by this entity's own facing. In the
            // other order a turn of the base would place the entity on the old side.
            myFacing->Facing = baseFacing->Facing;
        }
        VSpatialComponent* mine = owner->GetComponent<VSpatialComponent>();
        VSpatialComponent* theirs = base->GetComponent<VSpatialComponent>();
        if (mine != nullptr && theirs != nullptr)
        {
            const VVec3 offset = basing->GetBaseOffset();
            // Each transform is placed against its counterpart on the base. Moving only Current
            // would leave the older ones behind, and drawing between them would show the entity
            // drifting from its base.
            Place(mine->Current, theirs->Current, offset, HasRelZ, RelZ);
            Place(mine->Previous, theirs->Previous, offset, HasRelZ, RelZ);
            Place(mine->Interpolated, theirs->Interpolated, offset, HasRelZ, RelZ);
            Place(mine->InterpPrevious, theirs->InterpPrevious, offset, HasRelZ, RelZ);
        }
    }
    if (SubpaletteFn hook = GetSubpaletteHook())
    {
        hook(owner, base, *this);
    }
    VRenderableComponent* myRender = owner->GetComponent<VRenderableComponent>();
    VRenderableComponent* baseRender = base->GetComponent<VRenderableComponent>();
    if (myRender != nullptr && baseRender != nullptr)
    {
        // Works both ways: the entity is hidden with its base and shown again with it.
        myRender->SetVisible(baseRender->IsAnyRenderableVisible());
    }
}

void VAttachmentComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString transmit = Id("Transmit");
    static const HashedString inherit = Id("InheritSubpalette");
    static const HashedString overrideOnly = Id("OverrideOnly");
    static const HashedString relZ = Id("RelZ");
    if (node.HasValue(transmit))
    {
        Transmit = ParseBool(node.GetValue(transmit).GetText());
    }
    if (node.HasValue(inherit))
    {
        InheritSubpalette = ParseBool(node.GetValue(inherit).GetText());
    }
    if (node.HasValue(overrideOnly))
    {
        OverrideOnly = ParseBool(node.GetValue(overrideOnly).GetText());
    }
    if (node.HasValue(relZ))
    {
        const float value = node.GetValue(relZ).ToFloat();
        // An infinite or NaN value would spread into the z of all four positions, so it is refused
        // and the earlier setting stays.
        if (std::isfinite(value))
        {
            HasRelZ = true;
            RelZ = value;
        }
        else
        {
            VLog::Log("Attachment: refused a RelZ that is not finite");
        }
    }
}

HashedString VAttachmentComponent::GetDataName() const
{
    static const HashedString name = Id("Attachment");
    return name;
}
