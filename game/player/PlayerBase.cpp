// PlayerBase: the shared post-step, the room-edge test and the start of
// the transitions into the next room, another map or the level's end.
#include "game/player/PlayerBase.h"

#include "game/world/StateComponents.h"

#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VHealthComponent.h"
#include "behaviours/VPopupComponent.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "entities/VNameComponent.h"
#include "entities/VRenderableComponent.h"
#include "game/application/HolmakGame.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/ClimbComponent.h"
#include "game/player/PlayerHooks.h"
#include "game/player/BGMusicComponent.h"
#include "game/player/DoorComponent.h"
#include "game/player/TransitionComponent.h"
#include "game/world/HolmakWorld.h"
#include "menus/VMenuMgr.h"
#include "physics/SpatialMotion.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFrobComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VCamera.h"
#include "shell/ConfigLookup.h"
#include "shell/VSequenceMgr.h"
#include "worldfiles/MapRoom.h"
#include "worldfiles/RoomExit.h"

#include <algorithm>
#include <cmath>

namespace
{
// One call of PostTick can carry either bit or both; with both set the fixed-step part runs first,
// so the frame part sees the moved player.
constexpr uint8_t kFixedStep = 2;
constexpr uint8_t kFrame = 4;
// The size of one room in world units. Positions count from the corner of the current room, and y
// grows downward: north is the smaller y.
constexpr float kRoomWidth = 256.0f;
constexpr float kRoomHeight = 208.0f;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Null when no game instance exists or the instance is of another type, so callers test the result
// before use.
HolmakGame* Game()
{
    return dynamic_cast<HolmakGame*>(VBaseGame::GetInstance());
}

bool SequencePlaying(std::initializer_list<const char*> keys)
{
    const VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    if (sequences == nullptr)
    {
        return false;
    }
    for (const char* key : keys)
    {
        if (sequences->Contains(Id(key)))
        {
            return true;
        }
    }
    return false;
}

WorldComponent* World()
{
    HolmakWorld* world = HolmakWorld::Get();
    return world != nullptr ? world->GetWorldComponent() : nullptr;
}

// The array is ordered top, bottom, left, right. It can span several rooms, so a position past 256
// may still lie inside the region. Null without a world.
const float* RegionBounds()
{
    HolmakWorld* world = HolmakWorld::Get();
    return world != nullptr ? world->GetLoadedMap().Bounds : nullptr;
}

// Rounds toward minus infinity, not toward zero: x = -5 gives room step -1 and x = 300 gives 1.
// Plain truncation would give 0 for -5 and hide a step to the west or north.
int32_t FloorDiv(float value, float step)
{
    return static_cast<int32_t>(std::floor(value / step));
}

// Brings the value into 0..step with both ends included: 300 becomes 44 and -10 becomes 246 for a
// step of 256. Exactly 256 stays 256, which keeps a player entering from the east at the right
// edge instead of throwing it to the left one.
float Wrap(float value, float step)
{
    while (value < 0.0f)
    {
        value += step;
    }
    while (value > step)
    {
        value -= step;
    }
    return value;
}

VVec3 Lerp(const VVec3& a, const VVec3& b, float t)
{
    return VVec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// A missing game, world entity or lock component counts as unlocked.
bool EventLocked()
{
    HolmakGame* game = Game();
    VEntity* world = game != nullptr ? game->GetWorldEntity() : nullptr;
    const EventLockComponent* lock = world != nullptr ? world->GetComponent<EventLockComponent>() : nullptr;
    return lock != nullptr && lock->IsLocked();
}

// The z of the target is dropped, so the player stays in the plane z = 0.
void Place(VSpatialComponent& spatial, const VVec3& at)
{
    spatial.Current.position = VVec3(at.x, at.y, 0.0f);
    spatial.ResetHistory();
}

// The last room entity with the name and a spatial component.
VSpatialComponent* NamedEntry(HashedString name)
{
    HolmakGame* game = Game();
    if (game == nullptr)
    {
        return nullptr;
    }
    VSpatialComponent* found = nullptr;
    for (VEntity* entity : game->GetEntities())
    {
        const VNameComponent* named = entity != nullptr ? entity->GetComponent<VNameComponent>() : nullptr;
        VSpatialComponent* spatial = entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr;
        if (named != nullptr && spatial != nullptr && named->Name == name)
        {
            found = spatial;
        }
    }
    return found;
}
} // namespace

bool IsRoomTransitionPlaying()
{
    return SequencePlaying({"Room Transition", "Door Transition", "Instant Transition"});
}

bool IsIntroPlaying()
{
    return SequencePlaying({"Intro Splash Cinematic", "Intro Splash Cinematic (PUBLIC_TEST_BUILD)"});
}

bool IsCinematicPlaying()
{
    return SequencePlaying({"Death and Dying", "Ending Sequence", "Game Over Card", "Level Complete Outro",
                            "Level Intro", "Level Title Card"});
}

// Locked while one of the listed sequences is present or a menu is on top. A missing menu manager
// counts as no menu.
bool PlayerBase::IsLockedByGame()
{
    if (IsRoomTransitionPlaying() || IsIntroPlaying() || IsCinematicPlaying())
    {
        return true;
    }
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr && menus->GetTopMenu() != nullptr;
}

void PlayerBase::PostTick(float dt, uint8_t groupBits)
{
    const PlayerHooks& hooks = PlayerHooks::Get();
    if ((groupBits & kFixedStep) != 0)
    {
        VPhysicsComponent* physics = GetComponent<VPhysicsComponent>();
        VHealthComponent* health = GetComponent<VHealthComponent>();
        // Read once before the updates below, so the knockback and the move obey the same answer
        // even if something in between changes the lock.
        const bool locked = IsInputLocked();
        if (physics != nullptr)
        {
            physics->UpdateWallJumpForce(dt);
        }
        if (health != nullptr && !locked)
        {
            health->UpdateKnockback(dt);
        }
        if (GetComponent<ClimbComponent>() != nullptr)
        {
            ClimbComponent::UpdateClimb(this, dt);
        }
        VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
        // A lock or a freeze stops only the move. The timers, the exit test and the animation
        // state below still run.
        if (spatial != nullptr && !locked && (health == nullptr || !health->IsFrozen()))
        {
            // Taken before the move because a member can't be asked afterwards whether the player
            // still exists. When the handle no longer resolves, nothing of this object may be
            // touched, so the frame part is skipped too.
            const Handle self = GetHandle();
            IntegrateSpatial(spatial, dt);
            if (self.Resolve() == nullptr)
            {
                return; // a contact of the move destroyed the player
            }
        }
        if (physics != nullptr)
        {
            physics->ClampTerminalVelocity();
            physics->TickTimers(dt);
        }
        // Has to follow the move: the test compares the previous position with the current one. It
        // may also place the player in another room, so the animation state is updated after it.
        CheckRoomExit(*this);
        UpdateAnimState(dt);
    }
    if ((groupBits & kFrame) != 0)
    {
        Cam2DComponent* cam = GetComponent<Cam2DComponent>();
        const bool panning = IsRoomTransitionPlaying();
        // While a transition plays the camera component is not stepped, only marked as extended;
        // its own step resumes once the sequence is gone.
        if (cam != nullptr)
        {
            if (panning)
            {
                cam->bExtendedCamera = true;
            }
            else
            {
                cam->FrameStep(dt);
            }
        }
        VDialogConsumerComponent* consumer = GetComponent<VDialogConsumerComponent>();
        if (consumer != nullptr)
        {
            // Game time stands still while a dialog shows, so its typing and
            // panes run on the unscaled frame time.
            consumer->UpdateTalky();
            consumer->Update();
        }
        static const HashedString showPrompts = Id("ShowInteractPrompts");
        // Interaction and door prompts share one gate: the config switch, no running transition
        // and no busy dialog. A player without a dialog component counts as not busy.
        if (ReadConfigBool(HashedString::None(), showPrompts, true) && !panning &&
            (consumer == nullptr || !consumer->IsBusy()))
        {
            if (VFrobComponent* frob = GetComponent<VFrobComponent>())
            {
                frob->UpdatePrompt();
            }
            if (DoorComponent* door = GetComponent<DoorComponent>())
            {
                door->DrawPrompt();
            }
        }
        if (VPopupComponent* popup = GetComponent<VPopupComponent>())
        {
            // Only the front message loses time; those behind it keep their full time until they
            // move up. Times of 2 and 3 thus show for about 5 in all. At most one message leaves
            // per frame, and one at exactly 0 stays for another frame.
            if (popup->PopupMessages.count > 0)
            {
                popup->PopupMessages[0].TimeLeft -= dt;
                if (popup->PopupMessages[0].TimeLeft < 0.0f)
                {
                    popup->PopupMessages.RemoveAt(0);
                }
            }
            popup->Update();
        }
    }
}

// Compares the last move with the region's bounds, finds where it crossed an edge and which room
// lies beyond, then holds the player back, takes it off its base or calls StartTransition. cx and
// cy count rooms from the current location, not from the room the player stood in.
void PlayerBase::CheckRoomExit(VEntity& player)
{
    if (SequencePlaying({"Door Transition", "Level Complete Outro"}))
    {
        return;
    }
    WorldComponent* w = World();
    VSpatialComponent* spatial = player.GetComponent<VSpatialComponent>();
    const float* bounds = RegionBounds();
    HolmakWorld* world = HolmakWorld::Get();
    if (w == nullptr || spatial == nullptr || bounds == nullptr || world == nullptr)
    {
        return;
    }
    const float top = bounds[0];
    const float bottom = bounds[1];
    const float left = bounds[2];
    const float right = bounds[3];
    const WorldMap& map = world->GetLoadedMap();
    const VVec3 previous = spatial->Previous.position;
    const VVec3 current = spatial->Current.position;
    const VVec3 previousVelocity = spatial->Previous.velocity;
    const VVec3 currentVelocity = spatial->Current.velocity;
    const VVec3 d(current.x - previous.x, current.y - previous.y, current.z - previous.z);

    int32_t cx = 0;
    int32_t cy = 0;
    bool crossed = false;
    bool aboveScreen = false;
    VVec3 point;
    VVec3 velocity;
    RoomExit exit;
    // Without movement both steps stay 0 and nothing counts as crossed, but the hold at the sides
    // further down still applies.
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f)
    {
        cx = FloorDiv(current.x, kRoomWidth);
        cy = FloorDiv(current.y, kRoomHeight);
        bool vertical = false;
        if (std::fabs(d.y) > 0.0f && (current.y < top || current.y > bottom))
        {
            const bool up = current.y < top;
            // The exit belongs to the room on the inner side of the edge. With top = 0 and y = -3,
            // cy is -1 and the added 1 leads back to row 0, whose north exit is read. This relies
            // on a move ending less than a room past the edge.
            const MapRoom& leaving = map.GetRoom(w->CurrentLoc.RoomX + cx, w->CurrentLoc.RoomY + cy + (up ? 1 : -1));
            const RoomExit& candidate = leaving.Exits[up ? MapRoom::kNorth : MapRoom::kSouth];
            // Going up or down counts only if the exit names an entry or a room, or the map has a
            // room there. A jump above a room with nothing over it is therefore no exit.
            if (candidate.HasEntry || candidate.HasRoom ||
                map.HasRoom(w->CurrentLoc.RoomX + cx, w->CurrentLoc.RoomY + cy))
            {
                const float edge = up ? top : bottom;
                // The fraction of the move at which the edge was met; d.y is not 0 here. From y =
                // 205 to 210 with bottom = 208 it is 3 / 5 = 0.6, so an x going from 100 to 110
                // crosses at 106.
                const float t = (edge - previous.y) / d.y;
                point = Lerp(previous, current, t);
                velocity = Lerp(previousVelocity, currentVelocity, t);
                // The player enters at the opposite edge: at the bottom of the next room after
                // going up, at its top after going down.
                point.y = up ? kRoomHeight : 0.0f;
                exit = candidate;
                crossed = true;
                vertical = true;
            }
        }
        // Runs second and overwrites the exit, point and velocity of a vertical crossing, so a
        // move past a corner leaves through the side.
        if (std::fabs(d.x) > 0.0f && (current.x < left || current.x > right))
        {
            aboveScreen = current.y < top && !vertical;
            if (aboveScreen)
            {
                cy += 1; // a player above the screen stays in its row
            }
            const bool east = current.x > right;
            const MapRoom& leaving = map.GetRoom(w->CurrentLoc.RoomX + cx + (east ? -1 : 1), w->CurrentLoc.RoomY + cy);
            exit = leaving.Exits[east ? MapRoom::kEast : MapRoom::kWest];
            const float edge = east ? right : left;
            const float t = (edge - previous.x) / d.x;
            point = Lerp(previous, current, t);
            velocity = Lerp(previousVelocity, currentVelocity, t);
            point.x = east ? 0.0f : kRoomWidth;
            // The row comes from the height at which the side edge was crossed, not from where the
            // move ended. From (254, 204) to (259, 209) with right = 256, t is 0.4 and y is 206,
            // which is still row 0.
            cy = FloorDiv(point.y, kRoomHeight) + (aboveScreen ? 1 : 0);
            crossed = true;
        }
    }

