// VTextureMgr: every texture by hashed name, with one reference count per
// name; every get is paired with a release of the same name. It remembers
// which effect parameter was last set to which texture, so that deleting a
// texture still in use unbinds those parameters (with a log warning).
//
// Textures come from ".dds" files, ".bmp" files (with an optional filter of
// the decoded picture), pictures in memory, blank textures and render
// targets. A file that cannot be read still gives a registered texture,
// without device texture. A texture got "on first use" is registered and
// counted at once but read or filled only when something first looks it up
// (a draw binding it, FindTexture), so start-up pays only for what it draws.
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform
{
class GraphicsTexture;
}

class VEffectParam;
class VImage;
class VRenderTarget;
class VTexture;

class VTextureMgr
{
public:
    using ImageFilter = void (*)(VImage& image);

    struct Entry
    {
        VTexture* texture = nullptr;
        int32_t count = 0;
        // Makes the texture's contents at its first look-up; empty once made.
        std::function<void(VTexture&)> make;
    };

    static VTextureMgr* GetInstance();
    static VTextureMgr* GetExisting();
    static void DestroyInstance();

    // Get-or-create: a registered name adds one to its count and returns its
    // texture unchanged; else a new texture counted once. Null for no file.
    VTexture* GetTextureFromFile(const char* fileName, HashedString name, ImageFilter filter = nullptr);
    VTexture* GetBlankTexture(int32_t width, int32_t height, HashedString name);
    // The same, read when first looked up. A registered name adds one to its count.
    void GetTextureFromFileOnFirstUse(const char* fileName, HashedString name, ImageFilter filter = nullptr);
    // A blank texture made when first looked up, then handed to `fill`.
    void GetBlankTextureOnFirstUse(int32_t width, int32_t height, HashedString name,
                                   std::function<void(VTexture&)> fill);
    // True while a texture got on first use has not been looked up yet.
    bool IsWaitingForFirstUse(HashedString name) const;
    VTexture* GetTextureFromImage(const VImage& image, HashedString name);
    // A render target's texture: a registered name keeps its entry and count
    // and takes the new device texture; else it is registered once.
    void AddTexture(platform::GraphicsTexture* texture, HashedString name, VRenderTarget* owner);
    // Drops a render target's device texture while the device resets; the
    // entry and count stay and parameters using it are unbound.
    void DetachTexture(HashedString name);
    VTexture* FindTexture(HashedString name) const;
    int32_t GetCount(HashedString name) const;
    // One count less; at zero the texture is deleted and unbound from every
    // parameter that still uses it.
    void ReleaseTexture(HashedString name);
    void TrackParam(VEffectParam* binding, HashedString name);
    void UntrackParam(VEffectParam* binding);
    // Deletes every texture (teardown).
    void DestroyAll();
    uint32_t GetTextureCount() const;

    // A texture filled from a DDS file's bytes; false (logged) when refused.
    static bool LoadDds(VTexture& texture, const uint8_t* bytes, size_t size, const char* fileName);
    // Writes the picture into a new blank texture of its size.
    static void FillFromImage(VTexture& texture, const VImage& image);

    VTextureMgr(const VTextureMgr&) = delete;
    VTextureMgr& operator=(const VTextureMgr&) = delete;

private:
    VTextureMgr() = default;
    ~VTextureMgr();

    VTexture* Register(VTexture* texture, HashedString name);
    // The entry's texture, its contents made first when still waiting.
    static VTexture* Made(Entry& entry);
    static void LoadFile(VTexture& texture, const char* fileName, ImageFilter filter);
    void Unbind(VTexture* texture);

    // Mutable: a look-up makes a texture that waits for its first use.
    mutable VMap<HashedString, Entry> mRegistry;
    VMap<VEffectParam*, VTexture*> mParamUsage;
};
