// The player library's behaviour components (titles, groups, rollover and
// secrets, pop blocks, radial, sine-wave, flying and homing movers): their
// classes in the game's component factory, the group manager in the game's
// object factory, and the script-word entries they answer.
#pragma once

// The classes in the component factory (a start-up registration).
void RegisterPlayerBehaviourComponents();
// The group manager's creator and the script-word entries (program start).
void InstallPlayerBehaviourHooks();
