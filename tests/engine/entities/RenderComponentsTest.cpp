// The renderable, light, SPI and camera components: visibility and its saved
// flag, owned renderables, the light registry, callback providers, the
// adaptable projection and the screen shake.
#include "EntityTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/VCameraComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VLightComponent.h"
#include "entities/VLightMgr.h"
#include "entities/VRenderableComponent.h"
#include "entities/VSPIComponent.h"
#include "foundation/FloatMath.h"
#include "foundation/SaveRecord.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VSaveMgr.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace entitytest;

namespace
{
// Counts its deletions.
class CountedRenderable : public VRenderableInterface
{
public:
    // The counter belongs to the test and has to outlive the object, as the destructor writes
    // through the pointer.
    explicit CountedRenderable(int* deaths) : deaths(deaths) {}
    ~CountedRenderable() override { ++*deaths; }
    int* deaths;
};

// Counts how often its textures are let go; one instance can stand in for the material of a
// renderable.
class CountingMaterial : public VMaterialInterface
{
public:
    void UnbindTextures() override { ++unbinds; }
    int unbinds = 0;
};

class RenderComponentsTest : public EntityTest
{
protected:
    // The shake is a single state for all camera components and the renderer a single instance, so
    // both would carry over into the next test.
    void TearDown() override
    {
        VCameraComponent::GetShake() = VCameraComponent::ShakeState();
        VRenderer::DestroyInstance();
        EntityTest::TearDown();
    }
};

TEST_F(RenderComponentsTest, TheRegistryBuildsThemByTheirNames)
{
    // Two names may lead to one class: "Render" and "Cam" are short forms. The list of classes
    // below runs in step with this one.
    const char* const names[] = {"Renderable", "Render", "Camera", "Cam", "Light", "SPI"};
    const char* const classes[] = {"VRenderableComponent", "VRenderableComponent", "VCameraComponent",
                                   "VCameraComponent",     "VLightComponent",      "VSPIComponent"};
    for (int i = 0; i < 6; ++i)
    {
        // A new entity for each name, so a short form cannot simply find the component that the
        // full name made.
        VEntity entity;
        VComponent* made = AddComponentByName(&entity, Id(names[i]));
        ASSERT_NE(made, nullptr) << names[i];
        EXPECT_EQ(made->GetTypeId(), VRTTIBase::TypeIdOfName(classes[i])) << names[i];
    }
}

TEST_F(RenderComponentsTest, SetVisibleSwitchesEveryRenderableTogether)
{
    VEntity entity;
    VRenderableComponent* r = entity.GetOrAddComponent<VRenderableComponent>();
    EXPECT_FALSE(r->IsAnyRenderableVisible()); // none, though the flag is set
    EXPECT_TRUE(r->bPreservedVis);
    const char* const names[] = {"Body", "Glow", "Outline"};
    for (const char* name : names)
    {
        // The map makes the slot for a new name and the component owns what is put there, so
        // nothing in this test deletes the three.
        r->Renderables[Id(name)] = new VRenderableInterface();
    }
    r->SetVisible(false);
    EXPECT_FALSE(r->bPreservedVis);
    for (const char* name : names)
    {
        // Checked one by one, because IsAnyRenderableVisible would also be false for an empty map.
        EXPECT_FALSE(r->FindRenderable(Id(name))->visible) << name;
    }
    EXPECT_FALSE(r->IsAnyRenderableVisible());
    // Set on the renderable alone, behind the component's back. One visible renderable is enough,
    // so the query looks at the renderables and not just at the saved flag.
    r->FindRenderable(Id("Glow"))->visible = true;
    EXPECT_TRUE(r->IsAnyRenderableVisible());
    r->SetVisible(true);
    EXPECT_TRUE(r->IsAnyRenderableVisible());
    EXPECT_EQ(r->FindRenderable(Id("Missing")), nullptr);
}

TEST_F(RenderComponentsTest, ClearDeletesDestroyOnlyUnregistersAndBothEmptyTheMap)
{
    VRenderGroup* group = VRenderer::GetInstance()->GetOrCreateRenderGroup(Id("TestGroup"));
    ASSERT_NE(group, nullptr);
    // Declared before everything that counts into it, so it is still there when the last
    // destructor runs.
    int deaths = 0;
    // Held outside the block. DestroyRenderables leaves its objects alive, so something other than
    // the component must own this one.
    auto kept = std::make_unique<CountedRenderable>(&deaths);
    {
        VEntity entity;
        VRenderableComponent* r = entity.GetOrAddComponent<VRenderableComponent>();
        auto* owned = new CountedRenderable(&deaths);
        r->Renderables[Id("A")] = owned;
        r->Renderables[Id("B")] = new CountedRenderable(&deaths);
        group->Add(owned);
        r->ClearRenderables();
        EXPECT_EQ(deaths, 2);
        EXPECT_TRUE(r->Renderables.IsEmpty());
        // The group keeps bare pointers, so a deleted renderable has to be taken out or the next
        // draw would follow a dangling one. Contains is asked for the address only; the object is
        // gone by now.
        EXPECT_FALSE(group->renderables.Contains(owned));

        r->Renderables[Id("Kept")] = kept.get();
        group->Add(kept.get());
        // Takes the renderables out of their group and forgets them without deleting. The count
        // therefore stays at 2, and the component no longer touches the object when it is
        // destroyed.
        r->DestroyRenderables();
        EXPECT_EQ(deaths, 2);
        EXPECT_TRUE(r->Renderables.IsEmpty());
        EXPECT_FALSE(group->renderables.Contains(kept.get()));

        r->Renderables[Id("C")] = new CountedRenderable(&deaths);
    }
    EXPECT_EQ(deaths, 3); // the component deletes what it still owns
}

TEST_F(RenderComponentsTest, RefreshAllUnbindsTheTexturesOfEveryMaterial)
{
    VEntity entity;
    VRenderableComponent* r = entity.GetOrAddComponent<VRenderableComponent>();
    CountingMaterial material;
    auto* with = new VRenderableInterface();
    with->material = &material;
    r->Renderables[Id("With")] = with;
    // Has no material, so RefreshAll must step over it. The one unbind counted below comes from
    // the other.
    r->Renderables[Id("Without")] = new VRenderableInterface();
    r->RefreshAll();
    EXPECT_EQ(material.unbinds, 1);
}

TEST_F(RenderComponentsTest, TheVisibleFlagIsAlwaysSaved)
{
    VEntity entity;
    VRenderableComponent* r = entity.GetOrAddComponent<VRenderableComponent>();
    VArray<VString> strings;
    for (bool visible : {true, false})
    {
        r->SetVisible(visible);
        EZNode saved;
        r->Save(saved, strings);
        // Starts as the opposite of what was saved, so a read that changed nothing cannot pass.
        bool read = !visible;
        ASSERT_TRUE(EZNodeReadBool(saved, Id("bPreservedVis"), read));
        EXPECT_EQ(read, visible);
    }
}

TEST_F(RenderComponentsTest, HiddenInItsDefinitionAndShownWhenSavedItComesBackShown)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("renderhidden.vdd"));
    ASSERT_NE(spawned, nullptr);
    VRenderableComponent* r = spawned->GetComponent<VRenderableComponent>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->bPreservedVis);
    // Turns the flag against the definition, so the next spawn can tell the saved value from the
    // defined one.
    r->SetVisible(true);
    SaveEntityState(spawned);
    DestroyEntity(spawned);

    VEntity* again = SpawnEntity<VEntity>(Id("renderhidden.vdd"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetComponent<VRenderableComponent>()->bPreservedVis);
    // Hidden again and saved a second time: the newer record must replace the older one, or the
    // third spawn would come back shown.
    again->GetComponent<VRenderableComponent>()->SetVisible(false);
    SaveEntityState(again);
    DestroyEntity(again);

    VEntity* third = SpawnEntity<VEntity>(Id("renderhidden.vdd"));
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->GetComponent<VRenderableComponent>()->bPreservedVis);
}

