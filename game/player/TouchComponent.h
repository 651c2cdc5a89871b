// TouchComponent ("Touch"): turns the collision component's touch reports
// into begin and end events. A touching object is remembered and the begin
// delegates run at once; at the end of the next fixed step every remembered
// touch ends (the end delegates run) and is forgotten. An object is listed
// once however often it is reported before that step, so begins and ends
// pair and the list stays bounded even while the ends cannot run (an entity
// without a spatial component keeps its entries). Other components add their
// handlers to OnTouchBegin and OnTouchEnd. Nothing is saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VCallbackList.h"
#include "foundation/VTickable.h"

class VCollisionInterface;
class VEntity;
struct VCollisionResult;

class TouchComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(TouchComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    // (the touched object, the other's handle, false, false, false).
    using DelegateList = VCallbackList<void(VRTTIBase*, Handle, bool, bool, bool)>;

    TouchComponent();
    ~TouchComponent() override;

    // Joins the collision component's touch listeners.
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float, uint8_t) override {}
    // The fixed step ends the remembered touches.
    void PostTick(float dt, uint8_t groupBits) override;

    // The collision listener; always false.
    static bool OnTouched(VEntity* touched, VCollisionInterface* ignored, VCollisionInterface* other,
                          const VCollisionResult* record, void*);
    // Remembers the other and runs the begin delegates, unless it is listed.
    void Remember(VRTTIBase* touched, Handle other);

    DelegateList OnTouchBegin;
    DelegateList OnTouchEnd;
    VArray<Handle> Touching;
};
