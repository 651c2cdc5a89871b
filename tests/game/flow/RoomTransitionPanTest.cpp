// The room pan through the sequence manager's frame pass: its timing by
// mode and speed, the two cameras' paths, the player's carry and its end.
#include "FlowTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/RoomTransitionPan.h"
#include "game/player/PlayerHooks.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"
#include "shell/ConfigLookup.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>

using namespace flowtest;

namespace
{
class RoomTransitionPanTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        RegisterGameFlowScenes();
        game->SetRoomCamera(&game->roomCamera);
        game->SetWorldEntity(Spawn("flow_world"));
        walker = SpawnPlayer("flow_walker");
        ASSERT_NE(walker, nullptr);
        SetSpeed(1.0f);
    }
    void TearDown() override
    {
        SetSpeed(1.0f);
        game->SetRoomCamera(nullptr);
        PlayerHooks::Reset();
        FlowTest::TearDown();
    }

    static void SetSpeed(float speed)
    {
        const HashedString key = Id("TransitionSpeed");
        if (FindConfigVar(HashedString(), key) == nullptr)
        {
            VConfigVarMgr::GetInstance()->RegisterFloat(HashedString(), key, 1.0f);
        }
        FindConfigVar(HashedString(), key)->value.f = speed;
    }

    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    RoomTransitionPan* Pan()
    {
        return static_cast<RoomTransitionPan*>(Sequences().Find(Id(RoomTransitionPan::kKey)));
    }
    void Frame(float dt) { Sequences().Update(VSequence::kFrameEnd, 0.0f, dt); }
    // The player's transition step, as the player library calls it.
    void StartPan(int32_t mode, const VVec3& shift, int32_t sx, int32_t sy)
    {
        PlayerHooks::Get().startRoomTransitionPan(mode, shift, sx, sy);
    }
    int Count(const char* line) const
    {
        return static_cast<int>(std::count(WorldLog().begin(), WorldLog().end(), std::string(line)));
    }

    VEntity* walker = nullptr;
};
} // namespace

TEST_F(RoomTransitionPanTest, ThePanLastsByModeAndSpeedAndAlwaysEndsWithTheNewRoom)
{
    struct Case
    {
        int32_t mode;
        float speed;
        int32_t stepX, stepY;
        float duration; // 0: over when added
    };
    const Case cases[] = {
        {1, 1.0f, 1, 0, 0.512f},  // a horizontal room step
        {1, 1.0f, -1, 0, 0.512f}, // leftward
        {1, 2.0f, 0, 1, 0.832f},  // a vertical step at double speed
        {1, 0.5f, 0, -1, 0.208f}, // upward at half speed
        {1, 0.0f, 1, 0, 0.0f},    // speed 0: one frame
        {1, -3.0f, 1, 0, 0.0f},   // a speed below 0 counts as 0
        {0, 1.0f, 1, 0, 0.0f},    // instant
        {2, 1.0f, 1, 0, 0.0f},    // an unknown mode is instant, never endless
        {-1, 1.0f, 0, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed << " step " << c.stepX << ","
                                        << c.stepY);
        WorldLog().clear();
        SetSpeed(c.speed);
        StartPan(c.mode, VVec3(), c.stepX, c.stepY);
        if (c.duration > 0.0f)
        {
            RoomTransitionPan* pan = Pan();
            ASSERT_NE(pan, nullptr);
            EXPECT_NEAR(pan->duration, c.duration, 1e-5f);
            EXPECT_FLOAT_EQ(pan->GetAlignTime(), 0.0f); // the cameras were aligned
            Frame(c.duration - 0.01f);
            EXPECT_NE(Pan(), nullptr);
            EXPECT_EQ(Count("spawn room"), 0);
            Frame(0.02f);
        }
        EXPECT_EQ(Pan(), nullptr);
        EXPECT_EQ(Count("hide meshes"), 1);
        EXPECT_EQ(Count("spawn room"), 1);
    }
}

