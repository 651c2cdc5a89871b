// SessionChance: draws from the world loot entity's session stream.
#include "game/application/SessionChance.h"

#include "entities/VEntity.h"
#include "entities/VRNGComponent.h"
#include "game/application/HolmakGame.h"
#include "shell/VEntityServices.h"

// Draws a number by going from the game to its named loot entity, then to that entity's random
// component and its stream. The first absent link ends the search with 0, which a caller cannot
// tell from a drawn 0.
int32_t SessionChance::Draw15()
{
    HolmakGame* game = HolmakGame::GetExisting();
    if (game == nullptr)
    {
        return 0;
    }
    static const HashedString name = HashedString::FromText("World Loot Entity");
    const auto* found = game->GetNamedObjects().Find(name);
    // Resolved anew at each draw, so no entity pointer is held between calls.
    VEntity* loot = found != nullptr ? VEntityServices::Get().AsLiveEntity(found->value) : nullptr;
    VRNGComponent* rng = loot != nullptr ? loot->GetComponent<VRNGComponent>() : nullptr;
    static const HashedString stream = HashedString::FromText(kStream);
    if (rng == nullptr || rng->GetStreams().Find(stream) == nullptr)
    {
        return 0;
    }
    return rng->RandomInt(stream, 32768);
}
