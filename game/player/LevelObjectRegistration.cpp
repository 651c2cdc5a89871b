// The level objects' registrations.
#include "game/player/LevelObjectRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/ObjectCast.h"
#include "foundation/VCoreApp.h"
#include "shell/VBaseGame.h"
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
const VString& Word(const VArray<VString>& tokens, uint32_t index)
{
    static const VString none;
    return index < tokens.count ? tokens[index] : none;
}

// "setnextthrow" / "setnextatt" <entity> <definition>,
// "setbgmusicoverride" / "setbgmusic" [<tune> ["suppresspause"]],
// "crawl" [<entity>] ["anywhere"].
bool LevelObjectCommand(const HashedString* word, const VArray<VString>& tokens, Handle context, Handle other)
{
    static const HashedString setNextThrow = HashedString::FromText("setnextthrow");
    static const HashedString setNextAtt = HashedString::FromText("setnextatt");
    static const HashedString setMusicOverride = HashedString::FromText("setbgmusicoverride");
    static const HashedString setMusic = HashedString::FromText("setbgmusic");
    static const HashedString crawlWord = HashedString::FromText("crawl");
    if (word == nullptr)
    {
        return false;
    }
    if (*word == setNextThrow || *word == setNextAtt)
    {
        VRTTIBase* target = objectcast::ResolveTarget(Word(tokens, 1), context, other);
        VEntity* entity = ObjectCast<VEntity>(target);
        if (auto* informant = ObjectCast<AttachmentInformantComponent>(target))
        {
            informant->SetNextThrow(entity != nullptr ? entity->GetHandle() : Handle(),
                                    AttachmentInformantComponent::kNormal, Word(tokens, 2));
        }
        return true;
    }
    if (*word == setMusicOverride || *word == setMusic)
    {
        const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored());
        if (auto* music = game != nullptr ? ObjectCast<BGMusicComponent>(game->GetPlayerHandle()) : nullptr)
        {
            music->SetOverride(Word(tokens, 1), Word(tokens, 2).EqualsNoCase("suppresspause"));
        }
        return true;
    }
    if (*word == crawlWord)
    {
        // "crawl anywhere" acts on the script's own object; a first word
        // that is not "anywhere" names the target.
        const bool ownObject = tokens.count < 2 || Word(tokens, 1).EqualsNoCase("anywhere");
        CrawlComponent* crawl = ownObject ? ObjectCast<CrawlComponent>(context)
                                          : GetTargetComponent<CrawlComponent>(Word(tokens, 1), context, other);
        if (crawl != nullptr)
        {
            const bool anywhere = Word(tokens, ownObject ? 1 : 2).EqualsNoCase("anywhere");
            crawl->Start(!anywhere, anywhere);
        }
        return true;
    }
    return false;
}
} // namespace

void RegisterLevelObjectComponents()
{
    ComponentFactoryList::Register(&CreateLevelObjectComponent);
    CommandHandlerList::Register(&LevelObjectCommand);
}

void InstallLevelObjectHooks()
{
    HolmakEntityHooks& actors = HolmakEntityHooks::Get();
    actors.crawlTick = &CrawlTick;
    actors.crawlPostTick = &CrawlPostTick;
}
