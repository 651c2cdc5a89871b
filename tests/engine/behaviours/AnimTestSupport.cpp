// The anim tests' shared set-up.
#include "AnimTestSupport.h"

#include "DialogTestSupport.h"

#include "behaviours/AnimRegistration.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptAnimHooks.h"
#include "entities/VDeleteComponent.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/WorldUp.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPlainEntity.h"
#include "physics/VSpriteComponent.h"
#include "renderer/VTextureMgr.h"

#include <algorithm>

namespace animtest
{
namespace
{
// Builds and clears the surroundings the anim tests run in. SetUp registers the components, puts a
// new game and collision world in place, adds the definitions' folder in backslash form and makes
// the blank sheets; TearDown destroys the entities before the managers. MakeAnimEntity spawns an
// empty definition, then loads a sprite and after it an anim into the entity, and the live-entity
// map lets the fixture find and destroy whatever a test leaves behind.
std::string EngineForm(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Numbers the texture names, so each entity with a sprite has a sheet name of its own and does not
// pick up a sheet of another size.
int gSheet = 0;
} // namespace

std::string JoinedNotes()
{
    std::string out;
    for (const std::string& note : healthtest::Notes())
    {
        out += (out.empty() ? "" : "|") + note;
    }
    return out;
}

void AnimFixture::SetUp()
{
    healthtest::HealthFixture::SetUp();
    dialogtest::RegisterEngineOnce();
    RegisterPhysicsComponents();
    RegisterAnimComponents();
    // The sprite's side of the health component, as the real sprite answers.
    HealthCompanionHooks& hooks = GetHealthCompanionHooks();
    hooks.HasSprite = [](VEntity* e) { return e->GetComponent<VSpriteComponent>() != nullptr; };
    hooks.SetSubpaletteOverride = [](VEntity* e, HashedString name)
    {
        if (VSpriteComponent* sprite = e->GetComponent<VSpriteComponent>())
        {
            sprite->SetSubpaletteOverride(name);
        }
    };
    // The previous instance goes before the new game is stored as the shared one. The fixture's
    // pointer refers to that same game.
    VCoreApp::DestroyInstance();
    game = new AnimGame();
    VCoreApp::SetStored(game);
    VCollisionWorld::DestroyInstance();
    VCollisionWorld::GetInstance();
    gWorldUp = VVec3(0.0f, 0.0f, 1.0f);
    VStreamMgr::GetInstance()->AddFolderSource(EngineForm(VOST_BEHAVIOUR_DEFS).c_str());
    VSaveMgr::GetInstance()->Clear();
    for (const char* sheet : {"WalkerSheet", "ThrowerSheet"})
    {
        VTextureMgr::GetInstance()->GetBlankTexture(64, 64, Id(sheet));
    }
}

void AnimFixture::TearDown()
{
    DestroyAllEntities();
    VTextureMgr::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VSaveMgr::DestroyInstance();
    VCollisionWorld::DestroyInstance();
    // These hook tables are global, so they are set back to their defaults and nothing from this
    // test carries over into the next.
    GetScriptAnimHooks() = ScriptAnimHooks();
    VSpriteComponent::GetAnimationHooks() = VSpriteComponent::AnimationHooks();
    healthtest::HealthFixture::TearDown();
}

void AnimFixture::DestroyAllEntities()
{
    if (game != nullptr)
    {
        // The game's own list is emptied first. The loop then takes the map's first key afresh
        // each round, because an iterator kept across a destruction could point at a removed node.
        game->GetEntities().Clear();
    }
    while (LiveEntityMap::GetCount() > 0)
    {
        DestroyEntity(LiveEntityMap::Get().Begin().node->key);
    }
}

int AnimFixture::LiveCount() const
{
    return LiveEntityMap::GetCount();
}

VEntity* AnimFixture::SpawnDef(const char* name)
{
    return SpawnEntity<VEntity>(Id((std::string(name) + ".vdd").c_str()));
}

VEntity* AnimFixture::MakeAnimEntity(const std::string& animXml, int32_t width, int32_t height, bool sprite)
{
    // Built by the spawner from an empty definition, so that destruction and
    // handles work as for any spawned entity.
    VEntity* entity = SpawnDef("anim_pebble");
    EXPECT_NE(entity, nullptr);
    VArray<VString> strings;
    if (sprite)
    {
        const std::string name = "AnimTestSheet" + std::to_string(++gSheet);
        if (width > 0 && height > 0)
        {
            VTextureMgr::GetInstance()->GetBlankTexture(width, height, Id(name.c_str()));
        }
        // The sheet names no real file, so the texture has to come from the blank one made under
        // this name. For 0 x 0 none was made, and the sprite stays without a texture.
        EZNode node =
            healthtest::MakeNode("Sprite", {{"Name", name.c_str()}, {"Sheet", "no_such_sheet.bmp"}});
        entity->GetOrAddComponent<VSpriteComponent>()->Load(node, strings, false);
    }
    entity->GetOrAddComponent<VAnimComponent>()->Load(dialogtest::Xml(animXml), strings, false);
    return entity;
}
} // namespace animtest
