// VDynamicResource: an owner of device buffers in the default pool. The
// renderer calls Release on every registered one before a device reset and
// Renew after a successful one.
#pragma once

class VDynamicResource
{
public:
    virtual ~VDynamicResource() = default;
    virtual void Release() {}
    virtual void Renew() {}
};
