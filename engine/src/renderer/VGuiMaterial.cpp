// The GUI materials.
#include "renderer/VGuiMaterial.h"

#include "foundation/VCoreApp.h"
#include "platform/Window.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"

namespace
{
// Answers a shader's requests for GUI parameters by comparing the hashed parameter name with a
// shared table built on first use. The owner fills in the public file and resource names, then
// calls Load, which registers the effect and textures under those names. At draw time Provide sets
// one value per request and passes unknown names to the base provider. The menu variant takes over
// the two offsets and hands the rest back to the element version.
struct Names
{
    HashedString elemTex = HashedString::FromText("elemTex");
    HashedString modTex = HashedString::FromText("modTex");
    HashedString modColor = HashedString::FromText("modColor");
    HashedString xOffset = HashedString::FromText("xOffset");
    HashedString yOffset = HashedString::FromText("yOffset");
    HashedString invHalfWidth = HashedString::FromText("invHalfScreenWidth");
    HashedString invHalfHeight = HashedString::FromText("invHalfScreenHeight");
};

const Names& N()
{
    static const Names names;
    return names;
}

float InvHalf(int32_t size)
{
    // A 1280-pixel side gives 2 / 1280 = 0.0015625, so the full side spans 2 units. Zero or
    // negative sizes give 0 instead of dividing by zero.
    return size > 0 ? 2.0f / static_cast<float>(size) : 0.0f;
}

const char* OrNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}
} // namespace

VGuiMaterial::~VGuiMaterial()
{
    // Release goes by name, so the names must not change after Load. Each manager is looked up
    // separately because either may be absent.
    if (mLoaded)
    {
        if (VShaderMgr* shaders = VShaderMgr::GetExisting())
        {
            shaders->ReleaseEffect(effectName);
        }
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(texture1Name);
            textures->ReleaseTexture(texture2Name);
        }
    }
}

void VGuiMaterial::Load()
{
    VShaderMgr* shaders = VShaderMgr::GetInstance();
    VTextureMgr* textures = VTextureMgr::GetInstance();
    if (shaders == nullptr || textures == nullptr)
    {
        return;
    }
    // Set only once both managers are present, so a Load that returned early leaves the destructor
    // nothing to release.
    mLoaded = true;
    if (VEffect* effect = shaders->GetEffect(effectName, OrNull(effectFile)))
    {
        // If the effect or the technique is not found, defaultBinding keeps its earlier value and
        // the textures are still requested.
        if (VEffectTechnique* technique = effect->FindTechnique(techniqueName))
        {
            defaultBinding = technique;
        }
    }
    // Menus build many elements they show later; each texture is read when first drawn.
    textures->GetTextureFromFileOnFirstUse(OrNull(texture1File), texture1Name);
    textures->GetTextureFromFileOnFirstUse(OrNull(texture2File), texture2Name);
}

bool VGuiMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    return ProvideElementParams(binding, passName, origin);
}

// Kept apart from the virtual Provide so that a derived material can fall back to these answers
// without being dispatched to itself again.
bool VGuiMaterial::ProvideElementParams(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    const VCoreApp* app = VCoreApp::GetStored();
    if (id == n.elemTex)
    {
        binding->SetTexture(texture1Name);
    }
    else if (id == n.modTex)
    {
        binding->SetTexture(texture2Name);
    }
    else if (id == n.modColor)
    {
        binding->SetVector({1.0f, 1.0f, 1.0f, 1.0f});
    }
    else if (id == n.xOffset || id == n.yOffset)
    {
        binding->SetFloat(0.0f);
    }
    else if (id == n.invHalfWidth)
    {
        // Without an application the size counts as 0, and InvHalf turns that into a factor of 0.
        binding->SetFloat(InvHalf(app != nullptr ? app->GetScreenWidth() : 0));
    }
    else if (id == n.invHalfHeight)
    {
        binding->SetFloat(InvHalf(app != nullptr ? app->GetScreenHeight() : 0));
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}

bool VMenuGuiMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    return ProvideScreenParams(binding, passName, origin);
}

bool VMenuGuiMaterial::ProvideScreenParams(VEffectParam* binding, HashedString passName,
                                           VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    const VCoreApp* app = VCoreApp::GetStored();
    // With no application even the offsets go to the element version, which answers them with 0.
    if (app == nullptr || (id != n.xOffset && id != n.yOffset))
    {
        return ProvideElementParams(binding, passName, origin);
    }
    if (id == n.xOffset)
    {
        float offset = app->GetMenuSlideOffset();
        if (app->IsMenuOpen())
        {
            offset = app->AdjustTopMenuXOffset(offset);
        }
        const platform::Window* window = app->GetAppWindow();
        if (window != nullptr)
        {
            const platform::WindowRect client = window->GetClientRect();
            const int32_t w = client.right - client.left;
            const int32_t h = client.bottom - client.top;
            const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
            // Only pictures wider than 4:3 shrink the slide: at 1920x1080 the factor is 1.3333 /
            // 1.7778 = 0.75, so an offset of 100 becomes 75. A zero height gives aspect 0 and
            // leaves the offset alone.
            if (aspect > 1.3333334f)
            {
                offset *= 1.3333334f / aspect;
            }
        }
        // The screen offset is added after the aspect scaling, so it is applied at full size.
        binding->SetFloat(offset + app->GetScreenOffsetX());
        return true;
    }
    float offset = 0.0f;
    if (app->IsMenuOpen())
    {
        offset = app->GetTopMenuYOffset();
    }
    binding->SetFloat(offset + app->GetScreenOffsetY());
    return true;
}
