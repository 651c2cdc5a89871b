// The engine's own effect wrappers: loading and giving back.
#include "renderer/VBuiltInMaterial.h"

#include "foundation/VCoreApp.h"
#include "foundation/VMatrix.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VRenderer.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

#include <cstring>

// Ties the lifetime of an effect and its textures to the material that asked for them. The load
// methods record each resource's name, and the destructor gives back by those names, not by
// pointer. LoadEffect must run before SelectTechnique can succeed, since the technique is looked
// up in the loaded effect.
VBuiltInMaterial::~VBuiltInMaterial()
{
    if (mEffectHeld)
    {
        if (VShaderMgr* shaders = VShaderMgr::GetExisting())
        {
            shaders->ReleaseEffect(mEffectName);
        }
    }
    if (VTextureMgr* textures = VTextureMgr::GetExisting())
    {
        for (HashedString name : mTextures)
        {
            textures->ReleaseTexture(name);
        }
    }
}

void VBuiltInMaterial::LoadEffect(const char* resourceName, const char* fileName, const char* techniqueName)
{
    mEffectName = HashedString::FromText(resourceName);
    VShaderMgr* shaders = VShaderMgr::GetInstance();
    if (shaders == nullptr)
    {
        return;
    }
    mEffect = shaders->GetEffect(mEffectName, fileName);
    // Set whatever GetEffect returned, so the destructor releases the name even when mEffect is
    // null.
    mEffectHeld = true;
    SelectTechnique(HashedString::FromText(techniqueName));
}

VTexture* VBuiltInMaterial::LoadTexture(const char* resourceName, const char* fileName, void (*filter)(VImage&))
{
    VTextureMgr* textures = VTextureMgr::GetInstance();
    if (textures == nullptr)
    {
        return nullptr;
    }
    const HashedString name = HashedString::FromText(resourceName);
    VTexture* texture = textures->GetTextureFromFile(fileName, name, filter);
    if (texture != nullptr)
    {
        // One entry per successful load: a name loaded twice is listed twice and released twice,
        // which keeps the counts even.
        mTextures.push_back(name);
    }
    return texture;
}

void VBuiltInMaterial::LoadTextureOnFirstUse(const char* resourceName, const char* fileName,
                                              void (*filter)(VImage&))
{
    VTextureMgr* textures = VTextureMgr::GetInstance();
    if (textures == nullptr || fileName == nullptr)
    {
        return;
    }
    const HashedString name = HashedString::FromText(resourceName);
    textures->GetTextureFromFileOnFirstUse(fileName, name, filter);
    // The name is listed before the file has been read, so the destructor releases it even if no
    // draw ever looked the texture up.
    mTextures.push_back(name);
}

bool VBuiltInMaterial::SelectTechnique(HashedString techniqueName)
{
    VEffectTechnique* technique = mEffect != nullptr ? mEffect->FindTechnique(techniqueName) : nullptr;
    if (technique == nullptr)
    {
        return false;
    }
    // Assigned only after the lookup succeeded, so a failed call leaves the earlier technique in
    // use.
    defaultBinding = technique;
    return true;
}

int32_t VBuiltInMaterial::BackBufferWidth()
{
    const VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? renderer->GetBackBufferWidth() : 0;
}

int32_t VBuiltInMaterial::BackBufferHeight()
{
    const VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? renderer->GetBackBufferHeight() : 0;
}

// Uses the application's screen size, not the back buffer's. A 1920 x 1080 screen gives about
// 1.778; 0 means that no usable size is known.
float VBuiltInMaterial::ScreenAspect()
{
    const VCoreApp* app = VCoreApp::GetStored();
    if (app == nullptr || app->GetScreenHeight() <= 0)
    {
        return 0.0f;
    }
    return static_cast<float>(app->GetScreenWidth()) / static_cast<float>(app->GetScreenHeight());
}

float VBuiltInMaterial::TextureAspect(const VTexture* texture)
{
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0)
    {
        return 0.0f;
    }
    return static_cast<float>(texture->width) / static_cast<float>(texture->height);
}

void VBuiltInMaterial::SetMatrix(VEffectParam* binding, const VMatrix& m)
{
    platform::Matrix4 out;
    // The sixteen floats are copied in their stored order, without a transpose, so both matrix
    // types must keep the same layout.
    std::memcpy(out.m, m.m, sizeof(out.m));
    binding->SetMatrix(out);
}
