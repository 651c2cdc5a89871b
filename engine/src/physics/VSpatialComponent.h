// VSpatialComponent ("Spatial"): where an entity is and how it moves.
//
// Current is the live state every other piece of code reads and writes;
// Previous is the state at the start of the last integration, and the frame
// group draws Interpolated, blended between the two (InterpPrevious keeps
// the blend of the frame before). Movers call IntegrateSpatial once per
// fixed step (SpatialMotion.h). The component is also the owner its
// entity's collision primitives follow.
//
// Definitions and saved records are outside input: a vector value that is
// not finite is refused and logged, and the value before it stays. Saved
// state: "Game_Curr.Position", "Game_Curr.Velocity",
// "Game_Curr.Acceleration", "Game_Curr.Scale" (rotation is not saved).
// Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VCallbackList.h"
#include "foundation/VMatrix.h"
#include "foundation/VTickable.h"
#include "physics/SpatialTransform.h"
#include "physics/VCollisionOwner.h"

struct VCollisionResult;

class VSpatialComponent : public VSerialComponent, public VCollisionOwner, public VTickable
{
    VOST_RTTI(VSpatialComponent, VSerialComponent)

public:
    // (entity, contact, false, false, false) for each contact of a move.
    using ContactCallbackList = VCallbackList<bool(VEntity*, const VCollisionResult*, bool, bool, bool)>;
    // (entity, new position, changed, false, false) after each move; changed
    // is true when contacts placed the entity at the sweep's end.
    using MoveCallbackList = VCallbackList<bool(VEntity*, const VVec3*, bool, bool, bool)>;

    // Registers the tickable part (groups 2 and 4).
    VSpatialComponent();
    ~VSpatialComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    void Tick(float, uint8_t) override {}
    // The frame group interpolates with the game's step fraction.
    void PostTick(float dt, uint8_t groupBit) override;

    // --- the collision owner ---
    // Final: StoredPosition names Current.position.
    VVec3 GetPosition() final { return Current.position; }
    VQuat GetRotation() override { return Current.rotation; }
    VVec3 GetScale() override { return Current.scale; }
    VComponent* GetSpatialComponent() override { return this; }
    void OnContact(VCollisionResult& contact) override;
    // A walker that was grounded keeps nothing of a slide along up.
    void AdjustRedirectWeights(float& acrossUpWeight, float& alongUpWeight, bool duringMove) override;

    // Current into the three other transforms (a jump not to interpolate).
    void ResetHistory();
    // Interpolated := Previous blended towards Current by alpha (rotation by
    // slerp); InterpPrevious keeps the old Interpolated.
    void Interpolate(float alpha);
    // Adds the offset to the position and, once each, to everything this
    // entity carries, however deep.
    void Translate(const VVec3& offset);
    // x and y to whole units; carried entities move along.
    void SnapToPixels();
    // Scaling x rotation x translation of Interpolated (row vectors).
    void BuildTranslationScale(VMatrix& out);
    // The same with x and y placed on whole pixels relative to the camera.
    void BuildWorldMatrix(VMatrix& out, float cameraX, float cameraY);
    // The pixel one interpolated coordinate lands on for a camera coordinate.
    static float SnapCoordinate(float value, float camera);

    SpatialTransform Previous;
    SpatialTransform Current;
    SpatialTransform InterpPrevious;
    SpatialTransform Interpolated;
    bool ApplyResolvedPosition = true;
    bool ApplyResponse = true;
    ContactCallbackList ContactCallbacks;
    MoveCallbackList MoveCallbacks;
    // Displacements other entities imposed since the last integration.
    VArray<VVec3> CarryOffsets;
};
