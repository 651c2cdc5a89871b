// The level objects' registrations.
#include "game/player/LevelObjectRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/VEntity.h"
#include "game/player/AttachmentInformantComponent.h"
#include "game/player/AutoCollectComponent.h"
#include "game/player/BGMusicComponent.h"
#include "game/player/BoomerangComponent.h"
#include "game/player/BulletComponent.h"
#include "game/player/CrawlComponent.h"
#include "game/player/DoorComponent.h"
#include "game/player/ElevatorComponent.h"
#include "game/player/HolmakEntity.h"
#include "game/player/PlayerHooks.h"
#include "game/player/SwimComponent.h"
#include "game/player/TouchComponent.h"
#include "game/player/TransitionComponent.h"
#include "physics/VSpatialComponent.h"

namespace
{
template <typename T>
VComponent* Add(VEntity* entity)
{
    return entity->GetOrAddComponent<T>();
}

struct Entry
{
    const char* name;
    VComponent* (*add)(VEntity*);
};

const Entry kEntries[] = {
    {"Boomerang", &Add<BoomerangComponent>},
    {"Bullet", &Add<BulletComponent>},
    {"Touch", &Add<TouchComponent>},
    {"Transition", &Add<TransitionComponent>},
    {"AttachmentInformant", &Add<AttachmentInformantComponent>},
    {"Throw", &Add<AttachmentInformantComponent>},
    {"Elevator", &Add<ElevatorComponent>},
    {"Door", &Add<DoorComponent>},
    {"Crawl", &Add<CrawlComponent>},
    {"Swim", &Add<SwimComponent>},
    {"AutoCollect", &Add<AutoCollectComponent>},
    {"BGMusic", &Add<BGMusicComponent>},
    {"Music", &Add<BGMusicComponent>},
};

VComponent* CreateLevelObjectComponent(VEntity* entity, HashedString name)
{
    if (entity == nullptr)
    {
        return nullptr;
    }
    for (const Entry& entry : kEntries)
    {
        if (name == HashedString::FromText(entry.name))
        {
            return entry.add(entity);
        }
    }
    return nullptr;
}

bool IsThrowing(VEntity& entity, bool& throwing)
{
    if (entity.GetComponent<AttachmentInformantComponent>() == nullptr)
    {
        return false;
    }
    throwing = AttachmentInformantComponent::IsThrowing(&entity);
    return true;
}

bool SetNextThrow(VEntity& entity, Handle owner, const VString& definition, int32_t kind)
{
    AttachmentInformantComponent* informant = entity.GetComponent<AttachmentInformantComponent>();
    return informant != nullptr && informant->SetNextThrow(owner, kind, definition);
}

bool SetThrowCounter(VEntity& entity, HashedString counter, int32_t cost)
{
    AttachmentInformantComponent* informant = entity.GetComponent<AttachmentInformantComponent>();
    if (informant == nullptr)
    {
        return false;
    }
    informant->CostName = counter;
    informant->CostAmount = cost;
    return true;
}

bool IsElevator(VEntity& base)
{
    return base.GetComponent<ElevatorComponent>() != nullptr;
}

bool ElevatorCentering(VEntity& base, VEntity& rider, float& x)
{
    return base.GetComponent<ElevatorComponent>() != nullptr && ElevatorComponent::NeedsCentering(base, rider, x);
}

SwimComponent* SwimOf(VEntity& entity)
{
    return entity.GetComponent<SwimComponent>();
}

bool SwimTileContact(VEntity& entity, HashedString surface)
{
    SwimComponent* swim = SwimOf(entity);
    return swim != nullptr && swim->OnTileContact(surface);
}

bool SwimClearForKill(VEntity& entity)
{
    SwimComponent* swim = SwimOf(entity);
    return swim != nullptr && (swim->ClearForKill(), true);
}

bool SwimApplyWaterPhysics(VEntity& entity)
{
    SwimComponent* swim = SwimOf(entity);
    return swim != nullptr && (swim->ApplyWaterPhysics(), true);
}

bool SwimUpdateWaterState(VEntity& entity)
{
    SwimComponent* swim = SwimOf(entity);
    return swim != nullptr && (swim->UpdateWaterState(), true);
}
bool ClearBackgroundMusic(VEntity& entity)
{
    BGMusicComponent* music = entity.GetComponent<BGMusicComponent>();
    if (music == nullptr)
    {
        return false;
    }
    music->SetTune(VString());
    music->SetOverride(VString(), false);
    return true;
}
bool SetDoorSweep(VEntity& entity, HashedString primitive, uint32_t mask)
{
    DoorComponent* door = entity.GetComponent<DoorComponent>();
    if (door == nullptr)
    {
        return false;
    }
    door->SweepPrimitive = primitive;
    door->SweepMask = mask;
    return true;
}

bool DrawDoorPrompt(VEntity& entity)
{
    DoorComponent* door = entity.GetComponent<DoorComponent>();
    return door != nullptr && (door->DrawPrompt(), true);
}

bool FindDoorTarget(VEntity& entity)
{
    DoorComponent* door = entity.GetComponent<DoorComponent>();
    return door != nullptr && (door->Target = door->FindTarget(), true);
}

bool FrobDoor(VEntity& entity, bool& entered)
{
    DoorComponent* door = entity.GetComponent<DoorComponent>();
    return door != nullptr && (entered = door->Frob(), true);
}
bool CrawlTick(VEntity& entity, float dt)
{
    CrawlComponent* crawl = entity.GetComponent<CrawlComponent>();
    return crawl != nullptr && (crawl->Tick(dt), true);
}

bool CrawlPostTick(VEntity& entity, float dt)
{
    CrawlComponent* crawl = entity.GetComponent<CrawlComponent>();
    return crawl != nullptr && (crawl->PostTick(dt), true);
}
} // namespace

void RegisterLevelObjectComponents()
{
    ComponentFactoryList::Register(&CreateLevelObjectComponent);
}

void InstallLevelObjectHooks()
{
    HolmakEntityHooks& actors = HolmakEntityHooks::Get();
    actors.crawlTick = &CrawlTick;
    actors.crawlPostTick = &CrawlPostTick;
    PlayerHooks& hooks = PlayerHooks::Get();
    hooks.isThrowing = &IsThrowing;
    hooks.setNextThrow = &SetNextThrow;
    hooks.setThrowCounter = &SetThrowCounter;
    hooks.swimTileContact = &SwimTileContact;
    hooks.swimClearForKill = &SwimClearForKill;
    hooks.swimApplyWaterPhysics = &SwimApplyWaterPhysics;
    hooks.swimUpdateWaterState = &SwimUpdateWaterState;
    hooks.clearBackgroundMusic = &ClearBackgroundMusic;
    hooks.setDoorSweep = &SetDoorSweep;
    hooks.drawDoorPrompt = &DrawDoorPrompt;
    hooks.ensureDoorSearch = &DoorComponent::EnsureSearch;
    hooks.findDoorTarget = &FindDoorTarget;
    hooks.frobDoor = &FrobDoor;
    hooks.isElevator = &IsElevator;
    hooks.elevatorCentering = &ElevatorCentering;
}
