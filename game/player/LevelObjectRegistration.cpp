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
// Connects the level objects to the engine through function pointers. A component name is looked
// up in a table whose rows each hold an adder for one class; script words go to a single handler
// that finds the component they address and calls it; the crawl hooks let the actor step reach
// CrawlComponent without knowing its type. The two functions at the end hand these pointers over,
// and nothing here takes effect before they are called.
template <typename T>
VComponent* AddLevelObject(VEntity* entity)
{
    return entity->GetOrAddComponent<T>();
}

struct LevelObjectEntry
{
    const char* name;
    VComponent* (*add)(VEntity*);
};

// One row per accepted name. The template gives each class an adder of the same signature, so a
// new component needs just its row, and two names can share a class.
const LevelObjectEntry kLevelObjectEntries[] = {
    {"Boomerang", &AddLevelObject<BoomerangComponent>},
    {"Bullet", &AddLevelObject<BulletComponent>},
    {"Touch", &AddLevelObject<TouchComponent>},
    {"Transition", &AddLevelObject<TransitionComponent>},
    {"AttachmentInformant", &AddLevelObject<AttachmentInformantComponent>},
    {"Throw", &AddLevelObject<AttachmentInformantComponent>},
    {"Elevator", &AddLevelObject<ElevatorComponent>},
    {"Door", &AddLevelObject<DoorComponent>},
    {"Crawl", &AddLevelObject<CrawlComponent>},
    {"Swim", &AddLevelObject<SwimComponent>},
    {"AutoCollect", &AddLevelObject<AutoCollectComponent>},
    {"BGMusic", &AddLevelObject<BGMusicComponent>},
    {"Music", &AddLevelObject<BGMusicComponent>},
};

VComponent* CreateLevelObjectComponent(VEntity* entity, HashedString name)
{
    if (entity == nullptr)
    {
        return nullptr;
    }
    for (const LevelObjectEntry& entry : kLevelObjectEntries)
    {
        if (name == HashedString::FromText(entry.name))
        {
            return entry.add(entity);
        }
    }
    // Null tells the caller that the name is not in the table.
    return nullptr;
}













bool TickCrawler(VEntity& entity, float dt)
{
    CrawlComponent* crawl = entity.GetComponent<CrawlComponent>();
    // The comma runs the step and then yields true. The answer depends on the component's presence
    // alone, not on whether it is crawling at the moment; a true makes its step stand in for the
    // physics.
    return crawl != nullptr && (crawl->Tick(dt), true);
}

bool PostTickCrawler(VEntity& entity, float dt)
{
    CrawlComponent* crawl = entity.GetComponent<CrawlComponent>();
    return crawl != nullptr && (crawl->PostTick(dt), true);
}
// Lets the handler read optional words without checking the count: a missing one reads as an empty
// string. The result is a reference, so it must not outlive the tokens.
const VString& CommandWord(const VArray<VString>& tokens, uint32_t index)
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
        VRTTIBase* target = objectcast::ResolveTarget(CommandWord(tokens, 1), context, other);
        VEntity* entity = ObjectCast<VEntity>(target);
        if (auto* informant = ObjectCast<AttachmentInformantComponent>(target))
        {
            informant->SetNextThrow(entity != nullptr ? entity->GetHandle() : Handle(),
                                    AttachmentInformantComponent::kNormal, CommandWord(tokens, 2));
        }
        // The word counts as handled even if no target was found. False is kept for a null word
        // and for words that are not in this handler.
        return true;
    }
    if (*word == setMusicOverride || *word == setMusic)
    {
        const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored());
        if (auto* music = game != nullptr ? ObjectCast<BGMusicComponent>(game->GetPlayerHandle()) : nullptr)
        {
            // The music belongs to the player, whoever runs the script. Left-out words arrive as
            // an empty tune and a false flag.
            music->SetOverride(CommandWord(tokens, 1), CommandWord(tokens, 2).EqualsNoCase("suppresspause"));
        }
        return true;
    }
    if (*word == crawlWord)
    {
        // "crawl anywhere" acts on the script's own object; a first word
        // that is not "anywhere" names the target.
        const bool ownObject = tokens.count < 2 || CommandWord(tokens, 1).EqualsNoCase("anywhere");
        CrawlComponent* crawl = ownObject ? ObjectCast<CrawlComponent>(context)
                                          : GetTargetComponent<CrawlComponent>(CommandWord(tokens, 1), context, other);
        if (crawl != nullptr)
        {
            // The flag's place depends on the form. "crawl anywhere" has it at index 1, "crawl bug
            // anywhere" at index 2; plain "crawl" reads an empty word there and so starts with
            // (true, false).
            const bool anywhere = CommandWord(tokens, ownObject ? 1 : 2).EqualsNoCase("anywhere");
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
    // Fills the crawl entries of HolmakEntityHooks. As long as they are null, actors are treated
    // as having no crawl component.
    HolmakEntityHooks& actors = HolmakEntityHooks::Get();
    actors.crawlTick = &TickCrawler;
    actors.crawlPostTick = &PostTickCrawler;
}
