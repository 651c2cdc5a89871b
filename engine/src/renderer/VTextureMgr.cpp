// The texture registry and the texture loaders.
#include "renderer/VTextureMgr.h"

#include "foundation/TempStringPool.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/GraphicsDevice.h"
#include "renderer/DdsReader.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Keeps one VTexture per name with a reference count and fills it from a DDS or BMP file, an image
// or a blank surface. The getters add a reference to a known name or register a new entry; the
// first-use variants store a loader in the entry, which Made runs when the texture is first asked
// for. mParamUsage records which effect parameter uses which texture, so that a texture can be
// unset there before it is replaced or deleted. The last ReleaseTexture of a name removes its
// entry, and DestroyAll removes them all whatever their counts.
VTextureMgr* gTextures = nullptr;

// Null when there is no renderer. The loaders then still record sizes but make no device texture.
platform::GraphicsDevice* Device()
{
    VRenderer* renderer = VRenderer::GetExisting();
    return renderer != nullptr ? renderer->GetDevice() : nullptr;
}

void SetLastResult(bool ok)
{
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->lastResult = ok ? VRenderer::kOk : VRenderer::kInvalidCall;
    }
}

// Gives the log's %s arguments an empty text in place of null.
const char* TextOf(HashedString id)
{
    const char* text = id.GetText();
    return text != nullptr ? text : "";
}

bool EndsWith(const char* text, const char* tail)
{
    const size_t n = std::strlen(text);
    const size_t m = std::strlen(tail);
    // The length test comes first, so the compare cannot start before the text. Case matters:
    // "a.DDS" does not end with ".dds".
    return n >= m && std::memcmp(text + n - m, tail, m) == 0;
}

// A blank one-level A8R8G8B8 texture in the managed pool.
void MakeBlank(VTexture& texture, int32_t width, int32_t height)
{
    texture.levels = 1;
    texture.cube = false;
    texture.width = width;
    texture.height = height;
    platform::GraphicsDevice* device = Device();
    // The sizes are already stored, so without a device the texture still reports what was asked
    // for, while its device texture stays null.
    if (device == nullptr || width < 1 || height < 1)
    {
        return;
    }
    texture.Own(device->CreateTexture(width, height, 1, platform::kUsageNone, platform::PixelFormat::A8R8G8B8,
                                      platform::Pool::Managed));
    SetLastResult(texture.texture != nullptr);
}
} // namespace

VTextureMgr* VTextureMgr::GetInstance()
{
    // No manager is created once the application is exiting, but one that already exists is still
    // returned. The result is also null when the allocation fails.
    if (gTextures == nullptr && !VCoreApp::IsExiting())
    {
        gTextures = new (std::nothrow) VTextureMgr();
    }
    return gTextures;
}

VTextureMgr* VTextureMgr::GetExisting()
{
    return gTextures;
}

void VTextureMgr::DestroyInstance()
{
    delete gTextures;
    gTextures = nullptr;
}

VTextureMgr::~VTextureMgr()
{
    DestroyAll();
}

// Ignores the counts, so every VTexture pointer still held elsewhere is invalid afterwards.
void VTextureMgr::DestroyAll()
{
    for (auto it = mRegistry.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value.texture;
    }
    mRegistry.Clear();
    mParamUsage.Clear();
}

uint32_t VTextureMgr::GetTextureCount() const
{
    uint32_t n = 0;
    for (auto it = mRegistry.Begin(); it.IsValid(); it.Next())
    {
        ++n;
    }
    return n;
}

// Takes ownership of the texture and starts the count at 1 for the caller. Callers look the name
// up first, so that an existing entry is not replaced.
VTexture* VTextureMgr::Register(VTexture* texture, HashedString name)
{
    texture->name = name;
    mRegistry.Set(name, Entry{texture, 1});
    return texture;
}

VTexture* VTextureMgr::Made(Entry& entry)
{
    VTexture* texture = entry.texture;
    if (entry.make)
    {
        // Taken out first: making may look the same name up again.
        std::function<void(VTexture&)> make = std::move(entry.make);
        // A moved-from std::function has an unspecified value. Clearing it makes sure the entry no
        // longer counts as waiting and the loader runs once.
        entry.make = nullptr;
        make(*texture);
    }
    return texture;
}

// Adds no reference, so the pointer is good only while somebody else holds one. Although const, it
// can run a waiting loader and so read a file.
VTexture* VTextureMgr::FindTexture(HashedString name) const
{
    auto* node = mRegistry.Find(name);
    return node != nullptr ? Made(node->value) : nullptr;
}

