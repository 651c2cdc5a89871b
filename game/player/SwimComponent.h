// SwimComponent ("Swim"): an entity that swims while submerged: half the
// foot speed and twice the jump time (which halves the jump speed and the
// terminal velocity), a fall rescaled to the new terminal velocity, and in
// toxic water damage every fixed step (the health component's own rules
// decide how often it lands). Submerged is InWaterTile or RegionUnderwater;
// the water contacts of the player, its placement at an entry and the room
// load set the fields and then run ApplyWaterPhysics, a splash and
// ApplyToxicWater. Nothing is saved: the next room load, placement or water
// contact rebuilds the state. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VTickable.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VEntity;

class SwimComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(SwimComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    // Tile collision kinds of water.
    static constexpr int32_t kWaterTile = 4;
    static constexpr int32_t kToxicTile = 6;

    // The collision kind of a cell of the current room; 0 when unknown.
    using TileKindFn = int32_t (*)(int32_t column, int32_t row);
    // Plays a splash tune ("splash.vm2" or "splashup.vm2") for the entity.
    using SplashFn = void (*)(VEntity* entity, const char* tune);
    // Null puts back the defaults (the loaded map's tiles in the world
    // component's current room, 0 without a world; the game's synthesiser).
    static void SetTileKindLookup(TileKindFn fn);
    static void SetSplashPlayer(SplashFn fn);

    SwimComponent();
    ~SwimComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float, uint8_t) override {}
    // The fixed step's toxic damage.
    void PostTick(float dt, uint8_t groupBits) override;

    // The 8-unit cell a position lies in, floored (x in (-8, 0) is column -1).
    static void CellOf(const VVec3& position, int32_t& column, int32_t& row);

    // The tile under the entity; no splash.
    void UpdateWaterState();
    // The movement constants for the current Submerged.
    void ApplyWaterPhysics();
    void ApplyToxicWater();
    void PlaySplash(bool entering);
    // A water, toxic or water-exit surface; false for any other.
    bool OnTileContact(HashedString surface);
    // A room's marks: underwater, and toxic (only while underwater).
    void SetRegion(bool underwater, bool toxic);
    // A kill leaves no water state.
    void ClearForKill();

    bool Submerged = false;
    bool InWaterTile = false;
    bool RegionUnderwater = false;
    bool ToxicTile = false;
    bool RegionToxic = false;

private:
    // Submerged := state, then the physics and the toxic step when it changed.
    bool Resubmerge(bool state);
};
