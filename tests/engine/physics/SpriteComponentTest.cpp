// The sprite component: its subpalette table and names, the sprite shader's
// parameters, its draw entry's life in the render groups and the renderable
// component, the script words and the attachment step.
#include "entities/ComponentRegistry.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "renderer/Subpalettes.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureInstance.h"
#include "renderer/VTextureMgr.h"
#include "shell/VBaseGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Subpalette names, parameter names and node keys all pass through this one conversion, so a
// literal in a test and the same text in a node compare as equal ids.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A binding that keeps what it was last given.
class CapturingParam : public VEffectParam
{
public:
    // There is no effect behind it: the handle is the no-effect one, and the type given is a
    // matrix whatever the name. Tests pick the answer by name and then read the field of the
    // setter they expect to be called.
    explicit CapturingParam(const char* name)
        : VEffectParam(platform::kNoEffectHandle, Id(name), kMatrix, 1, nullptr)
    {
    }
    // Each setter fills a field of its own, so an answer sent through the wrong setter leaves the
    // field under test at its starting value.
    void SetMatrix(const platform::Matrix4& value) override { matrix = value; }
    void SetVector(const platform::Vector4& value) override { vector = value; }
    void SetFloat(float value) override { scalar = value; }
    void SetTexture(HashedString name) override { texture = name; }
    platform::Matrix4 matrix;
    // The starting values of -1 match no colour channel and no 0 or 1 flag, so a parameter that
    // was never written cannot pass for black or for "not mirrored".
    platform::Vector4 vector{-1, -1, -1, -1};
    float scalar = -1.0f;
    HashedString texture;
};

// The game's shared sprite quad and material.
class SpriteGame : public VBaseGame
{
public:
    // Ids other than "SpriteMat" get null. Nodes that name no material are still expected to end
    // up with this one, so it also stands for the default.
    VMaterialInterface* FindSpriteMaterial(HashedString id) override
    {
        return id == Id("SpriteMat") ? &material : nullptr;
    }
    VParamProvider* FindSpriteTemplate(HashedString id) override
    {
        return id == Id("SpriteTemplate") ? &quad : nullptr;
    }
    HashedString GetSpriteGroupName() const override { return Id("World Sprites Group"); }

    VMaterialInterface material;
    // Built without geometry, since these tests draw nothing and only compare its address. Draw
    // entries point at this member and at the material, so the game has to outlive the sprites.
    VMeshRenderable quad{nullptr, nullptr};
};

struct FakeAnimation
{
    VMatrix frame;
    VMatrix uv;
};
// The hook lambdas capture nothing and reach the test's animation through this pointer. It points
// at a local of the test body, so TearDown sets it back to null.
FakeAnimation* gAnimation = nullptr;

// Builds the node a sprite loads from. Keys left out of the list are really absent, which differs
// from a key with empty text.
EZNode SpriteNode(std::initializer_list<std::pair<const char*, const char*>> keys)
{
    EZNode node;
    node.SetName(Id("Sprite"));
    for (const auto& [key, value] : keys)
    {
        node.SetText(Id(key), value);
    }
    return node;
}

bool IsIdentity(const platform::Matrix4& m)
{
    for (int i = 0; i < 16; ++i)
    {
        // In a flat 4 x 4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5. The
        // comparison is exact, so a product that merely comes close to the identity fails.
        if (m.m[i] != ((i % 5) == 0 ? 1.0f : 0.0f))
        {
            return false;
        }
    }
    return true;
}

class SpriteComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stored before the renderer and the sprites are made, because a sprite gets its quad,
        // material and group name from the stored application.
        game = new SpriteGame();
        VCoreApp::SetStored(game);
        VSpriteComponent::Register();
        // The table is shared by the whole process, so entries another test left behind would
        // otherwise be found by name here.
        GetSubpaletteTable().Clear();
        renderer = VRenderer::GetInstance();
        // Made ahead of the sprites under the name SpriteGame returns, so the tests can read the
        // group's count even when no entry was ever added.
        group = renderer->GetOrCreateRenderGroup(Id("World Sprites Group"));
    }

    void TearDown() override
    {
        // Entities go first. Their draw entries are listed in the renderer's groups, hold texture
        // counts and point at the game's quad and material, all of which are torn down further
        // below.
        entity.reset();
        other.reset();
        GetSubpaletteTable().Clear();
        // The hooks are shared as well. Assigning a default set keeps this test's lambdas from
        // being called by the next one.
        VSpriteComponent::GetAnimationHooks() = VSpriteComponent::AnimationHooks();
        gAnimation = nullptr;
        VRenderer::DestroyInstance();
        VTextureMgr::DestroyInstance();
        VCoreApp::DestroyInstance();
        VTickMgr::DestroyInstance();
    }

    // Stops after Load, without PostSpawn, so the subpalette is not resolved yet. The entity in
    // the holder owns the returned sprite: using the same holder again destroys the earlier
    // entity, and pointers to its sprite must not be used after that.
    VSpriteComponent* MakeSprite(std::unique_ptr<VEntity>& holder, const EZNode& node)
    {
        holder = std::make_unique<VEntity>();
        VSpriteComponent* sprite = holder->GetOrAddComponent<VSpriteComponent>();
        VArray<VString> strings;
        // False loads the node as a definition. The saved-state test passes true for a node that
        // Save has written.
        sprite->Load(node, strings, false);
        return sprite;
    }

    static void AddSubpalette(const char* name, uint32_t a, uint32_t b, uint32_t c)
    {
        VSubpalette entry;
        entry.colors[0] = a;
        entry.colors[1] = b;
        entry.colors[2] = c;
        GetSubpaletteTable().Set(Id(name), entry);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the sprite
    // does not answer, the caller gets the starting -1 values and its own checks fail too.
    static platform::Vector4 Ask(VSpriteComponent* sprite, const char* name)
    {
        CapturingParam param(name);
        EXPECT_TRUE(sprite->Provide(&param, HashedString(), nullptr)) << name;
        return param.vector;
    }

    // Plain pointers for the tests to read through; only the two entities below are owned by the
    // fixture.
    SpriteGame* game = nullptr;
    VRenderer* renderer = nullptr;
    VRenderGroup* group = nullptr;
    std::unique_ptr<VEntity> entity;
    std::unique_ptr<VEntity> other;
};
} // namespace