bool VTextureMgr::IsWaitingForFirstUse(HashedString name) const
{
    const auto* node = mRegistry.Find(name);
    return node != nullptr && static_cast<bool>(node->value.make);
}

int32_t VTextureMgr::GetCount(HashedString name) const
{
    const auto* node = mRegistry.Find(name);
    return node != nullptr ? node->value.count : 0;
}

// Each call with a file name needs its own ReleaseTexture. For a known name the file name and
// filter are ignored. A texture whose loading failed is registered too, so later calls get that
// same object without trying the file again.
VTexture* VTextureMgr::GetTextureFromFile(const char* fileName, HashedString name, ImageFilter filter)
{
    if (fileName == nullptr)
    {
        return nullptr;
    }
    if (auto* node = mRegistry.Find(name))
    {
        ++node->value.count;
        return Made(node->value);
    }
    auto* texture = new VTexture();
    LoadFile(*texture, fileName, filter);
    return Register(texture, name);
}

void VTextureMgr::GetTextureFromFileOnFirstUse(const char* fileName, HashedString name, ImageFilter filter)
{
    if (fileName == nullptr)
    {
        return;
    }
    // Another request only adds a reference; a waiting loader keeps waiting, and its own file and
    // filter stay in force.
    if (auto* node = mRegistry.Find(name))
    {
        ++node->value.count;
        return;
    }
    Register(new VTexture(), name);
    // The file name is copied into the loader, because the caller's pointer may be gone by the
    // time it runs.
    mRegistry.Find(name)->value.make = [file = std::string(fileName), filter](VTexture& texture)
    { LoadFile(texture, file.c_str(), filter); };
}

// The size and fill of the first request win. fill runs after the blank texture is made, even if
// the device gave none, so it must cope with LockPixels returning null.
void VTextureMgr::GetBlankTextureOnFirstUse(int32_t width, int32_t height, HashedString name,
                                            std::function<void(VTexture&)> fill)
{
    if (auto* node = mRegistry.Find(name))
    {
        ++node->value.count;
        return;
    }
    Register(new VTexture(), name);
    mRegistry.Find(name)->value.make = [width, height, fill = std::move(fill)](VTexture& texture)
    {
        MakeBlank(texture, width, height);
        if (fill)
        {
            fill(texture);
        }
    };
}

void VTextureMgr::LoadFile(VTexture& texture, const char* fileName, ImageFilter filter)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    const bool dds = EndsWith(fileName, ".dds");
    const bool bmp = EndsWith(fileName, ".bmp");
    // A DDS file is read only when a stream source has it. When nothing can be loaded the texture
    // keeps its initial sizes of -1 and a null device texture.
    if (dds && streams != nullptr && streams->FindSource(fileName, false) >= 0)
    {
        char* buffer = nullptr;
        int64_t size = 0;
        if (streams->ReadFile(fileName, &buffer, &size, false))
        {
            LoadDds(texture, reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size), fileName);
        }
        // LoadDds has copied the levels into the device texture by now, so the file's bytes can
        // go. This also covers a failed read, as deleting null does nothing.
        delete[] buffer;
    }
    else if (bmp)
    {
        VImage image;
        if (image.LoadBMP(fileName))
        {
            // The filter edits the decoded bitmap before its pixels are copied. DDS data never
            // passes through it.
            if (filter != nullptr)
            {
                filter(image);
            }
            FillFromImage(texture, image);
        }
    }
}

VTexture* VTextureMgr::GetBlankTexture(int32_t width, int32_t height, HashedString name)
{
    // A known name returns its texture as it is, whatever size is asked for.
    if (auto* node = mRegistry.Find(name))
    {
        ++node->value.count;
        return Made(node->value);
    }
    auto* texture = new VTexture();
    MakeBlank(*texture, width, height);
    return Register(texture, name);
}

VTexture* VTextureMgr::GetTextureFromImage(const VImage& image, HashedString name)
{
    if (auto* node = mRegistry.Find(name))
    {
        ++node->value.count;
        return Made(node->value);
    }
    auto* texture = new VTexture();
    FillFromImage(*texture, image);
    return Register(texture, name);
}

