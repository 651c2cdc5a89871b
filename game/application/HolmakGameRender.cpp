// HolmakGame: the render set-up of the game's picture and its run-time
// switches (CRT simulation, high-performance mode, monitor border, bloom
// buffer size, camera-effects pass), and their teardown.
#include "game/application/HolmakGame.h"

#include "audio/VAudioMgr.h"
#include "entities/EntitySpawning.h"
#include "entities/VDialogBackdrop.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VConfigVar.h"
#include "foundation/VLog.h"
#include "foundation/VNoise.h"
#include "foundation/VString.h"
#include "game/application/BackdropMaterial.h"
#include "game/application/CameraEffectsMaterial.h"
#include "game/application/CompositeMaterial.h"
#include "game/application/CrtReferenceMaterial.h"
#include "game/application/FadeMaterial.h"
#include "game/application/HolmakPreHudPassMaterial.h"
#include "game/application/HolmakRenderObjects.h"
#include "game/application/HudClearMaterial.h"
#include "game/application/LowResCamera.h"
#include "game/application/LowResScreenQuad.h"
#include "game/application/MonitorMaterial.h"
#include "game/application/NoCrtMaterial.h"
#include "game/application/NtscMaterial.h"
#include "game/application/PostDownsampleMaterial.h"
#include "game/application/PostUpsampleMaterial.h"
#include "game/application/ScreenMaterial.h"
#include "game/application/ScreenSimQuad.h"
#include "game/application/SpritesMaterial.h"
#include "game/application/SpritesNoDepthMaterial.h"
#include "game/application/TunerBackMaterial.h"
#include "game/application/TunerBallMaterial.h"
#include "game/application/WipeMaterial.h"
#include "menus/VMenuMgr.h"
#include "physics/VPlainEntity.h"
#include "platform/System.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderPass_SetViewport.h"
#include "renderer/VRenderer.h"
#include "renderer/VScreenQuad.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/VEntityServices.h"

#include <cmath>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A null section is looked up as HashedString::None(), which is how the HighPerfMode setting is
// read in ApplyHighPerfMode.
bool ReadBool(const char* section, const char* key, bool def)
{
    return ReadConfigBool(section != nullptr ? Id(section) : HashedString::None(), Id(key), def);
}

float ReadFloatVar(const char* section, const char* key, float def)
{
    return ReadConfigFloat(Id(section), Id(key), def);
}

// What the CRT picture cannot go without; the rest of the names are optional.
const char* const kRequiredPasses[] = {"NTSC Pass", "Composite Pass"};
const char* const kRequiredGroups[] = {"Fade Group", "NTSC Group", "Composite Group", "Screen Group",
                                       "No CRT Group"};

// Null stands for two cases, no renderer yet and no group of that name, so callers need a single
// test and may run before the renderer exists or after it has gone.
VRenderGroup* FindGroup(const char* name)
{
    VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? renderer->FindRenderGroup(Id(name)) : nullptr;
}

VRenderPass_Subpasses* FindAnyPass(const char* name)
{
    VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? renderer->FindPass(Id(name)) : nullptr;
}

void SetPassVisible(const char* name, bool visible)
{
    if (VRenderPass_Subpasses* pass = FindAnyPass(name))
    {
        pass->visible = visible;
    }
}

void SetGroupVisible(const char* name, bool visible)
{
    if (VRenderGroup* group = FindGroup(name))
    {
        group->visible = visible;
    }
}

// A group the document lacks: the renderable is made and owned, drawn nowhere.
void AddToGroup(const char* name, VRenderableInterface* renderable)
{
    if (VRenderGroup* group = FindGroup(name))
    {
        group->Add(renderable);
    }
}

// Tries the normal spawn first. When that yields nothing the entity is made with plain new and
// noted in madeDirectly, because it then has to be freed with delete rather than DestroyEntity.
// DestroyMadeEntity reads that list to choose, so an entity from here should be given back through
// it.
template <typename T>
T* SpawnOrMake(HolmakRenderObjects& objects)
{
    T* entity = SpawnEntity<T>(HashedString::None());
    if (entity == nullptr)
    {
        entity = new T();
        objects.madeDirectly.Add(entity);
    }
    return entity;
}

