// The combat component: whom a hit is credited to, default targets over a
// load and a save, and the weapon's hit pass (once per contact, the wall
// recoil, the thrust bounce, the look ahead along the wielder's motion and
// the tile breaking).
#include "CombatTestSupport.h"

#include "behaviours/BehaviourHookEntries.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VEntity.h"
#include "entities/VHandlerComponent.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/CombatComponent.h"
#include "game/player/TitleComponent.h"
#include "game/player/DamageComponent.h"
#include "game/player/PlayerHooks.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VFacingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Exercises CombatComponent in two roles: as the weapon whose hit pass deals damage, recoil and
// bounce, and as the holder of targets. Arm builds a wielder with a weapon attached to its right,
// Foe and Wall put something in the weapon's reach, and Pass refreshes the collision world and
// runs one hit pass. Results are read from the bodies' health and knockback, from the wielder's
// velocity and from gBreaks, which the tile breaking hook fills. Contacts carry over from one pass
// to the next, so the number and order of passes are part of what a test says.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Tile collision touching everything it is asked about, with one surface and
// the share of the mover past the tile edge.
class WallTiles : public VCollisionInstance
{
public:
    HashedString surface;
    float depth = 0.0f;
    bool touching = true;

    bool GenerateShapes(const VArray<VCollisionResult>&, VArray<VCollisionShape>&, VCollisionInterface*,
                        VCollisionInterface*, const VBounds&) override
    {
        return true;
    }
    // While touching is set, reports one hit, on itself, whatever the mover's shape and position.
    // The depth travels in Time, which the recoil is worked out from.
    bool Overlap(VCollisionInterface*, const VVec3&, VCollisionInterface*, VArray<VCollisionResult>& out) override
    {
        if (!touching)
        {
            return false;
        }
        VCollisionResult r;
        r.Hit = GetHandle();
        r.Shape.Surface = surface;
        r.Time = depth;
        out.Add(r);
        return true;
    }
    void LocalBounds(VBounds& out) override
    {
        // Bounds this large keep the wall a candidate wherever a test puts the weapon.
        out.min = VVec3(-10000, -10000, -10000);
        out.max = VVec3(10000, 10000, 10000);
    }
    bool ReportsContact(VCollisionInterface*, const VCollisionResult*) override { return false; }
    bool Blocks(VCollisionInterface*, const VCollisionResult*) override { return false; }
    bool BlocksContact(VCollisionInterface*, const VCollisionResult*) override { return false; }
    bool CanRehit(const VCollisionResult*) override { return true; }
};

struct TileBreak
{
    float x, y, hx, hy;
};
// A global, since the hook lambda that fills it captures nothing. SetUp and TearDown clear it so
// that counts start from zero.
std::vector<TileBreak> gBreaks;

class CombatComponentTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        InstallBehaviourHookEntries();
        // Cleared first so that the damage hook is registered once; a hook left from an earlier
        // test would run beside it.
        VHealthComponent::ClearHooks();
        VHealthComponent::AddHook(HolmakGameHooks::Get().damageHook);
        gBreaks.clear();
        // Has to follow CombatTest::SetUp, which resets PlayerHooks and would drop the hook.
        PlayerHooks::Get().destroyTilesInBox = [](float x, float y, float hx, float hy)
        { gBreaks.push_back(TileBreak{x, y, hx, hy}); };
    }

    void TearDown() override
    {
        VHealthComponent::ClearHooks();
        gBreaks.clear();
        CombatTest::TearDown();
    }

    // A player-side wielder at (100, 100) facing right, holding a weapon 20
    // to its right.
    void Arm()
    {
        wielder = Body(VVec3(100, 100, 0), 4, 8);
        wielder->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kPlayer;
        wielderHealth = wielder->GetOrAddComponent<VHealthComponent>();
        wielderHealth->MaxHealth = wielderHealth->Health = 5.0f;
        wielder->GetOrAddComponent<VFacingComponent>()->Facing = VFacingComponent::kRight;
        wielder->GetOrAddComponent<VBasingComponent>();
        wielder->GetOrAddComponent<CombatComponent>();
        weapon = Body(VVec3(120, 100, 0), 4, 4);
        weapon->GetOrAddComponent<VAttachmentComponent>();
        // The weapon is tied to the wielder twice, by attachment and by handler. The offset of 20
        // matches the gap between the two positions.
        weapon->GetOrAddComponent<VBasingComponent>()->HardAttachTo(wielder, VVec3(20, 0, 0));
        weapon->GetOrAddComponent<VFacingComponent>()->Facing = VFacingComponent::kRight;
        weapon->GetOrAddComponent<VHandlerComponent>()->MyHandler = wielder->GetHandle();
        combat = weapon->GetOrAddComponent<CombatComponent>();
        VArray<VString> strings;
        combat->Load(MakeNode("Combat", {{"Role", "Weapon"}, {"Damage", "1"}, {"Knockback", "50"}, {"Type", "SLASH"}}),
                     strings, false);
        // ASSERT returns from the function it stands in, so Arm has to return void.
        ASSERT_TRUE(combat->bWeaponRole);
    }

    VEntity* Foe(const VVec3& at, float hp = 10.0f)
    {
        VEntity* e = Body(at, 4, 4);
        e->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kEnemy;
        VHealthComponent* h = e->GetOrAddComponent<VHealthComponent>();
        h->MaxHealth = h->Health = hp;
        // A titled foe becomes the wielder's target.
        e->GetOrAddComponent<TitleComponent>();
        return e;
    }

    // Adds a wall on an entity of its own. The tiles are a plain allocation kept in walls, so a
    // test that calls this frees them through TearDownWalls before it ends.
    WallTiles* Wall(const char* surface, float depth)
    {
        VEntity* grid = SpawnEntity<VEntity>(HashedString());
        auto* tiles = new WallTiles();
        tiles->SetFilter(CombatComponent::kTileBit);
        tiles->SetOwner(grid->GetOrAddComponent<VSpatialComponent>());
        tiles->surface = Id(surface);
        tiles->depth = depth;
        walls.push_back(tiles);
        return tiles;
    }

    // Tests write positions straight into the components, so the world is refreshed first; the hit
    // pass could otherwise work with old bounds.
    void Pass(const VVec3& motion = VVec3())
    {
        VCollisionWorld::GetInstance()->Refresh();
        combat->RunHitPass(motion);
    }

    static float HealthOf(VEntity* e) { return e->GetComponent<VHealthComponent>()->Health; }

    void TearDownWalls()
    {
        for (WallTiles* w : walls)
        {
            delete w;
        }
        walls.clear();
    }

    VEntity* wielder = nullptr;
    VHealthComponent* wielderHealth = nullptr;
    VEntity* weapon = nullptr;
    CombatComponent* combat = nullptr;
    std::vector<WallTiles*> walls;
};

TEST_F(CombatComponentTest, AWeaponInsideAnEnemyDamagesItOnceAndAgainAfterAOneStepBreak)
{
    Arm();
    VEntity* foe = Foe(VVec3(122, 100, 0));
    VSpatialComponent* at = foe->GetComponent<VSpatialComponent>();
    // The weapon covers x 116..124 and the foe 118..126, so the five passes see one unbroken
    // contact, which takes 1 of the 10 health once.
    for (int step = 0; step < 5; ++step)
    {
        Pass();
    }
    EXPECT_FLOAT_EQ(HealthOf(foe), 9.0f) << "one hit for one continuous contact";
    EXPECT_EQ(wielder->GetComponent<CombatComponent>()->TargetEnemy, foe->GetHandle())
        << "the wielder targets what it hurt";
    EXPECT_FLOAT_EQ(wielderHealth->KnockbackSpeed, 0.0f) << "a stroke that damages recoils nothing";
    // At 200 the foe is out of reach, and the pass made there is what ends the contact. Moving it
    // away and back without that pass would leave the contact unbroken.
    at->Current.position.x = 200.0f;
    Pass();
    at->Current.position.x = 122.0f;
    Pass();
    EXPECT_FLOAT_EQ(HealthOf(foe), 8.0f) << "struck again after one step out of touch";
    EXPECT_EQ(gBreaks.size(), 7u) << "every pass breaks the tiles under the weapon";
    EXPECT_FLOAT_EQ(gBreaks[0].x, 120.0f);
    EXPECT_FLOAT_EQ(gBreaks[0].y, 100.0f);
    EXPECT_NEAR(gBreaks[0].hx, 4.015f, 1e-4f) << "grown by the skin";
    EXPECT_NEAR(gBreaks[0].hy, 4.015f, 1e-4f);
}

TEST_F(CombatComponentTest, TwoEnemiesInOneStepAreBothStruck)
{
    Arm();
    // Both foes, at x 114..122 and 119..127, cross the weapon's 116..124, so the first hit must
    // not end the pass.
    VEntity* a = Foe(VVec3(118, 100, 0));
    VEntity* b = Foe(VVec3(123, 102, 0));
    Pass();
    EXPECT_FLOAT_EQ(HealthOf(a), 9.0f);
    EXPECT_FLOAT_EQ(HealthOf(b), 9.0f);
}

