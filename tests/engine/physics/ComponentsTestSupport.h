// Shared set-up of the spawner, frob, pickup and scene tests: the engine's
// factories and script words registered as the base game's start-up does,
// the built definitions served from a folder, a game whose player can be
// chosen, helpers that give entities real facing and camera components, and
// a fixture that clears every process-wide list.
#pragma once

#include "CollisionTestSupport.h"
#include "entities/VEntity.h"
#include "foundation/Handle.h"
#include "foundation/VVec3.h"
#include "shell/VBaseGame.h"

#include <map>
#include <memory>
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
    VCamera* GetCamera() const override { return camera; }
    VCamera* GetCameraFor(int32_t) const override { return camera; }
    Handle player;
    VCamera* camera = nullptr;
    // Prefixes every template path (empty: unchanged).
    std::string templatePrefix;
    std::vector<std::string> resolved;
};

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

// Gives the entity a facing component (if it has none) with this facing.
void SetFacing(VEntity* entity, int32_t facing);
// Gives the entity a camera component (if it has none) looking through a
// camera at this eye; the fixture owns the cameras.
void SetEye(VEntity* entity, const VVec3& eye);
// The entity's camera component keeps no camera.
void ClearEye(VEntity* entity);
} // namespace componenttest