// The counterpart of SpawnOrMake: an entity listed in madeDirectly is deleted here, and one that
// was spawned goes through DestroyEntity. Null is accepted, so teardown can pass fields that were
// never filled.
void DestroyMadeEntity(HolmakRenderObjects& objects, VEntity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    if (objects.madeDirectly.Contains(entity))
    {
        for (uint32_t i = 0; i < objects.madeDirectly.count; ++i)
        {
            if (objects.madeDirectly[i] == entity)
            {
                // The entry is dropped before the delete, so the list does not keep a pointer to
                // freed memory. The loop stops at once because the removal changes the count and
                // positions it runs over.
                objects.madeDirectly.RemoveAt(i);
                break;
            }
        }
        delete entity;
        return;
    }
    DestroyEntity(entity);
}

// Hands ownership of the material to the materials list and returns it with its own type, so it
// can be stored and attached in one expression. DestroyRenderObjects deletes what the list holds,
// so a material must be put in once and not be deleted elsewhere.
template <typename M>
M* Keep(HolmakRenderObjects& objects, M* material)
{
    objects.materials.Add(material);
    return material;
}

// The renderable on a new plain entity in the group.
VPlainEntity* Hang(HolmakRenderObjects& objects, VRenderableInterface* renderable,
                   VMaterialInterface* material, const char* group)
{
    auto* entity = SpawnOrMake<VPlainEntity>(objects);
    // The group is checked first so that a render path lacking it still gives a complete entity,
    // and the fields that point at the entity and its quad stay usable.
    if (FindGroup(group) != nullptr)
    {
        entity->AddRenderable(renderable, material, Id(group));
    }
    else
    {
        // Owned by the entity all the same, drawn nowhere.
        entity->AddRenderable(renderable, material, HashedString::None());
    }
    return entity;
}

// For quads that hang on no entity. The groups hold bare pointers, so the quad is taken out of
// them before it is deleted; otherwise the next draw would follow a freed pointer. The material is
// left alone, since the materials list owns it, and ApplyBloomBufferScale relies on that to carry
// it over to a new quad.
void ReleaseQuad(VRenderableInterface*& quad)
{
    if (quad == nullptr)
    {
        return;
    }
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->RemoveFromAllRenderGroups(quad);
    }
    delete quad;
    quad = nullptr;
}

// A reference to a derived pointer cannot bind to ReleaseQuad's base pointer reference, so a base
// copy is passed. ReleaseQuad clears just that copy, which is why the caller's own pointer is set
// to null here.
template <typename Q>
void ReleaseTypedQuad(Q*& quad)
{
    VRenderableInterface* base = quad;
    ReleaseQuad(base);
    quad = nullptr;
}
} // namespace

void HolmakGame::SetRenderGroupVisible(HashedString group, bool visible)
{
    VRenderer* renderer = VRenderer::GetExisting();
    if (VRenderGroup* found = renderer != nullptr ? renderer->FindRenderGroup(group) : nullptr)
    {
        found->visible = visible;
    }
}

// Back and ball are switched together. Both quads start hidden in CreateRenderObjects, and a call
// before set-up or after teardown does nothing.
void HolmakGame::SetTunerVisible(bool visible)
{
    if (mRender == nullptr)
    {
        return;
    }
    for (VRenderableInterface* quad : {mRender->tunerBackQuad, mRender->tunerBallQuad})
    {
        if (quad != nullptr)
        {
            quad->visible = visible;
        }
    }
}

void HolmakGame::SetWipeVisible(bool visible)
{
    if (mRender != nullptr && mRender->wipeQuad != nullptr)
    {
        mRender->wipeQuad->visible = visible;
    }
}

// The player's setting decides unless set-up found a required pass or group missing. Before
// mRender exists the setting alone counts, so callers that need the full answer must come after
// the name check in CreateRenderObjects.
bool HolmakGame::IsCrtPathOn() const
{
    return IsCrtSimulationOn() && (mRender == nullptr || !mRender->crtPathMissing);
}

