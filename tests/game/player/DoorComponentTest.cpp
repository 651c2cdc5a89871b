// Doors: finding the door in reach, frobbing it and its prompt.
#include "PlayerTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "foundation/VStreamMgr.h"
#include "foundation/WorldUp.h"
#include "game/player/DoorComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFrobComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Spawns a user and doors from definition files, each with a DoorComponent, and checks the path
// from search to use. FindTarget only returns the door it picks; the tests store it in Target,
// which Frob and DrawPrompt then work from. Callbacks and prompt hooks write what happened to two
// globals, which SetUp empties for each test.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The door callbacks capture nothing, so they leave the user's handle here for the test to read.
std::vector<Handle> gFrobbedBy;
struct Queued
{
    std::string text;
    float x, y;
};
std::vector<Queued> gQueued;

class DoorComponentTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        RegisterPhysicsComponents();
        VCollisionWorld::DestroyInstance();
        VCollisionWorld::GetInstance();
        std::string path = VOST_PLAYER_DEFS;
        std::replace(path.begin(), path.end(), '/', '\\');
        // The folder has to be known before the first Spawn, which loads its definition by file
        // name.
        VStreamMgr::GetInstance()->AddFolderSource(path.c_str());
        gFrobbedBy.clear();
        gQueued.clear();
        user = Spawn("obj_door_user", 0.0f, 0.0f);
        ASSERT_NE(user, nullptr);
        door = user->GetComponent<DoorComponent>();
        ASSERT_NE(door, nullptr);
        door->SweepPrimitive = Id("FrobSweep");
        // With all bits set the mask lets everything through, so a test that wants it to filter
        // has to change it.
        door->SweepMask = 0xFFFFFFFFu;
    }

    void TearDown() override
    {
        // The prompt hooks are static and would otherwise stay installed for later tests.
        VFrobComponent::GetPromptHooks() = VFrobComponent::PromptHooks();
        PlayerTest::TearDown();
        VCollisionWorld::DestroyInstance();
    }

    // The place is written straight into the current state, so the history is reset for the drawn,
    // interpolated place to agree with it.
    VEntity* Spawn(const char* name, float x, float y)
    {
        VEntity* e = SpawnEntity<VEntity>(Id((std::string(name) + ".vdd").c_str()));
        if (e != nullptr)
        {
            VSpatialComponent* s = e->GetComponent<VSpatialComponent>();
            s->Current.position = VVec3(x, y, 0.0f);
            s->ResetHistory();
        }
        return e;
    }

    VEntity* Door(float x)
    {
        VEntity* e = Spawn("obj_door", x, 0.0f);
        e->GetComponent<DoorComponent>()->FrobbedCallbacks.Add(
            [](VEntity*, Handle by, int32_t, int32_t, int32_t) { gFrobbedBy.push_back(by); });
        return e;
    }

    VEntity* user = nullptr;
    DoorComponent* door = nullptr;
};

TEST_F(DoorComponentTest, TheFirstDoorUnderTheSweepIsTheTargetAndFrobbingItUsesTheInput)
{
    EXPECT_TRUE(door->FindTarget().IsNull()) << "no door in reach";
    EXPECT_FALSE(door->Frob()) << "nothing to frob: the input stays unused";

    VEntity* first = Door(4.0f);
    EXPECT_EQ(door->FindTarget(), first->GetHandle());
    // A second door under the sweep does not replace the first.
    Door(6.0f);
    door->Target = door->FindTarget();
    EXPECT_EQ(door->Target, first->GetHandle());

    // A door without "OnFrobbed" bindings is still frobbed.
    EXPECT_TRUE(door->Frob());
    ASSERT_EQ(gFrobbedBy.size(), 1u);
    EXPECT_EQ(gFrobbedBy[0], user->GetHandle());

    // A rejecting filter on either side finds nothing, not the next door.
    door->CanUseFilters.Add([](VEntity*, Handle, int32_t, int32_t, int32_t) { return false; });
    EXPECT_TRUE(door->FindTarget().IsNull());
    // The user's own filter is removed first, so that the next empty result can only come from the
    // door's filter.
    door->CanUseFilters.callbacks.Clear();
    first->GetComponent<DoorComponent>()->CanBeUsedFilters.Add(
        [](VEntity*, Handle, int32_t, int32_t, int32_t) { return false; });
    EXPECT_TRUE(door->FindTarget().IsNull());

    // A door that dies leaves a target that frobs nothing.
    DestroyEntity(first);
    // Target still holds the handle of the destroyed door; Frob has to notice that nothing is
    // behind it.
    EXPECT_FALSE(door->Frob());
}

