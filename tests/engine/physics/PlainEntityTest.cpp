// The plain entity: "__PLAIN_%d" names, the matrices its renderables get
// through the chain, its render group and the emptying of its renderables.
#include "ComponentsTestSupport.h"

#include "entities/EntityHookLists.h"
#include "entities/VCameraComponent.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VCoreApp.h"
#include "physics/VPlainEntity.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

using namespace componenttest;

namespace
{
// Checks how a VPlainEntity names, feeds and deletes the renderables handed to it. A renderable
// asks for an effect parameter through Provide, the entity's components answer, and RecordingParam
// keeps the matrix that arrives. Deletions are counted in this global by the destructor of
// TestRenderable. The counter, the name counter of VPlainEntity and the renderer outlive a single
// test, so the fixture resets the first two before each test and destroys the renderer after it.
int gRenderablesDeleted = 0;

class TestRenderable : public VRenderableInterface
{
public:
    ~TestRenderable() override { ++gRenderablesDeleted; }
    void Release() override {}
    void Renew() override {}
};

// Stands in for a real effect parameter: it is built on an empty effect handle, and SetMatrix
// stores the value and counts the call, so a test can tell a matrix that was set from one that was
// never touched.
class RecordingParam : public VEffectParam
{
public:
    explicit RecordingParam(const char* name)
        : VEffectParam(platform::EffectHandle(), HashedString::FromText(name), kMatrix, 1, nullptr)
    {
    }
    void SetMatrix(const platform::Matrix4& value) override
    {
        last = value;
        ++sets;
    }
    platform::Matrix4 last;
    int sets = 0;
};

class PlainEntityTest : public ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        // The number in "__PLAIN_%d" comes from a static counter, so without this the expected
        // names would depend on which tests ran earlier.
        VPlainEntity::ResetPlainCounter();
        gRenderablesDeleted = 0;
    }
    void TearDown() override
    {
        VRenderer::DestroyInstance();
        ComponentFixture::TearDown();
    }
};

// One entity comes from the object factory and the other from the stack, yet they share the
// numbering: the second gets 1, not 0. Deleting the first must delete only its own renderable, so
// the count is 1 while the second entity is still alive.
TEST_F(PlainEntityTest, TwoEntitiesNameTheirRenderablesFromOneCounter)
{
    auto* one = static_cast<VPlainEntity*>(ObjectFactoryList::Create(VPlainEntity::StaticTypeId()));
    ASSERT_NE(one, nullptr);
    VPlainEntity two;
    auto* r0 = new TestRenderable();
    auto* r1 = new TestRenderable();
    EXPECT_EQ(one->AddRenderable(r0, nullptr, Id("Sprites")), Id("__PLAIN_0"));
    EXPECT_EQ(two.AddRenderable(r1, nullptr, Id("Sprites")), Id("__PLAIN_1"));
    EXPECT_EQ(one->FindRenderable(Id("__PLAIN_0")), r0);
    EXPECT_EQ(two.FindRenderable(Id("__PLAIN_1")), r1);
    EXPECT_EQ(VPlainEntity::GetPlainCounter(), 2);
    delete one;
    EXPECT_EQ(gRenderablesDeleted, 1);
}

TEST_F(PlainEntityTest, RenderablesGetTheEntitysMatricesThroughTheChain)
{
    VPlainEntity plain;
    plain.GetComponent<VSpatialComponent>()->Current.position = VVec3(10, 20, 0);
    plain.GetComponent<VSpatialComponent>()->ResetHistory(); // drawing reads the interpolated copy
    auto* r = new TestRenderable();
    plain.AddRenderable(r, nullptr, Id("None"));
    RecordingParam world("worldMat");
    EXPECT_TRUE(r->Provide(&world, HashedString(), r));
    EXPECT_EQ(world.sets, 1);
    // The translation sits in the last row of the matrix, so elements 12 and 13 are x and y.
    EXPECT_FLOAT_EQ(world.last.m[12], 10.0f);
    EXPECT_FLOAT_EQ(world.last.m[13], 20.0f);
    RecordingParam wvp("wvpMat");
    EXPECT_FALSE(r->Provide(&wvp, HashedString(), r)) << "no camera yet";
}

