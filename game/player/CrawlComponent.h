// CrawlComponent ("Crawl"): an entity that creeps round the outline of solid
// geometry at 32 units/s, clockwise or counterclockwise. It wraps round an
// outer corner when the ground under it ends (or at an edge or wall hint),
// climbs a wall it runs into, and turns back at surfaces that may not be
// climbed. While crawling it replaces the entity's physics (the physics'
// bSuppressPhysics is set) and the actor class calls Tick and PostTick in
// its place. Sides, in screen coordinates with y down: 1 top ("Up"), 2
// right ("Right"), 3 bottom ("Down"), 4 left ("Left"). Saved: "bCrawling",
// "MySide", "MyDirection", "bSuppressInnerTurnsThisTick". The owner's active
// primitive must be a box. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VEntity;
struct VCollisionResult;

class CrawlComponent : public VSerialComponent
{
    VOST_RTTI(CrawlComponent, VSerialComponent)

public:
    static constexpr float kSpeed = 32.0f;
    static constexpr uint32_t kSolidMask = 2;

    // "Direction" ("clockwise" or "counterclockwise", any case), then the
    // saved keys.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    // The contact callback, the "OuterTest" point, then SetSide(Side).
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The fixed step: the speed along the side and the outer-corner test.
    void Tick(float dt);
    // Integrates the motion (with 0 while the health is frozen).
    void PostTick(float dt);
    void Start(bool onFloor, bool anywhere);
    void Stop();
    void SetSide(int32_t side);
    // Lifts off the surface, sweeps back into it up to reach and clings to
    // what it meets; starts or stops crawling by the answer.
    void Cling(float lift, float reach);

    // The movement along the side and the direction into its surface.
    VVec3 Movement() const;
    VVec3 IntoSurface() const;

    // The owner's contact callback; never consumes the contact.
    static bool OnContact(VEntity* entity, const VCollisionResult* contact, bool, bool, bool);

    bool Crawling = false;
    int32_t Side = 0;
    // 0 clockwise, 1 counterclockwise.
    int32_t Direction = 0;
    bool SuppressInnerTurns = false;

private:
    void OuterCorner();
    void InnerCorner();
    void FinishTurn(int32_t side);
    // The normalised movement: the velocity, or the last step's when still.
    VVec3 MoveDirection() const;
    void SetPhysicsSuppressed(bool on);
};
