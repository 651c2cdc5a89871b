// Shared set-up of the player tests: a game object with its world, whose
// loaded map's region bounds the camera reads, and the game's classes in the
// object factory.
#pragma once

#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"

#include <gtest/gtest.h>

namespace playertest
{
class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Region edges of the loaded map: top, bottom, left, right.
    void SetRegion(float top, float bottom, float left, float right);

    HolmakGame* game = nullptr;
    HolmakWorld* world = nullptr;
};
} // namespace playertest
