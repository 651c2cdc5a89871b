// MapPlayer: the overworld walker. Four-way input goes to its
// OverworldComponent, which moves it cell by cell; it has no physics, no
// dead state and no other input. Main thread only.
#pragma once

#include "game/player/PlayerBase.h"

class MapPlayer : public PlayerBase
{
    VOST_RTTI(MapPlayer, PlayerBase)

public:
    bool IsInputLocked() const override;
    void OnTileContact(HashedString, const VCollisionResult&) override {}
    void SetUp() override;
    void SnapToGround(float, float) override {}
    void OnPlayerHook() override {}
    void StartEntryWalk() override {}
    void UpdateAnimState(float) override {}
    void Respawn(bool, float, bool) override {}
    void Tick(float dt, uint8_t groupBits) override;
};