// Swaps the two composite textures from frame to frame, so one can be written while the other
// still holds the picture before it. With parity false the pass draws into "Composite Frame 1" and
// the stored parity becomes true; the next call picks "Composite Frame 2" and turns it back to
// false.
void HolmakGame::AdvanceCompositeFrame()
{
    const bool parity = GetCompositeParity();
    VRenderer* renderer = VRenderer::GetExisting();
    auto* pass =
        renderer != nullptr ? renderer->FindPass<VRenderPass_SetTarget>(Id("Composite Pass")) : nullptr;
    const VTextureMgr* textures = VTextureMgr::GetExisting();
    if (pass != nullptr && textures != nullptr)
    {
        const VTexture* target =
            textures->FindTexture(Id(parity ? "Composite Frame 2" : "Composite Frame 1"));
        // If the texture is missing or has no render target, the pass keeps the target it had. The
        // parity below still advances.
        if (target != nullptr && target->GetOwnerRenderTarget() != nullptr)
        {
            pass->target = target->GetOwnerRenderTarget();
        }
    }
    // The composite, screen and monitor materials must get the same parity that chose the target
    // above, or they would disagree about which of the two textures is the new one.
    if (mRender != nullptr)
    {
        if (mRender->compositeMaterial != nullptr)
        {
            mRender->compositeMaterial->parity = parity;
        }
        if (mRender->screenMaterial != nullptr)
        {
            mRender->screenMaterial->parity = parity;
        }
        if (mRender->monitorMaterial != nullptr)
        {
            mRender->monitorMaterial->parity = parity;
        }
    }
    // mFrameParity keeps the value this frame was set up with, while the composite parity already
    // holds the next frame's. Swapping these two lines would not matter, but reading
    // GetCompositeParity() again after the flip would give the wrong frame.
    mFrameParity = parity;
    SetCompositeParity(!parity);
}

VMaterialInterface* HolmakGame::CreatePreHudMaterial()
{
    // The value is read as an integer after the type check. A variable that is absent or of
    // another type gives 0.
    const VConfigVar* var = FindConfigVar(Id("Video"), Id("FXAA"));
    return new HolmakPreHudPassMaterial(var != nullptr && var->type == VConfigVarType::Int ? var->value.i
                                                                                           : 0);
}

VMaterialInterface* HolmakGame::CreateDepthBackdropMaterial()
{
    return new BackdropMaterial();
}

