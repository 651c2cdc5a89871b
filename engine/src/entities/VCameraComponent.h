// VCameraComponent ("Camera", "Cam"): the view-projection an entity's
// renderables draw with: the base game's game camera (its world's, where it
// keeps one apart from the main camera) with the screen shake applied, or,
// when "Adaptable", a pixel-exact orthographic projection of the render
// target (pixel (0, 0) at the top-left corner, half-pixel aligned).
//
// The screen shake is one state for the whole process: the game's shake
// command starts it and every camera component advances it in the fixed
// step, so any number of them advance it together. Its strength is scaled
// by Accessibility.ScreenShake (0 switches it off). Saves nothing. Main
// thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMatrix.h"
#include "foundation/VTickable.h"
#include "foundation/VVec3.h"

class VCamera;

class VCameraComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VCameraComponent, VSerialComponent)

public:
    struct ShakeState
    {
        float amplitude = 0.0f;
        float decayRate = 3.0f; // per second
        float interval = 1.0f / 24.0f;
        float lastUpdate = -1.0f; // game seconds
        VVec3 scale{1.0f, 1.0f, 0.0f};
        VVec3 offset;
    };

    // Registers the tickable part (mask 6).
    VCameraComponent();
    ~VCameraComponent() override;

    // Identity without a camera; see the banner for the rest.
    VMatrix BuildViewProjection() const;
    // Advances the process-wide shake to the base game's game time (group 2).
    static void UpdateShake();
    // The same to a given time in game seconds.
    static void UpdateShakeTo(float now);
    static ShakeState& GetShake();
    // The game's shake command: amplitude, decay rate and per-axis scale; the
    // interval goes back to 1/24 s.
    static void StartShake(float amplitude, float decayRate, const VVec3& scale);

    void Tick(float, uint8_t) override {}
    void PostTick(float dt, uint8_t groupBit) override;

    // Camera := the base game's game camera, then "Adaptable" when present.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    VCamera* Camera = nullptr;
    bool Adaptable = false;
};