TEST_F(SpriteComponentTest, TheRegistryBuildsItAsSprite)
{
    VEntity e;
    // Finding the word "Sprite" relies on the Register call in SetUp.
    VComponent* made = AddComponentByName(&e, Id("Sprite"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeId(), VSpriteComponent::StaticTypeId());
    EXPECT_EQ(static_cast<VSpriteComponent*>(made)->GetDataName(), Id("Sprite"));
}

TEST_F(SpriteComponentTest, TheSubpaletteTableTakesThreePixelsAndTheLaterOfOneName)
{
    VImage image;
    ASSERT_TRUE(image.Create(8, 2, 4, 32));
    // The second pixel has alpha 0x80 where the others have 0xFF, so a loader that kept the alpha,
    // or set it to a constant, would show up in Hero's second colour.
    const uint32_t row0[8] = {0xFF112233u, 0x80445566u, 0xFF778899u, 0xFFAABBCCu,
                              0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu};
    for (int x = 0; x < 8; ++x)
    {
        image.SetPixel(x, 0, row0[x]);
        image.SetPixel(x, 1, 0xFF000000u | (0x10u * x));
    }
    EZNode document;
    EZNode list;
    list.SetName(Id("Subpalettes"));
    list.SetText(Id("Width"), "8");
    list.SetText(Id("Height"), "2");
    // A null name leaves the "Name" key out altogether instead of storing empty text.
    const auto add = [&list](const char* name, const char* x, const char* y)
    {
        EZNode entry;
        entry.SetName(Id("Subpalette"));
        if (name != nullptr)
        {
            entry.SetText(Id("Name"), name);
        }
        entry.SetText(Id("X"), x);
        entry.SetText(Id("Y"), y);
        list.AddChild(entry);
    };
    add("Hero", "0", "0");
    // Two entries share a name. The later one starts at x = 4, so its colours are pixels 4, 5 and
    // 6: 0x010203, 0x040506 and 0x070809.
    add("Twice", "1", "0");
    add("Twice", "4", "0");
    add(nullptr, "0", "1"); // no name: skipped
    add("Edge", "6", "0");  // the third pixel is outside the picture
    // The largest 32-bit integer: stepping on to the second and third pixel would overflow a plain
    // int. The entry is still expected in the table, with 0 for its third colour.
    add("Far", "2147483647", "0");
    document.AddChild(list);
    // Put in before loading to show that LoadSubpalettes replaces the table's contents instead of
    // adding to them.
    AddSubpalette("Stale", 1, 2, 3);

    LoadSubpalettes(document, image);
    const VSubpaletteTable& table = GetSubpaletteTable();
    EXPECT_EQ(table.Find(Id("Stale")), nullptr);
    ASSERT_NE(table.Find(Id("Hero")), nullptr);
    EXPECT_EQ(table.Find(Id("Hero"))->value.colors[0], 0x112233u);
    EXPECT_EQ(table.Find(Id("Hero"))->value.colors[1], 0x445566u); // alpha cleared
    EXPECT_EQ(table.Find(Id("Hero"))->value.colors[2], 0x778899u);
    ASSERT_NE(table.Find(Id("Twice")), nullptr);
    EXPECT_EQ(table.Find(Id("Twice"))->value.colors[0], 0x010203u);
    EXPECT_EQ(table.Find(Id("Twice"))->value.colors[2], 0x070809u);
    ASSERT_NE(table.Find(Id("Edge")), nullptr);
    // Edge starts at x = 6 in a picture 8 wide: pixels 6 and 7 exist, 8 does not and reads as 0.
    EXPECT_EQ(table.Find(Id("Edge"))->value.colors[1], 0x0A0B0Cu);
    EXPECT_EQ(table.Find(Id("Edge"))->value.colors[2], 0u);
    ASSERT_NE(table.Find(Id("Far")), nullptr);
    EXPECT_EQ(table.Find(Id("Far"))->value.colors[2], 0u);
    // Six entries were listed; the nameless one is dropped and the two called "Twice" count once,
    // which leaves Hero, Twice, Edge and Far.
    EXPECT_EQ(table.GetCount(), 4);
}

TEST_F(SpriteComponentTest, TheKeyFilterMakesEntriesZeroSixteenAndThirtyTwoPureInks)
{
    VImage sheet;
    ASSERT_TRUE(sheet.Create(2, 2, 1, 8));
    // One value in every byte, so any entry the filter touches stands out from those it must leave
    // alone.
    std::fill(sheet.palette.begin(), sheet.palette.end(), uint8_t(0x55));
    SetKeyPaletteColors(sheet);
    const auto entry = [&sheet](int i)
    {
        // Palette entries are four bytes with blue first, then green and red, so the byte at
        // offset 2 becomes the top of the RGB value.
        return (uint32_t(sheet.palette[i * 4 + 2]) << 16) | (uint32_t(sheet.palette[i * 4 + 1]) << 8) |
               sheet.palette[i * 4];
    };
    EXPECT_EQ(entry(0), 0xFF0000u);
    EXPECT_EQ(entry(16), 0x00FF00u);
    EXPECT_EQ(entry(32), 0x0000FFu);
    // Entries 1 and 31 lie right beside keyed ones, so a wrong index or stride would show here.
    EXPECT_EQ(entry(1), 0x555555u);
    EXPECT_EQ(entry(31), 0x555555u);
    // A 16-colour picture has no entry 16 or 32, a true-colour one none.
    VImage small;
    // Four bits give 16 entries of 4 bytes, 64 in all. Entry 16 would begin at byte 64, just past
    // the end, so the filter has to check the size before it writes.
    ASSERT_TRUE(small.Create(2, 2, 1, 4));
    SetKeyPaletteColors(small);
    EXPECT_EQ(small.palette.size(), 64u);
    VImage rgb;
    ASSERT_TRUE(rgb.Create(2, 2, 3, 24));
    SetKeyPaletteColors(rgb);
    EXPECT_TRUE(rgb.palette.empty());
}

TEST_F(SpriteComponentTest, ResolvingPicksTheOverrideUnlessItIsNoneOrEmpty)
{
    AddSubpalette("Base", 0x101010, 0x202020, 0x303030);
    AddSubpalette("Over", 0x404040, 0x505050, 0x606060);
    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({{"Subpalette", "Base"}}));
    EXPECT_EQ(sprite->subpaletteColours[0], 0xFF000001u); // not resolved before spawn
    struct Case
    {
        const char* overrideName; // null: the none id
        uint32_t first;
    };
    // The order matters, since all cases use one sprite. "Missing" expects 0x404040 only because
    // "Over" ran just before it: an unknown name keeps the last colours and does not fall back to
    // the base.
    const Case cases[] = {{nullptr, 0x101010}, {"", 0x101010}, {"Over", 0x404040}, {"Missing", 0x404040}};
    for (const Case& c : cases)
    {
        // No separate resolve call follows, so setting the override must update the colours by
        // itself.
        sprite->SetSubpaletteOverride(c.overrideName != nullptr ? Id(c.overrideName) : HashedString());
        EXPECT_EQ(sprite->subpaletteColours[0], c.first) << (c.overrideName ? c.overrideName : "none");
    }
    // A name not in the table leaves the colours as they were.
    VSpriteComponent* fresh = MakeSprite(other, SpriteNode({{"Subpalette", "Nowhere"}}));
    // PostSpawn resolves the name, finds nothing in the table and so leaves the starting colours.
    fresh->PostSpawn(Handle(), false);
    EXPECT_EQ(fresh->subpaletteColours[0], 0xFF000001u);
    EXPECT_EQ(fresh->subpaletteColours[2], 0xFF000003u);
}