// Builds the picture's objects once; a further call returns at once until DestroyRenderObjects has
// deleted mRender. The numbered steps depend on order: the name check comes before anything that
// asks IsCrtPathOn, and the downsample quad needs its material and group before
// ApplyBloomBufferScale replaces it.
void HolmakGame::CreateRenderObjects()
{
    if (mRender != nullptr && mRender->built)
    {
        return;
    }
    if (mRender == nullptr)
    {
        mRender = new HolmakRenderObjects();
    }
    HolmakRenderObjects& r = *mRender;
    r.built = true;
    VRenderer* renderer = VRenderer::GetInstance();
    VTextureMgr* textures = VTextureMgr::GetInstance();

    // The names the picture cannot go without; optional ones are noted once each.
    std::string missing;
    for (const char* pass : kRequiredPasses)
    {
        if (FindAnyPass(pass) == nullptr)
        {
            // The comma goes in when something is already listed, so two gaps read "NTSC Pass,
            // Fade Group" with no comma at either end.
            missing += missing.empty() ? "" : ", ";
            missing += pass;
        }
    }
    for (const char* group : kRequiredGroups)
    {
        if (FindGroup(group) == nullptr)
        {
            missing += missing.empty() ? "" : ", ";
            missing += group;
        }
    }
    if (!missing.empty())
    {
        // Set before step 7 asks IsCrtPathOn, so a gap in the required names keeps the NTSC and
        // composite passes hidden even when the player has the CRT simulation turned on.
        r.crtPathMissing = true;
        const std::string text =
            "Dev Error: The render path lacks " + missing + "; the picture is shown without the CRT.";
        VLog::Log(text);
        platform::System::Get().ShowMessageBox("Dev Error", text.c_str(), platform::MessageIcon::Warning,
                                               platform::MessageButtons::Ok);
    }
    for (const char* optional :
         {"Camera Effects Pass", "Downsample View", "World Layer 0 Clear", "HighPerfOptOut"})
    {
        if (FindAnyPass(optional) == nullptr)
        {
            VLog::Log(std::string("Render set-up: no pass '") + optional + "'; skipped.");
        }
    }
    for (const char* optional : {"Camera Effects Group", "Downsample Group", "Upsample Group",
                                 "HUD Clear Group", "Wipe Group", "Tuner Back Group", "Tuner Ball Group",
                                 "Glyph Group", "Font Group", "HUD Backdrop Group", "Debug Background Group"})
    {
        if (FindGroup(optional) == nullptr)
        {
            VLog::Log(std::string("Render set-up: no group '") + optional + "'; skipped.");
        }
    }

    // 1. Placeholders the campaign loader fills later.
    if (textures != nullptr)
    {
        for (const char* name : {"Texture_WorldTiles", "Texture_Subpalette_Atlas"})
        {
            // The name is recorded when a texture was really obtained, so that teardown gives back
            // what was taken here and no more.
            if (textures->GetTextureFromFile("blank.bmp", Id(name)) != nullptr)
            {
                r.textures.Add(Id(name));
            }
        }
    }
    // 2. The camera-effects pass and the shaky camera follow the menus.
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        // Clearing first keeps the callback from being listed twice if the set-up runs again after
        // a teardown. It also drops whatever else was on these lists, so other listeners have to
        // be added after this point.
        menus->openListeners.RemoveAll();
        menus->openListeners.Add(&HolmakGame::OnMenuStackChanged);
        menus->appliedListeners.RemoveAll();
        menus->appliedListeners.Add(&HolmakGame::OnMenuStackChanged);
    }
    // 3. The main camera that draws the screen and monitor meshes.
    if (VCamera* camera = GetCamera())
    {
        // Z is up for this camera, which looks along +X from step 7 on. The near and far planes
        // set here hold until PlaceMainCamera works out new ones from the field of view.
        camera->up = VVec3{0.0f, 0.0f, 1.0f};
        camera->fixedUp = false;
        camera->nearZ = 1.0f;
        camera->farZ = 5000.0f;
        camera->referenceAspect = 1.3333330154f;
        camera->dirty = true;
    }
    // Both parities start at false, so the first AdvanceCompositeFrame draws into "Composite Frame
    // 1".
    SetCompositeParity(false);
    mFrameParity = false;

    // 4-6. Camera effects and bloom.
    r.cameraEffectsQuad = new VScreenQuad();
    r.cameraEffectsMaterial = Keep(r, new CameraEffectsMaterial());
    r.cameraEffectsQuad->material = r.cameraEffectsMaterial;
    AddToGroup("Camera Effects Group", r.cameraEffectsQuad);
    // The scale of 1 is provisional. ApplyBloomBufferScale swaps in a quad with the configured
    // scale and copies the material and group membership from this one, so both must be in place
    // before that call.
    r.downsampleQuad = new VScreenQuad(1.0f, 1.0f);
    r.downsampleQuad->material = Keep(r, new PostDownsampleMaterial());
    AddToGroup("Downsample Group", r.downsampleQuad);
    ApplyBloomBufferScale();
    r.upsampleQuad = new ScreenSimQuad();
    r.upsampleQuad->BuildForTarget(GetBackBufferWidth(), GetBackBufferHeight());
    r.upsampleQuad->material = Keep(r, new PostUpsampleMaterial());
    AddToGroup("Upsample Group", r.upsampleQuad);

    // 7-8.
    SetPassVisible("NTSC Pass", IsCrtPathOn());
    SetPassVisible("Composite Pass", IsCrtPathOn());
    if (VCamera* camera = GetCamera())
    {
        // This eye position is provisional too: PlaceMainCamera moves the eye along X to fit the
        // field of view. The forward direction is not touched there, so it has to be set here.
        camera->SetEye(VVec3{-2.35f, 0.0f, 0.0f});
        camera->SetForward(VVec3{1.0f, 0.0f, 0.0f});
        PlaceMainCamera(ComputeGameFov());
    }

    // 9. The NTSC lookup texture, built when the NTSC pass first draws: most
    // starts show no CRT picture for a while, and the table is the dearest
    // thing the set-up makes.
    if (textures != nullptr)
    {
        textures->GetBlankTextureOnFirstUse(1024, 32, Id("NTSC_LUT_Texture"), [](VTexture&) { BuildNtscLut(); });
        // Recorded even though the table may not have been built yet, because the name is claimed
        // now and teardown releases by name.
        r.textures.Add(Id("NTSC_LUT_Texture"));
    }

    // 10. HUD clear.
    r.hudClearQuad = new ScreenSimQuad();
    r.hudClearQuad->BuildForTarget(256, 32);
    r.hudClearQuad->material = Keep(r, new HudClearMaterial());
    AddToGroup("HUD Clear Group", r.hudClearQuad);

    // 11. The low-resolution chain, the tuner and the screen.
    r.fadeEntity = Hang(r, new LowResScreenQuad(), Keep(r, new FadeMaterial()), "Fade Group");
    r.ntscEntity = Hang(r, new LowResScreenQuad(), Keep(r, new NtscMaterial()), "NTSC Group");
    r.compositeMaterial = Keep(r, new CompositeMaterial());
    r.compositeEntity = Hang(r, new LowResScreenQuad(), r.compositeMaterial, "Composite Group");
    r.wipeQuad = new LowResScreenQuad();
    r.wipeMaterial = Keep(r, new WipeMaterial());
    r.wipeEntity = Hang(r, r.wipeQuad, r.wipeMaterial, "Wipe Group");
    // Hidden until SetWipeVisible is called. The quad belongs to wipeEntity; r.wipeQuad is just a
    // way to reach it.
    r.wipeQuad->visible = false;
    r.tunerBackQuad = ScreenSimQuad::MakeTunerQuad();
    r.tunerBackEntity = Hang(r, r.tunerBackQuad, Keep(r, new TunerBackMaterial()), "Tuner Back Group");
    r.tunerBallQuad = ScreenSimQuad::MakeTunerQuad();
    r.tunerBallEntity = Hang(r, r.tunerBallQuad, Keep(r, new TunerBallMaterial()), "Tuner Ball Group");
    r.tunerBackQuad->visible = false;
    r.tunerBallQuad->visible = false;
    auto* screen = new ScreenSimQuad();
    r.screenMaterial = Keep(r, new ScreenMaterial());
    r.screenEntity = Hang(r, screen, r.screenMaterial, "Screen Group");
    screen->LoadMesh("Screen.m3d");
    r.screenMesh = screen;
    auto* monitor = new ScreenSimQuad();
    r.monitorMaterial = Keep(r, new MonitorMaterial());
    // Must stay after the screen's Hang call. Both meshes go into "Screen Group", whose sorting is
    // turned off below, so the order in which they are added is the order in which they are drawn.
    r.monitorEntity = Hang(r, monitor, r.monitorMaterial, "Screen Group");
    // The same key and default are used in OnShowBorderChanged, which applies later changes of the
    // setting. Keep the two reads alike.
    monitor->visible = ReadBool("Lighting", "ShowBorder", true);
    monitor->LoadMesh("Monitor4.m3d");
    r.monitorMesh = monitor;
    // Neither mesh tests depth: the frame covers the glass's edge only by
    // being drawn after it. The renderer's sort would order the two by where
    // their effects happen to lie in memory, so this group keeps its order.
    if (VRenderGroup* group = FindGroup("Screen Group"))
    {
        group->sorted = false;
    }

    // 12. No CRT.
    r.noCrtQuad = new VScreenQuad();
    r.noCrtMaterial = Keep(r, new NoCrtMaterial());
    r.noCrtQuad->material = r.noCrtMaterial;
    AddToGroup("No CRT Group", r.noCrtQuad);

    // 13. The menus' navigation sound.
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->LoadSound("menu.wav", Id("Boop"), GetSfxGroupId(), false);
    }
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->menuSound = Id("Boop");
    }
    // 14. The shaky camera's noise.
    for (int32_t i = 0; i < kShakyNoiseCount; ++i)
    {
        // r.noise owns the generators and SetShakyNoise hands the game a plain pointer. Teardown
        // clears the game's pointer before deleting the object.
        r.noise[i] = new VNoise();
        SetShakyNoise(i, r.noise[i]);
    }
    // 15. The sprite materials and the unit sprite quad.
    GetSpriteMaterials().Set(Id("SpriteMat"), Keep(r, new SpritesMaterial()));
    GetSpriteMaterials().Set(Id("SpriteMatNoDepthTest"), Keep(r, new SpritesNoDepthMaterial()));
    if (const HolmakGameHooks& hooks = HolmakGameHooks::Get(); hooks.createSpriteTemplate != nullptr)
    {
        if (VParamProvider* quad = hooks.createSpriteTemplate())
        {
            // Unlike the sprite materials, a template belongs to this table, and teardown deletes
            // the values found in it. The hook must therefore hand over an object that nobody else
            // frees.
            GetSpriteTemplates().Set(Id("SpriteTemplate"), quad);
        }
    }
    // 16. The world and room cameras.
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* camera = new LowResCamera();
        // The view is 208 units high and the eye sits at y = 104, its middle, and at half the
        // low-resolution width, so world (0, 0) falls on a corner of the view. With up pointing to
        // -Y, y grows down the screen. From z = -17, near 1 and far 33 cover depths from -16 to
        // 16.
        camera->fovOrSize = 208.0f;
        camera->SetOrthographic(true);
        camera->SetPixelSnap(true);
        camera->fixedUp = false;
        camera->SetEye(VVec3{static_cast<float>(kLowResWidth) * 0.5f, 104.0f, -17.0f});
        camera->up = VVec3{0.0f, -1.0f, 0.0f};
        camera->SetForward(VVec3{0.0f, 0.0f, 1.0f});
        camera->nearZ = 1.0f;
        camera->farZ = 33.0f;
        camera->dirty = true;
        if (i == 0)
        {
            // The two cameras start out identical and are separate objects, so one can move
            // without the other. Teardown deletes them through GetWorldCamera and GetRoomCamera.
            SetWorldCamera(camera);
        }
        else
        {
            SetRoomCamera(camera);
        }
    }
    // 17. The support entities: the group manager, the two world entities,
    // the CRT reference picture (hidden) and the dialog backdrop. A class
    // whose library is not in the program is left out.
    SpawnSupportEntities();
    r.referenceQuad = ScreenSimQuad::MakeReferenceQuad();
    r.referenceEntity =
        Hang(r, r.referenceQuad, Keep(r, new CrtReferenceMaterial()), "Debug Background Group");
    r.referenceQuad->visible = false;
    GetNamedObjects().Set(Id("Debug Background Entity"), r.referenceEntity);
    // The spawn may give nothing; then no name is registered and teardown finds a null pointer to
    // skip.
    if (auto* backdrop = SpawnEntity<VDialogBackdrop>(HashedString::None()))
    {
        r.dialogBackdrop = backdrop;
        GetNamedObjects().Set(Id(VDialogBackdrop::kEntityName), backdrop);
        backdrop->SetupPanes(Id("HUD Backdrop Group"));
    }
    // 18. The music, with the audio settings sent to it.
    CreateMusicObject();
    (void)renderer;
}

