// Player: set-up, tile contacts, the snap to the ground, the entry walk, the
// animation state, kill and respawn. The per-step control is in
// PlayerControl.cpp.
#include "game/player/Player.h"
#include "game/player/TitleComponent.h"

#include "game/world/ProgressComponents.h"
#include "game/world/StateComponents.h"

#include "behaviours/DamageEvent.h"
#include "behaviours/VAnimComponent.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "entities/VGodModeComponent.h"
#include "entities/VHandlerComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VControllerComponent.h"
#include "foundation/WorldUp.h"
#include "game/application/HolmakGame.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/ClimbComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/CrouchComponent.h"
#include "game/player/PlayerHooks.h"
#include "game/player/BGMusicComponent.h"
#include "game/player/DoorComponent.h"
#include "game/player/SwimComponent.h"
#include "game/player/TeleportEntryComponent.h"
#include "game/world/HolmakWorld.h"
#include "input/VInputRecorder.h"
#include "physics/CollisionQueries.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionPoint.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VFrobComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"
#include "shell/VSequenceMgr.h"

#include <cmath>

namespace
{
// Implements the side-view player's reactions: what happens on landing, damage, death, tile
// contact, respawn and room entry. SetUp installs the free functions below as callbacks on the
// player's components, which then call them with the entity; they get at shared state through its
// components and reach other systems through PlayerHooks entries, which may be null. Kill deals
// damage through the health component, whose callbacks carry on with music and death sequence.
// Respawn restores the state afterwards and puts the body back on the ground.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

HolmakGame* Game()
{
    return dynamic_cast<HolmakGame*>(VBaseGame::GetInstance());
}

VHealthComponent* ResolvedHealth(VEntity& entity)
{
    // IsDead judges by the component that ResolveWeakPoint returns, while Kill and Respawn work on
    // the entity's own.
    return VHealthComponent::ResolveWeakPoint(entity.GetComponent<VHealthComponent>());
}

// Filler for hook lists that need no reaction: through SetOnly it replaces whatever the list held.
bool AnswerFalse(VEntity*, const VCollisionResult*, int32_t, void*, void*)
{
    return false;
}

bool IsClimbing(VEntity& entity)
{
    return entity.GetComponent<ClimbComponent>() != nullptr && ClimbComponent::IsClimbing(&entity);
}

// --- the callbacks SetUp installs ---

bool OnBaseChanged(VEntity* entity, VEntity*, bool, bool, bool)
{
    // The carry callbacks fire when the base has moved the entity.
    auto* player = dynamic_cast<Player*>(entity);
    if (player != nullptr)
    {
        if (Cam2DComponent* cam = player->GetComponent<Cam2DComponent>())
        {
            // A moving base can carry the player without a step of his own, so the camera is
            // updated here with no time passing, and the room's edge is checked right after.
            cam->FrameStep(0.0f);
        }
        PlayerBase::CheckRoomExit(*player);
    }
    return false;
}

bool OnLand(VEntity* entity, const VCollisionResult*, int32_t, void*, void*)
{
    static const HashedString gameplay = Id("Gameplay");
    static const HashedString jumpDown = Id("JumpDown");
    if (entity == nullptr)
    {
        return false;
    }
    VControllerComponent* controller = entity->GetComponent<VControllerComponent>();
    const bool canClimb = entity->GetComponent<ClimbComponent>() != nullptr;
    // Landing with JumpDown held tries to catch a climbable first. A successful grab must return
    // here: the code below would play "Land" and stop the climb just begun.
    if (controller != nullptr && controller->IsActionHeld(gameplay, jumpDown) && canClimb &&
        ClimbComponent::TryGrab(entity, true))
    {
        return false;
    }
    if (VAnimComponent* anim = entity->GetComponent<VAnimComponent>())
    {
        anim->StopSequence(Id("Jump"), true);
        anim->PlaySequence(Id("Land"), false, 0.0f);
    }
    if (canClimb)
    {
        ClimbComponent::Stop(entity);
    }
    return false;
}

bool IsTileGrid(const VCollisionResult& contact)
{
    const PlayerHooks& hooks = PlayerHooks::Get();
    // With no hook installed nothing counts as a tile grid. AcceptWall then accepts every wall,
    // and IsDownJumpFloor goes by the other entity's ShallowLedge.
    return hooks.isTileGrid != nullptr && hooks.isTileGrid(dynamic_cast<VCollisionInterface*>(contact.Hit.Resolve()));
}

bool AcceptWall(VEntity*, const VCollisionResult* contact, int32_t, void*, void*)
{
    static const HashedString noClimb = Id("PM_HTT_NoClimb");
    static const HashedString voidSolid = Id("PM_HTT_VoidSolid");
    if (contact == nullptr || !IsTileGrid(*contact))
    {
        // Surface names are consulted for tile grids alone; a wall of another kind is accepted,
        // and so is a missing contact.
        return true;
    }
    const HashedString surface = contact->Shape.Surface;
    return surface != noClimb && surface != voidSolid;
}

bool IsDownJumpFloor(VEntity*, const VCollisionResult* contact, int32_t, void*, void*)
{
    static const HashedString ledge = Id("PM_HTT_Ledge");
    static const HashedString ladder = Id("PM_HTT_Ladder");
    if (contact == nullptr)
    {
        return false;
    }
    // On a grid the tile's surface decides, off it the flag of the entity stood on. An owner
    // without a collision component cannot be dropped through.
    if (IsTileGrid(*contact))
    {
        return contact->Shape.Surface == ledge || contact->Shape.Surface == ladder;
    }
    auto* other = dynamic_cast<VCollisionInterface*>(contact->Hit.Resolve());
    VEntity* owner = other != nullptr ? GetCollisionEntity(other) : nullptr;
    const VCollisionComponent* collision = owner != nullptr ? owner->GetComponent<VCollisionComponent>() : nullptr;
    return collision != nullptr && collision->ShallowLedge;
}

// Serves two queries in SetUp, air control and drop-through, which thus both answer true during a
// climb and false otherwise.
bool IsClimbingProbe(VEntity* entity, const VCollisionResult*, int32_t, void*, void*)
{
    return entity != nullptr && IsClimbing(*entity);
}

bool OnDamagedTarget(VEntity* entity, Handle instigator, float, bool, HashedString)
{
    CombatComponent* combat = entity != nullptr ? entity->GetComponent<CombatComponent>() : nullptr;
    if (combat == nullptr)
    {
        return false;
    }
    // The combat target must carry a TitleComponent. If the damage came from something with a
    // handler, say a shot, and that handler's effective entity has a title, the handler is
    // credited; otherwise the instigator itself is tried. With neither titled, the former target
    // stays.
    Handle credited = instigator;
    auto* source = dynamic_cast<VEntity*>(instigator.Resolve());
    const VHandlerComponent* handler = source != nullptr ? source->GetComponent<VHandlerComponent>() : nullptr;
    if (handler != nullptr)
    {
        const Handle effective = handler->GetEffectiveHandler();
        auto* standIn = dynamic_cast<VEntity*>(effective.Resolve());
        if (standIn != nullptr && standIn->GetComponent<TitleComponent>() != nullptr)
        {
            credited = effective;
        }
    }
    auto* target = dynamic_cast<VEntity*>(credited.Resolve());
    if (target != nullptr && target->GetComponent<TitleComponent>() != nullptr)
    {
        combat->SetTarget(credited);
    }
    return false;
}

bool OnHealthDepleted(VEntity* entity, Handle, float, bool, HashedString)
{
    const PlayerHooks& hooks = PlayerHooks::Get();
    if (BGMusicComponent* music = entity != nullptr ? entity->GetComponent<BGMusicComponent>() : nullptr)
    {
        // Cleared before the fanfare hook is called.
        music->Clear();
    }
    if (hooks.playDeathFanfare != nullptr)
    {
        hooks.playDeathFanfare();
    }
    return false;
}

void OnDied(VEntity* entity, Handle, bool, bool, bool)
{
    if (entity == nullptr)
    {
        return;
    }
    if (VSpatialComponent* spatial = entity->GetComponent<VSpatialComponent>())
    {
        // Stops the body where it died: speed, acceleration, history and knockback are all removed
        // before the death sequence gets the handle.
        spatial->Current.velocity = VVec3();
        spatial->Current.acceleration = VVec3();
        spatial->ResetHistory();
    }
    if (VHealthComponent* health = entity->GetComponent<VHealthComponent>())
    {
        health->KnockbackSpeed = 0.0f;
    }
    if (PlayerHooks::Get().startDeathSequence != nullptr)
    {
        PlayerHooks::Get().startDeathSequence(entity->GetHandle());
    }
}

bool AllowsForcedDamage(VEntity*, Handle, bool flag, bool, HashedString type)
{
    static const HashedString respawn = Id("Respawn");
    static const HashedString instaKill = Id("InstaKill");
    // The tile kill below uses type InstaKill, so it gets a true answer whatever the flag says.
    return flag || type == respawn || type == instaKill;
}

// Makes SetUp repeatable: a second run leaves one callback, not two. It also drops callbacks that
// others have added to the same list, so those must be added after SetUp.
template <typename List, typename Fn>
void SetOnly(List& list, Fn fn)
{
    list.callbacks.RemoveAll();
    list.Add(fn);
}
} // namespace