TEST_F(SpriteComponentTest, NoPaletteAnswersPureInksAndOtherwiseTheSubpaletteColours)
{
    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({{"NoPalette", "true"}}));
    EXPECT_TRUE(sprite->noPalette);
    const char* names[3] = {"SubPalColorR", "SubPalColorG", "SubPalColorB"};
    for (int i = 0; i < 3; ++i)
    {
        // The parameter at index i must have 1 in channel i and 0 in the other two: SubPalColorG,
        // for instance, gives (0, 1, 0, 1).
        const platform::Vector4 v = Ask(sprite, names[i]);
        EXPECT_EQ(v.x, i == 0 ? 1.0f : 0.0f) << names[i];
        EXPECT_EQ(v.y, i == 1 ? 1.0f : 0.0f) << names[i];
        EXPECT_EQ(v.z, i == 2 ? 1.0f : 0.0f) << names[i];
        EXPECT_EQ(v.w, 1.0f) << names[i];
    }
    // With the palette: the grey-level defaults (the first is white), and an
    // RGB code that is no palette colour is magenta.
    VSpriteComponent* keyed = MakeSprite(other, SpriteNode({}));
    const platform::Vector4 white = Ask(keyed, "SubPalColorR");
    EXPECT_EQ(white.x, 1.0f);
    EXPECT_EQ(white.y, 1.0f);
    // Written straight into the field with no resolve, so the new code has to be turned into a
    // colour at the moment the parameter is asked for.
    keyed->subpaletteColours[1] = 0x123456u;
    const platform::Vector4 magenta = Ask(keyed, "SubPalColorG");
    EXPECT_EQ(magenta.x, 1.0f);
    EXPECT_EQ(magenta.y, 0.0f);
    EXPECT_EQ(magenta.z, 1.0f);
}