// An entity is spawned here when its pointer is still null, so calling this again fills gaps
// without making a second copy. A failed spawn leaves the pointer null and set-up goes on without
// that entity.
void HolmakGame::SpawnSupportEntities()
{
    if (mGroupManager == nullptr)
    {
        // The shared store's fixed GUID, as its saves know it.
        constexpr uint32_t kGroupManagerGuid = 0x80000003u;
        if (VEntity* manager = SpawnEntityOfType(HashedString::None(), VRTTIBase::TypeIdOfName("GroupManager"),
                                                 Handle(), kGroupManagerGuid))
        {
            // Pointer and name are stored together, so looking up "GroupManager" and testing
            // mGroupManager agree.
            mGroupManager = manager;
            GetNamedObjects().Set(Id("GroupManager"), manager);
        }
    }
    if (mWorldEntity == nullptr)
    {
        mWorldEntity = SpawnEntityOfType(Id("World.vdd"), VRTTIBase::TypeIdOfName("WorldEntity"), Handle(),
                                         kNoEntityGuid);
    }
    if (mDynWorldEntity == nullptr)
    {
        mDynWorldEntity = SpawnEntityOfType(HashedString::None(), VRTTIBase::TypeIdOfName("DynWorldEntity"),
                                            Handle(), kNoEntityGuid);
    }
}

