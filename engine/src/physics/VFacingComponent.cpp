// VFacingComponent: facing values, mirroring and the saved "Facing".
#include "physics/VFacingComponent.h"

#include "entities/ObjectCast.h"
#include "foundation/TextUtils.h"
#include "physics/VSpatialComponent.h"

namespace
{
// Turns one stored facing value into a name, a direction, a mirror scale or its opposite, and
// carries it through saves as text. FaceToward and Load change that value; the other methods work
// from it when called, so nothing derived can go stale. Save and Load share one name table, so a
// written name reads back as the same facing.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Indexed by facing value, so the order must match the constants; the null entry stands for no
// facing.
const char* const kNames[] = {nullptr, "left", "right", "up", "down"};
} // namespace

const char* VFacingComponent::FacingName(int32_t facing)
{
    // The range check comes before the lookup, so a value outside the table yields null.
    return facing >= kLeft && facing <= kDown ? kNames[facing] : nullptr;
}

VVec3 VFacingComponent::GetFacingVector() const
{
    switch (Facing)
    {
        case kLeft:
            return VVec3(-1.0f, 0.0f, 0.0f);
        case kRight:
            return VVec3(1.0f, 0.0f, 0.0f);
        case kUp:
            // Up is negative y: y grows downwards here.
            return VVec3(0.0f, -1.0f, 0.0f);
        case kDown:
            return VVec3(0.0f, 1.0f, 0.0f);
        default:
            return VVec3();
    }
}

bool VFacingComponent::IsMirrored() const
{
    // Mirrored when the facing side differs from the source's side: facing right with a
    // left-facing source gives true, and an x scale of -1.
    return (Facing == kLeft && !SourceFacesLeft) || (Facing == kRight && SourceFacesLeft);
}

VVec3 VFacingComponent::GetMirrorScale() const
{
    const bool sideways = Facing == kLeft || Facing == kRight;
    return VVec3(sideways && IsMirrored() ? -1.0f : 1.0f, 1.0f, 1.0f);
}

int32_t VFacingComponent::Opposite() const
{
    switch (Facing)
    {
        case kLeft:
            return kRight;
        case kRight:
            return kLeft;
        case kUp:
            return kDown;
        case kDown:
            return kUp;
        default:
            return kNone;
    }
}

void VFacingComponent::FaceToward(Handle target)
{
    VSpatialComponent* mine = ObjectCast<VSpatialComponent>(static_cast<VRTTIBase*>(this));
    VSpatialComponent* theirs = ObjectCast<VSpatialComponent>(target);
    // Without a spatial component on both sides there is nothing to compare, and the facing stays
    // as it was.
    if (mine == nullptr || theirs == nullptr)
    {
        return;
    }
    // Only x counts, and a tie turns left: 5 against 5 is not greater.
    Facing = theirs->Current.position.x > mine->Current.position.x ? kRight : kLeft;
}

void VFacingComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString facing = Id("Facing");
    static const HashedString sourceFacesLeft = Id("SourceFacesLeft");
    if (node.HasValue(facing))
    {
        const VString& text = node.GetValue(facing);
        for (int32_t f = kLeft; f <= kDown; ++f)
        {
            // Case is ignored; text that matches no name leaves the present facing in place.
            if (text.EqualsNoCase(kNames[f]))
            {
                Facing = f;
            }
        }
    }
    if (node.HasValue(sourceFacesLeft))
    {
        SourceFacesLeft = ParseBool(node.GetValue(sourceFacesLeft).GetText());
    }
}

HashedString VFacingComponent::GetDataName() const
{
    static const HashedString name = Id("Facing");
    return name;
}

void VFacingComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString facing = Id("Facing");
    // A facing without a name writes no value, and Load then keeps what it has.
    if (const char* name = FacingName(Facing))
    {
        node.SetText(facing, name);
    }
}