TEST_F(RoomTransitionPanTest, TheCamerasStepOneRoomAndThePlayerIsCarriedABoxWidthIn)
{
    VSpatialComponent* spatial = SpatialOf(walker);
    const float skin = VCollisionWorld::GetExisting()->SkinWidth;
    StartPan(1, VVec3(), 1, 0);
    RoomTransitionPan* pan = Pan();
    ASSERT_NE(pan, nullptr);
    EXPECT_FLOAT_EQ(pan->GetPlayerStart().x, 250.0f);
    EXPECT_FLOAT_EQ(pan->GetPlayerEnd().x, 250.0f + 6.0f + skin);
    EXPECT_FLOAT_EQ(pan->GetPlayerEnd().y, 120.0f);

    Frame(0.256f); // half way
    EXPECT_NEAR(game->roomCamera.eye.x, 128.0f, 1e-3f);   // the old room leaves
    EXPECT_NEAR(game->camera.eye.x, -128.0f, 1e-3f);      // the new one comes in
    EXPECT_NEAR(spatial->Current.position.x, 250.0f + (6.0f + skin) * 0.5f, 1e-3f);
    // No interpolation jump: every transform holds the carried position.
    EXPECT_FLOAT_EQ(spatial->Previous.position.x, spatial->Current.position.x);
    EXPECT_FLOAT_EQ(spatial->Interpolated.position.x, spatial->Current.position.x);

    // Replaced half way (a new pass removes it by key): it still ends at its end.
    Sequences().Remove(Id(RoomTransitionPan::kKey));
    EXPECT_NEAR(game->roomCamera.eye.x, 256.0f, 1e-3f);
    EXPECT_NEAR(game->camera.eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(spatial->Current.position.x, 250.0f + 6.0f + skin, 1e-3f);
}

TEST_F(RoomTransitionPanTest, AShiftAcrossTheTravelIsLinedUpFirst)
{
    // The player stands in the room's frame; the crossing shifts it by 10
    // units across a rightward pass, so phase 1 lines the cameras up.
    SpatialOf(walker)->Current.position = VVec3(100.0f, 50.0f, 0.0f);
    StartPan(1, VVec3(0.0f, 10.0f, 0.0f), 1, 0);
    RoomTransitionPan* pan = Pan();
    ASSERT_NE(pan, nullptr);
    // Both cameras start at 0: the room-centre offset is (128, 104).
    EXPECT_NEAR(pan->GetAlignTime(), 104.0f * 0.002f, 1e-5f);
    EXPECT_NEAR(pan->GetStepTime(), 0.512f, 1e-5f);
    Frame(0.104f); // half of phase 1: only the cameras move, across
    EXPECT_NEAR(game->roomCamera.eye.y, 52.0f, 1e-3f);
    EXPECT_NEAR(game->roomCamera.eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(game->camera.eye.x, -256.0f, 1e-3f);
    EXPECT_FLOAT_EQ(SpatialOf(walker)->Current.position.x, 100.0f);
    Frame(0.104f + 0.512f);
    EXPECT_EQ(Pan(), nullptr);
    EXPECT_NEAR(game->roomCamera.eye.x, 256.0f, 1e-3f);
    EXPECT_NEAR(game->roomCamera.eye.y, 104.0f, 1e-3f);
    EXPECT_NEAR(game->camera.eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(game->camera.eye.y, 104.0f, 1e-3f);
}

TEST_F(RoomTransitionPanTest, WithoutAPlayerThePanStillTimesAndSpawns)
{
    game->SetPlayerEntity(nullptr);
    StartPan(1, VVec3(), 0, 1);
    ASSERT_NE(Pan(), nullptr);
    EXPECT_NEAR(Pan()->duration, 0.416f, 1e-5f);
    Frame(0.5f);
    EXPECT_EQ(Pan(), nullptr);
    EXPECT_EQ(Count("spawn room"), 1);
}
