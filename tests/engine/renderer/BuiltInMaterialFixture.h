// A null-device renderer with a temp folder as stream source, into which
// tests write small effects and textures under the engine's file names.
#pragma once

#include "DdsBytes.h"
#include "RendererFixture.h"

#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "renderer/VBuiltInMaterial.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// What the wrappers read of the game and the menus.
class WrapperApp : public RecordingApp
{
public:
    float GetFadeOutAmount() const override { return fade; }
    float GetScreenBrightness() const override { return brightness; }
    float GetMenuPauseOpacity() const override { return pauseOpacity; }
    uint32_t GetMenuTintColor() const override { return tint; }
    float GetTopMenuTitleYOffset() const override { return titleMenuY; }
    void OnLogoMaterialCreated() override { ++logoHooks; }

    // Tests change these fields directly before they apply a material. A material reads them
    // through the getters above.
    float fade = 1.0f;
    float brightness = 1.0f;
    float pauseOpacity = 0.0f;
    uint32_t tint = 0xFFFFFFFFu;
    float titleMenuY = 0.0f;
    int logoHooks = 0;
};

inline HashedString WId(const char* text)
{
    return HashedString::FromText(text);
}

// An effect text: the declarations, then one trivial technique per name.
inline std::string WrapperEffect(const std::string& declarations, const std::vector<std::string>& techniques)
{
    std::string text = declarations + "\n";
    for (const std::string& t : techniques)
    {
        // Neither shader stage uses the declared parameters. They exist so that the effect lists
        // them and a test can see which ones a material answers. With an empty name list the text
        // holds declarations only.
        text += "technique " + t + "\n{\n    pass P0\n    {\n        vertex \"\"\"\nin vec4 inPosition;\n"
                "void main() { gl_Position = inPosition; }\n\"\"\"\n        fragment \"\"\"\nout vec4 c;\n"
                "void main() { c = vec4(1.0); }\n\"\"\"\n    }\n}\n";
    }
    return text;
}

class BuiltInMaterialFixture : public RendererFixture
{
protected:
    // The order matters: the base SetUp makes the window that wapp hands out, and wapp is stored
    // as the application before Init runs. The folder is emptied before it becomes a stream
    // source, so files left by an aborted run can't be loaded.
    void SetUp() override
    {
        RendererFixture::SetUp();
        wapp.window = window.get();
        VCoreApp::SetStored(&wapp);
        ASSERT_TRUE(Init());
        // Only the test's own name goes into the path, not its suite, so tests on this fixture
        // that may run side by side need different names.
        folder = std::filesystem::temp_directory_path() /
                 ("vost_wrap_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
    }
    void TearDown() override
    {
        // Apply left a raw pointer here to an effect whose material may already be gone, so it is
        // cleared before the rest is taken down.
        renderer->currentEffect = nullptr;
        // The stream manager goes before the folder does, so no source points at a deleted folder.
        VStreamMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        RendererFixture::TearDown();
        std::filesystem::remove_all(folder);
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // material opens it. Binary mode keeps line ends as they are.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    // An uncompressed 32-bit DDS picture of that size.
    void WriteTexture(const std::string& name, uint32_t width, uint32_t height)
    {
        DdsSpec spec;
        spec.width = width;
        spec.height = height;
        std::vector<uint8_t> bytes = DdsHeader(spec);
        // Appends four bytes per pixel after the header, all 0x80. An 8 by 4 picture adds 128
        // bytes.
        bytes.resize(bytes.size() + width * height * 4, 0x80);
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Asks the material for every default-scope parameter of its effect.
    platform::Effect* Apply(VBuiltInMaterial& material)
    {
        VEffect* effect = material.GetLoadedEffect();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The check
        // below therefore has to leave by itself, and Read accepts the null that results.
        EXPECT_NE(effect, nullptr);
        if (effect == nullptr || effect->GetEffectObject() == nullptr)
        {
            return nullptr;
        }
        renderer->currentEffect = effect->GetEffectObject();
        ApplyScopeTable(effect->GetTable(VEffectScopeSet::kDefault), &material, HashedString());
        return effect->GetEffectObject();
    }

    static std::vector<float> Read(platform::Effect* fx, const char* name, int count)
    {
        // Prefilled with a value that no test expects, so a null effect makes the comparison fail
        // instead of passing on zeros.
        std::vector<float> v(static_cast<size_t>(count), -99.0f);
        if (fx != nullptr)
        {
            fx->GetFloatArray(fx->GetParameterByName(name), v.data(), count);
        }
        return v;
    }

    static const char* TechniqueOf(const VMaterialInterface& material)
    {
        // An empty text stands for "no technique bound", so the string comparison in a test fails
        // with a readable message.
        return material.defaultBinding != nullptr ? material.defaultBinding->name.GetText() : "";
    }

    // The application is stored as a plain pointer, so this object lives in the fixture and
    // outlasts the materials a test makes.
    WrapperApp wapp;
    std::filesystem::path folder;
};
