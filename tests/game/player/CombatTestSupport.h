// Shared pieces of the combat, climbing and bounding tests: bodies with a
// box, sprite animations of named one-frame sequences, definition nodes,
// and a tile world of cells answered through the player hooks.
#pragma once

#include "PlayerTestSupport.h"

#include "foundation/EZNode.h"
#include "foundation/VVec3.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

class VEntity;

namespace playertest
{
// name=value pairs on a node of the name.
EZNode MakeNode(const char* name, std::initializer_list<std::pair<const char*, const char*>> values);

class CombatTest : public PlayerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An entity at the position with a spatial component and an active box.
    VEntity* Body(const VVec3& at, float halfX, float halfY);
    // Looping sequences of one frame of the size; none plays yet.
    void GiveAnim(VEntity* entity, std::initializer_list<const char*> sequences, float width = 16.0f,
                  float height = 16.0f);
    void Play(VEntity* entity, const char* sequence);

    // Tile kinds by cell; a missing cell is kind 0.
    static std::map<std::pair<int, int>, int>& Tiles();
};
} // namespace playertest
