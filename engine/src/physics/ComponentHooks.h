// The script words' entries for the spawn, frob and pickup components
// (ScriptComponentHooks): the words live below this library, so they reach
// the components through the entries installed here. Main thread only.
#pragma once

// RegisterPhysicsComponents calls it.
void InstallScriptComponentHooks();