TEST_F(CombatComponentTest, AStrokeThatOnlyMeetsAWallRecoilsTheWielderBetween32And96)
{
    Arm();
    struct Case
    {
        const char* surface;
        float depth;
        float speed; // the wielder's knockback speed afterwards
    };
    // The recoil is 32 + 64 * depth with the depth held to 1: 0.25 gives 48, 0.5 gives 64, and 7
    // gives 96 just as 1 does. The sign is negative because the wielder faces right and is thrown
    // to the left. Ledge, water and ladder surfaces give no recoil even at depth 1.
    const Case cases[] = {
        {"PM_HTT_Solid", 0.0f, -32.0f},  {"PM_HTT_Solid", 0.5f, -64.0f}, {"PM_HTT_Hard", 1.0f, -96.0f},
        {"PM_HTT_Solid", 7.0f, -96.0f},  {"PM_HTT_Ledge", 1.0f, 0.0f},   {"PM_HTT_Water", 1.0f, 0.0f},
        {"PM_HTT_Ladder", 1.0f, 0.0f},   {"PM_HTT_Crumbling", 0.25f, -48.0f},
    };
    WallTiles* wall = Wall("PM_HTT_Solid", 0.0f);
    for (const Case& c : cases)
    {
        // A pass out of touch ends the old contact, so that the case meets the wall anew.
        wall->touching = false;
        Pass();
        wall->touching = true;
        wall->surface = Id(c.surface);
        wall->depth = c.depth;
        wielderHealth->KnockbackSpeed = 0.0f;
        wielderHealth->KnockbackFalloff = 0.0f;
        Pass();
        EXPECT_FLOAT_EQ(wielderHealth->KnockbackSpeed, c.speed) << c.surface << " " << c.depth;
        EXPECT_FLOAT_EQ(wielderHealth->KnockbackFalloff, c.speed != 0.0f ? 10.0f : 0.0f) << c.surface;
        wielderHealth->KnockbackSpeed = 0.0f;
        Pass();
        EXPECT_FLOAT_EQ(wielderHealth->KnockbackSpeed, 0.0f) << "the same contact recoils once";
    }
    // The recoil is knockback alone: after the wall cases the wielder still has its full health.
    EXPECT_FLOAT_EQ(wielderHealth->Health, 5.0f);

    // Wall and enemy in one step: the last damage applied took, so no recoil.
    wall->touching = false;
    Pass();
    wall->touching = true;
    VEntity* foe = Foe(VVec3(122, 100, 0));
    Pass();
    EXPECT_FLOAT_EQ(HealthOf(foe), 9.0f);
    EXPECT_FLOAT_EQ(wielderHealth->KnockbackSpeed, 0.0f);
    TearDownWalls();
}

TEST_F(CombatComponentTest, AThrustThatLandsBouncesTheWielderUnlessARuleForbidsIt)
{
    struct Case
    {
        const char* sequence;
        const char* rule; // the foe's target rule, or null
        float vy;
    };
    // Up is negative y. A down thrust that lands sets the speed to -CANON_JUMP_UP, a rule with
    // CanBounce 0 leaves the 50 as it was, and the two upward strokes end with no vertical speed.
    const Case cases[] = {
        {"DownThrust", nullptr, -300.0f},
        {"DownThrust", "Set CanBounce 0", 50.0f},
        {"UpThrust", nullptr, 0.0f},
        {"StabUp", nullptr, 0.0f},
    };
    for (const Case& c : cases)
    {
        Arm();
        GiveAnim(wielder, {"Idle", "DownThrust", "UpThrust", "StabUp"});
        Play(wielder, c.sequence);
        wielder->GetOrAddComponent<VPhysicsComponent>()->CANON_JUMP_UP = 300.0f;
        VSpatialComponent* spatial = wielder->GetComponent<VSpatialComponent>();
        spatial->Current.velocity = VVec3(0, 50, 0);
        VEntity* foe = Foe(VVec3(122, 100, 0));
        if (c.rule != nullptr)
        {
            EZNode definition = MakeNode("Damage", {});
            // The rule sits on the foe and not on the wielder: the one who is struck can refuse
            // the bounce, and the damage is still dealt.
            EZNode rule = MakeNode("Rule", {{"Role", "Target"}});
            rule.AddChild(MakeNode("Logic", {{"Text", c.rule}}));
            definition.AddChild(rule);
            VArray<VString> strings;
            foe->GetOrAddComponent<DamageComponent>()->Load(definition, strings, false);
        }
        Pass();
        EXPECT_FLOAT_EQ(HealthOf(foe), 9.0f) << c.sequence;
        EXPECT_FLOAT_EQ(spatial->Current.velocity.y, c.vy) << c.sequence << " " << (c.rule ? c.rule : "");
        EXPECT_FLOAT_EQ(wielderHealth->KnockbackSpeed, 0.0f) << "a thrust never recoils";
        // Arm builds new bodies at the same places in the next case, so the old ones have to go,
        // or the new weapon would also meet the old foe.
        for (VEntity* e : {foe, weapon, wielder})
        {
            DestroyEntity(e);
        }
    }
}

