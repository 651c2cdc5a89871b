// VAIComponent ("AI"): weighted behaviours of message steps run in game time.
//
// A behaviour is chosen at random by weight from the random stream named by
// "RNG" (on the entity's RNG component, or its handler's), then its steps
// ("Action", "Query", "Wait", "BehaviorSet", ...) are delivered one after
// another; a "Wait" holds the behaviour for its time. A "BehaviorSet"
// message replaces the set for exactly one behaviour. The controller reads
// MoveAttempt and bJumpAttempt; MoveAttemptDist drops the attempt after
// that distance along it. "SuppressUntilVisible" keeps the AI idle until it
// is first seen by the active camera. Kill stops it for good.
//
// The AI ticks in the fixed step before the components of order 0 (order
// key -50). Facing, anim, physics callbacks and the camera are reached
// through HealthCompanionHooks. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/EZNode.h"
#include "foundation/VArray.h"
#include "foundation/VTickable.h"
#include "foundation/VVec3.h"

struct AIBehavior
{
    float Weight = 0.0f;
    float Fraction = -1.0f; // cumulative share of the total weight
    EZNode Node;            // the "Behavior" element; its children are the steps
};

struct AIBehaviorSet
{
    VArray<AIBehavior> Behaviors;
    int32_t MyBehaviorIndex = -1;
    int32_t MyBehaviorTagIndex = -1;
    float WaitTime = -1.0f;
};

class VAIComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VAIComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr int32_t kOrder = -50;

    VAIComponent();
    ~VAIComponent() override;

    bool HandleMessage(const EZNode& message, Handle context, Handle other) override;
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    bool SavesWhenDead() const override { return false; }
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float dt, uint8_t groupBits) override;

    void Update(float dt);
    bool IsSuppressed();
    void ChooseNextBehavior();
    // The behaviour picked by a draw r in [0, 1]: the first whose Fraction
    // is at least r (-1 when none); also resets the wait and the step.
    void PickBehavior(float r);
    void SelectBehavior(HashedString name);
    void SelectBehaviorSet(HashedString name) { SelectBehavior(name); }
    void SetMoveAttempt(float x, float y, float z, bool jump, float distance);
    void ClearMoveAttempt() { SetMoveAttempt(0.0f, 0.0f, 0.0f, false, -1.0f); }
    void TurnAround();
    void Kill();
    bool IsFacingPlayer();
    // Rebuilds ActiveSet from the "Behavior" children of a set node.
    void RebuildActiveSet(const EZNode& setNode);

    AIBehaviorSet ActiveSet;
    EZNode DefaultSetNode;
    bool bNewSetIncoming = false;
    EZNode NewSetNode;
    bool bDirtySet = false;
    bool bNeedsReset = false;
    bool bIgnoreHintWalls = false;
    bool bIgnoreAllHintWalls = false;
    VVec3 MoveAttempt;
    bool bJumpAttempt = false;
    float MoveAttemptDist = -1.0f;
    HashedString MyRNGName;
    bool bDead = false;
    bool SuppressUntilVisible = false;
    bool bHasBeenVisible = false;
    bool bFakingNonSentience = false;

private:
    void RunSteps(float dt);
    void ComputeFractions();
};
