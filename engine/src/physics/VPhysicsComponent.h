// VPhysicsComponent ("Physics"): the platformer physics of an entity.
//
// It decides when the entity stands on ground, slides on ground too steep to
// stand on, hugs a wall or flies; sets the gravity of the spatial component
// and drives its motion step; makes the entity jump (multi, short, moving,
// buffered, grace and wall jumps) and steers it sideways through smoothed
// inertia taps. Tuning comes from named constant sets; the live one is
// copied into MyConstants and the canonical values are derived from it.
//
// Owners drive it each fixed step: in their tick SetJumpHeld, then
// ApplyLateralControl (or PrepareCollisionResponse without AI), then
// TryJump; in their post-tick UpdateWallJumpForce, Integrate,
// ClampTerminalVelocity, TickTimers. The spatial step reaches BeginTick,
// OnContact, AllowContact, Land, HitWall and UpdateGrounding through
// SpatialEntityHooks, installed by InstallPhysicsHooks.
//
// Definitions and saved records are outside input: values that are not
// finite or absurdly large are refused and logged (the member keeps its
// value), saved height-list sizes outside 0..kMaxJumpHeights are refused
// (the list stays), and jump counts are held to +-kMaxJumpCount. Events:
// "OnLand", "OnUnground", "OnHitWall", "OnSpawnGrounded". Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VCallbackList.h"
#include "foundation/VMap.h"
#include "foundation/VVec3.h"
#include "physics/VPhysicsConstants.h"

struct VCollisionResult;
class VSpatialComponent;

// The largest jump count, remaining jumps or number of taps read.
constexpr int32_t kMaxJumpCount = 65536;
constexpr int32_t kMaxInertiaTaps = 64;

struct VInertiaTap
{
    VVec3 Velocity;
    float Rate = 0.0f;
};

class VPhysicsComponent : public VSerialComponent
{
    VOST_RTTI(VPhysicsComponent, VSerialComponent)

public:
    // (owner, contact or null, effects flag or jump index, 0, 0).
    using HookList = VCallbackList<bool(VEntity*, const VCollisionResult*, int32_t, void*, void*)>;

    VPhysicsComponent();
    ~VPhysicsComponent() override;

    void OnAttached() override;
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // --- constant sets ---
    // The set of the name, a default set inserted first when there is none;
    // the reference lives as long as the component.
    VPhysicsConstants& GetConstantSet(HashedString name);
    // Copies the set into MyConstants (and DefConstants when alsoBaseline)
    // and derives every canonical value from it.
    void DeriveCanonConstants(const VPhysicsConstants& set, bool alsoBaseline);
    // Makes the named set live (a default one when unknown) and derives.
    void SelectConstantSet(HashedString name);
    // Derives from a one-height set of these values, not stored anywhere.
    void SetConstants(float footSpeed, float jumpHeight, float jumpTime, float shortJumpScalar,
                      float effectsThreshold);

    // --- the motion step ---
    void Integrate(float dt);
    void BeginTick();
    void OnContact(VCollisionResult& contact);
    bool AllowContact(VEntity* touched, VEntity* mover) const;
    void Land(const VCollisionResult& contact);
    void HitWall(const VCollisionResult& contact);
    void UpdateGrounding();
    void Unground();
    void PrepareCollisionResponse();
    VVec3 GetGravity() const;
    void ClampTerminalVelocity();
    void TickTimers(float dt);
    void ResetJumpState();
    // Forgets every remembered jump: a buffered press, the grace and repeat
    // windows, the start of the current jump (a dying player jumps no more).
    void ClearJumpHistory();
    void OnSpawn();
    void SpawnGrounded(float lift, float reach);
    bool IsDroppingThrough() const;
    bool CanWallHug(const VCollisionResult& contact) const;
    bool CanDropThrough(const VCollisionResult& contact) const;

    // --- jumps and lateral control ---
    void PrepareJump(int32_t index);
    void TryJump(const VVec3& move, bool jumpAsked, bool noGravity);
    void DoJump();
    void SetJumpHeld(bool held);
    void UpdateWallJumpForce(float dt);
    void ApplyWallGrip(float& lateralInput, float dt);
    void ApplyLateralControl(const VVec3& move, bool jumping, bool forceRedirect, bool dropRequest, float dt,
                             bool noGravity);
    bool IsAirFrictionNonZero() const;
    void SetInertia(int32_t taps, float minFriction, float maxFriction);
    void UpdateInertia(const VVec3& move, float dt);
    VVec3 SampleInertia(float friction, const VVec3& move) const;
    void ResetInertia();

