// Sprite components drawn on the OpenGL device (Mesa's software renderer on
// SDL's offscreen driver) through the frame walk: an 8-bit sheet written by
// Python, its three key inks replaced by a subpalette, once facing right
// and once mirrored, at positions snapped to whole pixels. The picture is
// left as vost_sprite_component.png in the temp folder.
#include "engine/platform/TempFolder.h"
#include "SpriteEffect.h"
#include "../renderer/GlRendererRig.h"
#include "../renderer/PngFile.h"

#include "entities/CameraMatrices.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "renderer/MeshBuilders.h"
#include "renderer/RenderPath.h"
#include "renderer/Subpalettes.h"
#include "renderer/VCamera.h"
#include "renderer/VEffect.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VNesPalette.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureMgr.h"
#include "shell/VBaseGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 16;

using spritetest::kSpriteEffect;

// 8 x 8, 256 entries: the top-left quarter uses entry 0, the bottom-left 16,
// the top-right 32 (three greys in the file, the key inks once filtered),
// the bottom-right entry 5, yellow, which stays as it is.
const char* const kSheetScript = R"(import struct, sys
w = h = 8
palette = bytearray(1024)
for entry, grey in ((0, 0x40), (16, 0x80), (32, 0xC0)):
    palette[entry * 4:entry * 4 + 3] = bytes((grey, grey, grey))
palette[5 * 4:5 * 4 + 3] = bytes((0x00, 0xFF, 0xFF))
rows = b''
for y in reversed(range(h)):
    rows += bytes((0 if y < 4 else 16) if x < 4 else (32 if y < 4 else 5) for x in range(w))
offset = 14 + 40 + len(palette)
header = b'BM' + struct.pack('<IHHI', offset + len(rows), 0, 0, offset)
info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
open(sys.argv[1], 'wb').write(header + info + bytes(palette) + rows)
)";

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

EZNode& Add(EZNode& parent, const char* word, std::initializer_list<std::pair<const char*, const char*>> keys)
{
    EZNode node;
    node.SetName(Id(word));
    for (const auto& [key, value] : keys)
    {
        node.SetText(Id(key), value);
    }
    return parent.AddChild(node);
}

class SpriteGame : public VBaseGame
{
public:
    VMaterialInterface* FindSpriteMaterial(HashedString) override { return &material; }
    VParamProvider* FindSpriteTemplate(HashedString) override { return &quad; }
    HashedString GetSpriteGroupName() const override { return Id("World Sprites Group"); }
    VMaterialInterface material;
    VRenderableInterface quad;
};

// World pixels to clip space as the adaptable projection builds it: x
// right, y down, shifted by half a pixel so that whole world pixels cover
// whole target pixels.
void PinPixelCamera(VCamera& camera)
{
    // Built once, then pinned: the sprite reads the camera after Rebuild,
    // which leaves a camera that is not dirty as it is.
    camera.Rebuild();
    CameraMatrices out;
    VMatrix::FromRows(out.viewProjection, VVec4(2.0f / kWidth, 0, 0, 0), VVec4(0, -2.0f / kHeight, 0, 0),
                      VVec4(0, 0, 1, 0), VVec4(-(1.0f / kWidth + 1.0f), 1.0f / kHeight + 1.0f, 0, 1));
    camera.view = out.viewProjection;
    camera.viewProjection = out.viewProjection;
    VMatrix::Identity(camera.projection);
    camera.nearZ = 0.0f;
    camera.farZ = 1.0f;
}

// The engine's unit quad spans -1 to 1 with its texture's columns along y;
// the frame maps it onto an 8 x 8 sprite with the sheet upright.
VMatrix FrameOf(VComponent*)
{
    VMatrix m;
    VMatrix::Identity(m);
    m.m[0][0] = 0.0f;
    m.m[1][1] = 0.0f;
    m.m[0][1] = -4.0f;
    m.m[1][0] = -4.0f;
    return m;
}

VMatrix UvOf(VComponent*)
{
    VMatrix m;
    return VMatrix::Identity(m);
}