bool Player::IsDead() const
{
    // The const_cast is there because the helper takes a mutable entity; nothing is changed.
    VHealthComponent* health = ResolvedHealth(const_cast<Player&>(*this));
    // Both conditions are needed: health at zero with another hurt state is not dead yet. A player
    // without health is never dead.
    return health != nullptr && health->Health <= 0.0f && health->MyHurtState == 2;
}

bool Player::IsInputLocked() const
{
    return IsLockedByGame() || IsDead();
}

// Can be run again on the same player, since lists are replaced rather than extended. Each
// component is optional and skipped when absent. A few values tie blocks together, above all the
// "FrobSweep" name and the order of the last steps.
void Player::SetUp()
{
    static const HashedString inventory = Id("PlayerInventory");
    static const HashedString frobSweep = Id("FrobSweep");
    OnPlayerHook();
    const PlayerHooks& hooks = PlayerHooks::Get();
    if (VDialogProviderComponent* provider = GetComponent<VDialogProviderComponent>())
    {
        // Old entries go even if no hook is installed, so the inventory dialog is left without a
        // callback rather than with a stale one.
        if (auto* list = provider->Callbacks.Find(inventory))
        {
            list->value.RemoveAll();
        }
        if (hooks.buildPlayerInventoryDialog != nullptr)
        {
            provider->RegisterCallback(inventory, hooks.buildPlayerInventoryDialog);
        }
    }
    if (VDialogConsumerComponent* consumer = GetComponent<VDialogConsumerComponent>())
    {
        // Ends a conversation still open from before; this happens ahead of the replacement of
        // CloseCallbacks further down.
        consumer->CloseDialog();
    }
    if (VBasingComponent* basing = GetComponent<VBasingComponent>())
    {
        SetOnly(basing->CarryCallbacks, &OnBaseChanged);
    }
    if (VCameraComponent* camera = GetComponent<VCameraComponent>())
    {
        if (HolmakGame* game = Game())
        {
            camera->Camera = game->GetGameCamera();
        }
    }
    VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
    if (spatial != nullptr)
    {
        SetOnly(spatial->ContactCallbacks, &OnSpatialMove);
    }
    if (VPhysicsComponent* physics = GetComponent<VPhysicsComponent>())
    {
        // Of the four event lists here only landing has a real reaction. The query lists after
        // them decide which walls and floors the physics may use.
        SetOnly(physics->JumpHooks, &AnswerFalse);
        SetOnly(physics->LandHooks, &OnLand);
        SetOnly(physics->UngroundHooks, &AnswerFalse);
        SetOnly(physics->WallHugHooks, &AnswerFalse);
        SetOnly(physics->CanWallHugQuery, &AcceptWall);
        SetOnly(physics->CanDropThroughQuery, &IsDownJumpFloor);
        SetOnly(physics->AirControlQuery, &IsClimbingProbe);
        SetOnly(physics->DropThroughQuery, &IsClimbingProbe);
    }
    VCollisionComponent* collision = GetComponent<VCollisionComponent>();
    if (collision != nullptr)
    {
        SetOnly(collision->TouchListeners, &OnContactDamage);
    }
    if (VDataComponent* data = GetComponent<VDataComponent>())
    {
        data->HookOwner = GetHandle();
        SetOnly(data->SetHooks, &ClampItemCounter);
    }
    if (VDialogConsumerComponent* consumer = GetComponent<VDialogConsumerComponent>())
    {
        SetOnly(consumer->CloseCallbacks, [](VEntity*, bool, bool, bool, bool) { return false; });
    }
    if (VFrobComponent* frob = GetComponent<VFrobComponent>())
    {
        // The frob and door components share one probe, found by name. They differ in their masks,
        // 0x100000 here and 0x80000 for doors.
        frob->ProbeDistance = 20.0f;
        frob->PrimitiveName = frobSweep;
        frob->FilterMask = 0x100000u;
    }
    if (DoorComponent* door = GetComponent<DoorComponent>())
    {
        door->SweepPrimitive = frobSweep;
        door->SweepMask = 0x80000u;
    }
    if (collision != nullptr && spatial != nullptr)
    {
        // The probe both components refer to. It must be stored under the same name they were
        // given; its own filter is 0, as the masks come from its users.
        auto* point = new VCollisionPoint();
        collision->StorePrimitive(frobSweep, point);
        point->SetOwner(spatial);
        point->SetFilter(0);
    }
    if (VHealthComponent* health = GetComponent<VHealthComponent>())
    {
        SetOnly(health->OnDamagedCallbacks, &OnDamagedTarget);
        SetOnly(health->OnDepletedCallbacks, &OnHealthDepleted);
        SetOnly(health->OnDiedCallbacks, &OnDied);
        SetOnly(health->DamageFilters, &AllowsForcedDamage);
    }
    // Up is toward smaller y on the side view.
    gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
    if (SwimComponent* swim = GetComponent<SwimComponent>())
    {
        swim->ApplyWaterPhysics();
    }
    if (VPhysicsComponent* physics = GetComponent<VPhysicsComponent>())
    {
        physics->ResetJumpState();
    }
}

