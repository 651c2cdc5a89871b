// The glyph-set registry.
#include "renderer/VGlyphSetMgr.h"

#include "foundation/VArray.h"
#include "renderer/VRenderer.h"

#include <new>

namespace
{
// Keeps one lazily made table from a set and variant pair to a sheet pointer it doesn't own.
// Aliases and device mapping are separate steps that rewrite the set id in place, so a caller
// applies them before FindGlyph, which does neither itself.
VGlyphSetMgr* gGlyphSets = nullptr;
}

VGlyphSetMgr* VGlyphSetMgr::GetInstance()
{
    if (gGlyphSets == nullptr)
    {
        // A failed allocation returns null, and the next call tries again.
        gGlyphSets = new (std::nothrow) VGlyphSetMgr();
    }
    return gGlyphSets;
}

VGlyphSetMgr* VGlyphSetMgr::GetExisting()
{
    return gGlyphSets;
}

void VGlyphSetMgr::DestroyInstance()
{
    delete gGlyphSets;
    // Cleared so that a later GetInstance builds a new registry, with no sheets and no device
    // resolver.
    gGlyphSets = nullptr;
}

void VGlyphSetMgr::SetGlyphSet(HashedString set, HashedString variant, VSpriteBatch* sheet)
{
    if (sheet == nullptr)
    {
        mSets.Erase(Key(set, variant));
        return;
    }
    mSets.Set(Key(set, variant), sheet);
}

VSpriteBatch* VGlyphSetMgr::FindGlyph(HashedString set, HashedString variant) const
{
    // Exact match on both ids: an unregistered variant gives null, not the set's plain sheet.
    const auto* node = mSets.Find(Key(set, variant));
    return node != nullptr ? node->value : nullptr;
}

void VGlyphSetMgr::RemoveSheet(const VSpriteBatch* sheet)
{
    // One sheet may sit under several keys; they are gathered first so that the map isn't changed
    // while it is being walked.
    VArray<uint64_t> keys;
    for (auto it = mSets.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value == sheet)
        {
            keys.Add(it.node->key);
        }
    }
    for (uint32_t i = 0; i < keys.count; ++i)
    {
        mSets.Erase(keys[i]);
    }
}

void VGlyphSetMgr::ResolveAlias(HashedString& set) const
{
    const VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr)
    {
        return;
    }
    if (const auto* node = renderer->glyphSetAliases.Find(set))
    {
        // Follows one link only: with A to B and B to C registered, A becomes B.
        set = node->value;
    }
}

void VGlyphSetMgr::SetAlias(HashedString set, HashedString alias)
{
    if (VRenderer* renderer = VRenderer::GetInstance())
    {
        renderer->glyphSetAliases.Set(set, alias);
    }
}

void VGlyphSetMgr::RemoveAlias(HashedString set)
{
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        renderer->glyphSetAliases.Erase(set);
    }
}

void VGlyphSetMgr::ResolveDevice(HashedString& set) const
{
    if (mDeviceResolver != nullptr)
    {
        mDeviceResolver(set);
    }
}
