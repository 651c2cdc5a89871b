// VDeviceTranslations: per-controller translations of the standard inputs.
//
// Default bindings are written for a standard pad. A controller numbered
// differently gets a record of pairs, each saying that a standard input
// (defInput) is, on this device, another input (newInput). Records are keyed
// by vendor id << 16 | product id, iterated in ascending order. They come
// from the shipped document "DeviceTranslations_VOST.vdd", from the bindings
// file and from the joystick wizard. After any change the caller refreshes
// the action manager's bindings. Main thread only.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "input/BindingDesc.h"

#include <cstdint>
#include <string>

class EZNode;

struct VDeviceTranslation
{
    VString name;
    VArray<BindingTranslation> pairs;
};

class VDeviceTranslations
{
public:
    static VDeviceTranslations* GetInstance();
    static VDeviceTranslations* GetExisting();
    static void DestroyInstance();

    static uint32_t MakeKey(uint16_t vendorId, uint16_t productId)
    {
        return (static_cast<uint32_t>(vendorId) << 16) | productId;
    }

    // Adds the document's devices and pairs; pairs already held stay.
    void Load(const EZNode& root);
    // A "DefInput"/"NewInput" node: "button" {1, Input, Index}, "axis"
    // {2, Input, Speed}; any other type all zero.
    static BindingDesc ParseDescriptor(const EZNode& node);

    // The selected device's record, or a shared empty one (nothing created).
    const VDeviceTranslation& GetCurrent() const;
    // The selected device's record (created when absent) loses its pairs.
    void ClearCurrent();
    void AddPair(const BindingDesc& defInput, const BindingDesc& newInput);
    // The selected device's record takes the device's display name.
    void SetCurrentName();

    // The standard-input document as XML, CR LF line ends, attribute text
    // escaped.
    std::string BuildXml() const;
    // Writes "DeviceTranslations_VOST.xml" in the program's folder (beside
    // the old file, then swapped in). False when it cannot be written.
    bool ExportXml(const char* path = "DeviceTranslations_VOST.xml") const;

    // Records by key, for the bindings file.
    VDeviceTranslation& GetOrCreate(uint32_t key) { return mRecords[key]; }
    const VDeviceTranslation* Find(uint32_t key) const;
    void Clear() { mRecords.Clear(); }
    const VMap<uint32_t, VDeviceTranslation>& GetRecords() const { return mRecords; }
    VMap<uint32_t, VDeviceTranslation>& GetRecords() { return mRecords; }

    VDeviceTranslations(const VDeviceTranslations&) = delete;
    VDeviceTranslations& operator=(const VDeviceTranslations&) = delete;

private:
    VDeviceTranslations() = default;
    ~VDeviceTranslations() = default;

    uint32_t CurrentKey() const;

    VMap<uint32_t, VDeviceTranslation> mRecords;
};