TEST_F(CombatComponentTest, TheWielderMotionIsLookedAlongOnlyWhenItMoves)
{
    Arm();
    // The foe's near edge is at 136 and the weapon's far edge at 124, a gap of 12 that a step of
    // 1200 / 60 = 20 covers.
    VEntity* foe = Foe(VVec3(140, 100, 0));
    VSpatialComponent* spatial = wielder->GetComponent<VSpatialComponent>();
    spatial->Current.velocity = VVec3();
    VCollisionWorld::GetInstance()->Refresh();
    // The second argument is the tick group: 2 is the fixed step, 4 the frame.
    combat->PostTick(1.0f / 60.0f, 2);
    EXPECT_FLOAT_EQ(HealthOf(foe), 10.0f) << "no motion: only where the weapon is";
    combat->PostTick(1.0f / 60.0f, 4);
    spatial->Current.velocity = VVec3(1200, 0, 0); // 20 units in the step
    combat->PostTick(1.0f / 60.0f, 4);
    EXPECT_FLOAT_EQ(HealthOf(foe), 10.0f) << "the frame group runs no hit pass";
    // The weapon itself has not moved; the pass reaches the foe by looking along the wielder's 20
    // units.
    combat->PostTick(1.0f / 60.0f, 2);
    EXPECT_FLOAT_EQ(HealthOf(foe), 9.0f) << "the foe a step ahead is struck";
}

TEST_F(CombatComponentTest, WithoutTheTileBitInTheSweepMaskNoTilesBreak)
{
    Arm();
    // Sweep is the mask of what the weapon looks for, and 1 leaves out kTileBit. The pass still
    // runs, but the tile breaking hook is not called.
    weapon->GetComponent<VCollisionComponent>()->Sweep = 1;
    Pass();
    EXPECT_TRUE(gBreaks.empty());
}

TEST_F(CombatComponentTest, TheInstigatorIsFoundThroughHandlersAndAttachmentsAndALoopEnds)
{
    Arm();
    VEntity* thrown = SpawnEntity<VEntity>(HashedString());
    thrown->GetOrAddComponent<VHandlerComponent>()->MyHandler = weapon->GetHandle();
    // The handle given here is the component's and not its entity's, and the search still reaches
    // the wielder.
    EXPECT_EQ(CombatComponent::FindDamageInstigator(combat->GetHandle()), wielder->GetHandle())
        << "a held weapon names its wielder";
    EXPECT_EQ(CombatComponent::FindDamageInstigator(thrown->GetHandle()), wielder->GetHandle())
        << "handler, then attachment";
    EXPECT_EQ(CombatComponent::FindDamageInstigator(wielder->GetHandle()), wielder->GetHandle());

    VEntity* a = SpawnEntity<VEntity>(HashedString());
    VEntity* b = SpawnEntity<VEntity>(HashedString());
    a->GetOrAddComponent<VHandlerComponent>()->MyHandler = b->GetHandle();
    b->GetOrAddComponent<VHandlerComponent>()->MyHandler = a->GetHandle();
    // Which of the two comes out is left open; what counts is that the search ends and answers
    // with a member of the loop.
    const Handle loop = CombatComponent::FindDamageInstigator(a->GetHandle());
    EXPECT_TRUE(loop == a->GetHandle() || loop == b->GetHandle()) << "a loop of handlers ends";

    // A handler link to the wielder and the wielder attached back: a mixed loop.
    VEntity* c = SpawnEntity<VEntity>(HashedString());
    c->GetOrAddComponent<VSpatialComponent>();
    c->GetOrAddComponent<VBasingComponent>();
    c->GetOrAddComponent<VHandlerComponent>()->MyHandler = thrown->GetHandle();
    // This replaces the link from thrown to the weapon, so the way to the wielder is gone, and c
    // and thrown point at each other.
    thrown->GetOrAddComponent<VHandlerComponent>()->MyHandler = c->GetHandle();
    const Handle mixed = CombatComponent::FindDamageInstigator(thrown->GetHandle());
    EXPECT_TRUE(mixed == thrown->GetHandle() || mixed == c->GetHandle());

    VEntity* gone = SpawnEntity<VEntity>(HashedString());
    VEntity* orphan = SpawnEntity<VEntity>(HashedString());
    orphan->GetOrAddComponent<VHandlerComponent>()->MyHandler = gone->GetHandle();
    DestroyEntity(gone);
    EXPECT_EQ(CombatComponent::FindDamageInstigator(orphan->GetHandle()), orphan->GetHandle())
        << "a handler that is gone counts as none";
}

