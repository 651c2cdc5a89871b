// VFacingComponent ("Facing"): which way an entity looks.
//
// Sprites mirror themselves by it, attacks and AI take its direction, and
// attachments copy it from their base. The art of a sprite looks right when
// drawn unmirrored unless SourceFacesLeft says otherwise, so "mirrored" means
// the facing differs from the art's. Saved state: "Facing" as "left",
// "right", "up" or "down"; nothing for none, so a reload keeps the
// definition's facing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VFacingComponent : public VSerialComponent
{
    VOST_RTTI(VFacingComponent, VSerialComponent)

public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kRight = 2;
    static constexpr int32_t kUp = 3;
    static constexpr int32_t kDown = 4;

    // Unit vector of the facing (world y grows downwards); zero for none.
    VVec3 GetFacingVector() const;
    // (-1, 1, 1) when mirrored and facing left or right, else (1, 1, 1).
    VVec3 GetMirrorScale() const;
    // Facing left without SourceFacesLeft, or right with it.
    bool IsMirrored() const;
    // Left and right swap, up and down swap; none stays none.
    int32_t Opposite() const;
    // Right when the target's x is greater than this entity's, else left;
    // nothing unless both have spatial components.
    void FaceToward(Handle target);

    // "Facing" ("left", "right", "up", "down", any case; other text keeps the
    // value) and "SourceFacesLeft" (bool text).
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The facing's name, or null for none and values outside 1 to 4.
    static const char* FacingName(int32_t facing);

    int32_t Facing = kNone;
    bool SourceFacesLeft = false;
};
