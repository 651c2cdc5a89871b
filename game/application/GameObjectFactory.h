// GameObjectFactory: the game's entity classes for the engine's object
// factory list. Definitions name their class in "Class"; the engine asks
// CreateGameObject after its own factory, and null lets the next try.
//
// The game knows eight classes, compared in this order: "HolmakEntity",
// "MapPlayer", "Player", "GroupManager", "CRTRef", "WorldEntity",
// "DynWorldEntity", "IntroCard". Each lives in the game library that builds
// it, which fills its slot at the program's start (SetGameObjectCreator); a
// class whose library has not filled its slot, and any other name, answers
// null. Main thread only.
#pragma once

#include <cstdint>

class VRTTIBase;

using GameObjectCreator = VRTTIBase* (*)();

// Fills (or, with null, empties) the slot of one of the eight class names;
// false for any other name.
bool SetGameObjectCreator(const char* typeName, GameObjectCreator create);
// Empties every slot; for tests.
void ResetGameObjectCreators();

// The engine's object factory entry: a new object of the class, or null.
VRTTIBase* CreateGameObject(uint32_t classTypeId);
