// The camera: its axes and view matrix, the orthographic view rectangle, the
// pitch limit at the pole, pixel snapping and following resizes through the
// device reset.
#include "RendererFixture.h"

#include "foundation/WorldUp.h"
#include "renderer/VCamera.h"

#include <cmath>
#include <memory>

namespace
{
constexpr float kDeg = 0.017453292f;

// The point as a row vector through the matrix (w = 1).
VVec4 Transform(const VMatrix& m, const VVec3& p)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
            p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

float Elevation(const VVec3& v)
{
    return std::asin(v.z) / kDeg;
}
} // namespace

TEST(CameraTest, ANewCameraLooksAlongXWithYToTheSideAndZUp)
{
    VCamera camera(60, 4.0f / 3.0f, 1, 1000);
    EXPECT_FALSE(camera.dirty);
    EXPECT_FLOAT_EQ(camera.side.x, 0);
    EXPECT_FLOAT_EQ(camera.side.y, 1);
    EXPECT_FLOAT_EQ(camera.side.z, 0);
    EXPECT_FLOAT_EQ(camera.up.x, 0);
    EXPECT_FLOAT_EQ(camera.up.y, 0);
    EXPECT_FLOAT_EQ(camera.up.z, 1);
    EXPECT_NEAR(camera.fovOrSize, 60 * kDeg, 1e-6f);
    // eye + forward lies one unit down the view's -z, from any eye.
    camera.SetEye({3, -4, 5});
    camera.Rebuild();
    const VVec4 ahead = Transform(camera.view, {4, -4, 5});
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    EXPECT_NEAR(ahead.y, 0, 1e-5f);
    EXPECT_NEAR(ahead.z, -1, 1e-5f);
    // A perspective camera has no view rectangle.
    const VVec4 rect = camera.GetViewRect();
    EXPECT_EQ(rect.x + rect.y + rect.z + rect.w, 0.0f);
}

TEST(CameraTest, OrthographicViewRectangleAndProjection)
{
    VCamera camera(60, 4.0f / 3.0f, 1, 100);
    camera.SetOrthographic(true);
    camera.SetFieldOfView(240);
    camera.SetEye({1000, 50, 0});
    camera.Rebuild();
    const VVec4 rect = camera.GetViewRect();
    EXPECT_FLOAT_EQ(rect.x, 50 - 120);
    EXPECT_FLOAT_EQ(rect.y, 50 + 120);
    EXPECT_FLOAT_EQ(rect.z, 1000 - 160);
    EXPECT_FLOAT_EQ(rect.w, 1000 + 160);
    // The projection's extent: 320 x 240 map to clip -1..1.
    EXPECT_FLOAT_EQ(camera.projection.m[0][0], 2.0f / 320.0f);
    EXPECT_FLOAT_EQ(camera.projection.m[1][1], 2.0f / 240.0f);
    EXPECT_FLOAT_EQ(camera.projection.m[2][2], 1.0f / (1 - 100));
    EXPECT_FLOAT_EQ(camera.projection.m[3][2], 1.0f / (1 - 100));
    EXPECT_FLOAT_EQ(camera.projection.m[3][3], 1.0f);
}

TEST(CameraTest, PitchStopsOneDegreeShortOfThePole)
{
    const struct
    {
        float pitch;
        float elevation;
    } rows[] = {
        {20, 89},   // would carry the view over the pole
        {9.5f, 89}, // would end within a degree of it
        {5, 85},    // applied as it is
        {-30, 50},
    };
    for (const auto& row : rows)
    {
        VCamera camera(60, 1, 1, 100);
        camera.LookAt({std::cos(80 * kDeg), 0, std::sin(80 * kDeg)});
        camera.Rebuild();
        ASSERT_NEAR(Elevation(camera.forward), 80, 1e-3f);
        camera.Pitch(row.pitch * kDeg);
        EXPECT_TRUE(camera.dirty);
        EXPECT_NEAR(Elevation(camera.forward), row.elevation, 1e-3f) << row.pitch;
        // Pitch never turns the view sideways.
        EXPECT_NEAR(camera.forward.y, 0, 1e-6f) << row.pitch;
        EXPECT_GT(camera.forward.x, 0) << row.pitch;
    }
}

