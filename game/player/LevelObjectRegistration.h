// The level objects' registrations: their component names in the engine's
// component factory and what the players ask of them through PlayerHooks.
#pragma once

// The names: "Boomerang", "Bullet", "Touch", "Transition",
// "AttachmentInformant" (also "Throw"), "Elevator", "Swim", "AutoCollect",
// "BGMusic" (also "Music"), "Door", "Crawl"; and the script words
// "setnextthrow" ("setnextatt"), "setbgmusicoverride" ("setbgmusic") and
// "crawl".
void RegisterLevelObjectComponents();
// Fills the players' hooks of the level objects.
void InstallLevelObjectHooks();
