// Crawlers: clinging, outer and inner corners, reversing and the start in
// mid-air.
#include "BlockWorld.h"
#include "PlayerTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/ScriptCommands.h"
#include "entities/VEntity.h"
#include "foundation/WorldUp.h"
#include "game/player/CrawlComponent.h"
#include "game/player/HolmakEntity.h"
#include "physics/TileTypes.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <memory>

using namespace playertest;

namespace
{
// Drives a crawler over a world of 8-unit blocks and checks which side it clings to, how it moves
// and what a save keeps. A test fills cells first and spawns the crawler afterwards, because the
// spawn itself makes the first attempt to cling. The crawler is then stepped through its actor at
// a fixed 1/60 s, or a script command makes it look for a side. World up is -y here, so smaller y
// is higher and a positive y velocity goes down.
constexpr float kStep = 1.0f / 60.0f;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class CrawlComponentTest : public PlayerTest
{
protected:
    // The collision world is torn down and made anew so that no earlier test's bodies remain. The
    // old up vector is kept for TearDown, since gWorldUp is a global that outlives the fixture.
    void SetUp() override
    {
        PlayerTest::SetUp();
        RegisterPhysicsComponents();
        InitTileTypes();
        savedUp = gWorldUp;
        gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
        VCollisionWorld::DestroyInstance();
        VCollisionWorld::GetInstance();
        blocks = std::make_unique<BlockWorld>();
    }

    void TearDown() override
    {
        blocks.reset();
        PlayerTest::TearDown();
        VCollisionWorld::DestroyInstance();
        gWorldUp = savedUp;
    }

    // A crawler with a box of half size 4 at (x, y) on the given side.
    CrawlComponent* Crawler(float x, float y, int32_t side)
    {
        // The entity must be a HolmakEntity, because RunUntilSideChanges casts the owner to that
        // type without a check.
        VEntity* e = SpawnEntity<HolmakEntity>(HashedString());
        VSpatialComponent* spatial = e->GetOrAddComponent<VSpatialComponent>();
        spatial->Current.position = VVec3(x, y, 0.0f);
        spatial->ResetHistory();
        VCollisionComponent* collision = e->GetOrAddComponent<VCollisionComponent>();
        auto* box = new VCollisionBox();
        box->HalfExtents = VVec3(4.0f, 4.0f, 1.0f);
        collision->StorePrimitive(Id("Body"), box);
        box->SetOwner(spatial);
        collision->ActivePrimitive = Id("Body");
        e->GetOrAddComponent<VPhysicsComponent>();
        CrawlComponent* crawl = e->GetOrAddComponent<CrawlComponent>();
        crawl->Side = side;
        // Side and the box have to be in place before PostSpawn, which tries to cling at once: the
        // tests read Crawling straight after this call, before any tick.
        crawl->PostSpawn(Handle(), false);
        return crawl;
    }

    static VSpatialComponent* SpatialOf(CrawlComponent* crawl)
    {
        return crawl->GetOwner()->GetComponent<VSpatialComponent>();
    }

    // Steps the crawler through its actor until the side changes (or the
    // steps run out); the steps taken.
    int RunUntilSideChanges(CrawlComponent* crawl, int steps)
    {
        // The count starts at 1, and running out of steps returns the same number as a change on
        // the last step. Callers therefore check Side as well.
        const int32_t side = crawl->Side;
        auto* actor = static_cast<HolmakEntity*>(crawl->GetOwner());
        for (int i = 1; i <= steps; ++i)
        {
            actor->Tick(kStep, 2);
            actor->PostTick(kStep, 2);
            if (crawl->Side != side)
            {
                return i;
            }
        }
        return steps;
    }

    // Both ends are inclusive and cells are keyed column first. A cell (c, r) covers x 8c to 8c +
    // 8 and y 8r to 8r + 8, also for negative rows.
    void Fill(int column0, int column1, int row0, int row1, int code)
    {
        for (int c = column0; c <= column1; ++c)
        {
            for (int r = row0; r <= row1; ++r)
            {
                blocks->cells[{c, r}] = code;
            }
        }
    }

    std::unique_ptr<BlockWorld> blocks;
    VVec3 savedUp;
};

TEST_F(CrawlComponentTest, OnTopOfABlockItTurnsDownTheRightFaceAtTheEdge)
{
    Fill(0, 3, 0, 1, 1); // the block spans x 0..32, y 0..16
    // The box reaches down to y -1, one unit above the block. Clinging closes that gap, which puts
    // the centre at -4, half a box above the top at 0.
    CrawlComponent* crawl = Crawler(16.0f, -5.0f, 1);
    ASSERT_TRUE(crawl->Crawling) << "it clung to the top";
    EXPECT_NEAR(SpatialOf(crawl)->Current.position.y, -4.0f, 0.05f);
    EXPECT_TRUE(crawl->GetOwner()->GetComponent<VPhysicsComponent>()->bSuppressPhysics);

    const int steps = RunUntilSideChanges(crawl, 120);
    EXPECT_EQ(crawl->Side, 2);
    // 16 units to the corner at 32 units/s.
    EXPECT_NEAR(steps, 31, 2);
    EXPECT_TRUE(crawl->Crawling);
    // The right face is at x 32 and the half width is 4, so the centre rides at 36.
    EXPECT_NEAR(SpatialOf(crawl)->Current.position.x, 36.0f, 0.05f);
    // Ten more steps cover about 5.3 units of a face 16 high, too few to reach the next corner, so
    // the side must hold.
    RunUntilSideChanges(crawl, 10);
    EXPECT_EQ(crawl->Side, 2);
    EXPECT_FLOAT_EQ(SpatialOf(crawl)->Current.velocity.y, 32.0f) << "down the right face";
    EXPECT_NEAR(SpatialOf(crawl)->Current.position.x, 36.0f, 0.05f);
}

TEST_F(CrawlComponentTest, AWallAheadIsClimbedAndANoClimbWallTurnsItBack)
{
    struct Case
    {
        int wallCode;
        int32_t side, direction;
        float velocityX, velocityY;
    } const cases[] = {
        {1, 4, 0, 0.0f, -32.0f}, // solid: up the wall's left face
        {7, 1, 1, -32.0f, 0.0f}, // no-climb: back along the floor
    };
    for (const Case& c : cases)
    {
        blocks->cells.clear();
        Fill(0, 9, 2, 2, 1);            // the floor, y 16..24
        Fill(6, 6, 0, 1, c.wallCode);   // the wall, x 48..56
        CrawlComponent* crawl = Crawler(20.0f, 11.0f, 1);
        ASSERT_TRUE(crawl->Crawling) << c.wallCode;
        // The box meets the wall at x 48 - 4 = 44, after 24 units or about 45 steps. The solid
        // wall ends the run there by changing the side. At the no-climb wall the side stays 1, so
        // all 90 steps run and the crawler is well on its way back, still over the floor.
        RunUntilSideChanges(crawl, 90);
        EXPECT_EQ(crawl->Side, c.side) << c.wallCode;
        EXPECT_EQ(crawl->Direction, c.direction) << c.wallCode;
        auto* actor = static_cast<HolmakEntity*>(crawl->GetOwner());
        // One more tick lets the velocity follow the new side or direction before it is read.
        actor->Tick(kStep, 2);
        EXPECT_FLOAT_EQ(SpatialOf(crawl)->Current.velocity.x, c.velocityX) << c.wallCode;
        EXPECT_FLOAT_EQ(SpatialOf(crawl)->Current.velocity.y, c.velocityY) << c.wallCode;
        EXPECT_LT(SpatialOf(crawl)->Current.position.x, 44.1f) << "never inside the wall";
    }
}

TEST_F(CrawlComponentTest, AStartAnywhereInMidAirEndsOnSideOneWithoutCrawling)
{
    CrawlComponent* crawl = Crawler(100.0f, -100.0f, 0);
    EXPECT_FALSE(crawl->Crawling);
    ExecuteScriptCommand(VString("crawl ANYWHERE"), crawl->GetOwner()->GetHandle(), Handle());
    EXPECT_EQ(crawl->Side, 1);
    EXPECT_FALSE(crawl->Crawling);
    EXPECT_FALSE(crawl->GetOwner()->GetComponent<VPhysicsComponent>()->bSuppressPhysics);
    EXPECT_NEAR(SpatialOf(crawl)->Current.position.y, -100.0f, 1e-3f) << "every probe put it back";

    // Beside a wall it finds the side that clings.
    Fill(20, 20, -20, -8, 1); // x 160..168
    // The right edge is at x 159, one unit from the wall. With side 0 the spawn does not cling
    // even this close; only the command makes it search.
    CrawlComponent* climber = Crawler(155.0f, -100.0f, 0);
    ExecuteScriptCommand(VString("crawl Self anywhere"), crawl->GetOwner()->GetHandle(),
                         climber->GetOwner()->GetHandle());
    EXPECT_FALSE(climber->Crawling) << "Self is the script's own object";
    ExecuteScriptCommand(VString("crawl Self anywhere"), climber->GetOwner()->GetHandle(), Handle());
    EXPECT_TRUE(climber->Crawling);
    EXPECT_EQ(climber->Side, 4);
}

TEST_F(CrawlComponentTest, TheSavedCrawlComesBack)
{
    Fill(0, 3, 0, 1, 1);
    CrawlComponent* crawl = Crawler(16.0f, -5.0f, 1);
    crawl->Direction = 1;
    EZNode saved;
    VArray<VString> strings;
    crawl->Save(saved, strings);
    // One node carries both the saved state and a definition's Direction, so Load has to choose
    // between them.
    EZNode definition = saved;
    definition.SetText(Id("Direction"), "Clockwise");
    // This entity has no box, place or physics, so Crawling can only come from the loaded data,
    // not from a new probe.
    CrawlComponent* restored = SpawnEntity<VEntity>(HashedString())->GetOrAddComponent<CrawlComponent>();
    restored->Load(definition, strings, true);
    EXPECT_TRUE(restored->Crawling);
    EXPECT_EQ(restored->Side, 1);
    EXPECT_EQ(restored->Direction, 1) << "the saved direction outranks the definition's";
}
} // namespace