// Takes down what CreateRenderObjects made, users before the things they use: quads and entities
// first, then the materials they point at, and the world entities and group manager near the end.
// Does nothing when there are no render objects, so it can be called twice.
void HolmakGame::DestroyRenderObjects()
{
    if (mRender == nullptr)
    {
        return;
    }
    HolmakRenderObjects& r = *mRender;
    ReleasePreloadedAssets(r);
    // These five quads hang on no entity, so they are freed here. Their materials stay alive until
    // the materials loop further down.
    ReleaseTypedQuad(r.cameraEffectsQuad);
    ReleaseTypedQuad(r.downsampleQuad);
    ReleaseTypedQuad(r.upsampleQuad);
    ReleaseTypedQuad(r.hudClearQuad);
    ReleaseTypedQuad(r.noCrtQuad);
    // The loop goes over the addresses of the fields rather than their values, so it can also set
    // the field itself to null after the entity is gone.
    for (VPlainEntity** entity :
         {&r.fadeEntity, &r.ntscEntity, &r.compositeEntity, &r.wipeEntity, &r.tunerBackEntity,
          &r.tunerBallEntity, &r.screenEntity, &r.monitorEntity, &r.referenceEntity})
    {
        DestroyMadeEntity(r, *entity);
        *entity = nullptr;
    }
    // These quads were attached to the entities just destroyed, which own them. The pointers are
    // cleared and must not be deleted again.
    r.wipeQuad = r.tunerBackQuad = r.tunerBallQuad = r.screenMesh = r.monitorMesh = r.referenceQuad = nullptr;
    GetNamedObjects().Set(Id("Debug Background Entity"), nullptr);
    if (r.dialogBackdrop != nullptr)
    {
        GetNamedObjects().Erase(Id("Dialog Backdrop"));
        DestroyEntity(r.dialogBackdrop);
        r.dialogBackdrop = nullptr;
    }
    if (mPlayer != nullptr)
    {
        // mPlayer is cleared and she is taken out of the entity list before the destroy, so code
        // that runs during it finds her in neither place.
        VEntity* player = mPlayer;
        mPlayer = nullptr;
        VArray<VEntity*>& entities = GetEntities();
        for (uint32_t i = 0; i < entities.count; ++i)
        {
            if (entities[i] == player)
            {
                entities.RemoveAt(i);
                break;
            }
        }
        DestroyEntity(player);
    }
    ClearWorld(false);
    GetSpriteMaterials().Clear();
    // The table owns its templates, so the values are deleted before Clear drops the pointers to
    // them.
    for (auto it = GetSpriteTemplates().Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    GetSpriteTemplates().Clear();
    // Must follow the release of quads and entities above, since those point at these materials
    // without owning them.
    for (VMaterialInterface* material : r.materials)
    {
        delete material;
    }
    r.materials.Clear();
    for (int32_t i = 0; i < kShakyNoiseCount; ++i)
    {
        // The game's pointer goes first, so it does not refer to a deleted generator even for a
        // moment.
        SetShakyNoise(i, nullptr);
        delete r.noise[i];
        r.noise[i] = nullptr;
    }
    delete GetWorldCamera();
    SetWorldCamera(nullptr);
    delete GetRoomCamera();
    SetRoomCamera(nullptr);
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->ReleaseSound(Id("Boop"));
        audio->ReleaseSound(Id("MultiSynth"));
    }
    SetMultiSynth(nullptr);
    if (VTextureMgr* textures = VTextureMgr::GetExisting())
    {
        for (HashedString name : r.textures)
        {
            textures->ReleaseTexture(name);
        }
    }
    r.textures.Clear();
    // The world entities and the group manager go last: the world's
    // materials and the store outlive everything drawn or saved above.
    for (VEntity** entity : {&mWorldEntity, &mDynWorldEntity})
    {
        if (*entity != nullptr)
        {
            // The field is cleared first, and the entity is destroyed if it still counts as live.
            // Earlier steps such as ClearWorld may have dealt with it already, and a second
            // destroy would touch a dead entity.
            VEntity* world = *entity;
            *entity = nullptr;
            if (VEntityServices::Get().AsLiveEntity(world) != nullptr)
            {
                DestroyEntity(world);
            }
        }
    }
    if (mGroupManager != nullptr)
    {
        VEntity* manager = mGroupManager;
        mGroupManager = nullptr;
        GetNamedObjects().Erase(Id("GroupManager"));
        if (VEntityServices::Get().AsLiveEntity(manager) != nullptr)
        {
            DestroyEntity(manager);
        }
    }
    // Removing the whole object also removes its built flag, which is what lets
    // CreateRenderObjects run again.
    delete mRender;
    mRender = nullptr;
}

