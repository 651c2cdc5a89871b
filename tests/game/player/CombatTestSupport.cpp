// Shared pieces of the combat, climbing and bounding tests.
#include "CombatTestSupport.h"

#include "behaviours/VAnimComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "game/player/PlayerHooks.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "renderer/VTextureMgr.h"

#include <string>

namespace playertest
{
// Builds the world that the combat and climbing tests run in: definition nodes made from text
// pairs, a tile map kept in memory, bodies with a collision box and one-frame animations. SetUp
// routes the tile collision hook to the map, so a test changes the world by writing to Tiles. Play
// needs an entity that GiveAnim has prepared, since it uses the animation component without a
// check.
EZNode MakeNode(const char* name, std::initializer_list<std::pair<const char*, const char*>> values)
{
    EZNode node;
    node.SetName(HashedString::FromText(name));
    for (const auto& [key, value] : values)
    {
        node.SetText(HashedString::FromText(key), value);
    }
    return node;
}

std::map<std::pair<int, int>, int>& CombatTest::Tiles()
{
    // One map shared by the tests, since the hook lambda captures nothing and finds it through
    // this function. SetUp and TearDown empty it.
    static std::map<std::pair<int, int>, int> tiles;
    return tiles;
}

void CombatTest::SetUp()
{
    PlayerTest::SetUp();
    SetRegion(0.0f, 208.0f, 0.0f, 256.0f);
    Tiles().clear();
    PlayerHooks::Reset();
    PlayerHooks::Get().tileCollision = [](int32_t x, int32_t y, int32_t& kind)
    {
        // Looking up with find adds no cell to the map. A cell that is not listed has kind 0, and
        // the hook returns true either way.
        const auto found = Tiles().find({x, y});
        kind = found != Tiles().end() ? found->second : 0;
        return true;
    };
}

void CombatTest::TearDown()
{
    PlayerHooks::Reset();
    Tiles().clear();
    PlayerTest::TearDown();
}

VEntity* CombatTest::Body(const VVec3& at, float halfX, float halfY)
{
    VEntity* entity = SpawnEntity<VEntity>(HashedString());
    VSpatialComponent* spatial = entity->GetOrAddComponent<VSpatialComponent>();
    spatial->Current.position = at;
    // Previous is set too, so a new body does not seem to have come from the origin.
    spatial->Previous.position = at;
    VCollisionComponent* collision = entity->GetOrAddComponent<VCollisionComponent>();
    auto* box = new VCollisionBox();
    box->HalfExtents = VVec3(halfX, halfY, 1.0f);
    const HashedString body = HashedString::FromText("Body");
    collision->StorePrimitive(body, box);
    box->SetOwner(spatial);
    // The box is stored under one name, which is then both the default and the active primitive.
    collision->DefaultPrimitive = body;
    collision->ActivePrimitive = body;
    return entity;
}

void CombatTest::GiveAnim(VEntity* entity, std::initializer_list<const char*> sequences, float width, float height)
{
    static int sheets = 0;
    // The counter gives a new texture name per call. The blank texture is made under that name
    // first and the sprite then asks for the same name, so the order of the two matters.
    const std::string sheet = "CombatTestSheet" + std::to_string(++sheets);
    VTextureMgr::GetInstance()->GetBlankTexture(64, 64, HashedString::FromText(sheet.c_str()));
    VArray<VString> strings;
    entity->GetOrAddComponent<VSpriteComponent>()->Load(
        MakeNode("Sprite", {{"Name", sheet.c_str()}, {"Sheet", "no_such_sheet.bmp"}}), strings, false);
    EZNode anim;
    anim.SetName(HashedString::FromText("Anim"));
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    for (const char* name : sequences)
    {
        EZNode sequence = MakeNode("Sequence", {{"Name", name}, {"Duration", "1"}, {"Loop", "True"}});
        sequence.AddChild(MakeNode("Frame", {{"W", w.c_str()}, {"H", h.c_str()}, {"SpSclX", w.c_str()},
                                             {"SpSclY", h.c_str()}}));
        anim.AddChild(sequence);
    }
    entity->GetOrAddComponent<VAnimComponent>()->Load(anim, strings, false);
}

void CombatTest::Play(VEntity* entity, const char* sequence)
{
    entity->GetComponent<VAnimComponent>()->PlaySequence(HashedString::FromText(sequence), true, 0.0f);
}
} // namespace playertest
