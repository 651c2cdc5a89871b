// What the spawn, frob and pickup components ask of components that are not
// built yet (facing, camera, physics, basing, shadow). Each hook answers "the
// entity has no such component" until the subsystem that owns the component
// installs its own; the facing mirror comes from CollisionEntityHooks.
// Main thread only.
#pragma once

#include "foundation/VVec3.h"

#include <cstdint>

class VEntity;

struct ComponentHooks
{
    // The facing value (0 none, 1 left, 2 right, 3 up, 4 down); false
    // without a facing component.
    bool (*GetFacing)(VEntity* entity, int32_t& facing) = nullptr;
    void (*SetFacing)(VEntity* entity, int32_t facing) = nullptr;
    // The facing component's facing vector; false without one.
    bool (*GetFacingVector)(VEntity* entity, VVec3& out) = nullptr;
    // The eye of the camera of the entity's camera component; false without
    // a camera component or camera.
    bool (*GetCameraEye)(VEntity* entity, VVec3& out) = nullptr;
    // The physics component's SpawnGrounded.
    void (*SpawnGrounded)(VEntity* entity, float up, float down) = nullptr;
    // Picking up: carried's basing component takes carrier as its base,
    // carrier's Carried list gains carried once, hard attachment and the
    // offset are set; false when either lacks a basing component.
    bool (*AttachCarried)(VEntity* carrier, VEntity* carried, const VVec3& offset) = nullptr;
    bool (*HasBasing)(VEntity* entity) = nullptr;
    void (*DisablePhysics)(VEntity* entity) = nullptr;
    void (*UnlockShadow)(VEntity* entity) = nullptr;
};

// The installed hooks (all null at start).
ComponentHooks& GetComponentHooks();

// Installs the script words' entries for the spawn, frob and pickup
// components (ScriptComponentHooks); RegisterPhysicsComponents calls it.
void InstallScriptComponentHooks();
