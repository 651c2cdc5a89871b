// Handle: a weak reference to a registered object, nothing but its serial.
//
// It resolves to the object while the object lives and to null once it is
// gone; serials are never given twice in a run, so a stale handle can never
// reach a newer object. Copying or destroying a handle has no effect on the
// object or the registry. 0 is the null handle.
#pragma once

#include <cstdint>

class VRTTIBase;

class Handle
{
public:
    constexpr Handle() = default;
    // Holds the serial and makes sure the registry exists.
    explicit Handle(uint32_t serial);

    // The object's handle, or the null handle for null.
    static Handle FromObject(const VRTTIBase* object);

    // The object of the serial; null for 0, a serial never given, or an object
    // that is gone.
    VRTTIBase* Resolve() const;

    uint32_t GetSerial() const { return serial; }
    bool IsNull() const { return serial == 0; }

    bool operator==(const Handle& other) const { return serial == other.serial; }
    bool operator!=(const Handle& other) const { return serial != other.serial; }
    bool operator<(const Handle& other) const { return serial < other.serial; }

    uint32_t serial = 0;
};