TEST_F(CombatComponentTest, DefaultTargetsByPrioritySurviveASaveOnceAndDropTheDead)
{
    VEntity* hud = SpawnEntity<VEntity>(HashedString());
    CombatComponent* c = hud->GetOrAddComponent<CombatComponent>();
    // The third argument is the entity's GUID, which the TargetGUID texts below give as eight hex
    // digits.
    VEntity* low = SpawnEntity<VEntity>(HashedString(), Handle(), 0x101);
    VEntity* high = SpawnEntity<VEntity>(HashedString(), Handle(), 0x105);
    VEntity* other = SpawnEntity<VEntity>(HashedString(), Handle(), 0x106);
    EXPECT_EQ(c->GetTarget(), Handle()) << "no targets at all";

    EZNode definition = MakeNode("Combat", {});
    EZNode list = MakeNode("DefTargets", {});
    list.AddChild(MakeNode("DefTarget", {{"TargetGUID", "00000101"}, {"Priority", "1"}}));
    list.AddChild(MakeNode("DefTarget", {{"TargetGUID", "00000105"}, {"Priority", "5"}}));
    list.AddChild(MakeNode("DefTarget", {{"TargetGUID", "00000106"}, {"Priority", "5"}}));
    list.AddChild(MakeNode("DefTarget", {{"TargetGUID", "00000106"}}));     // no priority: skipped
    list.AddChild(MakeNode("DefTarget", {{"Priority", "9"}}));              // no target: skipped
    definition.AddChild(list);
    VArray<VString> strings;
    c->Load(definition, strings, false);
    EZNode saved = MakeNode("Combat", {});
    c->Save(saved, strings);
    // Load with true adds saved state to what is listed already. Running it twice shows that
    // repeats are dropped: priority 5 still holds two handles, where plain appending would have
    // made six.
    c->Load(saved, strings, true);
    c->Load(saved, strings, true);
    ASSERT_EQ(c->DefTargets.GetCount(), 2);
    EXPECT_EQ(c->DefTargets[1.0f].count, 1u) << "a handle already listed at its priority is not listed again";
    EXPECT_EQ(c->DefTargets[5.0f].count, 2u);
    EXPECT_EQ(c->GetTarget(), high->GetHandle()) << "the first of the highest priority";

    c->SetTarget(other->GetHandle());
    EXPECT_EQ(c->GetTarget(), other->GetHandle()) << "a live current target wins";
    DestroyEntity(other);
    EXPECT_EQ(c->GetTarget(), high->GetHandle());
    DestroyEntity(high);
    EXPECT_EQ(c->GetDefaultTarget(), low->GetHandle()) << "the first of priority 5 is dead";

    EZNode afterDeaths = MakeNode("Combat", {});
    c->Save(afterDeaths, strings);
    const EZNode& written = afterDeaths.FindChild(0, Id("DefTargets"));
    // Both handles at priority 5 are dead, so that priority is left out and one entry of three
    // remains.
    ASSERT_EQ(written.GetChildCount(), 1u) << "the dead are not saved";
    EXPECT_STREQ(written.GetChild(0).GetValue(Id("TargetGUID")).GetText(), "00000101");
    EXPECT_STREQ(written.GetChild(0).GetValue(Id("Priority")).GetText(), "1.000000");

    // Dead handles stay listed until a tick of group 2; lookups pass over them while a live
    // candidate is left.
    c->Tick(0.0f, 4);
    EXPECT_EQ(c->DefTargets.GetCount(), 2) << "pruned on the fixed step only";
    c->Tick(0.0f, 2);
    ASSERT_EQ(c->DefTargets.GetCount(), 1) << "an emptied priority is erased";
    const Handle lowHandle = low->GetHandle();
    DestroyEntity(low);
    // The answer can be a handle that resolves to null, so a caller has to resolve it before use
    // and not just compare it with an empty handle.
    EXPECT_EQ(c->GetDefaultTarget().Resolve(), nullptr);
    EXPECT_EQ(c->GetDefaultTarget(), lowHandle) << "only dead candidates: the last one seen";
}
} // namespace