TEST_F(SpriteComponentTest, WithoutAnAnimationBothMatricesAreTheIdentity)
{
    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({}));
    VSpatialComponent* spatial = entity->GetOrAddComponent<VSpatialComponent>();
    // A position away from the origin: the identity below then proves that the world matrix is
    // left out, not that it happened to be the identity.
    spatial->Interpolated.position = VVec3(40, 30, 0);
    entity->GetOrAddComponent<VCameraComponent>();
    // The spatial and camera components were added after Load and PostSpawn is not called here, so
    // the sprite has to look up its siblings again.
    sprite->RefreshSiblings();
    for (const char* name : {"wvpMat", "uvMat"})
    {
        CapturingParam param(name);
        // Spoils the matrix first, so the check passes only if Provide really writes an identity.
        param.matrix.m[0] = 7.0f;
        EXPECT_TRUE(sprite->Provide(&param, HashedString(), nullptr));
        EXPECT_TRUE(IsIdentity(param.matrix)) << name;
    }
    CapturingParam mirror("bMirror");
    EXPECT_TRUE(sprite->Provide(&mirror, HashedString(), nullptr));
    EXPECT_EQ(mirror.scalar, 0.0f);
    CapturingParam unknown("Elsewhere");
    // False tells the caller that this provider does not know the name.
    EXPECT_FALSE(sprite->Provide(&unknown, HashedString(), nullptr));
}

TEST_F(SpriteComponentTest, WithAnAnimationTheFrameGoesBeforeTheSnappedWorldAndTheCamera)
{
    FakeAnimation animation;
    // Different scales for x and y, and different offsets for the texture matrix, so swapped axes
    // cannot go unnoticed.
    VMatrix::Scaling(animation.frame, VVec3(16, 8, 1));
    VMatrix::Translation(animation.uv, VVec3(0.25f, 0.5f, 0));
    gAnimation = &animation;
    VSpriteComponent::AnimationHooks& hooks = VSpriteComponent::GetAnimationHooks();
    // The facing component stands in for the animation component.
    hooks.Find = [](VEntity* e) -> VComponent* { return e->GetComponent<VFacingComponent>(); };
    // Neither matrix hook looks at the component it is given, which is why a facing component can
    // serve as the animation.
    hooks.FrameMatrix = [](VComponent*) { return gAnimation->frame; };
    hooks.FrameTransform = [](VComponent*) { return gAnimation->uv; };

    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({}));
    VSpatialComponent* spatial = entity->GetOrAddComponent<VSpatialComponent>();
    spatial->Interpolated.position = VVec3(40.3f, 30.6f, 2);
    spatial->Interpolated.scale = VVec3(1, 1, 1);
    VFacingComponent* facing = entity->GetOrAddComponent<VFacingComponent>();
    facing->Facing = VFacingComponent::kLeft;
    entity->GetOrAddComponent<VCameraComponent>(); // no camera: view-projection is the identity
    // Called once the siblings are in place, so that the sprite can pick them up.
    sprite->PostSpawn(Handle(), false);

    CapturingParam wvp("wvpMat");
    ASSERT_TRUE(sprite->Provide(&wvp, HashedString(), nullptr));
    VMatrix world;
    spatial->BuildWorldMatrix(world, 0, 0);
    // Vectors are rows here, with the translation in elements 12 to 14. With the frame applied
    // first, its scale stays on the diagonal and the world position is untouched; in the opposite
    // order, element 12 would be the snapped x times 16.
    EXPECT_FLOAT_EQ(wvp.matrix.m[0], 16.0f);
    EXPECT_FLOAT_EQ(wvp.matrix.m[5], 8.0f);
    EXPECT_FLOAT_EQ(wvp.matrix.m[12], world.m[3][0]);
    EXPECT_FLOAT_EQ(wvp.matrix.m[13], world.m[3][1]);
    // Compared with SnapCoordinate itself, and exactly, so the raw 40.3 fails.
    EXPECT_EQ(wvp.matrix.m[12], VSpatialComponent::SnapCoordinate(40.3f, 0));
    CapturingParam uv("uvMat");
    ASSERT_TRUE(sprite->Provide(&uv, HashedString(), nullptr));
    EXPECT_FLOAT_EQ(uv.matrix.m[12], 0.25f);
    EXPECT_FLOAT_EQ(uv.matrix.m[13], 0.5f);
    CapturingParam mirror("bMirror");
    ASSERT_TRUE(sprite->Provide(&mirror, HashedString(), nullptr));
    EXPECT_EQ(mirror.scalar, facing->IsMirrored() ? 1.0f : 0.0f);
    // Makes sure that facing left really means mirrored; otherwise the line above could pass with
    // both sides at 0.
    EXPECT_TRUE(facing->IsMirrored());
}

