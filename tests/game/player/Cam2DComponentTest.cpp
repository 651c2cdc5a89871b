// The side-view camera: dead zone, region clamp, look pan, glide to a new
// target, snap.
#include "PlayerTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "game/player/Cam2DComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"

#include <memory>

using namespace playertest;

namespace
{
// Drives a Cam2DComponent by hand and reads the result from the eye of a VCamera that the fixture
// owns. One player entity carries the camera link, a position and the component under test. A
// typical test puts the eye and the player somewhere, calls FrameStep with a sixtieth of a second
// and compares eye coordinates. Larger y is further down. The dead zone extents count from the eye
// to one side, so 16 means 16 to the left and 16 to the right.
class Cam2DComponentTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // A region far wider than the view, so only the dead zone acts.
        SetRegion(-10000.0f, 10000.0f, -10000.0f, 10000.0f);
        camera.reset(VCamera::Create(60.0f, 256.0f / 208.0f, 1.0f, 100.0f));
        player = SpawnEntity<VEntity>(HashedString());
        player->GetOrAddComponent<VCameraComponent>()->Camera = camera.get();
        player->GetOrAddComponent<VSpatialComponent>();
        cam = player->GetOrAddComponent<Cam2DComponent>();
        cam->CameraExtents = VVec3(16.0f, 24.0f, 0.0f);
    }

    void TearDown() override
    {
        if (VCameraComponent* c = player->GetComponent<VCameraComponent>())
        {
            // The component borrows a camera that the fixture's unique_ptr owns. The link is cut
            // before the base teardown and the camera is freed last, so the component is not left
            // with a stale pointer.
            c->Camera = nullptr;
        }
        PlayerTest::TearDown();
        camera.reset();
    }

    static void Place(VEntity* entity, float x, float y)
    {
        VSpatialComponent* s = entity->GetOrAddComponent<VSpatialComponent>();
        s->Current.position = VVec3(x, y, 0.0f);
        // The position is written straight into Current, so the history is reset with it;
        // otherwise the jump could count as travel from the old place.
        s->ResetHistory();
    }

    std::unique_ptr<VCamera> camera;
    VEntity* player = nullptr;
    Cam2DComponent* cam = nullptr;
};

