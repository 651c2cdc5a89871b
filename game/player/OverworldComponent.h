// OverworldComponent ("Overworld"): walks the overworld walker from cell to
// cell of a 16-pixel grid. Each fixed step the walker hands it the time and
// its input; it picks one of four directions (south and north first on a
// tie), probes the way, glides to the next cell centre in stepDuration,
// faces the walker, and when a finished step leaves the room area starts
// the transition through the crossed side's exit. It ignores input for its
// first 0.2 s. Not tickable; saves nothing.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VVec2.h"

#include <cstdint>

class OverworldComponent : public VSerialComponent
{
    VOST_RTTI(OverworldComponent, VSerialComponent)

public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kMoving = 1;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // One fixed step; input east and south positive, each in -1..1.
    void Update(float dt, float inputX, float inputY);

    VVec2 Direction;
    int32_t State = kIdle;
    VVec2 Start;
    VVec2 Destination;
    float StepDuration = 0.25f;
    float StepElapsed = 0.0f;
    float InputDelay = 0.2f;

private:
    void FinishStep();
    void StartStep(float inputX, float inputY);
};