TEST_F(SpriteComponentTest, SavedNamesComeBackAndResolveToTheSameColours)
{
    AddSubpalette("Base", 0x101010, 0x202020, 0x303030);
    AddSubpalette("Over", 0x404040, 0x505050, 0x606060);
    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({{"Subpalette", "Base"}}));
    sprite->SetSubpaletteOverride(Id("Over"));
    EZNode state;
    VArray<VString> strings;
    sprite->Save(state, strings);

    // Loaded with a different name first, so "Base" below can only have come from the saved state.
    VSpriteComponent* restored = MakeSprite(other, SpriteNode({{"Subpalette", "Elsewhere"}}));
    restored->Load(state, strings, true);
    EXPECT_EQ(restored->subpaletteName, Id("Base"));
    EXPECT_EQ(restored->subpaletteOverride, Id("Over"));
    // The saved state is checked by its names. The colours are looked up again from the table, and
    // should be those of "Over", as in the original sprite.
    restored->ResolveSubpalette();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(restored->subpaletteColours[i], sprite->subpaletteColours[i]);
    }
    // An empty "Subpalette" is the none id.
    restored->Load(SpriteNode({{"Subpalette", ""}}), strings, false);
    EXPECT_TRUE(restored->subpaletteName.IsNone());
}

TEST_F(SpriteComponentTest, TheDrawEntryUsesTheGamesQuadMaterialAndGroup)
{
    VSpriteComponent* sprite =
        MakeSprite(entity, SpriteNode({{"Name", "HeroSheet"}, {"Sheet", "missing_sheet.bmp"}}));
    VTextureInstance* instance = sprite->drawInstance;
    // The sheet file does not exist, yet the entry is still expected: a missing picture must not
    // stop it from being built.
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->renderable, &game->quad);
    EXPECT_EQ(instance->material, &game->material);
    // The sprite is next in the entry's provider chain, so parameters the entry does not answer
    // itself are passed on to the sprite.
    EXPECT_EQ(instance->GetNext(), static_cast<VParamProvider*>(sprite));
    EXPECT_EQ(instance->textureName, Id("HeroSheet"));
    ASSERT_EQ(group->renderables.count, 1u);
    EXPECT_EQ(group->renderables[0], instance);
    // Without a renderable component one was added, and it holds the entry.
    VRenderableComponent* renderables = entity->GetComponent<VRenderableComponent>();
    ASSERT_NE(renderables, nullptr);
    EXPECT_EQ(renderables->FindRenderable(HashedString()), instance);
    renderables->SetVisible(false);
    EXPECT_FALSE(instance->visible);
    // "DiffuseMap" is the instance's; the rest reaches the sprite.
    CapturingParam diffuse("DiffuseMap");
    EXPECT_TRUE(instance->Provide(&diffuse, HashedString(), nullptr));
    EXPECT_EQ(diffuse.texture, Id("HeroSheet"));
    CapturingParam wvp("wvpMat");
    EXPECT_TRUE(instance->Provide(&wvp, HashedString(), nullptr));
    EXPECT_TRUE(IsIdentity(wvp.matrix));
    // The entry holds one count on its texture, which must be given back when the entry goes.
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(Id("HeroSheet")), 1);
    // Another group by name, and a missing half builds nothing.
    VSpriteComponent* elsewhere = MakeSprite(
        other,
        SpriteNode({{"Name", "B"}, {"Sheet", "b.bmp"}, {"Group", "Front"}, {"SpriteMaterial", "None"}}));
    ASSERT_NE(elsewhere->drawInstance, nullptr);
    // "None" leads to no material, and the entry is built all the same. Only a missing name or
    // sheet prevents that.
    EXPECT_EQ(elsewhere->drawInstance->material, nullptr);
    EXPECT_EQ(renderer->FindRenderGroup(Id("Front"))->renderables.count, 1u);
    // Has a name but no sheet. Filling the same holder destroys the previous entity, so
    // "elsewhere" dangles from here on, and its entry must have left the group "Front".
    VSpriteComponent* half = MakeSprite(other, SpriteNode({{"Name", "C"}}));
    EXPECT_EQ(half->drawInstance, nullptr);
    EXPECT_EQ(renderer->FindRenderGroup(Id("Front"))->renderables.count, 0u); // the old entity went
}