TEST_F(PlainEntityTest, WvpMatIsTheGamesCameraRebuiltAfterThePosition)
{
    TestGame& game = UseGame();
    VCamera camera(60.0f, 1.0f, 1.0f, 100.0f);
    camera.SetOrthographic(true);
    camera.SetFieldOfView(240.0f);
    camera.SetEye(VVec3(5, 7, -10));
    // Set before the entity is made, whose camera component then already points to this camera.
    game.camera = &camera;
    VPlainEntity plain;
    EXPECT_EQ(plain.GetComponent<VCameraComponent>()->Camera, &camera) << "the game's main camera";
    plain.GetComponent<VSpatialComponent>()->Current.position = VVec3(10, 20, 0);
    plain.GetComponent<VSpatialComponent>()->ResetHistory();
    auto* r = new TestRenderable();
    const HashedString name = plain.AddRenderable(r, nullptr, Id("None"));
    EXPECT_EQ(plain.GetComponent<VRenderableComponent>()->FindRenderable(name), r) << "kept by the component";
    // The setters above have marked the camera as out of date, and nothing has rebuilt it yet.
    // This makes the check after Provide meaningful.
    ASSERT_TRUE(camera.dirty);
    RecordingParam wvp("wvpMat");
    EXPECT_TRUE(r->Provide(&wvp, HashedString(), r));
    EXPECT_FALSE(camera.dirty) << "rebuilt before use";
    VMatrix world;
    plain.GetComponent<VSpatialComponent>()->BuildTranslationScale(world);
    VMatrix expected;
    // Has to come after Provide, which brought viewProjection up to date; computed earlier, the
    // expected matrix would use the old one. The world matrix is the left factor.
    VMatrix::Multiply(expected, world, camera.viewProjection);
    for (int i = 0; i < 16; ++i)
    {
        // The recorded matrix is flat and the expected one has rows and columns: element 13 is row
        // 3, column 1.
        EXPECT_FLOAT_EQ(wvp.last.m[i], expected.m[i / 4][i % 4]) << i;
    }
    // Different eyes give different matrices: the camera is really read.
    camera.SetEye(VVec3(5, 40, 30));
    // The expected matrix still belongs to the old eye, so a difference in any element of the
    // translation row proves that the new eye was used.
    EXPECT_TRUE(r->Provide(&wvp, HashedString(), r));
    EXPECT_TRUE(wvp.last.m[12] != expected.m[3][0] || wvp.last.m[13] != expected.m[3][1] ||
                wvp.last.m[14] != expected.m[3][2]);
    // Without the game the camera component's camera serves.
    VCoreApp::SetStored(nullptr);
    EXPECT_TRUE(r->Provide(&wvp, HashedString(), r));
    VCoreApp::SetStored(&game);
}

TEST_F(PlainEntityTest, ItsRenderablesLeaveTheirGroupAndAreDeletedWithIt)
{
    VRenderer* renderer = VRenderer::GetInstance();
    ASSERT_NE(renderer, nullptr);
    VRenderGroup* group = renderer->GetOrCreateRenderGroup(Id("PlainGroup"));
    {
        VPlainEntity plain;
        auto* r = new TestRenderable();
        plain.AddRenderable(r, nullptr, Id("PlainGroup"));
        // The entity now holds the renderable under two names, but the group lists it once.
        plain.AddRenderable(r, nullptr, Id("PlainGroup"));
        EXPECT_EQ(group->renderables.count, 1u) << "no duplicates";
        EXPECT_EQ(plain.renderGroup, Id("PlainGroup"));
        // The fixed step integrates the spatial component; the frame step does not.
        plain.GetComponent<VSpatialComponent>()->Current.velocity = VVec3(60, 0, 0);
        // The step that must not move the body goes first, while x is still 0. The next call then
        // moves it by 60 * 0.5 = 30.
        plain.PostTick(0.5f, 4);
        EXPECT_FLOAT_EQ(plain.GetComponent<VSpatialComponent>()->Current.position.x, 0.0f);
        plain.PostTick(0.5f, 2);
        EXPECT_NEAR(plain.GetComponent<VSpatialComponent>()->Current.position.x, 30.0f, 1e-3f);
        // The same renderable twice under two names is deleted once.
        plain.ClearRenderables();
        EXPECT_EQ(gRenderablesDeleted, 1);
        EXPECT_EQ(group->renderables.count, 0u);
        EXPECT_EQ(plain.GetRenderableCount(), 0);
        // Shows that the entity can be filled again after clearing. This second renderable is left
        // for the destructor, which must take it out of the group and bring the count to 2.
        plain.AddRenderable(new TestRenderable(), nullptr, Id("PlainGroup"));
        EXPECT_EQ(group->renderables.count, 1u);
    }
    EXPECT_EQ(gRenderablesDeleted, 2);
    EXPECT_EQ(group->renderables.count, 0u);
}
} // namespace
