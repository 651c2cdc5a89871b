// The engine's effects, mesh, render path and tables as the build packs them
// into "Engine.vpk": every effect read by the engine's reader with the
// techniques and parameters its material asks for, and compiled on Mesa's GL.
#include "foundation/EZNode.h"
#include "foundation/VPackage.h"
#include "loc/LocTool.h"
#include "platform/Backend.h"
#include "platform/EffectParser.h"
#include "platform/Files.h"
#include "platform/GraphicsSystem.h"
#include "renderer/MeshBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace
{

// Checks that Engine.vpk holds what the engine will ask it for by name. Effects() is the central
// table: the package test looks for its files, the parser test reads each one and looks up its
// techniques and parameters, and the last test compiles each on a GL device. Other tests read the
// mesh, the render path and the text tables through Entry, which copies one package entry into a
// string. The fixture opens the package for each test, while the GL test also makes its own window
// and device and must take them down in order.
const std::string kGame = VOST_GAME_DIR;

// What one packed effect must offer. The lists are minimums: techniques and parameters beyond them
// are not reported. The pointers refer to string literals, so nothing has to be freed.
struct EffectExpectation
{
    const char* file;
    std::vector<const char*> techniques;
    std::vector<const char*> params;
};

// Shared by the glyph and the HUD effect, so a name added here is required of both.
const std::vector<const char*> kGuiParams = {"elemTex", "modTex", "modColor", "invHalfScreenWidth",
                                             "invHalfScreenHeight", "xOffset", "yOffset"};
// Shared by the five FXAA files, which are set up through the same parameters.
const std::vector<const char*> kPreHud = {"PreHUDPassBackbuffer", "rcpFrame", "bUseFXAA", "FadeOut"};

// Built on the first call, with the shared lists copied into it. A row added here is covered by
// the presence, parser and compile tests without further changes.
const std::vector<EffectExpectation>& Effects()
{
    static const std::vector<EffectExpectation> effects = {
        {"__VOST_Default_Glyph.fxo", {"HUD"}, kGuiParams},
        {"__VOST_Default_HUD.fxo", {"HUD"}, kGuiParams},
        {"__VOST_Console_Backdrop.fxo", {"Backdrop"}, {"invHalfScreenHeight", "BackdropOpacity", "wvpMat"}},
        {"__VOST_Final_Pass.fxo",
         {"FinalPassTechnique", "FinalPassTechnique_Fast"},
         {"FinalPassBackbuffer", "tateMat", "Brightness", "CorrectionMatrix", "CorrectionIntensity",
          "SimulationMatrix", "SimulationIntensity"}},
        {"__VOST_FXAA_None.fxo", {"PreHUDPassTechnique"}, kPreHud},
        {"__VOST_FXAA_Low.fxo", {"PreHUDPassTechnique"}, kPreHud},
        {"__VOST_FXAA_Medium.fxo", {"PreHUDPassTechnique"}, kPreHud},
        {"__VOST_FXAA_High.fxo", {"PreHUDPassTechnique"}, kPreHud},
        {"__VOST_FXAA_Ultra.fxo", {"PreHUDPassTechnique"}, kPreHud},
        {"__VOST_Depth_Backdrop.fxo", {"BackdropTech"}, {"BackdropColor"}},
        {"__VOST_Default_Calibration.fxo", {"CalibrationTech"}, {"wvpMat", "OpacityColor", "CalibrationTex"}},
        {"__VOST_Default_Title.fxo", {"TitleTech"}, {"wvpMat", "OpacityColor", "TitleTex"}},
        {"popupbackdrop.fxo", {"BackdropTech"}, {"wvpMat", "BackdropTexture", "BackdropOpacity"}},
        {"__VOST_Default_HUD_Backdrop.fxo",
         {"BackdropTech"},
         {"wvpMat", "BackdropTexture", "BackdropOpacity", "MaskColor", "TexSplit", "AspectRatio", "CornerScale"}},
        {"__VOST_FTS.fxo", {"FTSTech"}, {"wvpMat", "FTSTexture", "ModColor"}},
        {"__VOST_FTS_Mesh.fxo",
         {"FTSMeshTech"},
         {"FTSMeshTexture", "FTSMeshMaskTexture", "MaskOffset", "wvpMat", "worldMat", "camPos", "MeshModColor"}},
    };
    return effects;
}

// Returns an entry's bytes, or an empty string when it cannot be read, so a missing entry and an
// empty one look alike to the caller.
std::string Entry(VPackage& package, const char* name)
{
    char* buffer = nullptr;
    int64_t size = 0;
    if (!package.ReadEntry(name, &buffer, &size))
    {
        return {};
    }
    // Built with the size, not up to the first zero byte, so binary entries such as the mesh come
    // through whole.
    std::string text(buffer, static_cast<size_t>(size));
    delete[] buffer;
    return text;
}

class EnginePackageTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on a package that did not open.
    void SetUp() override { ASSERT_TRUE(package.Open((kGame + "/Engine.vpk").c_str())); }
    VPackage package;
};

