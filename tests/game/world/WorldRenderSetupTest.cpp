// The render set-up's world part, on the null platform with the build's
// packages and the world library's hooks: the world entity from
// "World.vdd" and the dynamic world entity with their layers in the
// render path's layer groups and their matrices, the unit sprite quad, the
// dialog backdrop with its panes, the title reset, and the teardown that
// gives all of it back.
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/WorldMaterial.h"
#include "game/world/DynWorldEntity.h"
#include "game/world/HolmakWorld.h"
#include "game/world/StateComponents.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldEntity.h"
#include "game/world/WorldMeshRenderable.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDialogBackdrop.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRenderableComponent.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullSystem.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A game that reads the two packages the build wrote, so the definitions and materials this test
// meets come from there and not from documents made up by the test.
class PackagedGame : public HolmakGame
{
public:
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }
};

// What a provider set for a matrix.
class MatrixAnswer : public VEffectParam
{
public:
    MatrixAnswer() : VEffectParam(0, Id("wvpMat"), 0, 1, nullptr) {}
    // Copies the 16 floats out, so the answer can still be compared after the provider's call has
    // returned.
    void SetMatrix(const platform::Matrix4& value) override
    {
        std::memcpy(m, value.m, sizeof m);
        ++sets;
    }
    float m[16] = {};
    int sets = 0;
};

// Compares bit for bit with no tolerance, so it holds only when the provider passes the camera's
// matrix on unchanged; even 0.0 against -0.0 would count as different.
bool SameMatrix(const float* a, const float* b)
{
    return std::memcmp(a, b, 16 * sizeof(float)) == 0;
}

// IsA also accepts derived types, so counting the layer entity's type covers the static and the
// animated world entity together, and counting VEntity covers every live entity.
int CountLive(uint32_t typeId)
{
    int n = 0;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        n += it.node->key->IsA(typeId) ? 1 : 0;
    }
    return n;
}

class WorldRenderSetupTest : public ::testing::Test
{
protected:
    // Hooks, registrations, clock and the stored game are shared by the whole process. Each is put
    // back to a known state first, because an earlier test may have left its own values there.
    void SetUp() override
    {
        // Kept so that TearDown can return to this folder, wherever the run leaves the working
        // directory.
        before = std::filesystem::current_path();
        platform::NullSystem::GetNull()->Reset();
        VCoreApp::SetExiting(false);
        VCoreApp::DestroyInstance();
        // Frozen before the timer starts, so the timer begins on a clock that stands still.
        platform::FreezeClock();
        gTimer.Start();
        // Resetting has to come before InstallWorldHooks further down; the other way round it
        // would wipe the hooks the world library has just put in.
        HolmakGameHooks::Reset();
        ClearStartupRegistrations();
        AddStartupRegistration(&RegisterEngineComponents);
        AddStartupRegistration(&RegisterGameWorldComponents);
        InstallWorldHooks();
        game = new PackagedGame();
        // Stored before preinit and init, so code that asks VCoreApp for the running game during
        // start-up finds this one.
        VCoreApp::SetStored(game);
        game->preinit();
        game->init();
        // A failure here skips the test's body, but GoogleTest still runs TearDown, so the game is
        // shut down either way.
        ASSERT_FALSE(game->IsStartupFailed());
    }
    void TearDown() override
    {
        if (game != nullptr && !shutDown)
        {
            game->Exiting();
            game->Shutdown();
        }
        // Comes after the game's own shutdown, which may still need the services while it runs.
        shelltest::DestroyRunServices();
        platform::ThawClock();
        HolmakGameHooks::Reset();
        ClearStartupRegistrations();
        std::filesystem::current_path(before);
    }

    // Holds the user folder for the length of one test; the settings file that the title reset
    // writes is looked for below it.
    foundationtest::UserFolder user;
    std::filesystem::path before;
    PackagedGame* game = nullptr;
    bool shutDown = false;
};

