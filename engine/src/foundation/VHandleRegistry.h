// VHandleRegistry: the process-wide map from serials to live objects, and the
// two maps between persistent entity GUIDs and serials reserved for them.
//
// A GUID mapping keeps a serial for an entity that does not exist now (it was
// despawned, or saved data refers to it before it spawns); when the entity is
// created, RebindGuid moves it onto that serial, so every old handle reaches
// it again. Serials come from one counter that starts at 1 and is never reset.
// Main thread only; no lock.
#pragma once

#include "foundation/Handle.h"
#include "foundation/VMap.h"

#include <cstdint>
#include <unordered_map>

class VRTTIBase;

class VHandleRegistry
{
public:
    static constexpr uint32_t kNoGuid = 0xFFFFFFFFu;

    // The registry, created on first use; also after the teardown destroyed
    // it, so that objects destroyed late still find one.
    static VHandleRegistry* GetInstance();
    // The registry, or null; never creates one.
    static VHandleRegistry* GetExisting();
    // For code that only wants the registry to exist: creates it unless the
    // application marked it gone, and then answers what exists (maybe null).
    static VHandleRegistry* EnsureInstance();
    // Frees the three maps (not the objects) and the registry.
    static void DestroyInstance();

    virtual ~VHandleRegistry();

    // Registers the object under a fresh serial and returns it.
    uint32_t Register(VRTTIBase* object);
    // Removes the serial's entry (nothing when absent); the GUID maps stay.
    void Unregister(uint32_t serial);
    VRTTIBase* Find(uint32_t serial) const;

    // Reserves the serial (a fresh one for 0) for the GUID. A GUID that is
    // already mapped gives the null handle and changes nothing.
    Handle MapGuid(uint32_t guid, uint32_t serial);
    // Moves a just-created object onto the serial reserved for the GUID and
    // drops the reservation; nothing for a null object or an unmapped GUID.
    void RebindGuid(VRTTIBase* object, uint32_t guid);
    // The GUID reserved for the serial, or kNoGuid.
    uint32_t FindGuid(uint32_t serial) const;
    // The serial reserved for the GUID, reserving a fresh one when needed.
    uint32_t GetOrMapGuid(uint32_t guid);

    int32_t GetObjectCount() const { return static_cast<int32_t>(objects.size()); }

private:
    VHandleRegistry() = default;
    VHandleRegistry(const VHandleRegistry&) = delete;
    VHandleRegistry& operator=(const VHandleRegistry&) = delete;

    // Every object made and destroyed passes through here, and every handle
    // resolves here: a hash table keeps both O(1) however many live.
    std::unordered_map<uint32_t, VRTTIBase*> objects;
    VMap<uint32_t, uint32_t> guidToSerial;
    VMap<uint32_t, uint32_t> serialToGuid;
};