// Turns CRT mode on and picks the group that shows the game. With the CRT path on, "Screen Group"
// is drawn and "No CRT Group" hidden; with it off, by setting or by a missing pass, the two change
// places.
void HolmakGame::ApplyCrtMode()
{
    SetCrtMode(true);
    const bool on = IsCrtPathOn();
    SetGroupVisible("Screen Group", on);
    SetGroupVisible("No CRT Group", IsCrtMode() && !on);
    // The depth backdrop is optional, so it is looked up by name and tested for being live. Its
    // material is cast after IsA confirms the class, because another kind of material may be
    // attached.
    if (VEntity* backdrop = VEntityServices::Get().AsLiveEntity(FindNamedObject(Id("Depth Backdrop"))))
    {
        const VRenderableComponent* renderables = backdrop->GetComponent<VRenderableComponent>();
        VRenderableInterface* main =
            renderables != nullptr ? renderables->FindRenderable(HashedString::None()) : nullptr;
        if (main != nullptr && main->material != nullptr &&
            main->material->IsA(BackdropMaterial::StaticTypeId()))
        {
            static_cast<BackdropMaterial*>(main->material)->useOwnColour = false;
        }
    }
}

// Puts the high-performance and CRT settings into effect on passes, groups and materials. Unlike
// ApplyCrtMode it does not turn CRT mode on: outside that mode both picture groups end up hidden,
// while the NTSC and composite passes still follow IsCrtPathOn.
void HolmakGame::ApplyHighPerfMode()
{
    VBaseGame::ApplyHighPerfMode();
    if (mRender != nullptr && mRender->noCrtQuad != nullptr)
    {
        const bool on = IsCrtPathOn();
        SetPassVisible("NTSC Pass", on);
        SetPassVisible("Composite Pass", on);
        SetGroupVisible("Screen Group", IsCrtMode() && on);
        SetGroupVisible("No CRT Group", IsCrtMode() && !on);
        UpdateCameraEffectsPass();
        if (mRender->noCrtMaterial != nullptr)
        {
            mRender->noCrtMaterial->SelectNoCrtTechnique();
        }
    }
    // Negated because the pass holds what high-performance mode leaves out: HighPerfMode true
    // hides it. This runs even without render objects, since it needs nothing but the pass.
    SetPassVisible("HighPerfOptOut", !ReadBool(nullptr, "HighPerfMode", GetDefaultHighPerfMode()));
}