    VSpatialComponent* GetSpatial() const;

    HookList JumpHooks;
    HookList HitWallHooks;
    HookList LandHooks;
    HookList SlideHooks;
    HookList UngroundHooks;
    HookList WallHugHooks;
    HookList CanWallHugQuery;
    HookList CanDropThroughQuery;
    HookList AirControlQuery;
    HookList DropThroughQuery;
    int32_t BouncesRemaining = 0;
    float BounceDampening = 1.0f;
    float BounceThreshold = 0.0f;
    VPhysicsConstants MyConstants;
    VPhysicsConstants DefConstants;
    VMap<HashedString, VPhysicsConstants> ConstantSets;
    HashedString LiveSetName;
    bool bGrounded = false;
    bool bOldGrounded = false;
    bool bSliding = false;
    VVec3 GroundNormal;
    bool bWallHugging = false;
    bool bOldWallHugging = false;
    VVec3 WallHugNormal;
    float DownJumpTime = 0.0f;
    float WallGripTimer = 0.15f;
    int32_t MaxJumps = 1;
    int32_t JumpsRemaining = 1;
    float GravityAlpha = 1.0f;
    bool bCanWallJump = false;
    bool bCanDownJump = false;
    int32_t NUM_JUMPS = 0;
    float TERMINAL_VELOCITY = 0.0f;
    float MOVEMENT_SPEED = 0.0f;
    float THIS_JUMP_HEIGHT = 0.0f;
    float THIS_JUMP_UP = 0.0f;
    float THIS_JUMP_HEIGHT_SHORT = 0.0f;
    float THIS_JUMP_START_HEIGHT = 0.0f;
    float THIS_JUMP_START_TIME = -1.0f;
    float LATERAL_SPEED = 0.0f;
    bool bReleasedJump = false;
    float GroundGraceTimer = -1.0f;
    float JumpRepeatTimer = -1.0f;
    float JumpBufferTimer = -1.0f;
    float WallJumpGraceTimer = -1.0f;
    VVec3 WallJumpNormal;
    float WallJumpForceTime = 0.0f;
    bool bDoGraceJumpNextTick = false;
    float MULTI_JUMP_HEIGHT_SUM = 0.0f;
    float SHORT_JUMP_SCALAR = 1.0f;
    float CANON_JUMP_TIME = 0.0f;
    float CANON_JUMP_HEIGHT = 0.0f;
    float CANON_JUMP_UP = 0.0f;
    float CANON_GRAV_DOWN = 0.0f;
    float CANON_GRAV_DOWN_SHORT = 0.0f;
    float CANON_MOVING_JUMP_DELTA = 0.0f;
    float CANON_GRAV_FASTFALL_MULT = 1.0f;
    bool bEffectsReady_Land = false;
    bool bEffectsReady_Slide = false;
    float EFFECTS_THRESHOLD = 0.0f;
    float WALLJUMP_VELOCITY = 0.0f;
    float WALLJUMP_FORCE_DURATION = 0.4f;
    bool bStickyWalking = false;
    float StickyWalkingScalar = 1.0f;
    bool bIgnoreStickyWalkingThisTick = false;
    bool bPhysicsDisabled = false;
    bool bLastPhysicsDisabled = false;
    bool bAllowRejump = false;
    VArray<VInertiaTap> InertiaTaps;
    bool bEffHasGroundFriction = false;
    float EffGroundFriction = 0.0f;
    bool bSuppressPhysics = false;
    bool bSuppressTerminalVelocity = false;
    bool bSkipInitialGrounding = false;

private:
    void LoadSavedState(const EZNode& node);
};

// The game time the jumps are measured in: the base game's clock of fixed
// steps; 0 without a game.
float GetPhysicsGameTime();

// Registers the spatial step's and collision's physics hooks (repeating it
// changes nothing).
void InstallPhysicsHooks();
