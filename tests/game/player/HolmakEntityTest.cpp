// The game's object factory and the ordinary actor's fixed step.
#include "PlayerTestSupport.h"

#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "foundation/VRTTIBase.h"
#include "game/application/GameObjectFactory.h"
#include "game/player/FlyingComponent.h"
#include "game/player/HolmakEntity.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <memory>

using namespace playertest;

namespace
{
// Checks which class names the game's object factory can build, and when an actor's step moves it.
// The factory test goes from a name to a type id to a new object, and fills one creator slot
// itself. The step tests spawn an actor, run Tick and then PostTick with group 2, the fixed step,
// and read crawl counters or the spatial position. Group 4, the frame group, must not make a
// crawler crawl.
class HolmakEntityTest : public PlayerTest
{
};

TEST_F(HolmakEntityTest, TheFactoryMakesOnlyTheGamesClassesWhoseLibrariesFilledTheirSlots)
{
    std::unique_ptr<VRTTIBase> actor(CreateGameObject(VRTTIBase::TypeIdOfName("HolmakEntity")));
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsA(HolmakEntity::StaticTypeId()));
    EXPECT_TRUE(actor->IsA(VActorEntity::StaticTypeId()));
    EXPECT_EQ(static_cast<HolmakEntity*>(actor.get())->GetOrder(), 0);

    // The abstract player base, engine classes and unknown names are not the game's.
    for (const char* name : {"PlayerBase", "VPlainEntity", "VEntity", "NoSuchClass"})
    {
        EXPECT_EQ(CreateGameObject(VRTTIBase::TypeIdOfName(name)), nullptr) << name;
    }
    // A class whose library has not filled its slot answers null until it does.
    EXPECT_EQ(CreateGameObject(VRTTIBase::TypeIdOfName("IntroCard")), nullptr);
    // A name outside the game's classes has no slot to fill, so the setter answers false.
    EXPECT_FALSE(SetGameObjectCreator("NotAGameClass", []() -> VRTTIBase* { return nullptr; }));
    // The null check on this name has to come before this line, because filling the slot is what
    // makes the name buildable. The object's own type doesn't matter here, only that one comes
    // back.
    ASSERT_TRUE(SetGameObjectCreator("IntroCard", []() -> VRTTIBase* { return new HolmakEntity(); }));
    std::unique_ptr<VRTTIBase> card(CreateGameObject(VRTTIBase::TypeIdOfName("IntroCard")));
    EXPECT_NE(card, nullptr);

    // Through the engine's list, as a definition's "Class" reaches it.
    std::unique_ptr<VRTTIBase> listed(ObjectFactoryList::Create(HolmakEntity::StaticTypeId()));
    EXPECT_NE(dynamic_cast<HolmakEntity*>(listed.get()), nullptr);
}

int gCrawlTicks = 0;
int gCrawlPostTicks = 0;

TEST_F(HolmakEntityTest, ACrawlerCrawlsOnlyWhileItsPhysicsIsAbsentOrSuppressed)
{
    HolmakEntityHooks& hooks = HolmakEntityHooks::Get();
    // The lambdas capture nothing and count in namespace-scope variables. The comma raises the
    // counter first and then yields true.
    hooks.crawlTick = [](VEntity&, float) { return ++gCrawlTicks, true; };
    hooks.crawlPostTick = [](VEntity&, float) { return ++gCrawlPostTicks, true; };
    enum class Physics
    {
        None,
        Suppressed,
        Working
    };
    struct Case
    {
        Physics physics;
        bool crawls;
    } const cases[] = {{Physics::None, true}, {Physics::Suppressed, true}, {Physics::Working, false}};
    for (const Case& c : cases)
    {
        // Reset for each case, so the expected count is 0 or 1 and not a running total.
        gCrawlTicks = gCrawlPostTicks = 0;
        HolmakEntity* entity = SpawnEntity<HolmakEntity>(HashedString());
        entity->GetOrAddComponent<VSpatialComponent>();
        if (c.physics != Physics::None)
        {
            entity->GetOrAddComponent<VPhysicsComponent>()->bSuppressPhysics = c.physics == Physics::Suppressed;
        }
        entity->Tick(1.0f / 60.0f, 2);
        entity->PostTick(1.0f / 60.0f, 2);
        EXPECT_EQ(gCrawlTicks, c.crawls ? 1 : 0) << static_cast<int>(c.physics);
        EXPECT_EQ(gCrawlPostTicks, c.crawls ? 1 : 0) << static_cast<int>(c.physics);
        // Only the fixed step moves an actor.
        entity->Tick(1.0f / 60.0f, 4);
        entity->PostTick(1.0f / 60.0f, 4);
        // A crawl run by the frame group would make this 2.
        EXPECT_EQ(gCrawlTicks, c.crawls ? 1 : 0);
        DestroyEntity(entity);
    }
}

TEST_F(HolmakEntityTest, WithoutPhysicsTheSpatialMotionMovesTheActor)
{
    HolmakEntity* entity = SpawnEntity<HolmakEntity>(HashedString());
    VSpatialComponent* spatial = entity->GetOrAddComponent<VSpatialComponent>();
    // 60 units a second for 1/60 s is 1 unit per fixed step.
    spatial->Current.velocity = VVec3(60.0f, 0.0f, 0.0f);
    entity->Tick(1.0f / 60.0f, 2);
    entity->PostTick(1.0f / 60.0f, 2);
    EXPECT_NEAR(spatial->Current.position.x, 1.0f, 1e-4f);

    // A flyer without physics moves the same way, whatever its flying state.
    entity->GetOrAddComponent<FlyingComponent>()->Active = false;
    // Tick is left out here, so the move from 1 to 2 comes from PostTick alone.
    entity->PostTick(1.0f / 60.0f, 2);
    EXPECT_NEAR(spatial->Current.position.x, 2.0f, 1e-4f);
    DestroyEntity(entity);
}
} // namespace