void VTextureMgr::FillFromImage(VTexture& texture, const VImage& image)
{
    MakeBlank(texture, image.width, image.height);
    int32_t pitch = 0;
    uint8_t* bits = texture.LockPixels(&pitch);
    if (bits == nullptr)
    {
        return;
    }
    for (int32_t y = 0; y < image.height; ++y)
    {
        // Rows are found by pitch, which may be larger than four bytes per pixel: with a pitch of
        // 256, row 3 starts at byte 768.
        uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int32_t x = 0; x < image.width; ++x)
        {
            const VImagePixel p = image.GetPixel(x, y);
            // A8R8G8B8 lies in memory as blue, green, red, alpha on a little-endian machine.
            row[x * 4 + 0] = p.blue;
            row[x * 4 + 1] = p.green;
            row[x * 4 + 2] = p.red;
            row[x * 4 + 3] = p.alpha;
        }
    }
    texture.UnlockPixels();
}

bool VTextureMgr::LoadDds(VTexture& texture, const uint8_t* bytes, size_t size, const char* fileName)
{
    DdsImage dds;
    std::string error;
    if (!ReadDds(bytes, size, dds, error))
    {
        VLog::Log(FormatTemp("VTextureMgr: '%s' refused: %s", fileName, error.c_str()));
        SetLastResult(false);
        return false;
    }
    texture.width = dds.width;
    texture.height = dds.height;
    texture.levels = dds.levels;
    texture.cube = dds.cube;
    platform::GraphicsDevice* device = Device();
    // Without a device the file still counts as loaded: its sizes, levels and cube flag are known,
    // and only the device texture is missing.
    if (device == nullptr)
    {
        return true;
    }
    std::unique_ptr<platform::GraphicsTexture> made =
        dds.cube ? device->CreateCubeTexture(dds.width, dds.levels, platform::kUsageNone, dds.format,
                                             platform::Pool::Managed)
                 : device->CreateTexture(dds.width, dds.height, dds.levels, platform::kUsageNone, dds.format,
                                         platform::Pool::Managed);
    SetLastResult(made != nullptr);
    if (made == nullptr)
    {
        return false;
    }
    const int32_t faces = dds.cube ? 6 : 1;
    size_t next = 0;
    for (int32_t face = 0; face < faces; ++face)
    {
        for (int32_t level = 0; level < dds.levels; ++level)
        {
            // Levels are listed face by face. With 5 levels, level 1 of face 2 is entry 11. The
            // index moves on before a level can be skipped, so it stays in step with the loops.
            const uint8_t* src = dds.levelData[next++];
            if (level >= made->GetLevelCount())
            {
                continue;
            }
            const int32_t w = DdsLevelWidth(dds, level);
            const int32_t h = DdsLevelHeight(dds, level);
            const bool compressed = platform::IsCompressedFormat(dds.format);
            // A compressed row is a row of blocks four pixels high, and even the smallest level
            // has one: 64 pixels give 16 rows, 2 pixels give 1. A 64 by 64 level of 2048 bytes
            // then has a source pitch of 128.
            const int32_t srcRows = compressed ? (h / 4 < 1 ? 1 : h / 4) : h;
            const size_t srcPitch = DdsLevelBytes(dds, level) / static_cast<size_t>(srcRows);
            platform::LockedRect rect;
            const auto cubeFace = static_cast<platform::CubeFace>(face);
            if (!made->Lock(level, rect, cubeFace))
            {
                continue;
            }
            const int32_t dstRows = platform::FormatRowCount(dds.format, h);
            for (int32_t row = 0; row < srcRows && row < dstRows; ++row)
            {
                const uint8_t* s = src + static_cast<size_t>(row) * srcPitch;
                uint8_t* d = rect.bits + static_cast<size_t>(row) * static_cast<size_t>(rect.pitch);
                // Three-byte pixels are widened to four with the colour order kept and the alpha
                // set to opaque.
                if (dds.sourceBytesPerPixel == 3)
                {
                    for (int32_t x = 0; x < w; ++x)
                    {
                        d[x * 4 + 0] = s[x * 3 + 0];
                        d[x * 4 + 1] = s[x * 3 + 1];
                        d[x * 4 + 2] = s[x * 3 + 2];
                        d[x * 4 + 3] = 0xFF;
                    }
                }
                else
                {
                    // The two pitches can differ, so the smaller one is copied; more would read
                    // past the source row or write past the locked one.
                    const size_t n = srcPitch < static_cast<size_t>(rect.pitch)
                                         ? srcPitch
                                         : static_cast<size_t>(rect.pitch);
                    std::memcpy(d, s, n);
                }
            }
            made->Unlock(level, cubeFace);
        }
    }
    // The texture takes over the device texture only after the copying is finished.
    texture.Own(std::move(made));
    return true;
}