TEST_F(RenderComponentsTest, AKilledEntityIsHidden)
{
    VEntity* spawned = SpawnEntity<VEntity>(Id("renderhidden.vdd"));
    ASSERT_NE(spawned, nullptr);
    VRenderableComponent* r = spawned->GetComponent<VRenderableComponent>();
    r->Renderables[Id("Body")] = new VRenderableInterface();
    // After the renderable was added, since SetVisible works on what the map holds at that moment
    // and this definition starts hidden.
    r->SetVisible(true);
    // Kill hides the entity at once, before it is removed, so nothing of it is drawn in between.
    spawned->GetOrAddComponent<VDeleteComponent>()->Kill(false);
    EXPECT_FALSE(r->IsAnyRenderableVisible());
}

TEST_F(RenderComponentsTest, LightsJoinTheManagerOnceAndLeaveIt)
{
    {
        VLightComponent unregistered; // no game, no manager
        EXPECT_FLOAT_EQ(unregistered.Radius, 24.0f);
        EXPECT_FLOAT_EQ(unregistered.Color.a, 1.0f);
    }
    RecordingGame& game = UseGame();
    // An object of another type under the manager's name. Find has to check the type and answer
    // null, and a light made meanwhile goes unregistered instead of writing into it.
    VRTTIBase notAManager;
    game.GetNamedObjects().Set(Id("Light Manager"), &notAManager);
    {
        VLightComponent ignored;
        EXPECT_EQ(VLightMgr::Find(), nullptr);
    }
    VLightMgr manager;
    game.GetNamedObjects().Set(Id("Light Manager"), &manager);
    // Lights enter the list in their constructor, so the manager has to be in the named objects
    // before they are made.
    auto first = std::make_unique<VLightComponent>();
    auto second = std::make_unique<VLightComponent>();
    ASSERT_EQ(manager.Lights.count, 2u);
    // Already in the list from its construction. A second entry would survive the light, because
    // its destructor takes out just one.
    manager.AddLight(first.get());
    EXPECT_EQ(manager.Lights.count, 2u);
    // The destructor takes the light out of the list, which holds bare pointers.
    first.reset();
    ASSERT_EQ(manager.Lights.count, 1u);
    EXPECT_EQ(manager.Lights[0], second.get());
    second.reset();
    EXPECT_EQ(manager.Lights.count, 0u);
    // The manager is a local of this test and its name must not lead to it afterwards.
    game.GetNamedObjects().Erase(Id("Light Manager"));
}

