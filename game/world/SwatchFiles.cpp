// The swatch readers by content path, and the variant a custom cell uses.
#include "game/world/SwatchFiles.h"

#include "foundation/HashedString.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "worldfiles/SwatchFile.h"

#include <memory>
#include <string>

namespace
{

using SwatchPartReader = bool (*)(const uint8_t*, std::size_t, SwatchInfo&, std::string&);

// Reads the whole file and hands it to the reader; never reads from a file
// that did not open.
void ReadSwatchPart(const char* path, SwatchInfo& swatch, SwatchPartReader reader, const char* kind)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    char* buffer = nullptr;
    int64_t size = 0;
    const std::string name = path != nullptr ? path : "";
    // A null path has become an empty name by now, so a null path, an empty one, an absent stream
    // manager and a failed read all share this branch.
    if (name.empty() || streams == nullptr || !streams->ReadFile(path, &buffer, &size))
    {
        std::string error;
        // The reader still runs, with no bytes, because emptying the old part of the swatch is its
        // job. Returning without this call would leave the data of an earlier load in place.
        reader(nullptr, 0, swatch, error);
        VLog::Log(std::string("Swatch: the ") + kind + " file \"" + name + "\" cannot be opened");
        return;
    }
    // Takes over the array ReadFile handed out, so it is released on the damaged path as well as
    // on success.
    std::unique_ptr<char[]> bytes(buffer);
    std::string error;
    if (!reader(reinterpret_cast<const uint8_t*>(bytes.get()), static_cast<std::size_t>(size), swatch, error))
    {
        VLog::Log(std::string("Swatch: the ") + kind + " file \"" + name + "\" is damaged (" + error + ")");
    }
}

int32_t ValueAsIndex(const EZNode& node, HashedString key, int32_t fallback)
{
    return node.HasValue(key) ? node.GetValue(key).ToInt() : fallback;
}

} // namespace

void ReadSwatchCollisionFile(const char* path, SwatchInfo& swatch)
{
    ReadSwatchPart(path, swatch, &SwatchFile::ReadCollision, "collision");
}

void ReadSwatchCustomFile(const char* path, SwatchInfo& swatch)
{
    ReadSwatchPart(path, swatch, &SwatchFile::ReadCustoms, "custom");
}

void ReadSwatchAnimationFile(const char* path, SwatchInfo& swatch)
{
    ReadSwatchPart(path, swatch, &SwatchFile::ReadAnimations, "animation");
}

CustomTile ResolveCustomTile(const SwatchCustomEntry& entry, int32_t purpose)
{
    static const HashedString kReplace = HashedString::FromText("Replace");
    static const HashedString kVisual = HashedString::FromText("Visual");
    static const HashedString kCollision = HashedString::FromText("Collision");
    static const HashedString kMarkers[] = {HashedString::FromText("NoClimb"), HashedString::FromText("NoEffects"),
                                            HashedString::FromText("VKill"), HashedString::FromText("HKill")};
    // Variant 0 is the cell's plain look, kept when the entry has neither a Replace child nor a
    // marker.
    int32_t index = 0;
    const EZNode& replace = entry.Data.FindChild(0, kReplace);
    if (!replace.IsNull())
    {
        // A Replace child alone means variant 1; its Visual or Collision value overrides that for
        // the matching purpose. With Visual 2 and Collision 3, drawing takes variant 2 and
        // collision takes variant 3.
        index = 1;
        if (purpose == kCustomTileDrawing)
        {
            index = ValueAsIndex(replace, kVisual, index);
        }
        else if (purpose == kCustomTileCollision)
        {
            index = ValueAsIndex(replace, kCollision, index);
        }
    }
    // Runs after the Replace step on purpose: one marker child forces variant 1 for both purposes,
    // even over Visual 2.
    for (HashedString marker : kMarkers)
    {
        if (!entry.Data.FindChild(0, marker).IsNull())
        {
            index = 1;
        }
    }
    CustomTile tile;
    // The sign is tested before the cast, since -1 as unsigned would be a huge number. Index 3
    // with three variants fails too, and the tile keeps its (-1, -1).
    if (index >= 0 && static_cast<uint32_t>(index) < entry.Variants.count)
    {
        tile.Column = entry.Variants[static_cast<uint32_t>(index)].Column;
        tile.Row = entry.Variants[static_cast<uint32_t>(index)].Row;
    }
    return tile;
}