TEST_F(EnginePackageTest, HoldsTheEffectsTheMeshAndTheRenderPath)
{
    // The two entries that are not effects; the effect files are added from the table.
    std::vector<std::string> names = {"fts.m3d", "RenderPath_Engine.vdd"};
    for (const EffectExpectation& e : Effects())
    {
        names.emplace_back(e.file);
    }
    for (const std::string& name : names)
    {
        int64_t size = 0, offset = 0;
        std::string path;
        EXPECT_TRUE(package.GetEntryInfo(name.c_str(), &size, &offset, &path)) << name;
        EXPECT_GT(size, 0) << name;
    }
    for (uint32_t k = 0; k < package.GetEntryCount(); ++k)
    {
        const std::string name = package.GetEntry(k).name;
        // Effect and mesh sources and the shared shader code stay out.
        for (const char* source : {".fx", ".fxh", ".glsl", ".mesh", ".xml", "include"})
        {
            const size_t at = name.rfind(source);
            // True only when the last match ends the name. In "popupbackdrop.fxo" the ".fx" is
            // found at 13 and ends at 16, one short of the length 17, so compiled effects are not
            // taken for sources.
            EXPECT_FALSE(at != std::string::npos && at + std::strlen(source) == name.size()) << name;
        }
    }
}

TEST_F(EnginePackageTest, EveryEffectHasItsMaterialsTechniquesAndParameters)
{
    for (const EffectExpectation& e : Effects())
    {
        const std::string text = Entry(package, e.file);
        // Reported separately, so an entry that is absent is not mistaken for one the parser
        // rejects.
        ASSERT_FALSE(text.empty()) << e.file;
        platform::EffectSource parsed;
        std::string error;
        ASSERT_TRUE(platform::ParseEffectText(text.data(), text.size(), parsed, error)) << e.file << ": " << error;
        std::set<std::string> techniques, params;
        for (const auto& t : parsed.techniques)
        {
            techniques.insert(t.name);
        }
        for (const auto& p : parsed.params)
        {
            params.insert(p.name);
        }
        for (const char* t : e.techniques)
        {
            // Looked up in a set, so the count is 1 when the name is there and 0 when it is not,
            // and the order in the effect does not matter.
            EXPECT_EQ(techniques.count(t), 1u) << e.file << " lacks technique " << t;
        }
        for (const char* p : e.params)
        {
            EXPECT_EQ(params.count(p), 1u) << e.file << " lacks parameter " << p;
        }
    }
    // The five levels differ only in their level.
    const std::string none = Entry(package, "__VOST_FXAA_None.fxo");
    const std::string ultra = Entry(package, "__VOST_FXAA_Ultra.fxo");
    // The level is a define in the packed text, 0 for None and 4 for Ultra; only these two ends of
    // the scale are looked at.
    EXPECT_NE(none.find("#define FXAA_LEVEL 0"), std::string::npos);
    EXPECT_NE(ultra.find("#define FXAA_LEVEL 4"), std::string::npos);
}