TEST_F(SpriteComponentTest, AReloadReplacesTheEntryEverywhereBeforeDeletingIt)
{
    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({{"Name", "One"}, {"Sheet", "one.bmp"}}));
    VTextureInstance* first = sprite->drawInstance;
    ASSERT_NE(first, nullptr);
    VRenderGroup* extra = renderer->GetOrCreateRenderGroup(Id("Extra"));
    // The sprite did not make this listing itself. A reload that cleaned up only its own group
    // would leave a pointer to a deleted entry here.
    extra->Add(first); // someone else put it in a second group
    VArray<VString> strings;
    sprite->Load(SpriteNode({{"Name", "Two"}, {"Sheet", "two.bmp"}}), strings, false);
    // The first entry is gone by now and its address may have been used again, so the test checks
    // counts and listings and does not compare the two pointers.
    VTextureInstance* second = sprite->drawInstance;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(extra->renderables.count, 0u);
    ASSERT_EQ(group->renderables.count, 1u);
    EXPECT_EQ(group->renderables[0], second);
    VRenderableComponent* renderables = entity->GetComponent<VRenderableComponent>();
    EXPECT_EQ(renderables->Renderables.GetCount(), 1);
    EXPECT_EQ(renderables->FindRenderable(HashedString()), second);
    // The old texture's count drops to 0 while the new one holds 1, so a reload neither leaks a
    // count nor releases one twice.
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(Id("One")), 0);
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(Id("Two")), 1);
    // A reload while hidden stays hidden.
    renderables->SetVisible(false);
    sprite->Load(SpriteNode({{"Name", "Three"}, {"Sheet", "three.bmp"}}), strings, false);
    // The hidden state belongs to the renderable component, and the newly built entry has to take
    // it over.
    EXPECT_FALSE(sprite->drawInstance->visible);
}

TEST_F(SpriteComponentTest, AnEntryFreedByItsRenderableComponentIsNeverTouchedAgain)
{
    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({{"Name", "One"}, {"Sheet", "one.bmp"}}));
    // Here the renderable component deletes the entry, not the sprite. The sprite's pointer must
    // become null, or the Load below would release the same entry again.
    entity->GetComponent<VRenderableComponent>()->ClearRenderables();
    EXPECT_EQ(sprite->drawInstance, nullptr);
    EXPECT_EQ(group->renderables.count, 0u);
    VArray<VString> strings;
    sprite->Load(SpriteNode({{"Name", "Two"}, {"Sheet", "two.bmp"}}), strings, false);
    ASSERT_NE(sprite->drawInstance, nullptr);
    EXPECT_EQ(group->renderables.count, 1u);
    // The whole entity goes (the sanitizer sees any second delete or late use).
    entity.reset();
    EXPECT_EQ(group->renderables.count, 0u);
    EXPECT_EQ(VTextureMgr::GetInstance()->GetCount(Id("Two")), 0);
}

TEST_F(SpriteComponentTest, AnEntityWithARenderableComponentKeepsItAndTheSpriteLeavesIt)
{
    entity = std::make_unique<VEntity>();
    // Added before the sprite loads, so Load finds this component and must use it instead of
    // adding a second one.
    VRenderableComponent* renderables = entity->GetOrAddComponent<VRenderableComponent>();
    VSpriteComponent* sprite = entity->GetOrAddComponent<VSpriteComponent>();
    VArray<VString> strings;
    sprite->Load(SpriteNode({{"Name", "One"}, {"Sheet", "one.bmp"}}), strings, false);
    EXPECT_EQ(entity->GetComponent<VRenderableComponent>(), renderables);
    EXPECT_EQ(renderables->FindRenderable(HashedString()), sprite->drawInstance);
    // Takes the entry out of both the component and the group, but the component itself stays on
    // the entity and can still be read below.
    sprite->ReleaseDrawInstance();
    EXPECT_EQ(renderables->Renderables.GetCount(), 0);
    EXPECT_EQ(group->renderables.count, 0u);
}

