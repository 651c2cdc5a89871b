// PlayerBaseProbe: what the player stands on, for the base game's
// "ShowPlayerBase" overlay line. The shell knows no components: the physics
// library installs the probe when it registers its components, and tests may
// stand in for it. Main thread only.
#pragma once

#include <cstdint>

class VRTTIBase;

// True when the object has a basing component; base is then the address of
// what it stands on, 0 for nothing.
using PlayerBaseProbe = bool (*)(VRTTIBase* object, uintptr_t& base);

// Null uninstalls it; the overlay then shows no base line.
void SetPlayerBaseProbe(PlayerBaseProbe probe);
PlayerBaseProbe GetPlayerBaseProbe();