    // Leaving downward is always allowed; else no lock, no stun, alive and
    // not thrown back.
    const bool locked = EventLocked();
    const VHealthComponent* health = player.GetComponent<VHealthComponent>();
    const bool fit = health == nullptr ||
                     (!health->IsStunned() && health->Health != 0.0f && !health->HasStrongKnockback());
    const bool permitted = cy >= 1 || (!locked && fit);
    // Also reached when no edge was crossed, so an event lock can hold the player at the sides on
    // each step. Only x is clamped; y and the velocity stay as they are.
    if (!permitted)
    {
        VCollisionComponent* collision = player.GetComponent<VCollisionComponent>();
        auto* box = collision != nullptr ? dynamic_cast<VCollisionBox*>(collision->GetActivePrimitive()) : nullptr;
        if (box != nullptr)
        {
            const VCollisionWorld* collisionWorld = VCollisionWorld::GetExisting();
            float m = collisionWorld != nullptr ? collisionWorld->SkinWidth : 0.015f;
            if (locked)
            {
                // Under a lock the whole box must stay inside, not just its centre. With bounds
                // 0..256, a half width of 8 and a skin of 0.015, x is held to 8.015..247.985.
                m += box->HalfExtents.x;
            }
            spatial->Current.position.x = std::min(std::max(spatial->Current.position.x, left + m), right - m);
        }
        return;
    }
    // A nonzero step alone is not enough: in a region two rooms wide, x = 300 gives cx = 1
    // although no outer edge was passed.
    if (!crossed || (cx == 0 && cy == 0))
    {
        return;
    }
    if (VBasingComponent* basing = player.GetComponent<VBasingComponent>(); basing != nullptr && basing->Base != nullptr)
    {
        // Riders are not carried across: off the base and back.
        basing->UnbaseSelf(true);
        spatial->Current.position = previous;
        return;
    }
    // In a wide region the point can lie in a later room: x = 300 with cx = 1 becomes 44 in that
    // room. A height above the screen is left alone, since wrapping -10 would put the player at
    // 198, near the floor.
    point.x = Wrap(point.x, kRoomWidth);
    if (!aboveScreen)
    {
        point.y = Wrap(point.y, kRoomHeight);
    }
    StartTransition(player, point, velocity, exit, w->CurrentLoc.RoomX + cx, w->CurrentLoc.RoomY + cy, cx, cy);
}

