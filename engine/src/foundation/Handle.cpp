// Handle: serial holder; resolving goes through the registry.
#include "foundation/Handle.h"

#include "foundation/VHandleRegistry.h"
#include "foundation/VRTTIBase.h"

// Keeps only the serial and looks the object up in the registry at each resolve, so a handle holds
// no pointer that could dangle.
Handle::Handle(uint32_t value) : serial(value)
{
    VHandleRegistry::GetInstance();
}

Handle Handle::FromObject(const VRTTIBase* object)
{
    return object != nullptr ? object->GetHandle() : Handle();
}

VRTTIBase* Handle::Resolve() const
{
    VHandleRegistry* registry = VHandleRegistry::GetInstance();
    return serial != 0 ? registry->Find(serial) : nullptr;
}