// Reads the scale and rebuilds the downsample quad with it. The quad and the "Downsample View"
// viewport must get the same number, or the quad would not match the area it is drawn into. The
// default of 0.0625 is one sixteenth.
void HolmakGame::ApplyBloomBufferScale()
{
    HolmakGame* game = GetExisting();
    if (game == nullptr || game->mRender == nullptr || game->mRender->downsampleQuad == nullptr)
    {
        return;
    }
    const float s = ReadFloatVar("CRT", "BloomBufferScale", 0.0625f);
    // The quad keeps its scale for life: a new one takes the old one's place.
    VScreenQuad*& quad = game->mRender->downsampleQuad;
    // Material and group membership are read before the release, because ReleaseTypedQuad takes
    // the quad out of its groups and deletes it.
    VMaterialInterface* material = quad->material;
    const bool drawn =
        FindGroup("Downsample Group") != nullptr && FindGroup("Downsample Group")->renderables.Contains(quad);
    ReleaseTypedQuad(quad);
    quad = new VScreenQuad(s, s);
    quad->material = material;
    // A new quad knows nothing of the back buffer yet, so it is given the current size before it
    // can be drawn.
    quad->Resize(game->GetBackBufferWidth(), game->GetBackBufferHeight());
    if (drawn)
    {
        AddToGroup("Downsample Group", quad);
    }
    VRenderer* renderer = VRenderer::GetExisting();
    if (auto* view = renderer != nullptr ? renderer->FindPass<VRenderPass_SetViewport>(Id("Downsample View"))
                                         : nullptr)
    {
        view->width = s;
        view->height = s;
    }
}

// The amount is refreshed before it is tested, so the pass is not switched by last frame's value.
// An amount of 0 hides the pass altogether, as does having no game.
void HolmakGame::UpdateCameraEffectsPass()
{
    // A menu or a setting changed: the pass and the materials see the new
    // amount from now on, not from the next frame.
    HolmakGame* game = GetExisting();
    if (game != nullptr)
    {
        game->RefreshCameraEffectsAmount();
    }
    if (VRenderPass_Subpasses* pass = FindAnyPass("Camera Effects Pass"))
    {
        pass->visible = game != nullptr && game->GetCameraEffectsAmount() > 0.0f;
    }
}

// Goes through GetExisting and checks for the mesh, so a settings change before set-up or after
// teardown has no effect; CreateRenderObjects reads the setting itself.
void HolmakGame::OnShowBorderChanged()
{
    const HolmakGame* game = GetExisting();
    if (game != nullptr && game->mRender != nullptr && game->mRender->monitorMesh != nullptr)
    {
        game->mRender->monitorMesh->visible = ReadBool("Lighting", "ShowBorder", true);
    }
}