uint32_t Pixel(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

uint32_t Rgb(const float c[4])
{
    const auto byte = [](float v)
    { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
        {
            return false;
        }
    }
    return true;
}

class SpriteComponentGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stored first: the renderer's log lines would make an application.
        game = new SpriteGame();
        VCoreApp::SetStored(game);
        if (!rig.Open(kWidth, kHeight))
        {
            GTEST_SKIP() << rig.error;
        }
        folder = temp.Path();
        const fs::path script = folder / "sheet.py";
        std::ofstream(script) << kSheetScript;
        const std::string command = "python3 " + script.string() + " " + (folder / "hero.bmp").string();
        if (std::system(command.c_str()) != 0)
        {
            GTEST_SKIP() << "python3 is not installed";
        }
        VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
        effect =
            std::make_unique<VEffect>(Id("SpriteComponentTestEffect"), kSpriteEffect, std::strlen(kSpriteEffect), "s");
        ASSERT_NE(effect->GetEffectObject(), nullptr);
        game->material.defaultBinding = effect->FindTechnique(Id("SpriteTech"));
        ASSERT_NE(game->material.defaultBinding, nullptr);
        BuildUnitQuad(&game->quad);
        game->quad.material = &game->material;
        VSpriteComponent::Register();
        VSpriteComponent::AnimationHooks& hooks = VSpriteComponent::GetAnimationHooks();
        hooks.Find = [](VEntity* e) -> VComponent* { return e->GetComponent<VFacingComponent>(); };
        hooks.FrameMatrix = &FrameOf;
        hooks.FrameTransform = &UvOf;
        PinPixelCamera(camera);
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        EZNode root;
        EZNode& back = Add(root, "settarget", {{"Name", "SpriteComponentToBack"}});
        Add(back, "clear", {{"Name", "SpriteComponentClear"}, {"Color", "#000000"}});
        EZNode& draw = Add(back, "draw", {{"Name", "SpriteComponentDraw"}});
        Add(draw, "group", {{"Name", "World Sprites Group"}});
        LoadRenderPathFromNode(root);
        VSubpalette hero;
        hero.colors[0] = 0xFF000001u;
        hero.colors[1] = 0xFF000002u;
        hero.colors[2] = 0x123456u; // no colour of the palette: magenta
        GetSubpaletteTable().Set(Id("Hero"), hero);
    }

    void TearDown() override
    {
        entities.clear();
        GetSubpaletteTable().Clear();
        VSpriteComponent::GetAnimationHooks() = VSpriteComponent::AnimationHooks();
        if (game != nullptr)
        {
            game->quad.ReleaseGeometry();
        }
        effect.reset();
        rig.Close();
        VTextureMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        VCoreApp::DestroyInstance();
        VTickMgr::DestroyInstance();
    }

    VSpriteComponent* Spawn(float x, float y, int32_t facing)
    {
        auto entity = std::make_unique<VEntity>();
        entity->GetOrAddComponent<VSpatialComponent>()->Interpolated.position = VVec3(x, y, 0);
        entity->GetOrAddComponent<VCameraComponent>()->Camera = &camera;
        entity->GetOrAddComponent<VFacingComponent>()->Facing = facing;
        VSpriteComponent* sprite = entity->GetOrAddComponent<VSpriteComponent>();
        EZNode node;
        node.SetName(Id("Sprite"));
        node.SetText(Id("Name"), "HeroSheet");
        node.SetText(Id("Sheet"), "hero.bmp");
        node.SetText(Id("Subpalette"), "Hero");
        VArray<VString> strings;
        sprite->Load(node, strings, false);
        sprite->PostSpawn(Handle(), false);
        entities.push_back(std::move(entity));
        return sprite;
    }

    gltest::GlRendererRig rig;
    std::unique_ptr<VEffect> effect;
    SpriteGame* game = nullptr;
    VCamera camera{60.0f, 2.0f, 0.1f, 100.0f}; // pinned to the pixel projection in SetUp
    platformtest::TempFolder temp;
    fs::path folder;
    std::vector<std::unique_ptr<VEntity>> entities;
};
} // namespace

TEST_F(SpriteComponentGlTest, KeyInksTakeTheSubpaletteMirroredOrNotOnWholePixels)
{
    // (10.4, 6.3) snaps to (10, 6): pixels 6-13 by 2-9. (24.6, 9.5) snaps to
    // (25, 9): pixels 21-28 by 5-12, mirrored.
    Spawn(10.4f, 6.3f, VFacingComponent::kRight);
    VSpriteComponent* mirrored = Spawn(24.6f, 9.5f, VFacingComponent::kLeft);
    ASSERT_NE(mirrored->drawInstance, nullptr);
    const std::vector<uint8_t> pixels = rig.DrawFrame();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    pngfile::Write((fs::temp_directory_path() / "vost_sprite_component.png").string(), pixels, kWidth,
                   kHeight);

    float c[4];
    VNesPalette* palette = VNesPalette::GetInstance();
    palette->GetColorFloat(0xFF000001u, c);
    const uint32_t inkR = Rgb(c);
    palette->GetColorFloat(0xFF000002u, c);
    const uint32_t inkG = Rgb(c);
    const uint32_t inkB = 0xFF00FFu;
    const uint32_t yellow = 0xFFFF00u;
    struct Probe
    {
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {
        // Facing right: red-keyed top left, green-keyed bottom left,
        // blue-keyed top right, yellow bottom right; black around.
        {6, 2, inkR},
        {9, 5, inkR},
        {6, 6, inkG},
        {9, 9, inkG},
        {10, 2, inkB},
        {13, 5, inkB},
        {10, 6, yellow},
        {13, 9, yellow},
        {5, 5, 0},
        {14, 5, 0},
        {8, 1, 0},
        {8, 10, 0},
        // Mirrored: the columns swap.
        {21, 5, inkB},
        {24, 8, inkB},
        {25, 5, inkR},
        {28, 8, inkR},
        {21, 9, yellow},
        {24, 12, yellow},
        {25, 9, inkG},
        {28, 12, inkG},
        {20, 8, 0},
        {29, 8, 0},
        {24, 4, 0},
        {24, 13, 0},
    };
    for (const Probe& probe : probes)
    {
        EXPECT_TRUE(Near(Pixel(pixels, probe.x, probe.y), probe.colour))
            << probe.x << "," << probe.y << ": " << std::hex << Pixel(pixels, probe.x, probe.y) << " not "
            << probe.colour;
    }
    EXPECT_NE(inkR, inkG);
}

#endif
