// The behaviour components' registrations.
#include "game/player/BehaviourRegistration.h"

#include "entities/VEntity.h"
#include "game/application/GameObjectFactory.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/player/FlyingComponent.h"
#include "game/player/GroupComponent.h"
#include "game/player/GroupManager.h"
#include "game/player/HomingComponent.h"
#include "game/player/PopComponent.h"
#include "game/player/RadialComponent.h"
#include "game/player/RolloverComponent.h"
#include "game/player/SecretComponent.h"
#include "game/player/SineWaveComponent.h"
#include "game/player/TitleComponent.h"

namespace
{
// Connects the player behaviours to the rest of the game through factories and a table of hooks.
// The adapters look up one component on the given entity, forward the call and return whether the
// component was there; without it they change nothing. One public function registers the component
// classes, the other sets the group manager's creator and fills the hook table.
VRTTIBase* NewGroupManager()
{
    return new GroupManager();
}

// Sets only the Active flag; the phase is separate and goes through InitFlyingPhase.
bool SetFlying(VEntity& entity, bool on)
{
    FlyingComponent* flying = entity.GetComponent<FlyingComponent>();
    if (flying == nullptr)
    {
        return false;
    }
    flying->Active = on;
    return true;
}

bool InitFlyingPhase(VEntity& entity)
{
    FlyingComponent* flying = entity.GetComponent<FlyingComponent>();
    if (flying == nullptr)
    {
        return false;
    }
    flying->InitPhase();
    return true;
}

bool GroupSet(VEntity& entity, HashedString name)
{
    GroupComponent* group = entity.GetComponent<GroupComponent>();
    if (group == nullptr)
    {
        return false;
    }
    group->SetValue(name);
    return true;
}

// The result tells that a group component was there, not what GetValue found: whatever that call
// returns is dropped.
bool GroupGet(VEntity& entity, HashedString name)
{
    GroupComponent* group = entity.GetComponent<GroupComponent>();
    if (group == nullptr)
    {
        return false;
    }
    group->GetValue(name);
    return true;
}

// Gives two answers: the return value says whether the entity has a secret component, visible
// whether it shows. On false, visible keeps the caller's value, so read it only after true.
bool SecretVisible(VEntity& entity, bool& visible)
{
    const SecretComponent* secret = entity.GetComponent<SecretComponent>();
    if (secret == nullptr)
    {
        return false;
    }
    visible = secret->bVisible;
    return true;
}

// Both strings stay untouched when false is returned.
bool TitleTexts(VEntity& entity, VString& title, VString& subtitle)
{
    const TitleComponent* component = entity.GetComponent<TitleComponent>();
    if (component == nullptr)
    {
        return false;
    }
    title = component->GetTitleText();
    subtitle = component->GetSubtitleText();
    return true;
}
} // namespace

void RegisterPlayerBehaviourComponents()
{
    HolmakComponentFactory::RegisterClass<TitleComponent>();
    HolmakComponentFactory::RegisterClass<GroupComponent>();
    HolmakComponentFactory::RegisterClass<RolloverComponent>();
    HolmakComponentFactory::RegisterClass<SecretComponent>();
    HolmakComponentFactory::RegisterClass<PopComponent>();
    HolmakComponentFactory::RegisterClass<RadialComponent>();
    HolmakComponentFactory::RegisterClass<SineWaveComponent>();
    HolmakComponentFactory::RegisterClass<FlyingComponent>();
    HolmakComponentFactory::RegisterClass<HomingComponent>();
}

void InstallPlayerBehaviourHooks()
{
    // The creator returns a plain new object and nothing here keeps the pointer, so ownership
    // passes to whoever calls it.
    SetGameObjectCreator("GroupManager", &NewGroupManager);
    HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    hooks.setFlying = &SetFlying;
    hooks.initFlyingPhase = &InitFlyingPhase;
    hooks.groupSetValue = &GroupSet;
    hooks.groupGetValue = &GroupGet;
    hooks.secretVisible = &SecretVisible;
    hooks.titleTexts = &TitleTexts;
    // Here the presence of the component is the whole answer, so a lambda without captures is
    // enough.
    hooks.hasRollover = [](VEntity& entity) { return entity.GetComponent<RolloverComponent>() != nullptr; };
}