void Player::OnTileContact(HashedString surface, const VCollisionResult& contact)
{
    static const HashedString deadly = Id("PM_HTT_Deadly");
    static const HashedString vKill = Id("PM_HTT_VKill");
    static const HashedString hKill = Id("PM_HTT_HKill");
    static const HashedString crumbling = Id("PM_HTT_Crumbling");
    static const HashedString instaKill = Id("InstaKill");
    // Deadly surfaces come first and end the handling, so a dying player triggers neither water
    // nor crumbling tiles.
    if (surface == deadly || surface == vKill || surface == hKill)
    {
        HolmakGame* game = Game();
        VEntity* world = game != nullptr ? game->GetWorldEntity() : nullptr;
        // The world entity is named as the causer; without one the handle is empty and the kill
        // still goes through.
        Kill(world != nullptr ? world->GetHandle() : Handle(), instaKill);
        return;
    }
    SwimComponent* swim = GetComponent<SwimComponent>();
    // A true answer means that the swim component has taken the contact, and the crumbling test is
    // skipped.
    if (swim != nullptr && swim->OnTileContact(surface))
    {
        return;
    }
    const PlayerHooks& hooks = PlayerHooks::Get();
    // Standing on the tile from above.
    if (surface == crumbling && contact.Normal.y < -0.707f)
    {
        VCollisionComponent* collision = GetComponent<VCollisionComponent>();
        auto* box = collision != nullptr ? dynamic_cast<VCollisionBox*>(collision->GetActivePrimitive()) : nullptr;
        if (box != nullptr && hooks.triggerCrumblingTiles != nullptr)
        {
            // The contact position is the body's centre, so half the box height is added to get
            // the feet: centre 100 with half height 16 gives 116. A body that is not a box
            // triggers nothing.
            hooks.triggerCrumblingTiles(VVec3(contact.Position.x, contact.Position.y + box->HalfExtents.y, 0.0f),
                                        box->HalfExtents);
        }
    }
}

