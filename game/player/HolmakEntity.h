// HolmakEntity: the class of every ordinary game actor (foes, people,
// moving things). Each fixed step it drives the entity from its components:
// the AI's move attempt through the physics component, or the spatial
// motion alone without physics; crawlers and flyers go their own way.
//
// Crawling belongs to a component of another game library; it reaches this
// class through HolmakEntityHooks, and an empty entry counts as "the entity
// has no such component". Main thread only.
#pragma once

#include "entities/VActorEntity.h"

class VEntity;

struct HolmakEntityHooks
{
    // The entity's crawl component runs its step instead of the physics;
    // false when it has none.
    bool (*crawlTick)(VEntity& entity, float dt) = nullptr;
    bool (*crawlPostTick)(VEntity& entity, float dt) = nullptr;

    static HolmakEntityHooks& Get();
    static void Reset();
};

class HolmakEntity : public VActorEntity
{
    VOST_RTTI(HolmakEntity, VActorEntity)

public:
    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float dt, uint8_t groupBits) override;
    void Call() override {}

    // The fixed-step work, for any actor that moves as this class does.
    static void StepEntity(VEntity& entity, float dt);
    static void PostStepEntity(VEntity& entity, float dt);
};
