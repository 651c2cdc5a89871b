// DoorComponent ("Door"): both sides of going through a door. The user (the
// player) overlaps its sweep primitive with the world every step it is free
// to act, keeps the first door it meets as Target, shows the "Enter"
// binding above it and frobs it on "Enter". The door, frobbed, calls its
// frobbed callbacks and fires "OnFrobbed"; what it then does lives in its
// definition's bindings. Only the first overlap counts: a rejected first
// door is not replaced by a later one. A door that dies leaves a target that
// no longer resolves: no prompt, and "Enter" frobs nothing. Nothing is
// saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VCallbackList.h"
#include "foundation/VVec3.h"
#include "shell/VLocStringRef.h"

#include <cstdint>

class VEntity;

class DoorComponent : public VSerialComponent
{
    VOST_RTTI(DoorComponent, VSerialComponent)

public:
    // Every bit but those of 0x812.
    static constexpr uint32_t kDefaultSweepMask = ~0x812u;

    // (the asking entity, the other side's handle, 0, 0, 0).
    using FilterList = VCallbackList<bool(VEntity*, Handle, int32_t, int32_t, int32_t)>;
    using FrobbedList = VCallbackList<void(VEntity*, Handle, int32_t, int32_t, int32_t)>;

    DoorComponent();

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // User side: the door entity in reach, or none.
    Handle FindTarget();
    // User side: frobs Target; true when it resolved (the input is used).
    bool Frob();
    // Door side.
    void OnFrobbed(Handle user);
    // User side: where the prompt of a text w x h goes for a door at
    // doorPosition seen from cameraPosition (its top left, screen pixels).
    static void PromptPosition(const VVec3& doorPosition, const VVec3& cameraPosition, float w, float h,
                               float& x, float& y);
    // User side: queues the prompt above Target for this frame.
    void DrawPrompt();
    // Makes the search's shared contact list (a room entry calls it).
    static void EnsureSearch();

    HashedString SweepPrimitive;
    uint32_t SweepMask = kDefaultSweepMask;
    FilterList CanUseFilters;
    FilterList CanBeUsedFilters;
    FrobbedList FrobbedCallbacks;
    Handle Target;
    VLocStringRef EnterPrompt;
};