TEST_F(WorldRenderSetupTest, TheWorldEntitiesDrawTheirLayersInTheLayerGroupsWithTheirOwnMaterial)
{
    // The game returns its world entities by a base type. The cast gives null for another class,
    // and the assertions below stop the test before such a pointer is used.
    auto* tiles = dynamic_cast<WorldEntity*>(game->GetWorldEntity());
    auto* animated = dynamic_cast<DynWorldEntity*>(game->GetDynWorldEntity());
    ASSERT_NE(tiles, nullptr);
    ASSERT_NE(animated, nullptr);
    // From its definition: the fixed GUID and the run's components.
    EXPECT_EQ(tiles->GetDefinitionId(), Id("World.vdd"));
    ASSERT_NE(tiles->GetComponent<VGUIDComponent>(), nullptr);
    EXPECT_EQ(tiles->GetComponent<VGUIDComponent>()->guid, 0x80000002u);
    EXPECT_NE(tiles->GetComponent<WorldComponent>(), nullptr);
    EXPECT_NE(tiles->GetComponent<DynEntRecComponent>(), nullptr);
    EXPECT_NE(tiles->GetComponent<EventLockComponent>(), nullptr);
    ASSERT_NE(HolmakWorld::Get(), nullptr);
    // The world must point at the very component that sits on the spawned entity; a second
    // component with equal contents would fail here.
    EXPECT_EQ(HolmakWorld::Get()->GetWorldComponent(), tiles->GetComponent<WorldComponent>());

    VRenderer* renderer = VRenderer::GetExisting();
    ASSERT_NE(renderer, nullptr);
    for (int32_t layer = 0; layer < WorldLayerEntity::kLayerCount; ++layer)
    {
        char group[32];
        std::snprintf(group, sizeof group, "World Layer %d Group", static_cast<int>(layer));
        const VRenderGroup* found = renderer->FindRenderGroup(Id(group));
        ASSERT_NE(found, nullptr) << group;
        // Both entities share one group per layer, each with two meshes, so four meshes are looked
        // up in each group. The casts give the list a single element type.
        for (WorldLayerEntity* entity : {static_cast<WorldLayerEntity*>(tiles), static_cast<WorldLayerEntity*>(animated)})
        {
            const VRenderableComponent* names = entity->GetComponent<VRenderableComponent>();
            ASSERT_NE(names, nullptr);
            for (const char* format : {"Layer%dMesh1", "Layer%dMesh2"})
            {
                char name[32];
                std::snprintf(name, sizeof name, format, static_cast<int>(layer));
                VRenderableInterface* mesh = names->FindRenderable(Id(name));
                ASSERT_NE(mesh, nullptr) << name;
                EXPECT_TRUE(found->renderables.Contains(mesh)) << group << " " << name;
                // Compares pointers: both meshes of a layer use the one material their entity
                // owns.
                EXPECT_EQ(mesh->material, entity->GetMaterial());
            }
            ASSERT_NE(entity->GetMaterial(), nullptr);
            EXPECT_TRUE(entity->GetMaterial()->IsA(WorldMaterial::StaticTypeId()));
            // Each layer has a pair of meshes, one current and one previous. After set-up Mesh1 is
            // the current one, such as "Layer1Mesh1" for layer 1, and the only visible one of the
            // pair.
            EXPECT_EQ(entity->GetCurrentName(layer), Id((std::string("Layer") + std::to_string(layer) + "Mesh1").c_str()));
            EXPECT_TRUE(entity->GetCurrentRenderable(layer)->visible);
            EXPECT_FALSE(entity->GetPreviousRenderable(layer)->visible);
        }
    }
    EXPECT_NE(tiles->GetMaterial(), animated->GetMaterial()) << "one material each";

    // A current mesh draws through the world camera, a previous one through
    // the room camera that a transition pans away from.
    VCamera* worldCamera = game->GetWorldCamera();
    VCamera* roomCamera = game->GetRoomCamera();
    ASSERT_NE(worldCamera, nullptr);
    ASSERT_NE(roomCamera, nullptr);
    // Moves the room camera 256 to the right, to x = 384, so the two cameras have different
    // matrices. With equal ones the checks below could not tell which camera a mesh had used.
    roomCamera->SetEye(VVec3{128.0f + 256.0f, 104.0f, -17.0f});
    roomCamera->dirty = true;
    worldCamera->Rebuild();
    roomCamera->Rebuild();
    MatrixAnswer current;
    VRenderableInterface* mesh = tiles->GetCurrentRenderable(1);
    // The parameter is named wvpMat, and the provider must report that it answered it. The answer
    // is the camera's view projection itself, with no further transform for the mesh.
    ASSERT_TRUE(mesh->GetProvider()->Provide(&current, HashedString::None(), mesh));
    EXPECT_TRUE(SameMatrix(current.m, &worldCamera->viewProjection.m[0][0]));
    MatrixAnswer previous;
    // Taken from the animated entity while the current mesh came from the static one, so both
    // entities' providers are asked once.
    VRenderableInterface* old = animated->GetPreviousRenderable(1);
    ASSERT_TRUE(old->GetProvider()->Provide(&previous, HashedString::None(), old));
    EXPECT_TRUE(SameMatrix(previous.m, &roomCamera->viewProjection.m[0][0]));
    EXPECT_FALSE(SameMatrix(previous.m, current.m));

    // The unit sprite quad: two streams, four corners, one quad's indices.
    VParamProvider* templ = game->FindSpriteTemplate(Id("SpriteTemplate"));
    // The template is found by its parameter interface; the cast reaches the mesh behind it, whose
    // chunks hold the vertex buffers.
    auto* quad = dynamic_cast<WorldMeshRenderable*>(templ);
    ASSERT_NE(quad, nullptr);
    ASSERT_EQ(quad->GetChunks().size(), 1u);
    EXPECT_EQ(quad->GetChunks()[0].Set->streamCount, 2);
    EXPECT_EQ(quad->GetChunks()[0].Set->vertexCount, 4);

    // The dialog backdrop and its panes in the HUD's backdrop group.
    VDialogBackdrop* backdrop = VDialogBackdrop::FindInGame();
    ASSERT_NE(backdrop, nullptr);
    const VRenderGroup* panes = renderer->FindRenderGroup(Id("HUD Backdrop Group"));
    ASSERT_NE(panes, nullptr);
    for (const char* pane : {"Dialog", "Portrait", "ItemDesc"})
    {
        VRenderableInterface* found = backdrop->FindPane(Id(pane));
        ASSERT_NE(found, nullptr) << pane;
        EXPECT_TRUE(panes->renderables.Contains(found)) << pane;
    }
    // The null system records message boxes instead of showing them, so an empty list means that
    // nothing was reported in one up to here.
    EXPECT_TRUE(platform::NullSystem::GetNull()->GetMessageBoxes().empty());

    // The teardown gives the entities, the template and the panes back.
    game->DestroyRenderObjects();
    // TearDown still calls Exiting and Shutdown after this, so the shutdown also has to cope with
    // render objects that are already gone.
    EXPECT_EQ(game->GetWorldEntity(), nullptr);
    EXPECT_EQ(game->GetDynWorldEntity(), nullptr);
    EXPECT_EQ(CountLive(WorldLayerEntity::StaticTypeId()), 0);
    EXPECT_EQ(CountLive(VDialogBackdrop::StaticTypeId()), 0);
    EXPECT_EQ(game->FindNamedObject(Id("Dialog Backdrop")), nullptr);
    EXPECT_EQ(game->GetSpriteTemplates().GetCount(), 0u);
    for (int32_t layer = 0; layer < WorldLayerEntity::kLayerCount; ++layer)
    {
        char group[32];
        std::snprintf(group, sizeof group, "World Layer %d Group", static_cast<int>(layer));
        // The group is still found by its name after the teardown; only its contents have gone.
        // The same holds for the panes' group, whose pointer from before is read again below.
        EXPECT_EQ(renderer->FindRenderGroup(Id(group))->renderables.count, 0u) << group;
    }
    EXPECT_EQ(panes->renderables.count, 0u);
}

