// VHandleRegistry: the singleton, the serial counter and the GUID reservations.
#include "foundation/VHandleRegistry.h"

#include "foundation/VCoreApp.h"
#include "foundation/VRTTIBase.h"

namespace
{

// Hands out serials, resolves them to live objects, and lets a GUID hold a serial while its object
// does not exist. Register and MapGuid draw from one counter, so a fresh reservation does not take
// a live object's number. RebindGuid later consumes the reservation by moving the new object onto
// it.
VHandleRegistry* gRegistry = nullptr;

// Outlives every registry instance, so a serial is never given twice in a run.
uint32_t gNextSerial = 1;

uint32_t DrawSerial()
{
    return gNextSerial++;
}

} // namespace

VHandleRegistry* VHandleRegistry::GetInstance()
{
    if (gRegistry == nullptr)
    {
        gRegistry = new VHandleRegistry();
    }
    return gRegistry;
}

VHandleRegistry* VHandleRegistry::GetExisting()
{
    return gRegistry;
}

VHandleRegistry* VHandleRegistry::EnsureInstance()
{
    if (VCoreApp::IsHandleRegistryGone())
    {
        return gRegistry;
    }
    return GetInstance();
}

void VHandleRegistry::DestroyInstance()
{
    delete gRegistry;
    gRegistry = nullptr;
}

VHandleRegistry::~VHandleRegistry() = default;

uint32_t VHandleRegistry::Register(VRTTIBase* object)
{
    const uint32_t serial = DrawSerial();
    objects[serial] = object;
    return serial;
}

void VHandleRegistry::Unregister(uint32_t serial)
{
    objects.erase(serial);
}

VRTTIBase* VHandleRegistry::Find(uint32_t serial) const
{
    const auto found = objects.find(serial);
    return found != objects.end() ? found->second : nullptr;
}

Handle VHandleRegistry::MapGuid(uint32_t guid, uint32_t serial)
{
    if (guidToSerial.Contains(guid))
    {
        return Handle();
    }
    if (serial == 0)
    {
        // The counter starts at 1, which leaves 0 free to mean that no serial was given.
        serial = DrawSerial();
    }
    guidToSerial.Set(guid, serial);
    serialToGuid.Set(serial, guid);
    return Handle(serial);
}

void VHandleRegistry::RebindGuid(VRTTIBase* object, uint32_t guid)
{
    if (object == nullptr)
    {
        return;
    }
    const auto* reserved = guidToSerial.Find(guid);
    if (reserved == nullptr)
    {
        return;
    }
    // Copied out first, because erasing the GUID entry frees the node that reserved points to.
    const uint32_t serial = reserved->value;
    guidToSerial.Erase(guid);
    serialToGuid.Erase(serial);
    // With the object at serial 9 and the GUID reserved for 3, entry 9 goes, the handle becomes 3
    // and objects[3] points to the object; a handle still holding 9 then finds nothing.
    Unregister(object->handle.serial);
    object->handle.serial = serial;
    objects[serial] = object;
}

uint32_t VHandleRegistry::FindGuid(uint32_t serial) const
{
    const auto* node = serialToGuid.Find(serial);
    return node != nullptr ? node->value : kNoGuid;
}

uint32_t VHandleRegistry::GetOrMapGuid(uint32_t guid)
{
    if (const auto* node = guidToSerial.Find(guid))
    {
        return node->value;
    }
    return MapGuid(guid, 0).serial;
}
