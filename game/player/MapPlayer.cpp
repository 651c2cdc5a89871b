// MapPlayer: set-up and the walker's input.
#include "game/player/MapPlayer.h"

#include "entities/VCameraComponent.h"
#include "entities/VControllerComponent.h"
#include "game/application/HolmakGame.h"
#include "game/player/OverworldComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionPoint.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>

// Prepares the overworld walker and turns its controller's actions into one direction pair per
// fixed step. SetUp clears the motion left in the shared spatial record and hooks up the camera,
// contacts and probe point; Tick then feeds OverworldComponent, which does the moving. The lock
// checked here gates that whole update, not just the input.
bool MapPlayer::IsInputLocked() const
{
    return IsLockedByGame();
}

void MapPlayer::SetUp()
{
    if (VCameraComponent* camera = GetComponent<VCameraComponent>())
    {
        if (VBaseGame* game = VBaseGame::GetInstance())
        {
            camera->Camera = game->GetGameCamera();
        }
    }
    VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
    if (spatial != nullptr)
    {
        // The walker moves only by its grid steps. The record it shares with
        // the side-view player brings that player's last run and fall from a
        // level's exit, which would drift it off the blocks and through hedges.
        spatial->Current.velocity = VVec3();
        spatial->Current.acceleration = VVec3();
        spatial->ResetHistory();
        // Emptying the list first keeps a repeated SetUp from adding the callback twice.
        spatial->ContactCallbacks.callbacks.RemoveAll();
        spatial->ContactCallbacks.Add(&OnSpatialMove);
    }
    VCollisionComponent* collision = GetComponent<VCollisionComponent>();
    if (collision != nullptr && spatial != nullptr)
    {
        auto* point = new VCollisionPoint();
        collision->StorePrimitive(HashedString::FromText("FrobSweep"), point);
        point->SetOwner(spatial);
        point->SetFilter(0);
    }
}

void MapPlayer::Tick(float dt, uint8_t groupBits)
{
    // While locked, Update is not called at all, so a glide under way halts between cells and its
    // timers stand still until the lock ends.
    if ((groupBits & 2) == 0 || IsInputLocked())
    {
        return;
    }
    static const HashedString group = HashedString::FromText("Overworld");
    static const HashedString east = HashedString::FromText("MoveEast");
    static const HashedString west = HashedString::FromText("MoveWest");
    static const HashedString south = HashedString::FromText("MoveSouth");
    static const HashedString north = HashedString::FromText("MoveNorth");
    VControllerComponent* in = GetComponent<VControllerComponent>();
    if (in == nullptr)
    {
        return;
    }
    // Opposite actions cancel out. South and east are positive, since y grows downward. Both
    // values end up in -1..1, y on the next line and x at the call.
    const float x = in->GetActionValue(group, east) - in->GetActionValue(group, west);
    const float y = std::min(std::max(in->GetActionValue(group, south) - in->GetActionValue(group, north), -1.0f), 1.0f);
    if (OverworldComponent* overworld = GetComponent<OverworldComponent>())
    {
        overworld->Update(dt, std::min(std::max(x, -1.0f), 1.0f), y);
    }
}
