// The swatch readers by content path, and custom tile variants.
#include "game/world/SwatchFiles.h"

void ReadSwatchCollisionFile(const char*, SwatchInfo& swatch)
{
    swatch.ReleaseCollision();
}

void ReadSwatchCustomFile(const char*, SwatchInfo& swatch)
{
    swatch.Customs.RemoveAll();
}

void ReadSwatchAnimationFile(const char*, SwatchInfo& swatch)
{
    swatch.Animations.RemoveAll();
}

CustomTile ResolveCustomTile(const SwatchCustomEntry&, int32_t)
{
    return CustomTile();
}
