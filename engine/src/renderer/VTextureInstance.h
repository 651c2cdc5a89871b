// VTextureInstance: a mesh instance that carries its own texture, the draw
// entry of a sprite. Its provider answers "DiffuseMap" with its texture and
// passes every other parameter to the next provider.
//
// The destructor unbinds the textures of the effect its material (its own,
// else the shared renderable's) gives for the default pass, then releases
// its texture by name. It neither leaves render groups nor tells an owner:
// whoever stores it takes it out of the groups first, and a watcher slot
// (SetWatcher) is cleared when the instance goes. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VTextureMgr.h"

class VTexture;

class VTextureInstance : public VMeshInstance
{
    VOST_RTTI(VTextureInstance, VMeshInstance)
public:
    explicit VTextureInstance(VRenderableInterface* shared = nullptr);
    ~VTextureInstance() override;

    // Remembers the name and gets the texture (counted once per call; a
    // second call releases the first texture before).
    virtual void LoadTexture(const char* path, HashedString name, VTextureMgr::ImageFilter filter);

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // *slot is set to null when this instance is deleted while *slot still
    // points at it. Null stops watching.
    void SetWatcher(VTextureInstance** slot) { mWatcher = slot; }

    HashedString textureName;
    VTexture* texture = nullptr;

private:
    VTextureInstance** mWatcher = nullptr;
};
