// PlayerBase: what the two player kinds share. Everything a player can do
// comes from its components; these classes add the code a definition
// cannot: the set-up once spawned, the per-step control (Player, MapPlayer)
// and the shared post-step that integrates the motion and tests the room's
// edges, starting the transition into the next room, map or ending.
//
// The game keeps the current player in HolmakGame's player field. Main
// thread only.
#pragma once

#include "entities/VActorEntity.h"
#include "foundation/HashedString.h"
#include "foundation/VVec3.h"

#include <cstdint>

class Handle;
class VCollisionInterface;
class VDataComponent;
class VDatum;
class VEntity;
struct RoomExit;
struct VCollisionResult;

class PlayerBase : public VActorEntity
{
    VOST_RTTI(PlayerBase, VActorEntity)

public:
    virtual bool IsInputLocked() const = 0;
    // A contact of a move with the tile grid, by its surface.
    virtual void OnTileContact(HashedString surface, const VCollisionResult& contact) = 0;
    // Once, after spawning.
    virtual void SetUp() = 0;
    virtual void SnapToGround(float lift, float depth) = 0;
    virtual void OnPlayerHook() = 0;
    virtual void StartEntryWalk() = 0;
    virtual void UpdateAnimState(float dt) = 0;
    virtual void Respawn(bool fullHeal, float playTime, bool resetLives) = 0;

    // The fixed step integrates and tests the room's edges; the frame step
    // moves the camera, the dialog, the prompts and the popups.
    void PostTick(float dt, uint8_t groupBits) override;
    void Call() override {}

    // A transition sequence, the intro or a cinematic plays, or a menu is open.
    static bool IsLockedByGame();
    // The room-edge test: a crossing that may go on starts its transition; one
    // that may not holds the player inside the region.
    static void CheckRoomExit(VEntity& player);
    static void StartTransition(VEntity& player, const VVec3& point, const VVec3& velocity, const RoomExit& exit,
                                int32_t destinationX, int32_t destinationY, int32_t stepX, int32_t stepY);
};

// The transition sequences by key.
bool IsRoomTransitionPlaying();
bool IsIntroPlaying();
bool IsCinematicPlaying();

// Places an entity (the player) where a location is entered: at the named
// entry (the last room entity of that name), or without a name at the best
// start point; (128, 120) when there is none. Then it snaps to the ground,
// starts its entry walk and snaps the camera.
void PlaceEntityAtEntry(VEntity& entity, HashedString entryName);

// The position of the entity (or the one its transition remembered) wrapped
// into one room, the camera moved by the same steps; the camera offset
// (128 - x, 104 - y, z) of the result, or zero without wantOffset.
VVec3 WrapToRoomPosition(VVec3& cameraPosition, VEntity& entity, bool useRemembered, bool wantOffset);

// The callbacks the players' set-up installs.
// Contacts of a move with the tile grid go to the player's OnTileContact.
bool OnSpatialMove(VEntity* entity, const VCollisionResult* contact, bool, bool, bool);
// Touching a living foe hurts the player.
bool OnContactDamage(VEntity* player, VCollisionInterface* own, VCollisionInterface* other,
                     const VCollisionResult* contact, void*);
// "Coins", "Keys", "Bombs" and "Ammo" stay within 0 and their caps.
bool ClampItemCounter(Handle owner, HashedString name, VDatum* value, int32_t, VDataComponent*);