// Raises the body by lift, then sweeps it down by depth from there. The reach below the old
// position is therefore depth minus lift: with 4 and 12, 8 units. Depth must exceed lift for the
// sweep to get below the start.
void Player::SnapToGround(float lift, float depth)
{
    VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
    VCollisionComponent* collision = GetComponent<VCollisionComponent>();
    VCollisionInterface* primitive = collision != nullptr ? collision->GetActivePrimitive() : nullptr;
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    if (spatial == nullptr || primitive == nullptr || world == nullptr)
    {
        return; // nothing to sweep with
    }
    const VVec3 before = spatial->Current.position;
    // y grows downward: up is -y.
    const VVec3 from(before.x, before.y - lift, before.z);
    // The position is already changed here, so a failed sweep has to put it back.
    spatial->Current.position = from;
    VArray<VCollisionResult> results;
    // Against what the body's own sweep meets; no mask would meet nothing.
    const uint32_t flags = 0;
    const uint32_t mask = collision->Sweep;
    TraceWorld(from, VVec3(from.x, from.y + depth, from.z), primitive, world, results, &flags, &mask);
    // The sweep's end is itself a result, so a count of 1 means nothing was met and more than 1 a
    // real contact. A first contact at time 0 means that the raised body overlaps something.
    if (results.count == 0 || (results.count > 1 && results[0].Time <= 0.0f))
    {
        // Started inside something solid.
        spatial->Current.position = before;
        return;
    }
    // The first contact, or the end of the sweep when nothing was met.
    const VCollisionResult& contact = results[0];
    spatial->Current.position = VVec3(contact.Position.x, contact.Position.y, 0.0f);
    VPhysicsComponent* physics = GetComponent<VPhysicsComponent>();
    // Landing is reserved for a real contact. With none, the player is still moved to the end of
    // the sweep, but stays out of the landing code.
    if (physics != nullptr && results.count > 1)
    {
        physics->ResetJumpState();
        physics->Land(contact);
        // Points against gWorldUp, which SetUp makes (0, -1, 0), so the speed is straight down,
        // into the floor.
        spatial->Current.velocity = VVec3(-gWorldUp.x * physics->TERMINAL_VELOCITY,
                                          -gWorldUp.y * physics->TERMINAL_VELOCITY,
                                          -gWorldUp.z * physics->TERMINAL_VELOCITY);
        physics->TryJump(VVec3(), false, false);
    }
    // The body was moved by hand, so the history from before the move is dropped.
    spatial->ResetHistory();
}

