// The scripted runs that make the shipped attract recordings: for each, where
// the game quick-starts, the scene's set-up and the keys frame by frame.
// Remade with the recordings' maker (docs/content.md) after a change to
// the maps or the player's movement.
#pragma once

#include "AttractRun.h"

#include <vector>

namespace attractrun
{
// "SHIP_attr_fennel1", "SHIP_attr_vs1", "SHIP_attr_basil1", in the title's order.
const std::vector<Plan>& ShippedPlans();
} // namespace attractrun