TEST_F(DoorComponentTest, AUserWithoutItsPartsOrSweepFindsNoDoor)
{
    Door(4.0f);
    door->SweepPrimitive = Id("NoSuchPrimitive");
    EXPECT_TRUE(door->FindTarget().IsNull());
    door->SweepPrimitive = Id("FrobSweep");
    // Finding the door again shows that the wrong primitive name caused the first miss, and that
    // the next one is due to the mask alone.
    EXPECT_FALSE(door->FindTarget().IsNull());
    door->SweepMask = 0;
    EXPECT_TRUE(door->FindTarget().IsNull()) << "the mask filters the overlap";
}

TEST_F(DoorComponentTest, ThePromptSitsAboveTheDoorOnPixelCentres)
{
    // Only the door's place relative to the camera counts: both at (100, 50) give the same result
    // as both at the origin. An offset of 10.4 by 3.6 moves the prompt by 10 and 4, to whole
    // pixels. A text of 17 by 9 lands where one of 16 by 8 does.
    struct Case
    {
        VVec3 door, camera;
        float w, h, x, y;
    } const cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 16, 8, 120, 108},
        {{100, 50, 0}, {100, 50, 0}, 16, 8, 120, 108},
        {{10.4f, 3.6f, 0}, {0, 0, 0}, 16, 8, 130, 112},
        {{0, 0, 0}, {0, 0, 0}, 17, 9, 120, 108},
    };
    for (const Case& c : cases)
    {
        float x = 0.0f;
        float y = 0.0f;
        DoorComponent::PromptPosition(c.door, c.camera, c.w, c.h, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.door.x << " " << c.w;
        EXPECT_FLOAT_EQ(y, c.y) << c.door.y << " " << c.h;
    }

    // Queued through the prompt hooks at the door's interpolated place.
    VFrobComponent::PromptHooks& hooks = VFrobComponent::GetPromptHooks();
    // Reports a fixed size of 16 by 8, the same as in the table's first row, and returns true as
    // its last operand.
    hooks.Measure = [](const VString&, float& w, float& h) { return w = 16.0f, h = 8.0f, true; };
    hooks.QueueShadowed = [](const VString& text, float x, float y) { gQueued.push_back({text.GetText(), x, y}); };
    VEntity* target = Door(4.0f);
    VCamera camera(60.0f, 1.0f, 1.0f, 100.0f);
    // The eye is level with the door at x 4, so the offset is zero and the prompt must land at
    // 120, 108.
    camera.eye = VVec3(4.0f, 0.0f, 0.0f);
    // Target and camera are missing in turn, and each gap alone must keep the prompt from being
    // queued.
    door->DrawPrompt();
    EXPECT_TRUE(gQueued.empty()) << "no target";
    door->Target = target->GetHandle();
    door->DrawPrompt();
    EXPECT_TRUE(gQueued.empty()) << "no camera";
    user->GetOrAddComponent<VCameraComponent>()->Camera = &camera;
    door->DrawPrompt();
    ASSERT_EQ(gQueued.size(), 1u);
    EXPECT_FLOAT_EQ(gQueued[0].x, 120.0f);
    EXPECT_FLOAT_EQ(gQueued[0].y, 108.0f);
    // The camera is a local that ends with this test, while the user lives on until TearDown, so
    // the pointer is dropped here.
    user->GetComponent<VCameraComponent>()->Camera = nullptr;
}
} // namespace