void Player::StartEntryWalk()
{
    TeleportEntryComponent* entry = GetComponent<TeleportEntryComponent>();
    VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
    HolmakWorld* world = HolmakWorld::Get();
    if (entry == nullptr || spatial == nullptr || world == nullptr)
    {
        return;
    }
    const float* bounds = world->GetLoadedMap().Bounds;
    const float x = spatial->Current.position.x;
    // Bounds 2 and 3 are the left and right edges. With 0 and 512, x 10 walks right, x 500 walks
    // left, and x 200 returns without touching the timer. The left edge is tested first and wins
    // in a very narrow room.
    if (x <= bounds[2] + 16.0f)
    {
        entry->Direction = 1.0f;
    }
    else if (x >= bounds[3] - 16.0f)
    {
        entry->Direction = -1.0f;
    }
    else
    {
        return;
    }
    // UpdateAnimState also reads this timer and shows "Walk" as long as it is not negative.
    entry->Timer = 0.3f;
}

void Player::UpdateAnimState(float)
{
    VAnimComponent* anim = GetComponent<VAnimComponent>();
    VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
    VPhysicsComponent* physics = GetComponent<VPhysicsComponent>();
    // A climb is left alone, so that this code does not override its animation.
    if (anim == nullptr || spatial == nullptr || physics == nullptr || IsClimbing(*this))
    {
        return;
    }
    static const HashedString jump = Id("Jump");
    static const HashedString downThrust = Id("DownThrust");
    static const HashedString upThrust = Id("UpThrust");
    static const HashedString walk = Id("Walk");
    static const HashedString crouch = Id("Crouch");
    static const HashedString lookUp = Id("LookUp");
    if (!physics->bGrounded)
    {
        // In the air "Jump" is the only sequence asked for; walk, crouch and look-up keep their
        // state until the player is grounded again.
        anim->PlaySequence(jump, false, 0.0f);
        return;
    }
    anim->StopSequence(jump, true);
    anim->StopSequence(downThrust, true);
    anim->StopSequence(upThrust, true);
    const TeleportEntryComponent* entry = GetComponent<TeleportEntryComponent>();
    const VVec3 v = spatial->Current.velocity;
    // The root of the square is the absolute horizontal speed. Vertical speed is left out on
    // purpose of the result: SnapToGround leaves a large downward value on a player who stands
    // still. During the entry walk the timer alone is enough.
    if (std::sqrt(v.x * v.x) >= 1e-7f || (entry != nullptr && entry->Timer >= 0.0f))
    {
        anim->PlaySequence(walk, false, 0.0f);
    }
    else
    {
        anim->StopSequence(walk, false);
    }
    const CrouchComponent* stance = GetComponent<CrouchComponent>();
    // Stance 1 is crouching and 2 looking up. Each sequence is either played or stopped on every
    // grounded call, so changing straight from one stance to the other leaves nothing running;
    // without the component both are stopped.
    const int32_t state = stance != nullptr ? stance->Stance : CrouchComponent::kStanceNone;
    if (state == 1)
    {
        anim->PlaySequence(crouch, false, 0.0f);
    }
    else
    {
        anim->StopSequence(crouch, false);
    }
    if (state == 2)
    {
        anim->PlaySequence(lookUp, false, 0.0f);
    }
    else
    {
        anim->StopSequence(lookUp, false);
    }
}

