// What the health and AI components ask of their companions (sprite
// subpalettes, the renderable, the anim, facing, basing, the handler,
// physics callbacks and the camera), so that each question goes through one
// entry that tests may stand in for. RegisterHealthComponents installs the
// real entries (BehaviourHookEntries.h); the anim entries are the anim
// component's. A null entry means "the entity has no such component" and
// the step that needs it is skipped. Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"

#include <cstdint>

class VEntity;

struct HealthViewRect
{
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
};

struct HealthCompanionHooks
{
    // Sprite: whether the entity has one, and its subpalette override (the
    // none id removes it; the sprite resolves its rows again).
    bool (*HasSprite)(VEntity* entity) = nullptr;
    void (*SetSubpaletteOverride)(VEntity* entity, HashedString name) = nullptr;
    // Renderable: shows or hides; false when the entity has none.
    bool (*SetVisible)(VEntity* entity, bool visible) = nullptr;
    // Anim: false when the entity has none.
    bool (*PlaySequence)(VEntity* entity, HashedString sequence) = nullptr; // no restart, own rate
    bool (*StopSequence)(VEntity* entity, HashedString sequence) = nullptr; // with reset
    bool (*StopAllSequencesExcept)(VEntity* entity, HashedString a, HashedString b) = nullptr; // with reset
    // The anim frame's rectangle in the world (centre and size); false
    // without an anim component.
    bool (*FrameRect)(VEntity* entity, float& cx, float& cy, float& sx, float& sy) = nullptr;
    // The base entity of the entity's attachment (through its basing);
    // null when there is none.
    VEntity* (*AttachedBase)(VEntity* entity) = nullptr;
    // The base of the entity's basing component, attached or not.
    VEntity* (*BasingBase)(VEntity* entity) = nullptr;
    // The effective handler of the entity's handler component; false
    // without one.
    bool (*EffectiveHandler)(VEntity* entity, Handle& out) = nullptr;
    // Facing: 1 left, 2 right; false without a facing component.
    bool (*GetFacing)(VEntity* entity, int32_t& facing) = nullptr;
    void (*SetFacing)(VEntity* entity, int32_t facing) = nullptr;
    // Physics: replaces its unground and hit-wall callback lists with the
    // one function each; false without a physics component. The hit-wall
    // function gets the entity and the collision object hit.
    bool (*ReplacePhysicsCallbacks)(VEntity* entity, void (*unground)(VEntity*),
                                    void (*hitWall)(VEntity*, Handle hit)) = nullptr;
    // The active camera's orthographic view rectangle; false without one.
    bool (*ActiveViewRect)(HealthViewRect& out) = nullptr;
};

HealthCompanionHooks& GetHealthCompanionHooks();