TEST_F(EnginePackageTest, LogoMarkReadsWithTangentsAroundTheIntroTarget)
{
    const std::string bytes = Entry(package, "fts.m3d");
    M3DMesh mesh;
    std::string error;
    ASSERT_TRUE(ParseM3D(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mesh, error)) << error;
    EXPECT_TRUE(mesh.computeTangents);
    // Fatal, because element 3 is read next and element 0 after it.
    ASSERT_EQ(mesh.elements.size(), 4u);
    EXPECT_EQ(mesh.elements[3].usage, static_cast<uint32_t>(kUsageTangent));
    // Element 0 is read as the positions, stored as bytes: a quarter of the byte count is the
    // number of floats. Copying them out avoids reading floats through a byte pointer.
    std::vector<float> p(mesh.elements[0].data.size() / 4);
    std::memcpy(p.data(), mesh.elements[0].data.data(), mesh.elements[0].data.size());
    // Starting values far outside the mesh, each on the wrong side, so the first vertex replaces
    // them all.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int v = 0; v < mesh.vertexCount; ++v)
    {
        // Three floats make a vertex, so vertex 2 has its x at 6 and its y at 7. The depth is not
        // looked at.
        minX = std::min(minX, p[v * 3]);
        maxX = std::max(maxX, p[v * 3]);
        minY = std::min(minY, p[v * 3 + 1]);
        maxY = std::max(maxY, p[v * 3 + 1]);
    }
    // The intro's camera ends looking at (-0.425, -0.0875) with about 6.3
    // units of width in view: the mark sits centred there and fits.
    EXPECT_NEAR((minX + maxX) * 0.5f, -0.425f, 1e-3f);
    EXPECT_NEAR((minY + maxY) * 0.5f, -0.0875f, 1e-3f);
    EXPECT_LT(maxX - minX, 6.0f);
    // The lower bound keeps a mark that came out tiny or collapsed from passing on its centre
    // alone.
    EXPECT_GT(maxX - minX, 3.0f);
}

TEST_F(EnginePackageTest, RenderPathNamesEveryWellKnownPassAndGroup)
{
    const std::string bytes = Entry(package, "RenderPath_Engine.vdd");
    ASSERT_FALSE(bytes.empty());
    EZNode root;
    ASSERT_TRUE(EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), root));
    std::set<std::string> named;
    // Nodes still to visit, used as a stack in place of recursion. The pointers lead into the tree
    // under root, which stays unchanged while they are in use. The order of the visit does not
    // matter, since the names end up in a set.
    std::vector<const EZNode*> todo = {&root};
    while (!todo.empty())
    {
        const EZNode* node = todo.back();
        todo.pop_back();
        if (node->HasValue(HashedString::FromText("Name")))
        {
            // The node's kind is part of the key, as in "draw __VOST_HUD_Pass", so a group of the
            // same name does not stand in for the pass. Nodes without a Name are passed over, but
            // their children are still visited.
            named.insert(std::string(node->GetName().GetText()) + " " +
                         node->GetValue(HashedString::FromText("Name")).GetText());
        }
        for (uint32_t i = 0; i < node->GetChildCount(); ++i)
        {
            todo.push_back(&node->GetChild(i));
        }
    }
    const char* const expected[] = {
        "rendertarget __VOST_PreHUD_Pass_Texture", "rendertarget __VOST_Final_Pass_Texture",
        "settarget __VOST_PreHUD_RT_Setter",       "draw __VOST_Default_Pass",
        "settarget __VOST_Final_RT_Setter",        "draw __VOST_PreHUD_Pass",
        "draw __VOST_HUD_Pass",                    "draw __VOST_Menu_Pass",
        "draw __VOST_Console_Pass",                "settarget __VOST_Actual_RT_Setter",
        "draw __VOST_Final_Pass",                  "clear __VOST_Final_Pass_Clear",
        "setviewport __VOST_Final_Pass_Viewport",  "group __VOST_Default_Group",
        "group __VOST_Default_Backdrop_Group",     "group __VOST_Default_Alpha_Group",
        "group __VOST_PreHUD_Group",               "group __VOST_HUD_Group",
        "group __VOST_HUD_Glyph_Group",            "group __VOST_Menu_Group",
        "group __VOST_Menu_Glyph_Group",           "group __VOST_Menu_Backdrop_Group",
        "group __VOST_Menu_Underlay_Group",        "group __VOST_Console_Backdrop_Group",
        "group __VOST_Console_Group",              "group __VOST_Console_Glyph_Group",
        "group __VOST_Final_Group",                "group __VOST_Default_Title_Screen_Group",
    };
    for (const char* name : expected)
    {
        // Names in the render path beyond this list are allowed.
        EXPECT_EQ(named.count(name), 1u) << name;
    }
}

