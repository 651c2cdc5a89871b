// Sprite draw entries with their own texture.
#include "renderer/VTextureInstance.h"

#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VMaterialInterface.h"

// Ties a sprite's texture reference to the life of its draw entry. LoadTexture takes one reference
// from the texture manager, Provide hands the texture's name to the effect parameter that asks for
// it, and the destructor gives the reference back.
VTextureInstance::VTextureInstance(VRenderableInterface* shared) : VMeshInstance(shared)
{
}

VTextureInstance::~VTextureInstance()
{
    // The slot may already point at another instance, which must stay watched.
    if (mWatcher != nullptr && *mWatcher == this)
    {
        *mWatcher = nullptr;
    }
    // The effect may still hold our texture on a sampler; a material without
    // a binding (its effect failed to load) has nothing bound.
    if (VMaterialInterface* shared = GetMaterial())
    {
        VEffectTechnique* binding = shared->GetEffect(HashedString());
        if (binding != nullptr && binding->owner != nullptr)
        {
            binding->owner->UnbindTextures();
        }
    }
    // Comes after the unbinding, since the last release deletes the texture. The manager may
    // already be gone, and then there is nothing to give back.
    if (texture != nullptr)
    {
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(textureName);
        }
        texture = nullptr;
    }
}

void VTextureInstance::LoadTexture(const char* path, HashedString name, VTextureMgr::ImageFilter filter)
{
    VTextureMgr* textures = VTextureMgr::GetInstance();
    // The old reference is released while textureName still holds its name.
    if (texture != nullptr)
    {
        textures->ReleaseTexture(textureName);
        texture = nullptr;
    }
    textureName = name;
    texture = textures->GetTextureFromFile(path, name, filter);
}

bool VTextureInstance::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString diffuse = HashedString::FromText("DiffuseMap");
    if (binding != nullptr && binding->name == diffuse)
    {
        // Returning true ends the search for a provider here.
        binding->SetTexture(textureName);
        return true;
    }
    return VMeshInstance::Provide(binding, passName, origin);
}
