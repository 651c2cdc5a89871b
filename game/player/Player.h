// Player: the side-view hero. Tick turns the input into actions once per
// fixed step (dialog, interaction, attacks, throws, ladders, doors, crouch,
// look, walk, jump) and hands the movement request to the physics; SetUp
// wires the components' callbacks once after spawning; Kill and Respawn
// serve the death flow. The player is dead while its health is at most 0
// with the hurt state 2. Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "game/player/PlayerBase.h"

class Player : public PlayerBase
{
    VOST_RTTI(Player, PlayerBase)

public:
    bool IsInputLocked() const override;
    void OnTileContact(HashedString surface, const VCollisionResult& contact) override;
    void SetUp() override;
    // Lifts the player, then sweeps it down onto the ground below; started
    // inside something solid it stays where it was.
    void SnapToGround(float lift, float depth) override;
    void OnPlayerHook() override {}
    void StartEntryWalk() override;
    void UpdateAnimState(float dt) override;
    void Respawn(bool fullHeal, float playTime, bool resetLives) override;
    void Tick(float dt, uint8_t groupBits) override;

    bool IsDead() const;
    // Depletes the health whatever guards it; nothing when already dead.
    void Kill(Handle causer, HashedString damageType);
    void OpenStatusScreen();
    // The boolean datum "CanDoDirStab".
    bool CanDoDirStab();

    // The horizontal input after up or down (the larger of the two values,
    // at most 0.9) has taken its share: what is left is rescaled to 0..1.
    static float ShapeHorizontalInput(float right, float left, float down, float up);
};
