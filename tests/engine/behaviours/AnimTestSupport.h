// Shared set-up of the anim tests: the health tests' fixture (notes,
// companions, the engine's words) with the real anim registration, the
// sprite's answers to the health component, the entity and component
// factories, the anim definitions built by vdd, blank sprite sheets under
// the definitions' texture names, and entities built in code.
#pragma once

#include "HealthTestSupport.h"

#include "behaviours/VAnimComponent.h"
#include "shell/VBaseGame.h"

#include <string>

namespace animtest
{
using healthtest::Id;

// A game whose frame timing the test sets.
class AnimGame : public VBaseGame
{
public:
    Handle GetPlayerHandle() const override { return player; }
    void SetTime(float interpolatedTime, float stepFraction = 1.0f)
    {
        mTiming.interpolatedTime = interpolatedTime;
        mTiming.stepFraction = stepFraction;
    }
    Handle player;
};

class AnimFixture : public healthtest::HealthFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An entity owned by the live-entity list, with a sprite whose sheet is
    // width x height pixels (0 x 0: a sprite without texture; no sprite when
    // sprite is false) and an anim loaded from the "Anim" XML.
    VEntity* MakeAnimEntity(const std::string& animXml, int32_t width = 64, int32_t height = 64,
                            bool sprite = true);
    VEntity* SpawnDef(const char* name);
    // Destroys every live entity, one at a time, since destroying one may
    // destroy others it holds.
    void DestroyAllEntities();
    int LiveCount() const;

    AnimGame* game = nullptr;
};

// The notes of "note X" lines, joined by "|".
std::string JoinedNotes();
} // namespace animtest
