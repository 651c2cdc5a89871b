// VRTTIBase: registration for the object's lifetime and the root's type tests.
#include "foundation/VRTTIBase.h"

#include "foundation/HashedString.h"
#include "foundation/VHandleRegistry.h"

// Ties each object to the handle registry from the base constructor to the base destructor, and
// ends the IsA chain at the root class.
VRTTIBase::VRTTIBase()
{
    handle = Handle(VHandleRegistry::GetInstance()->Register(this));
}

// Delegating runs the registration again; copying the handle instead would let this object's
// destructor unregister the source.
VRTTIBase::VRTTIBase(const VRTTIBase&) : VRTTIBase()
{
}

VRTTIBase::~VRTTIBase()
{
    VHandleRegistry::GetInstance()->Unregister(handle.serial);
}

uint32_t VRTTIBase::GetTypeId() const
{
    return StaticTypeId();
}

bool VRTTIBase::IsA(uint32_t typeId) const
{
    return StaticIsA(typeId);
}

uint32_t VRTTIBase::StaticTypeId()
{
    static const uint32_t id = TypeIdOfName("VRTTIBase");
    return id;
}

bool VRTTIBase::StaticIsA(uint32_t typeId)
{
    return typeId == StaticTypeId();
}

uint32_t VRTTIBase::TypeIdOfName(const char* name)
{
    return HashedString::FromText(name).GetId();
}
