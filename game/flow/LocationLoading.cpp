// The location sequences' shared steps.
#include "game/flow/LocationLoading.h"

#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"

namespace locationloading
{
void Load(HashedString map, HashedString entry, uint8_t roomFlags, uint8_t forceReload, int32_t roomX,
          int32_t roomY)
{
    HolmakGame* game = HolmakGame::GetExisting();
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    // A skipped load is not reported, so the sequences go on to their later steps as if it had
    // happened.
    if (game != nullptr && hooks.setNextLocationAndLoad != nullptr)
    {
        hooks.setNextLocationAndLoad(*game, map, entry, roomFlags, forceReload, roomX, roomY);
    }
}

void HidePreviousMeshes()
{
    HolmakGame* game = HolmakGame::GetExisting();
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (game == nullptr || hooks.hidePreviousMeshes == nullptr)
    {
        return;
    }
    // The two worlds are handled apart: when one is null it is passed over and the other still
    // gets its call. The hook takes a reference, which is why null has to be caught here.
    for (VEntity* world : {game->GetWorldEntity(), game->GetDynWorldEntity()})
    {
        if (world != nullptr)
        {
            hooks.hidePreviousMeshes(*world);
        }
    }
}
} // namespace locationloading