// A binding with a name and nothing behind it.
class NamedParam : public VEffectParam
{
public:
    explicit NamedParam(const char* name)
        : VEffectParam(platform::kNoEffectHandle, Id(name), kMatrix, 1, nullptr)
    {
    }
};

// Says yes to any parameter and counts the questions, which shows whether the chain was reached.
class AnsweringProvider : public VParamProvider
{
public:
    bool Provide(VEffectParam*, HashedString, VParamProvider*) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// The callbacks are plain functions without data of their own, so they report through these two
// globals. A test has to reset both first.
VEntity* gSeenOwner = nullptr;
int gCallbackCalls = 0;

bool AnswerYes(VEntity* owner, VEffectParam*, HashedString, VParamProvider*, bool)
{
    gSeenOwner = owner;
    ++gCallbackCalls;
    return true;
}

bool AnswerNo(VEntity*, VEffectParam*, HashedString, VParamProvider*, bool)
{
    ++gCallbackCalls;
    return false;
}

TEST_F(RenderComponentsTest, AnSPIComponentAsksItsCallbacksOrElseItsChain)
{
    VEntity entity;
    VSPIComponent* spi = entity.GetOrAddComponent<VSPIComponent>();
    NamedParam param("tint");
    // No callback and no next provider: the parameter stays unanswered.
    EXPECT_FALSE(spi->Provide(&param, HashedString(), nullptr));
    AnsweringProvider next;
    ASSERT_TRUE(spi->SetNext(&next));
    EXPECT_TRUE(spi->Provide(&param, HashedString(), nullptr));
    EXPECT_EQ(next.asked, 1);

    gSeenOwner = nullptr;
    gCallbackCalls = 0;
    spi->Callbacks.Add(&AnswerYes);
    spi->Callbacks.Add(&AnswerNo);
    EXPECT_FALSE(spi->Provide(&param, HashedString(), nullptr)); // the last answer
    // Both were called. A yes does not end the round, so the order of the callbacks decides the
    // result.
    EXPECT_EQ(gCallbackCalls, 2);
    EXPECT_EQ(gSeenOwner, &entity);
    // Still 1: a component with callbacks does not ask its chain, even when their answer is no.
    EXPECT_EQ(next.asked, 1);
    // The provider is declared after the entity and so is destroyed before it. The link is cut
    // first, so the component does not hold a pointer to a dead provider.
    spi->SetNext(nullptr);
}

class CameraGame : public RecordingGame
{
public:
    VCamera* GetCamera() const override { return camera; }
    VCamera* camera = nullptr;
};

// x, y of a point through the matrix (row vector), after the divide.
void Project(const VMatrix& m, float x, float y, float& outX, float& outY)
{
    // z is taken as 0, so the third row of the matrix drops out.
    const float w = x * m.m[0][3] + y * m.m[1][3] + m.m[3][3];
    outX = (x * m.m[0][0] + y * m.m[1][0] + m.m[3][0]) / w;
    outY = (x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]) / w;
}