// The device texture is borrowed, so its owner must keep it alive or call DetachTexture first.
// Replacing the texture of a known name leaves the count unchanged.
void VTextureMgr::AddTexture(platform::GraphicsTexture* deviceTexture, HashedString name,
                             VRenderTarget* owner)
{
    if (auto* node = mRegistry.Find(name))
    {
        // The same object stays: holders and tracked parameters keep their pointers.
        VTexture* texture = node->value.texture;
        // Drops a waiting loader, which would otherwise overwrite the new texture on the next
        // lookup.
        node->value.make = nullptr;
        Unbind(texture);
        // Parameters have let go by now, so an owned device texture can be freed. Own also nulls
        // the plain pointer, so the new one is set after it.
        texture->Own(nullptr);
        texture->texture = deviceTexture;
        texture->ownerRenderTarget = owner;
        return;
    }
    auto* texture = new VTexture();
    texture->texture = deviceTexture;
    texture->ownerRenderTarget = owner;
    Register(texture, name);
}

void VTextureMgr::DetachTexture(HashedString name)
{
    if (auto* node = mRegistry.Find(name))
    {
        Unbind(node->value.texture);
        // Only a render target's texture is dropped, since the target owns it. The entry and its
        // count stay, so AddTexture can supply a new one under the same name.
        if (node->value.texture->ownerRenderTarget != nullptr)
        {
            node->value.texture->texture = nullptr;
        }
    }
}

// A parameter is tracked with one texture at a time. An unknown name removes the old record, so
// the parameter is not cleared later for a texture it no longer uses.
void VTextureMgr::TrackParam(VEffectParam* binding, HashedString name)
{
    if (auto* node = mRegistry.Find(name))
    {
        mParamUsage.Set(binding, node->value.texture);
    }
    else
    {
        mParamUsage.Erase(binding);
    }
}

void VTextureMgr::UntrackParam(VEffectParam* binding)
{
    mParamUsage.Erase(binding);
}

// Unsets the texture on every parameter that still uses it.
void VTextureMgr::Unbind(VTexture* texture)
{
    // The users are collected first, so that clearing them cannot disturb the walk over
    // mParamUsage.
    std::vector<VEffectParam*> users;
    for (auto it = mParamUsage.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value == texture)
        {
            users.push_back(it.node->key);
        }
    }
    VRenderer* renderer = VRenderer::GetExisting();
    for (VEffectParam* binding : users)
    {
        platform::Effect* object = binding->owner != nullptr ? binding->owner->GetEffectObject() : nullptr;
        platform::Effect* saved = renderer != nullptr ? renderer->currentEffect : nullptr;
        if (renderer != nullptr)
        {
            // The parameter is cleared with its own effect as the current one, and the effect that
            // was current before is put back afterwards.
            renderer->currentEffect = object;
        }
        binding->ClearTexture();
        if (renderer != nullptr)
        {
            renderer->currentEffect = saved;
        }
    }
}

void VTextureMgr::ReleaseTexture(HashedString name)
{
    auto* node = mRegistry.Find(name);
    if (node == nullptr)
    {
        return;
    }
    // From a count of 2 this only drops to 1; from 1 it goes on to delete. An entry still waiting
    // for its first use is deleted without running its loader.
    if (--node->value.count > 0)
    {
        return;
    }
    VTexture* texture = node->value.texture;
    VRenderer* renderer = VRenderer::GetExisting();
    std::vector<VEffectParam*> users;
    for (auto it = mParamUsage.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value == texture)
        {
            users.push_back(it.node->key);
        }
    }
    // Every tracked parameter is cleared before the texture goes, and each one is logged because
    // its user had not let go of the texture in time.
    for (VEffectParam* binding : users)
    {
        platform::Effect* object = binding->owner != nullptr ? binding->owner->GetEffectObject() : nullptr;
        if (VLog::ShouldLog())
        {
            const bool active = renderer != nullptr && object != nullptr && renderer->currentEffect == object;
            VLog::Log(
                FormatTemp("WARNING: %s '%s' pending deletion is referenced by param '%s' in %s shader '%s'",
                           texture->ownerRenderTarget != nullptr ? "Render target texture" : "Texture",
                           TextOf(name), TextOf(binding->name), active ? "active" : "inactive",
                           binding->owner != nullptr ? TextOf(binding->owner->GetName()) : ""));
        }
        if (renderer != nullptr)
        {
            renderer->currentEffect = object;
        }
        binding->ClearTexture();
    }
    // Frees the device texture only if the VTexture owns it; a render target's stays with its
    // target.
    delete texture;
    mRegistry.Erase(name);
}