// fullHeal means a respawn that costs a life, while one without it merely makes sure the player is
// alive. The position must be set before the call, since the snap works from it.
void Player::Respawn(bool fullHeal, float playTime, bool resetLives)
{
    if (VFacingComponent* facing = GetComponent<VFacingComponent>())
    {
        facing->Facing = VFacingComponent::kRight;
    }
    if (VHealthComponent* health = GetComponent<VHealthComponent>())
    {
        if (fullHeal)
        {
            health->Refill(GetHandle());
        }
        else if (health->Health <= 0.0f)
        {
            // IsDead needs health at zero or below, so 1 is enough to end it. Positive health is
            // kept as it is.
            health->Health = 1.0f;
        }
    }
    // Looks for ground from 4 units above the spot to 8 below it.
    SnapToGround(4.0f, 12.0f);
    LivesComponent* lives = GetComponent<LivesComponent>();
    if (resetLives && lives != nullptr)
    {
        // Refilled before the life is charged: with 3 starting lives and both flags set, the
        // player goes on with 2.
        lives->Lives = lives->StartingLives;
    }
    if (fullHeal && lives != nullptr)
    {
        const VGodModeComponent* god = GetComponent<VGodModeComponent>();
        // God mode or infinite lives spare the counter. There is no lower limit here, so the
        // caller has to deal with a count that runs out.
        if (god == nullptr || (!god->bEnabled && !god->bInfiniteLivesEnabled))
        {
            lives->Lives -= 1;
        }
    }
    PlayTimeComponent* clock = GetComponent<PlayTimeComponent>();
    // Zero or a negative time means that the clock keeps its value.
    if (playTime > 0.0f && clock != nullptr)
    {
        clock->Time = playTime;
    }
    HolmakGame* game = Game();
    VEntity* world = game != nullptr ? game->GetWorldEntity() : nullptr;
    // The last lock's release rebuilds the tile collision.
    if (EventLockComponent* lock = world != nullptr ? world->GetComponent<EventLockComponent>() : nullptr)
    {
        lock->ReleaseAll();
    }
}

void Player::Kill(Handle causer, HashedString damageType)
{
    // Deadly tiles can report contact again after the death; this keeps the damage and its
    // callbacks from running twice.
    if (IsDead())
    {
        return;
    }
    // Swim and jump state are cleared ahead of the damage, because that call can set off the death
    // callbacks installed in SetUp.
    if (SwimComponent* swim = GetComponent<SwimComponent>())
    {
        swim->ClearForKill();
    }
    if (VPhysicsComponent* physics = GetComponent<VPhysicsComponent>())
    {
        physics->ClearJumpHistory();
    }
    if (VHealthComponent* health = GetComponent<VHealthComponent>())
    {
        DamageEvent event;
        event.Causer = causer;
        event.Target = GetHandle();
        // The amount is exactly the health left, so 3 health takes 3 damage and reaches zero, and
        // the event is marked to pass god mode.
        event.Amount = health->Health;
        event.DamageType = damageType;
        event.bIgnoreGodMode = true;
        health->Damage(event);
    }
    static const HashedString attract = Id("The Attract Mode");
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    // A kill while the attract sequence is present also stops the input recorder, whether or not
    // there was a health component to damage.
    if (sequences != nullptr && sequences->Contains(attract))
    {
        if (VInputRecorder* recorder = VInputRecorder::GetInstance())
        {
            recorder->Stop();
        }
    }
}

bool Player::CanDoDirStab()
{
    static const HashedString name = Id("CanDoDirStab");
    VDataComponent* data = GetComponent<VDataComponent>();
    VDatum datum;
    // A missing component and a missing datum both count as not having the ability.
    return data != nullptr && data->GetDatum(name, datum) && datum.AsBool();
}
