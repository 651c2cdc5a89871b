// VGlyphSetMgr: the registry of the sheets that draw the inline images of
// text. A glyph set ("xbox", "ui", ...) has one sheet per variant (a size or
// style a font asks for; the none id is the plain variant).
//
// Aliases (a set drawn from another set, e.g. the generic pad set from the
// one the player chose) are kept in the renderer's glyphSetAliases, which
// the GlyphSet configuration handler edits; the registry reads and edits
// that one map. The input handler's mapping of the generic pad sets to the
// current device's set sits above the renderer and is plugged in as the
// device resolver. The registry does not own the sheets. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VMap.h"

#include <cstdint>

class VSpriteBatch;

class VGlyphSetMgr
{
public:
    using DeviceResolver = void (*)(HashedString& glyphSet);

    // Made on first use.
    static VGlyphSetMgr* GetInstance();
    static VGlyphSetMgr* GetExisting();
    // Engine shutdown.
    static void DestroyInstance();

    // Registers (or replaces, or with null removes) the sheet of a set's variant.
    void SetGlyphSet(HashedString set, HashedString variant, VSpriteBatch* sheet);
    // The sheet of the set's variant, or null.
    VSpriteBatch* FindGlyph(HashedString set, HashedString variant) const;
    // Forgets every sheet registered (owners call it before deleting theirs).
    void RemoveSheet(const VSpriteBatch* sheet);

    // Replaces set by its alias when one is registered.
    void ResolveAlias(HashedString& set) const;
    void SetAlias(HashedString set, HashedString alias);
    void RemoveAlias(HashedString set);

    // Maps a generic pad set to the current device's set; null: no mapping.
    void SetDeviceResolver(DeviceResolver resolver) { mDeviceResolver = resolver; }
    void ResolveDevice(HashedString& set) const;

    VGlyphSetMgr(const VGlyphSetMgr&) = delete;
    VGlyphSetMgr& operator=(const VGlyphSetMgr&) = delete;

private:
    VGlyphSetMgr() = default;
    ~VGlyphSetMgr() = default;

    static uint64_t Key(HashedString set, HashedString variant)
    {
        return (static_cast<uint64_t>(set.GetId()) << 32) | variant.GetId();
    }

    VMap<uint64_t, VSpriteBatch*> mSets;
    DeviceResolver mDeviceResolver = nullptr;
};
