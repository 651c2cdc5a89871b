// VTickable: the interface of everything the tick manager calls every frame or
// every fixed step.
//
// The owner sets groupMask (bits 1 frame start, 2 fixed step, 4 frame) while it
// is constructed and then calls VTickMgr::CreateTickable(this, groupMask). The
// destructor unregisters with the same mask. Order sorts the tickables of a
// group, ascending; a paused tickable keeps its place but is not called.
#pragma once

#include <cstdint>

class VTickable
{
public:
    VTickable() = default;
    VTickable(const VTickable&) = delete;
    VTickable& operator=(const VTickable&) = delete;
    virtual ~VTickable();

    virtual void Tick(float dt, uint8_t passMask) = 0;
    virtual void PostTick(float dt, uint8_t passMask) = 0;

    virtual int32_t GetOrder() const { return order; }
    // Takes effect at the next sort, the start of the next pass.
    virtual void SetOrder(int32_t value) { order = value; }
    virtual bool IsPaused() const { return paused; }
    virtual void SetPaused(bool value) { paused = value; }

    uint8_t groupMask = 0;
    int32_t order = 0;
    bool paused = false;

private:
    friend class VTickMgr;
    // Where the manager keeps it in each of the groups 1, 2 and 4, so that
    // adding and removing need no search; the manager checks the place before
    // it trusts it.
    uint32_t groupSlots[3] = {~0u, ~0u, ~0u};
};