// Compares entry by entry and names the row and column that differ. The small tolerance covers
// sums done in another order.
void ExpectMatrix(const VMatrix& got, const VMatrix& want)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-5f) << r << "," << c;
        }
    }
}

TEST_F(RenderComponentsTest, LoadTakesTheGamesMainCameraAndTheAdaptableFlag)
{
    VCamera camera(60.0f, 1.0f, 1.0f, 100.0f);
    auto* game = new CameraGame();
    VCoreApp::SetStored(game);
    game->camera = &camera;
    VEntity entity;
    VCameraComponent* cam = entity.GetOrAddComponent<VCameraComponent>();
    EZNode node;
    node.SetText(Id("Adaptable"), "true");
    VArray<VString> strings;
    cam->Load(node, strings, false);
    // The component points at the game's camera and makes no copy, so later moves of that camera
    // show in its matrices.
    EXPECT_EQ(cam->Camera, &camera);
    EXPECT_TRUE(cam->Adaptable);
    VCoreApp::DestroyInstance();
}

TEST_F(RenderComponentsTest, AMovedCameraIsRebuiltBeforeItsMatricesAreRead)
{
    struct Case
    {
        float amplitude; // 0: no shake
        VVec3 offset;
        VVec3 shift; // the translation between view and projection
    };
    // The shift is the amplitude times the offset, with x turned round and y kept: 2 x (1, 0.5)
    // becomes (-2, 1).
    const Case cases[] = {{0.0f, VVec3(), VVec3()},
                          {2.0f, VVec3(1.0f, 0.5f, 0.0f), VVec3(-2.0f, 1.0f, 0.0f)}};
    for (const Case& c : cases)
    {
        // Set directly, without StartShake or an update, so the offset is a known one and not
        // random.
        VCameraComponent::GetShake().amplitude = c.amplitude;
        VCameraComponent::GetShake().offset = c.offset;
        VCamera camera(60.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
        VEntity entity;
        VCameraComponent* cam = entity.GetOrAddComponent<VCameraComponent>();
        cam->Camera = &camera;
        camera.SetEye(VVec3(10, 20, 30));
        camera.LookAt(VVec3(0, 0, 0));
        // Confirms that the setters leave the matrices out of date. Without this the test could
        // pass on matrices that were current anyway.
        ASSERT_TRUE(camera.dirty);
        const VMatrix got = cam->BuildViewProjection();
        EXPECT_FALSE(camera.dirty);

        // A second camera with the same settings, rebuilt by hand. The expected matrix is put
        // together from it, so it does not depend on the rebuild under test.
        VCamera twin(60.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
        twin.SetEye(VVec3(10, 20, 30));
        twin.LookAt(VVec3(0, 0, 0));
        twin.Rebuild();
        VMatrix t;
        // In view space, after the view matrix and before the projection, so the shake moves along
        // the screen whichever way the camera looks. Without a shake this is the identity.
        VMatrix::Translation(t, c.shift);
        VMatrix want;
        VMatrix::Multiply(want, twin.view, t);
        VMatrix::Multiply(want, want, twin.projection);
        SCOPED_TRACE(c.amplitude);
        ExpectMatrix(got, want);
    }
}

TEST_F(RenderComponentsTest, AnAdaptableCameraMapsPixelsHalfAPixelAligned)
{
    VCamera camera(60.0f, 1.0f, 1.0f, 101.0f);
    VEntity entity;
    VCameraComponent* cam = entity.GetOrAddComponent<VCameraComponent>();
    VMatrix identity;
    VMatrix::Identity(identity);
    ExpectMatrix(cam->BuildViewProjection(), identity); // no camera yet
    cam->Camera = &camera;
    cam->Adaptable = true;
    VRenderer* renderer = VRenderer::GetInstance();
    // Half of 1280 x 720 is a viewport of 640 x 360 pixels, which is where the numbers below come
    // from.
    renderer->targetWidth = 1280;
    renderer->targetHeight = 720;
    renderer->currentViewport.width = 0.5f;
    renderer->currentViewport.height = 0.5f;
    const VMatrix m = cam->BuildViewProjection();
    float x = 0;
    float y = 0;
    Project(m, 0, 0, x, y);
    // Pixel 0 lies at the left edge, -1. A pixel is 2 / 640 wide in this space, so the further 1 /
    // 640 is half a pixel; y runs downwards, so its top edge is +1 and its half pixel 1 / 360.
    EXPECT_NEAR(x, -1.0f - 1.0f / 640.0f, 1e-6f);
    EXPECT_NEAR(y, 1.0f + 1.0f / 360.0f, 1e-6f);
    // The far corner gets the same half pixel in the same direction, so the picture is moved and
    // not stretched.
    Project(m, 640, 360, x, y);
    EXPECT_NEAR(x, 1.0f - 1.0f / 640.0f, 1e-6f);
    EXPECT_NEAR(y, -1.0f + 1.0f / 360.0f, 1e-6f);
    // Near 1 and far 101 are 100 apart, so depth grows by 0.01 per unit, and z = 0 lands at 0.5 -
    // 0.005 = 0.495.
    EXPECT_NEAR(m.m[2][2], 1.0f / 100.0f, 1e-7f);
    EXPECT_NEAR(m.m[3][2], 0.5f - 1.0f / 200.0f, 1e-7f);
}

class ShakeTest : public RenderComponentsTest
{
protected:
    void SetUp() override
    {
        RenderComponentsTest::SetUp();
        // Built, so the matrices stay as set here until a setter marks it
        // dirty.
        VMatrix::Translation(camera.view, VVec3(1, 2, 3));
        // A plain move and a plain scale, so a shift applied on the wrong side of the projection
        // would come out doubled and be noticed.
        VMatrix::Scaling(camera.projection, VVec3(2, 2, 2));
        // Deliberately not view x projection: shows which branch answered.
        VMatrix::Identity(camera.viewProjection);
        cam = entity.GetOrAddComponent<VCameraComponent>();
        cam->Camera = &camera;
    }
    // The scale of the shake is kept in the config manager, which outlives the test. Without this
    // the next test would start with the last value set here.
    void TearDown() override
    {
        VConfigVarMgr::DestroyInstance();
        RenderComponentsTest::TearDown();
    }
    void SetShakeScale(float s)
    {
        VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
        // The variable is registered on the first call and afterwards just given a new value. The
        // flag lives in the fixture, which is new for each test, just as TearDown drops the
        // manager.
        if (!registered)
        {
            mgr->RegisterFloat(Id("Accessibility"), Id("ScreenShake"), 1.0f);
            registered = true;
        }
        mgr->GetVar(Id("Accessibility"), Id("ScreenShake"))->value.f = s;
    }
    bool registered = false;
    // The matrix expected from the shake branch: view, then shift, then projection. With no shift
    // it is view times projection, which differs from the identity stored as the camera's own
    // product.
    VMatrix ViewTimesProjection(VVec3 shift)
    {
        VMatrix t;
        VMatrix::Translation(t, shift);
        VMatrix m;
        VMatrix::Multiply(m, camera.view, t);
        return VMatrix::Multiply(m, m, camera.projection);
    }

    VCamera camera{60.0f, 1.0f, 1.0f, 100.0f};
    VEntity entity;
    VCameraComponent* cam = nullptr;
};

TEST_F(ShakeTest, WithTheShakeSwitchedOffTheShakeBranchStillAnswers)
{
    // A scale of 0 takes away the movement but not the branch: the amplitude is still above zero,
    // so the matrix is multiplied out and the stored product is not used.
    SetShakeScale(0.0f);
    VCameraComponent::ShakeState& shake = VCameraComponent::GetShake();
    shake.amplitude = 4.0f;
    shake.offset = VVec3(1, 1, 1);
    ExpectMatrix(cam->BuildViewProjection(), ViewTimesProjection(VVec3()));

    SetShakeScale(0.5f);
    // 4 x 0.5 = 2 for each part of the offset, with x and z turned round and y kept.
    ExpectMatrix(cam->BuildViewProjection(), ViewTimesProjection(VVec3(-2, 2, -2)));
}

TEST_F(ShakeTest, AShakeThatDecaysBelowAHalfEndsAtOnce)
{
    SetShakeScale(1.0f);
    VCameraComponent::StartShake(0.6f, 3.0f, VVec3(1, 1, 0));
    VCameraComponent::ShakeState& shake = VCameraComponent::GetShake();
    // Sets the clock of the shake by hand, so the time that passes until the update is known
    // exactly.
    shake.lastUpdate = 0.0f;
    VCameraComponent::UpdateShakeTo(0.05f); // one pass: 0.6 x (1 - 0.15)
    EXPECT_NEAR(shake.amplitude, 0.51f, 1e-5f);
    // Both axes have strength 1, so the offset is a cosine and a sine of one angle and lies on the
    // unit circle, up to the error of the sine table.
    EXPECT_NEAR(VVec3::Length(VVec3(shake.offset.x, shake.offset.y, 0)), 1.0f, 0.01f);
    ExpectMatrix(cam->BuildViewProjection(),
                 ViewTimesProjection(VVec3(-0.51f * shake.offset.x, 0.51f * shake.offset.y, 0)));

    // The first pass moved the clock on by one interval of 1 / 24 s, to 0.0417. So 0.0583 s have
    // passed, times the decay of 3 is 0.175, and 0.51 x 0.825 = 0.42 ends the shake.
    VCameraComponent::UpdateShakeTo(0.1f); // 0.51 x (1 - 0.175) is below 0.5
    EXPECT_EQ(shake.amplitude, 0.0f);
    VMatrix identity;
    VMatrix::Identity(identity);
    ExpectMatrix(cam->BuildViewProjection(), identity); // the camera's own view-projection
}

TEST_F(ShakeTest, TheOffsetIsTheEnginesTableSineOfARandomAngle)
{
    VCameraComponent::StartShake(10.0f, 0.0f, VVec3(2, 3, 0));
    VCameraComponent::ShakeState& shake = VCameraComponent::GetShake();
    shake.lastUpdate = 0.0f;
    // Seeded twice alike: once to learn the number here, once so that the update draws the same
    // one. No other call of rand may come between.
    std::srand(12345);
    // Cut to 15 bits, because the size of RAND_MAX differs between C libraries.
    const int r = std::rand() % 32768;
    std::srand(12345);
    // 0.05 s is more than one interval of 1 / 24 s and less than two. A second pass would draw
    // another number and replace the offset.
    VCameraComponent::UpdateShakeTo(0.05f); // one pass
    const float pi = 3.14159265358979f;
    const float angle = static_cast<float>(r) * (1.0f / 32768.0f) * 2.0f * pi;
    // A quarter turn ahead makes the sine a cosine. The comparison is exact, so the angle above
    // has to be calculated in the same order as in the engine.
    EXPECT_EQ(shake.offset.x, FastSin(angle + pi * 0.5f) * 2.0f);
    EXPECT_EQ(shake.offset.y, FastSin(angle) * 3.0f);
}

TEST_F(ShakeTest, AfterALongPauseTheShakeStops)
{
    VCameraComponent::StartShake(50.0f, 3.0f, VVec3(1, 1, 0));
    VCameraComponent::ShakeState& shake = VCameraComponent::GetShake();
    shake.lastUpdate = 0.0f;
    // Ten seconds times a decay of 3 is far more than the whole amplitude. The result must stop at
    // 0 and not turn negative, which would shake the other way.
    VCameraComponent::UpdateShakeTo(10.0f);
    EXPECT_EQ(shake.amplitude, 0.0f);
    // Less than one interval may be left over, so the next update does not have to work through
    // the pause again.
    EXPECT_GE(shake.lastUpdate + shake.interval, 10.0f);
}

TEST_F(ShakeTest, FarIntoAGameTheShakeStillCatchesUp)
{
    // At ten million seconds one interval no longer changes a float time.
    VCameraComponent::StartShake(50.0f, 3.0f, VVec3(1, 1, 0));
    VCameraComponent::ShakeState& shake = VCameraComponent::GetShake();
    shake.lastUpdate = 1.0e7f;
    // Floats near ten million are 1 apart, so adding 1 / 24 gives the same number again. A loop
    // that only adds intervals would not end here.
    VCameraComponent::UpdateShakeTo(1.0e7f + 8.0f);
    // The clock has jumped to the present. Both times are whole numbers that a float can hold, so
    // the comparison can be exact.
    EXPECT_EQ(shake.lastUpdate, 1.0e7f + 8.0f);
    EXPECT_EQ(shake.amplitude, 0.0f);
}

TEST_F(ShakeTest, EveryCameraComponentAdvancesTheOneShakeInTheFixedStepOnly)
{
    RecordingGame& game = UseGame();
    VCameraComponent::StartShake(10.0f, 0.0f, VVec3(1, 1, 0));
    VCameraComponent::GetShake().lastUpdate = 0.0f;
    // The game hands its timing out as const, so the cast is what lets the test set the fixed
    // clock to 0.1 s.
    const_cast<VFrameTiming&>(game.GetTiming()).fixedTime = 0.1f;
    cam->PostTick(0.0f, 4);
    EXPECT_EQ(VCameraComponent::GetShake().lastUpdate, 0.0f);
    // A component without entity or camera, to show that the state belongs to the class and any
    // component can move it on.
    VCameraComponent other;
    other.PostTick(0.0f, 2);
    // 0.1 s holds two whole intervals of 1 / 24 s. The remaining 0.0167 s are too short for a
    // third and stay for a later step.
    EXPECT_NEAR(VCameraComponent::GetShake().lastUpdate, 2.0f / 24.0f, 1e-6f);
    cam->PostTick(0.0f, 2);
    // Unchanged: the second component finds less than an interval left. Several cameras in one
    // step therefore do not make the shake run faster.
    EXPECT_NEAR(VCameraComponent::GetShake().lastUpdate, 2.0f / 24.0f, 1e-6f);
}
} // namespace