TEST(CameraTest, YawRollAndMoves)
{
    VCamera camera(60, 1, 1, 100);
    camera.Yaw(90 * kDeg);
    EXPECT_NEAR(camera.forward.x, 0, 1e-6f);
    EXPECT_NEAR(camera.forward.y, 1, 1e-6f);
    camera.Rebuild();
    EXPECT_NEAR(camera.side.x, -1, 1e-6f);
    camera.MoveForward(2);
    camera.MoveRight(3);
    camera.MoveUp(4);
    EXPECT_NEAR(camera.eye.x, -3, 1e-5f);
    EXPECT_NEAR(camera.eye.y, 2, 1e-5f);
    EXPECT_NEAR(camera.eye.z, 4, 1e-5f);
    // With fixedUp a roll lasts until the next rebuild; without it the roll stays.
    camera.Roll(90 * kDeg);
    EXPECT_NEAR(camera.up.z, 0, 1e-6f);
    camera.Rebuild();
    EXPECT_NEAR(camera.up.z, 1, 1e-6f);
    camera.fixedUp = false;
    camera.Roll(90 * kDeg);
    camera.Rebuild();
    EXPECT_NEAR(camera.up.z, 0, 1e-5f);
}

TEST(CameraTest, PixelSnapBuildsTheViewFromThePixelCentre)
{
    const struct
    {
        float eyeX;
        float snapped;
    } rows[] = {{10.2f, 10.5f}, {10.6f, 11.5f}, {-0.7f, -0.5f}};
    for (const auto& row : rows)
    {
        VCamera snapping(60, 1, 1, 100);
        snapping.SetOrthographic(true);
        snapping.SetFieldOfView(100);
        snapping.forward = {0, 0, -1};
        snapping.fixedUp = false;
        snapping.up = {0, 1, 0};
        snapping.SetPixelSnap(true);
        snapping.SetEye({row.eyeX, row.eyeX, 50});
        snapping.Rebuild();
        VCamera plain(60, 1, 1, 100);
        plain.SetOrthographic(true);
        plain.SetFieldOfView(100);
        plain.forward = {0, 0, -1};
        plain.fixedUp = false;
        plain.up = {0, 1, 0};
        plain.SetEye({row.snapped, row.snapped, 50});
        plain.Rebuild();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(snapping.view.m[r][c], plain.view.m[r][c]) << row.eyeX << " " << r << c;
        // The stored eye keeps its place.
        EXPECT_FLOAT_EQ(snapping.eye.x, row.eyeX);
    }
}

TEST(CameraTest, TheWorldUpVectorIsSharedWithTheCollisionCode)
{
    const VVec3 before = gWorldUp;
    gWorldUp = {0, -1, 0};
    VCamera camera(60, 1, 1, 100);
    // forward (1, 0, 0), up (0, -1, 0): side = up x forward.
    EXPECT_NEAR(camera.side.z, 1, 1e-6f);
    EXPECT_NEAR(camera.up.y, -1, 1e-6f);
    gWorldUp = before;
}

class CameraResizeTest : public RendererFixture
{
};

TEST_F(CameraResizeTest, CreatedCamerasFollowTheGameSizeThroughTheReset)
{
    ASSERT_TRUE(Init(64, 32));
    std::unique_ptr<VCamera> listening(VCamera::Create(60, 4.0f / 3.0f, 1, 100));
    VCamera plain(60, 4.0f / 3.0f, 1, 100);
    EXPECT_TRUE(listening->IsListening());
    EXPECT_FALSE(plain.IsListening());
    listening->Rebuild();

    app.screenWidth = 1280;
    app.screenHeight = 720;
    int32_t w = 64, h = 32;
    bool vsync = true;
    ASSERT_TRUE(renderer->reset(window.get(), w, h, vsync));
    EXPECT_TRUE(listening->dirty);
    EXPECT_NEAR(listening->aspect, 1.7777778f, 1e-6f);
    EXPECT_FLOAT_EQ(plain.aspect, 4.0f / 3.0f);

    // Gone from the renderer's list with the camera: a later reset is safe.
    const uint32_t before = renderer->dynamicResources.count;
    listening.reset();
    EXPECT_EQ(renderer->dynamicResources.count, before - 1);
    ASSERT_TRUE(renderer->reset(window.get(), w, h, vsync));

    // Direct notification.
    plain.OnResize(800, 600);
    EXPECT_TRUE(plain.dirty);
    EXPECT_FLOAT_EQ(plain.aspect, 800.0f / 600.0f);
    plain.OnResize(0, 600);
    EXPECT_FLOAT_EQ(plain.aspect, 800.0f / 600.0f);
}