TEST_F(WorldRenderSetupTest, TheTitleResetClearsTheRunAndWritesTheSettingsEvenWithTheWedgeOff)
{
    auto* tiles = dynamic_cast<WorldEntity*>(game->GetWorldEntity());
    ASSERT_NE(tiles, nullptr);
    WorldComponent* locations = tiles->GetComponent<WorldComponent>();
    ASSERT_NE(locations, nullptr);
    // Both places get a map first, as the check for empty names after the reset would otherwise
    // prove nothing.
    locations->CurrentLoc.Map = Id("Cave");
    locations->NextLoc.Map = Id("Town");
    HolmakWorld::Get()->CreateSessionEntity();
    // Stands in for an entity of a room: spawned without a definition and put in the game's entity
    // list, which the reset has to empty.
    VEntity* room = SpawnEntity<VEntity>(HashedString::None());
    game->GetEntities().Add(room);
    // Counted after both spawns, so the number must fall once the reset destroys them. Inside this
    // test the name hides the fixture's saved folder, which TearDown still uses.
    const int before = CountLive(VEntity::StaticTypeId());
    for (int32_t layer = 0; layer < WorldLayerEntity::kLayerCount; ++layer)
    {
        tiles->GetCurrentRenderable(layer)->visible = true;
    }
    VConfigVar* wedge = FindConfigVar(HashedString::None(), Id("SpeedrunWedge"));
    ASSERT_NE(wedge, nullptr);
    // Static so that the lambda below can count without capturing anything. It is zeroed
    // separately because a static keeps its value when the test is repeated in one process.
    static int heard = 0;
    heard = 0;
    wedge->callback = [] { ++heard; };
    const std::string config = user.Path("My Games/Tamberly Solvane Zero/Config/Config.ini");
    // With the old file gone, finding one later proves that this reset wrote it. Removing a file
    // that does not exist is no error.
    std::filesystem::remove(config);

    // A plain store that does not run the callback, so the one call counted below comes from the
    // reset switching the variable off.
    wedge->value.b = true;
    game->ResetForTitle();
    EXPECT_FALSE(wedge->value.b);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(std::filesystem::exists(config));
    EXPECT_TRUE(game->IsCrtMode());
    EXPECT_TRUE(locations->CurrentLoc.Map.IsNone());
    EXPECT_TRUE(locations->NextLoc.Map.IsNone());
    EXPECT_EQ(game->FindNamedObject(Id("Session Entity")), nullptr);
    EXPECT_EQ(game->GetEntities().count, 0u);
    EXPECT_LT(CountLive(VEntity::StaticTypeId()), before) << "the room's entity went";
    for (int32_t layer = 0; layer < WorldLayerEntity::kLayerCount; ++layer)
    {
        EXPECT_FALSE(tiles->GetCurrentRenderable(layer)->visible) << layer;
    }
    // Compares with the pointer from the start: the same entity must survive, not a fresh one
    // spawned in its place.
    EXPECT_EQ(game->GetWorldEntity(), tiles) << "the world entity stays for the next run";

    // Again with the wedge already off: written, not announced.
    std::filesystem::remove(config);
    // The variable is already false, so the count stays at 1 while the removed settings file must
    // appear again.
    game->ResetForTitle();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(std::filesystem::exists(config));
    // Takes the test's lambda off the variable before TearDown shuts the game down.
    wedge->callback = nullptr;
}
} // namespace
