// Shared set-up of the spawner, frob, pickup and scene tests: the engine's
// factories and script words registered as the base game's start-up does,
// the built definitions served from a folder, a game whose player can be
// chosen, stand-ins for the facing, camera and basing components through
// the component hooks, and a fixture that clears every process-wide list.
#pragma once

#include "CollisionTestSupport.h"
#include "entities/VEntity.h"
#include "foundation/Handle.h"
#include "foundation/VVec3.h"
#include "shell/VBaseGame.h"

#include <map>
#include <string>
#include <vector>

namespace componenttest
{
inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// What "note X" lines recorded.
struct Note
{
    std::string text;
    Handle context;
    Handle other;
};
std::vector<Note>& Notes();
int CountNotes(const char* text);

class TestGame : public VBaseGame
{
public:
    Handle GetPlayerHandle() const override { return player; }
    VString ResolveTemplatePath(const VString& path) const override;
    Handle player;
    // Prefixes every template path (empty: unchanged).
    std::string templatePrefix;
    std::vector<std::string> resolved;
};

// The stand-in components' state, by entity.
struct StandIns
{
    std::map<const VEntity*, int32_t> facing;
    std::map<const VEntity*, VVec3> eye;
    std::map<const VEntity*, Handle> base;
    std::map<const VEntity*, std::vector<Handle>> carried;
    std::map<const VEntity*, VVec3> offset;
    std::map<const VEntity*, bool> hard;
    std::map<const VEntity*, bool> physicsDisabled;
    std::map<const VEntity*, bool> shadowUnlocked;
    std::vector<std::string> grounded;
};
StandIns& Stand();

class ComponentFixture : public collisiontest::CollisionFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores a TestGame as the application object for this test.
    TestGame& UseGame();

    VEntity* SpawnDef(const char* name);
    void DestroyAll();
};

// Sets facing (and its mirror: left mirrors x).
void SetFacing(VEntity* entity, int32_t facing);
} // namespace componenttest
