// VCollisionComponent ("Collision"): an entity's named primitives (boxes and
// points read from its definition), the active body among them, the rules by
// which its boxes block others, and the touch events.
//
// A component box is always recorded; it blocks when Blocker is set, and
// with ShallowLedge as well only when landed on from above (and then is not
// recorded otherwise either). Points carry no callbacks and raise no events.
// Definitions are outside input: a primitive with an unknown type, extents
// or offsets that are not finite or exceed kMaxCollisionExtent, and masks
// whose hex text overflows 32 bits are refused and logged. Writes no saved
// state. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VCallbackList.h"
#include "foundation/VTickable.h"

class VCollisionInstance;
class VCollisionInterface;
struct VCollisionResult;

// The largest half size or offset a definition may give, in world units.
constexpr float kMaxCollisionExtent = 100000.0f;

class VCollisionComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VCollisionComponent, VSerialComponent)

public:
    // (entity, this component's primitive, the other object, record, 0).
    using ListenerList = VCallbackList<bool(VEntity*, VCollisionInterface*, VCollisionInterface*,
                                            const VCollisionResult*, void*)>;

    VCollisionComponent();
    ~VCollisionComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // Both tick groups retry a queued switch.
    void Tick(float, uint8_t) override { RetryQueuedPrimitive(); }
    void PostTick(float, uint8_t) override {}

    // The empty name stands for DefaultPrimitive.
    VCollisionInstance* FindPrimitive(HashedString name) const;
    // The component owns the primitive from here on; one already stored under
    // the name is deleted.
    void StorePrimitive(HashedString name, VCollisionInstance* primitive);
    HashedString GetActivePrimitiveName() const;
    VCollisionInstance* GetActivePrimitive() const;
    // The active primitive's Response; Slide without one.
    int32_t GetActiveResponse() const;
    // Sets every primitive's current response (their Response stays).
    void SetCurrentResponse(int32_t response);
    // Enables the points and the active switchable primitive (the others
    // stay off), or disables all; each primitive switched on is overlapped
    // against the world and both sides of every overlap are told.
    void SetEnabled(bool on);
    // Switches the body; a body that does not fit where the entity stands is
    // queued (unless the entity is attached) and retried every tick.
    void SetActivePrimitive(HashedString name);
    // The primitive overlaps something solid at the entity's position; a
    // single overlap with hint geometry does not count.
    bool IsPrimitiveObstructed(HashedString name);
    void RetryQueuedPrimitive();
    // Deletes every primitive (each leaves the collision world).
    void DestroyPrimitives();

    // The callbacks of component boxes.
    static bool BlockerCallback(VCollisionInterface* box, VCollisionInterface* mover, const VCollisionResult*,
                                void*, void*);
    static bool ShallowLedgeCallback(VCollisionInterface* box, VCollisionInterface* mover,
                                     const VCollisionResult* record, void*, void*);
    static bool OnTouchedOtherCallback(VCollisionInterface* box, VCollisionInterface* other,
                                       const VCollisionResult* record, void*, void*);
    static bool OnTouchedByOtherCallback(VCollisionInterface* box, VCollisionInterface* other,
                                         const VCollisionResult* record, void*, void*);
    static bool OnTouchCallback(VCollisionInterface* box, VCollisionInterface* other,
                                const VCollisionResult* record, void*, void*);

    ListenerList TouchedOtherListeners;
    ListenerList TouchedByOtherListeners;
    ListenerList TouchListeners;
    uint32_t Sweep = 0xFFFFFFFFu;
    HashedString DefaultPrimitive;
    HashedString ActivePrimitive;
    HashedString QueuedPrimitive;
    bool Blocker = false;
    bool ShallowLedge = false;
    VMap<HashedString, VCollisionInstance*> Primitives;

private:
    void LoadPrimitive(const EZNode& element);
};

// Registers the collision, surface-override, spatial, pusher and physics
// component classes, the physics component's hooks, the shape-owner resolver
// of the object casts, the script words' spatial hooks and the kill hook that
// disables a killed entity's collision. Called at start-up; repeating it adds
// nothing.
void RegisterPhysicsComponents();