TEST_F(SpriteComponentTest, TheScriptWordsSetTheNameOrTheOverrideAndResolve)
{
    // The lexer's operator table has to be set up before Tokenize is used below.
    ExpressionLexer::InitOperatorTable();
    AddSubpalette("Red", 0x100000, 0, 0);
    AddSubpalette("Blue", 0x000010, 0, 0);
    VSpriteComponent* sprite = MakeSprite(entity, SpriteNode({}));
    // The first token selects the command, and the full list, command word included, is passed on.
    // The sprite is reached through the entity's handle.
    const auto run = [this](const char* line)
    {
        VArray<VString> tokens;
        ExpressionLexer::Tokenize(VString(line), tokens);
        const HashedString word = tokens[0].ToHashedId();
        EXPECT_TRUE(DispatchEngineCommand(&word, tokens, entity->GetHandle(), Handle())) << line;
    };
    run("setpal Red");
    EXPECT_EQ(sprite->subpaletteName, Id("Red"));
    EXPECT_EQ(sprite->subpaletteColours[0], 0x100000u);
    // The extra word sends the value to the override and leaves the name at "Red"; the override
    // then decides the colours.
    run("setsubpal Blue OVERRIDE");
    EXPECT_EQ(sprite->subpaletteName, Id("Red"));
    EXPECT_EQ(sprite->subpaletteOverride, Id("Blue"));
    EXPECT_EQ(sprite->subpaletteColours[0], 0x000010u);
    // Without an argument the word still counts as handled, but must not clear the name.
    run("setpal");
    EXPECT_EQ(sprite->subpaletteName, Id("Red"));
}

TEST_F(SpriteComponentTest, TheAttachmentStepPassesSubpalettesOneWayOrTheOther)
{
    AddSubpalette("Mine", 1, 1, 1);
    AddSubpalette("MyOver", 2, 2, 2);
    AddSubpalette("Theirs", 3, 3, 3);
    AddSubpalette("TheirOver", 4, 4, 4);
    // Three flags, then the names expected on both sprites after the call.
    struct Case
    {
        bool transmit, inherit, overrideOnly;
        const char* myName;
        const char* myOverride;
        const char* theirName;
        const char* theirOverride;
    };
    // Transmit wins when both flags are set: the first row copies mine to theirs. Inherit alone
    // copies the other way, and with overrideOnly it brings "TheirOver" but keeps the name "Mine".
    // With no flag set, nothing moves.
    const Case cases[] = {
        {true, true, false, "Mine", "MyOver", "Mine", "MyOver"},
        {false, true, false, "Theirs", "TheirOver", "Theirs", "TheirOver"},
        {false, true, true, "Mine", "TheirOver", "Theirs", "TheirOver"},
        {false, false, false, "Mine", "MyOver", "Theirs", "TheirOver"},
    };
    // PassSubpalettes changes the sprites, so every case starts with two new ones.
    for (const Case& c : cases)
    {
        VSpriteComponent* mine = MakeSprite(entity, SpriteNode({{"Subpalette", "Mine"}}));
        // Set directly, without resolving, because only the names are compared here and not the
        // colours.
        mine->subpaletteOverride = Id("MyOver");
        VSpriteComponent* theirs = MakeSprite(other, SpriteNode({{"Subpalette", "Theirs"}}));
        theirs->subpaletteOverride = Id("TheirOver");
        VSpriteComponent::PassSubpalettes(entity.get(), other.get(), c.transmit, c.inherit, c.overrideOnly);
        // Adds the three flags to any failure message, since all cases share the same checks.
        SCOPED_TRACE(testing::Message() << c.transmit << c.inherit << c.overrideOnly);
        EXPECT_EQ(mine->subpaletteName, Id(c.myName));
        EXPECT_EQ(mine->subpaletteOverride, Id(c.myOverride));
        EXPECT_EQ(theirs->subpaletteName, Id(c.theirName));
        EXPECT_EQ(theirs->subpaletteOverride, Id(c.theirOverride));
    }
}
