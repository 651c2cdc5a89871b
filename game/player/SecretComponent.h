// SecretComponent ("Secret"): a hidden thing (a passage, a false wall, an
// item) that reveals itself when touched. Its entity's touch component ends
// each touch at the end of the fixed step in which it was reported and calls
// Reveal then; the first reveal shows the renderable and fires "OnRevealed"
// once; revealed is final and saved as "bVisible". The condition "secret"
// is true while it is hidden.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"

class VRTTIBase;
class VEntity;

class SecretComponent : public VSerialComponent
{
    VOST_RTTI(SecretComponent, VSerialComponent)

public:
    // What a touch component calls when a touch ends: the touched object and
    // the handle of what touched it.
    using RevealFn = void (*)(VRTTIBase* touched, Handle other);
    // Adds a touch-end call to the entity's touch component; false when it
    // has none. It starts as AddToTouchComponent; while it is empty a secret
    // is never revealed by touch.
    static bool (*AddTouchEndCall)(VEntity& entity, RevealFn fn);
    // Joins the entity's TouchComponent: each touch it ends calls fn.
    static bool AddToTouchComponent(VEntity& entity, RevealFn fn);

    // "bVisible" from the typed values of the definition or the saved node.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    // Hooks the touch component and hides the renderable unless revealed.
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    static void Reveal(VRTTIBase* touched, Handle other);

    bool bVisible = false;
};