// An exit with map, room and entry is handed to a hook and ends here. Otherwise the player is
// placed at the crossing point, and either a map load or a room change with a pan is started.
// Steps and shift are worked out from the old location, so they must come before GoToNextLocation.
void PlayerBase::StartTransition(VEntity& player, const VVec3& point, const VVec3& velocity, const RoomExit& exit,
                                 int32_t destinationX, int32_t destinationY, int32_t stepX, int32_t stepY)
{
    HolmakGame* game = Game();
    const PlayerHooks& hooks = PlayerHooks::Get();
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    if (exit.HasMap && exit.HasRoom && exit.HasEntry)
    {
        if (game != nullptr)
        {
            game->DestroyAllEntities(false);
        }
        if (VRenderableComponent* renderable = player.GetComponent<VRenderableComponent>())
        {
            renderable->SetVisible(false);
        }
        // Options[2]: the level's end; Options[3]: the same, told apart by
        // the outro's flag; neither: a door into the other map.
        const bool outro = exit.Options[2] || exit.Options[3];
        if (outro)
        {
            if (BGMusicComponent* music = player.GetComponent<BGMusicComponent>())
            {
                music->Clear();
            }
            if (sequences != nullptr)
            {
                sequences->Remove(Id("Level Complete Outro"));
            }
            if (hooks.startLevelCompleteOutro != nullptr)
            {
                // The flag is true only when Options[3] is set alone; Options[2] makes it false
                // even if both are set.
                hooks.startLevelCompleteOutro(exit.MapName, !exit.Options[2]);
            }
        }
        else
        {
            if (sequences != nullptr)
            {
                sequences->Remove(Id("Door Transition"));
            }
            if (hooks.startLocationTransition != nullptr)
            {
                hooks.startLocationTransition(exit.MapName, exit.RoomX, exit.RoomY, exit.EntryName);
            }
        }
        return;
    }

    VSpatialComponent* spatial = player.GetComponent<VSpatialComponent>();
    WorldComponent* w = World();
    const float* bounds = RegionBounds();
    if (spatial == nullptr || w == nullptr || bounds == nullptr)
    {
        return;
    }
    // Saved before Place overwrites the position; it is still in the old room's coordinates.
    const VVec3 previous = spatial->Previous.position;
    player.GetOrAddComponent<TransitionComponent>()->StartPosition = previous;
    Cam2DComponent* cam = player.GetComponent<Cam2DComponent>();
    if (cam != nullptr)
    {
        cam->bExtendedCamera = exit.Kind == 1;
    }
    bool instant = false;
    if (exit.HasMap)
    {
        if (game != nullptr)
        {
            game->DestroyAllEntities(false);
        }
        if (sequences != nullptr)
        {
            sequences->Remove(Id("Instant Transition"));
        }
        if (hooks.startLoadLocation != nullptr)
        {
            hooks.startLoadLocation(exit.MapName, exit.RoomX, exit.RoomY, exit.EntryName);
        }
        // The map hook takes over the loading, so the room change and the pan below are left out.
        // Placement and the camera shift still happen.
        instant = true;
    }
    const int32_t destX = exit.HasRoom ? exit.RoomX : destinationX;
    const int32_t destY = exit.HasRoom ? exit.RoomY : destinationY;
    // Cancels the distance to a far room so that it pans like the neighbour. From room 5 with a
    // step of 1 to room 20, extraX is 14 and the new step is 20 - (5 + 0 + 14) = 1 instead of 15.
    const bool kindOneRoom = exit.Kind == 1 && exit.HasRoom;
    const int32_t extraX = kindOneRoom ? exit.RoomX - w->CurrentLoc.RoomX - stepX : 0;
    const int32_t extraY = kindOneRoom ? exit.RoomY - w->CurrentLoc.RoomY - stepY : 0;
    // Kept just inside the bounds so that a player exactly on the edge counts to the room it
    // leaves: 256 with a right bound of 256 becomes 255.99 and gives offset 0, not 1.
    const float px = std::min(std::max(previous.x, bounds[2] + 0.01f), bounds[3] - 0.01f);
    const float py = std::min(std::max(previous.y, bounds[0] + 0.01f), bounds[1] - 0.01f);
    const int32_t offsetX = FloorDiv(px, kRoomWidth);
    const int32_t offsetY = FloorDiv(py, kRoomHeight);
    const int32_t newStepX = destX - (w->CurrentLoc.RoomX + offsetX + extraX);
    const int32_t newStepY = destY - (w->CurrentLoc.RoomY + offsetY + extraY);

    Place(*spatial, point);
    spatial->Current.velocity = velocity;
    // Place reset the history before the velocity was set, so it is reset again with both in
    // place.
    spatial->ResetHistory();

    const bool roomChanged = destX != w->CurrentLoc.RoomX || destY != w->CurrentLoc.RoomY;
    // Converts old room coordinates to new ones: going from room 5 to room 6 moves everything by
    // -256 in x.
    const VVec3 shift(static_cast<float>(w->CurrentLoc.RoomX - destX) * kRoomWidth,
                      static_cast<float>(w->CurrentLoc.RoomY - destY) * kRoomHeight, 0.0f);
    if ((exit.HasMap || roomChanged) && !instant)
    {
        if (hooks.swapLayerMeshes != nullptr)
        {
            hooks.swapLayerMeshes();
        }
        if (game != nullptr && game->GetRoomCamera() != nullptr && game->GetCamera() != nullptr)
        {
            // Takes the eye before it is shifted below, while it still fits the room being left.
            game->GetRoomCamera()->SetEye(game->GetCamera()->eye);
        }
        w->NextLoc.RoomX = destX;
        w->NextLoc.RoomY = destY;
        w->GoToNextLocation(RoomLoadFlags{});
    }
    // The lookup walks the game's entities, so it comes after the room change. If no entity has
    // the name, the player stays at the crossing point.
    if (exit.HasEntry)
    {
        if (VSpatialComponent* entry = NamedEntry(exit.EntryName))
        {
            Place(*spatial, entry->Current.position);
            if (auto* base = dynamic_cast<PlayerBase*>(&player))
            {
                base->SnapToGround(4.0f, 12.0f);
            }
        }
    }
    if (exit.Kind == 0 && cam != nullptr)
    {
        cam->Snap();
    }
    VVec3 pan;
    // An axis without a step is moved at once; one with a step is left to the pan. Leaving
    // downward at x = 300 from a region two rooms wide gives step 0 and shift -256 in x: the eye
    // follows the player, whose x went from 300 to 44.
    if (newStepX == 0)
    {
        pan.x += shift.x;
    }
    if (newStepY == 0)
    {
        pan.y += shift.y;
    }
    if (VCameraComponent* camera = player.GetComponent<VCameraComponent>(); camera != nullptr && camera->Camera)
    {
        const VVec3 eye = camera->Camera->eye;
        camera->Camera->SetEye(VVec3(eye.x + pan.x, eye.y + pan.y, eye.z + pan.z));
    }
    if (!instant)
    {
        if (sequences != nullptr)
        {
            sequences->Remove(Id("Room Transition"));
        }
        if (hooks.startRoomTransitionPan != nullptr)
        {
            hooks.startRoomTransitionPan(exit.Kind, pan, newStepX, newStepY);
        }
    }
}