TEST_F(Cam2DComponentTest, TheCameraMovesOnlyAsFarAsTheDeadZoneNeeds)
{
    struct Case
    {
        float playerX, playerY, cameraX, cameraY;
    } const cases[] = {
        {20.0f, 0.0f, 4.0f, 0.0f},    // past the 16 wide zone by 4
        {10.0f, 0.0f, 0.0f, 0.0f},    // inside: no move
        {-30.0f, 0.0f, -14.0f, 0.0f}, // to the left
        {0.0f, 30.0f, 0.0f, 6.0f},    // below, past the 24 high zone
    };
    for (const Case& c : cases)
    {
        // The eye goes back to the origin for each case, since a move made in the case before
        // would shift the zone. With the player at -30 the zone's left edge is at -16, so the eye
        // moves by -14.
        camera->SetEye(VVec3(0.0f, 0.0f, -17.0f));
        Place(player, c.playerX, c.playerY);
        cam->FrameStep(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(camera->eye.x, c.cameraX) << "player at " << c.playerX << ", " << c.playerY;
        EXPECT_FLOAT_EQ(camera->eye.y, c.cameraY) << "player at " << c.playerX << ", " << c.playerY;
        EXPECT_FLOAT_EQ(camera->eye.z, -17.0f);
    }
}

TEST_F(Cam2DComponentTest, TheViewNeverShowsBeyondTheRegion)
{
    // The arguments run top, bottom, left, right: 208 high and 512 wide. With a view of 256 by 208
    // the eye may go from 128 to 384 in x and has just 104 left in y.
    SetRegion(0.0f, 208.0f, 0.0f, 512.0f);
    camera->SetEye(VVec3(0.0f, 0.0f, -17.0f));
    Place(player, 10.0f, 100.0f);
    cam->FrameStep(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(camera->eye.x, 128.0f);
    EXPECT_FLOAT_EQ(camera->eye.y, 104.0f);

    // The dead zone alone would leave the eye at 505 + 16 = 521; the clamp brings it to 512 - 128
    // = 384.
    Place(player, 505.0f, 100.0f);
    camera->SetEye(VVec3(600.0f, 104.0f, -17.0f));
    cam->FrameStep(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(camera->eye.x, 384.0f);
}

TEST_F(Cam2DComponentTest, LookingDownPansOnlyAfterTheRequestHasLastedLongEnough)
{
    cam->CameraExtents = VVec3(16.0f, 1000.0f, 0.0f); // the pan stays inside the zone
    const float dt = 1.0f / 60.0f;
    struct Case
    {
        float held;
        bool pans;
    } const cases[] = {{0.4f, false}, {0.5f, true}};
    for (const Case& c : cases)
    {
        camera->SetEye(VVec3(0.0f, 0.0f, -17.0f));
        Place(player, 0.0f, 0.0f);
        // The call with 0 ends an earlier request, the first call with 1 starts a new one and the
        // second adds the held time. Without the release, time from the first case could count
        // towards the second.
        cam->UpdateLookAt(0, 0.0f);
        cam->UpdateLookAt(1, 0.0f);
        cam->UpdateLookAt(1, c.held);
        cam->FrameStep(dt);
        if (c.pans)
        {
            EXPECT_NEAR(camera->eye.y, Cam2DComponent::kLookSpeed * dt, 1e-4f) << "held " << c.held;
        }
        else
        {
            EXPECT_FLOAT_EQ(camera->eye.y, 0.0f) << "held " << c.held;
        }
    }
    // Letting go stops the pan.
    cam->UpdateLookAt(0, 1.0f);
    const float y = camera->eye.y;
    cam->FrameStep(dt);
    EXPECT_FLOAT_EQ(camera->eye.y, y);
}

TEST_F(Cam2DComponentTest, ANewFollowTargetIsReachedByAGlideThatClosesAtItsOwnWidth)
{
    VEntity* target = SpawnEntity<VEntity>(HashedString());
    Place(target, 300.0f, 0.0f);
    Place(player, 0.0f, 0.0f);
    // A player faces somewhere; only then does the zone close sideways too.
    player->GetOrAddComponent<VFacingComponent>();
    camera->SetEye(VVec3(0.0f, 0.0f, -17.0f));
    cam->SetFollowTarget(target->GetHandle());
    EXPECT_EQ(cam->GetFollowHandle(), target->GetHandle());
    EXPECT_TRUE(cam->bExtendedCamera);

    const float dt = 1.0f / 60.0f;
    cam->FrameStep(dt);
    EXPECT_FLOAT_EQ(camera->eye.x, 0.0f) << "the first frame keeps the camera where it was";
    cam->FrameStep(dt);
    EXPECT_NEAR(camera->eye.x, 300.0f * dt, 1e-3f) << "then it closes at 300 a second";
    // The zone opens to the full 300 at first and shrinks by 5 a frame, so the 284 down to 16 take
    // about 57 frames. The bound of 600 ends the loop should the glide not finish.
    for (int i = 0; i < 600 && cam->bExtendedCamera; ++i)
    {
        cam->FrameStep(dt);
    }
    EXPECT_FALSE(cam->bExtendedCamera);
    EXPECT_NEAR(camera->eye.x, 300.0f - 16.0f, 1e-3f) << "the dead zone holds the target in the end";

    // A target that goes away hands the camera back to the owner.
    DestroyEntity(target);
    EXPECT_EQ(cam->GetFollowHandle(), player->GetHandle());
}

TEST_F(Cam2DComponentTest, ASnapPutsTheCameraOnTheTargetAndLeavesNoSmoothing)
{
    Place(player, 1000.0f, 40.0f);
    camera->SetEye(VVec3(0.0f, 0.0f, 5.0f));
    cam->bSmoothExtentsX = true;
    cam->bSmoothExtentsY = true;
    // By the dead zone alone the eye would stop at 984 and 16. The snap lands on the target itself
    // and also restores the depth of -17.
    cam->Snap();
    EXPECT_FLOAT_EQ(camera->eye.x, 1000.0f);
    EXPECT_FLOAT_EQ(camera->eye.y, 40.0f);
    EXPECT_FLOAT_EQ(camera->eye.z, -17.0f);
    EXPECT_FALSE(cam->bSmoothExtentsX);
    EXPECT_FALSE(cam->bSmoothExtentsY);
}

TEST_F(Cam2DComponentTest, TheExtentsComeFromTheDefinitionAndTheStateRoundTripsThroughASave)
{
    EZNode definition;
    EZNode extent;
    extent.SetName(HashedString::FromText("Extent"));
    EZNode vector;
    vector.SetName(HashedString::FromText("Vector"));
    vector.SetText(HashedString::FromText("X"), "12");
    vector.SetText(HashedString::FromText("Y"), "20");
    extent.AddChild(vector);
    definition.AddChild(extent);
    VArray<VString> strings;
    cam->Load(definition, strings, false);
    EXPECT_FLOAT_EQ(cam->CameraExtents.x, 12.0f);
    EXPECT_FLOAT_EQ(cam->CameraExtents.y, 20.0f);

    cam->bExtendedCamera = true;
    // The two flags differ so that a mix-up of the axes in the save would show. The last argument
    // of Load is false for a definition and true for saved state.
    cam->bSmoothExtentsX = true;
    cam->bSmoothExtentsY = false;
    cam->ExtendedExtents = VVec2(7.0f, 9.0f);
    EZNode saved;
    cam->Save(saved, strings);
    Cam2DComponent restored;
    restored.Load(saved, strings, true);
    EXPECT_TRUE(restored.bExtendedCamera);
    EXPECT_TRUE(restored.bSmoothExtentsX);
    EXPECT_FALSE(restored.bSmoothExtentsY);
    EXPECT_FLOAT_EQ(restored.CameraExtents.y, 20.0f);
    EXPECT_FLOAT_EQ(restored.ExtendedExtents.x, 7.0f);
    EXPECT_FLOAT_EQ(restored.ExtendedExtents.y, 9.0f);
}
} // namespace