TEST_F(EnginePackageTest, TablesHoldEveryKeyTheEngineAsksFor)
{
    std::vector<uint8_t> list;
    // The list of keys comes from the source tree, not from the game folder the package is in.
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VOST_SOURCE_DIR) + "/tests/tools/EngineLocKeys.txt", list));
    std::vector<std::pair<std::string, std::string>> tables;
    for (const char* name : {"Startup.txt", "General.txt", "Input.txt", "EngineControls.txt", "Menus.txt"})
    {
        // Each table goes in under its file name, the name the key lines use to refer to it.
        tables.emplace_back(name, Entry(package, name));
    }
    std::vector<std::string> missing;
    std::string error;
    ASSERT_TRUE(loctool::FindMissingKeys(std::string(list.begin(), list.end()), "EngineLocKeys.txt", tables,
                                         missing, error))
        << error;
    for (const std::string& line : missing)
    {
        // One failure per line and none of them fatal, so a single run lists all the missing keys.
        ADD_FAILURE() << line;
    }
    // The report names what a table lacks, one line per key.
    tables[2].second = "[Keyboard]\nKey1: Escape\n";
    // Emptied so that the exact comparison below sees only the lines of this call.
    missing.clear();
    ASSERT_TRUE(loctool::FindMissingKeys("Input.txt Keyboard Key{0..2}\nInput.txt Mouse MouseX({+,-})\n", "k.txt",
                                         tables, missing, error));
    // Key{0..2} stands for Key0, Key1 and Key2, of which only Key1 is there. MouseX({+,-}) stands
    // for two keys, and the whole section is absent. The number after the file name is the line in
    // the list.
    EXPECT_EQ(missing, (std::vector<std::string>{"k.txt:1: no table has Input.txt [Keyboard] Key0",
                                                 "k.txt:1: no table has Input.txt [Keyboard] Key2",
                                                 "k.txt:2: no table has Input.txt [Mouse] MouseX(+)",
                                                 "k.txt:2: no table has Input.txt [Mouse] MouseX(-)"}));
    // Missing keys still return true and fill the list; false is kept for a key line that cannot
    // be read, here one without a key.
    EXPECT_FALSE(loctool::FindMissingKeys("Input.txt Keyboard\n", "k.txt", tables, missing, error));
    EXPECT_EQ(error, "k.txt:1: a key line is <file> <section or -> <key>");
    // A range has to run upwards, so 3..1 is refused and not taken as an empty one.
    EXPECT_FALSE(loctool::FindMissingKeys("Input.txt Keyboard Key{3..1}\n", "k.txt", tables, missing, error));
    EXPECT_EQ(error, "k.txt:1: a count is {a..b} with whole numbers a <= b");
}

// Every effect compiled by the GL device, as the engine compiles it.
TEST_F(EnginePackageTest, EveryEffectCompilesOnGl)
{
    // The last argument of 0 leaves a driver already chosen in the environment alone; offscreen is
    // only the default.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SetBackendKind(platform::BackendKind::Real);
    platform::WindowDesc desc;
    desc.width = 32;
    desc.height = 32;
    std::unique_ptr<platform::Window> window = platform::CreateWindow(desc);
    if (window == nullptr)
    {
        // The kind set above outlasts this test, so it goes back to Null before the skip leaves.
        platform::SetBackendKind(platform::BackendKind::Null);
        GTEST_SKIP() << "no SDL window on this machine";
    }
    std::unique_ptr<platform::GraphicsSystem> system = platform::CreateGraphicsSystem();
    platform::PresentParams params;
    params.backBufferWidth = 32;
    params.backBufferHeight = 32;
    params.vsync = false;
    std::string error;
    std::unique_ptr<platform::GraphicsDevice> device =
        system->CreateDevice(*window, platform::VertexProcessing::Hardware, params, error);
    if (device == nullptr)
    {
        // The window is released first, and only then is the backend switched, as at the end of
        // the test.
        window.reset();
        platform::SetBackendKind(platform::BackendKind::Null);
        GTEST_SKIP() << "no OpenGL 3.3 core context: " << error;
    }
    for (const EffectExpectation& e : Effects())
    {
        const std::string text = Entry(package, e.file);
        // Each effect is released at the end of its round, so none is left when the device goes.
        std::unique_ptr<platform::Effect> effect = device->CreateEffect(text.data(), text.size(), error);
        ASSERT_NE(effect, nullptr) << e.file << ": " << error;
        for (const char* t : e.techniques)
        {
            // Goes beyond the parser test: the technique must be found in the effect the device
            // built, not only in the text.
            EXPECT_NE(effect->GetTechniqueByName(t), platform::kNoEffectHandle) << e.file << " " << t;
        }
    }
    // Taken down in the reverse of the order they were made in: the device was created for the
    // window by the system, so it goes first.
    device.reset();
    system.reset();
    window.reset();
    platform::SetBackendKind(platform::BackendKind::Null);
}

} // namespace
