// Bullet streams, the boomerang and the throw informant.
#include "PlayerTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/EntitySpawning.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "foundation/VStreamMgr.h"
#include "game/player/AttachmentInformantComponent.h"
#include "game/player/BoomerangComponent.h"
#include "game/player/BulletComponent.h"
#include "physics/SpatialMotion.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Steps bullet emitters, boomerangs and throw informants by hand and compares the results with
// worked numbers. The emitters add bullets to the game's entity list, which NewBullets reads in
// slices. The boomerang needs its tick and then the integration, while the informant is told the
// next throw first and asked for the launch velocity afterwards. The definitions come from a test
// folder that SetUp adds to the stream manager.
constexpr float kStep = 1.0f / 60.0f;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class ThrownObjectsTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        RegisterPhysicsComponents();
        std::string path = VOST_PLAYER_DEFS;
        // The path constant is written with forward slashes, and the folder source is given
        // backslashes.
        std::replace(path.begin(), path.end(), '/', '\\');
        VStreamMgr::GetInstance()->AddFolderSource(path.c_str());
    }

    VEntity* Spawn(const char* name)
    {
        return SpawnEntity<VEntity>(Id((std::string(name) + ".vdd").c_str()));
    }

    // The bullets the game's entity list gained since the last call.
    std::vector<VEntity*> NewBullets()
    {
        std::vector<VEntity*> out;
        // Counts every new entity, whatever its kind, so a test calls this once after spawning its
        // emitter to skip it. It relies on the list only growing: a removal would shift entries
        // below mSeen.
        VArray<VEntity*>& list = game->GetEntities();
        for (uint32_t i = mSeen; i < list.count; ++i)
        {
            out.push_back(list[i]);
        }
        mSeen = list.count;
        return out;
    }

    uint32_t mSeen = 0;
};

TEST_F(ThrownObjectsTest, StreamsWithoutAPositiveRateAreRefusedAndTheOthersKeepTheirOwnRhythm)
{
    VEntity* emitter = Spawn("obj_emitter");
    ASSERT_NE(emitter, nullptr);
    BulletComponent* bullets = emitter->GetComponent<BulletComponent>();
    ASSERT_NE(bullets, nullptr);
    // Rate 0 and -1 would fire without end in one step.
    ASSERT_EQ(bullets->Streams.count, 2u);
    // The height of 9 differs from the 3 in the bullet's definition, so the checks below can tell
    // which of the two a bullet takes.
    emitter->GetComponent<VSpatialComponent>()->Current.position = VVec3(40.0f, 24.0f, 9.0f);
    NewBullets();

    // Steps of an eighth of a second keep the times exact: the first stream
    // (Phase 0) fires in the first step, then every 0.5 s of its timer (0.5,
    // 1.0); the second (Phase 0.25) at 0.25, 0.75, 1.25.
    std::vector<int> firedAt;
    std::vector<VEntity*> all;
    for (int step = 1; step <= 10; ++step)
    {
        // The emitter fires in group 2 only.
        bullets->Tick(0.125f, 2);
        bullets->Tick(0.125f, 4); // the frame group fires nothing
        for (VEntity* bullet : NewBullets())
        {
            firedAt.push_back(step);
            all.push_back(bullet);
        }
    }
    // Each step is 0.125 s. The first stream fires in step 1 and then at 0.5 and 1.0 s, steps 4
    // and 8; the second at 0.25, 0.75 and 1.25 s, steps 2, 6 and 10.
    EXPECT_EQ(firedAt, (std::vector<int>{1, 2, 4, 6, 8, 10}));

    struct Expect
    {
        float vx, vy, gravity;
        int32_t bounces;
    } const up{0.0f, -100.0f, 200.0f, 3}, back{-100.0f, 0.0f, 0.0f, 0};
    for (size_t i = 0; i < all.size(); ++i)
    {
        // The two streams take turns in the list above, so even indices belong to the first and
        // odd ones to the second.
        const Expect& e = i % 2 == 0 ? up : back;
        const VSpatialComponent* s = all[i]->GetComponent<VSpatialComponent>();
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->Current.velocity.x, e.vx, 1e-3f) << i;
        EXPECT_NEAR(s->Current.velocity.y, e.vy, 1e-3f) << i;
        // The definition's z speed scaled, its z position kept.
        EXPECT_FLOAT_EQ(s->Current.velocity.z, 200.0f) << i;
        EXPECT_FLOAT_EQ(s->Current.position.x, 40.0f);
        EXPECT_FLOAT_EQ(s->Current.position.y, 24.0f);
        EXPECT_FLOAT_EQ(s->Current.position.z, 3.0f);
        EXPECT_FLOAT_EQ(s->Current.acceleration.y, e.gravity);
        // Previous and Interpolated must match the new place too, or the first drawn frame would
        // blend from somewhere else.
        EXPECT_FLOAT_EQ(s->Previous.position.x, 40.0f) << "no streak from the spawn point";
        EXPECT_FLOAT_EQ(s->Interpolated.position.y, 24.0f);
        VDatum bounces;
        ASSERT_TRUE(all[i]->GetComponent<VDataComponent>()->GetDatum(Id("Bounces"), bounces));
        EXPECT_EQ(bounces.AsInt(), e.bounces);
    }
}

TEST_F(ThrownObjectsTest, AFastStreamFiresSeveralBulletsInOneStepAndAnEmitterWithoutPlaceNone)
{
    VEntity* emitter = SpawnEntity<VEntity>(HashedString());
    emitter->GetOrAddComponent<VSpatialComponent>();
    BulletComponent* bullets = emitter->GetOrAddComponent<BulletComponent>();
    BulletComponent::Stream fast;
    // Rate is the time between shots, not shots per second. A step of 1/60 s holds about 1.67
    // intervals of 0.01 s, so each step must fire one or two bullets.
    fast.Rate = 0.01f;
    bullets->Streams.Add(fast);
    NewBullets();
    size_t total = 0;
    int doubles = 0;
    for (int step = 0; step < 60; ++step)
    {
        bullets->Tick(kStep, 2);
        const size_t n = NewBullets().size();
        EXPECT_TRUE(n == 1 || n == 2) << step;
        doubles += n == 2 ? 1 : 0;
        total += n;
    }
    // Sixty steps make one second, and a second holds 100 intervals of 0.01 s. The tolerance of
    // one covers a shot that rounding moves across the last step.
    EXPECT_NEAR(static_cast<double>(total), 100.0, 1.0);
    // About 100 shots over 60 steps of one or two means some 40 steps with two, so 30 leaves a
    // margin.
    EXPECT_GT(doubles, 30);

    // A rate too small to move the timer ends after the most one step fires.
    bullets->Streams[0].Rate = 1e-30f;
    // Put back to 0 so that the tiny rate starts from a known timer. Adding 1e-30 to an ordinary
    // float time changes nothing, so only the cap can end the loop.
    bullets->Streams[0].timer = 0.0f;
    bullets->Tick(kStep, 2);
    EXPECT_EQ(NewBullets().size(), static_cast<size_t>(BulletComponent::kMaxShotsPerStep));
    // The timer must have moved off 0 even though the cap stopped the firing.
    EXPECT_GT(bullets->Streams[0].timer, 0.0f);

    // Without a spatial component the timers stand still too.
    VEntity* loose = SpawnEntity<VEntity>(HashedString());
    BulletComponent* idle = loose->GetOrAddComponent<BulletComponent>();
    BulletComponent::Stream slow;
    slow.Rate = 1.0f;
    // One second of steps at a rate of 1 would be enough for a shot, and the odd starting value
    // shows whether the timer moved at all.
    slow.timer = 0.5f;
    idle->Streams.Add(slow);
    for (int step = 0; step < 60; ++step)
    {
        idle->Tick(kStep, 2);
    }
    EXPECT_TRUE(NewBullets().empty());
    EXPECT_FLOAT_EQ(idle->Streams[0].timer, 0.5f);
}

// Speed after t seconds is 300 - 600 * t, so it is 0 at half a second and -300 at one. The
// farthest point is 300 * 300 / (2 * 600) = 75 units out.
TEST_F(ThrownObjectsTest, ABoomerangThrownAt300WithAcc600ComesBackAlongItsLine)
{
    struct Case
    {
        float acc;
        bool facing;
        float speedAtHalf, speedAtOne;
    } const cases[] = {
        {-600.0f, true, 0.0f, -300.0f},
        {0.0f, true, 300.0f, 300.0f},
        {-600.0f, false, 300.0f, 300.0f}, // no facing: no pull
    };
    for (const Case& c : cases)
    {
        VEntity* thrown = SpawnEntity<VEntity>(HashedString());
        VSpatialComponent* spatial = thrown->GetOrAddComponent<VSpatialComponent>();
        // The third case has no facing component at all, which is different from one with a
        // default facing.
        if (c.facing)
        {
            thrown->GetOrAddComponent<VFacingComponent>()->Facing = VFacingComponent::kRight;
        }
        BoomerangComponent* boomerang = thrown->GetOrAddComponent<BoomerangComponent>();
        boomerang->Acc = c.acc;
        spatial->Current.velocity = VVec3(300.0f, 0.0f, 0.0f);
        boomerang->PostSpawn(Handle(), false);
        float atHalf = 0.0f;
        // A step of 1/64 is exact in binary, so step 32 falls exactly on half a second and the
        // sums pick up no rounding from the step size.
        for (int step = 1; step <= 64; ++step)
        {
            // The tick sets the acceleration and the integration turns it into speed, so swapping
            // them would delay the pull by one step.
            boomerang->Tick(1.0f / 64.0f, 2);
            IntegrateSpatial(spatial, 1.0f / 64.0f);
            if (step == 32)
            {
                atHalf = spatial->Current.velocity.x;
            }
        }
        EXPECT_NEAR(atHalf, c.speedAtHalf, 1e-2f) << c.acc << " " << c.facing;
        EXPECT_NEAR(spatial->Current.velocity.x, c.speedAtOne, 1e-2f) << c.acc << " " << c.facing;
        if (c.acc != 0.0f && c.facing)
        {
            // Without the pull, a second at speed 300 would have carried it 300 units out; with
            // it, it is back near its start.
            EXPECT_LT(spatial->Current.position.x, 150.1f);
            // The pull follows a facing that changes in flight.
            thrown->GetComponent<VFacingComponent>()->Facing = VFacingComponent::kLeft;
            boomerang->Tick(kStep, 2);
            // Facing left flips the sign, so an Acc of -600 pulls by +600. The value is set anew
            // each tick, not added up, so the step length does not matter.
            EXPECT_FLOAT_EQ(spatial->Current.acceleration.x, 600.0f);
        }
    }
}

// Facing left mirrors x only: 120 becomes -120 while y stays -40. Half the thrower's speed is
// added on top, so 10 turns 120 into 125 and a plain drop into 5. The upward throw has no sideways
// part, and an unknown kind such as 7 gives no velocity.
TEST_F(ThrownObjectsTest, TheLaunchFollowsTheKindTheFacingAndTheThrowersSpeed)
{
    struct Case
    {
        const char* definition;
        int32_t kind;
        int32_t facing;
        VVec3 throwerVelocity;
        VVec3 expected;
    } const cases[] = {
        {"obj_knife.vdd", AttachmentInformantComponent::kNormal, VFacingComponent::kRight, {}, {120, -40, 0}},
        {"obj_knife.vdd", AttachmentInformantComponent::kNormal, VFacingComponent::kLeft, {}, {-120, -40, 0}},
        {"obj_knife.vdd", AttachmentInformantComponent::kUpwards, VFacingComponent::kRight, {}, {0, -200, 0}},
        // No "Drop" child: nothing but what the thrower's speed adds.
        {"obj_knife.vdd", AttachmentInformantComponent::kDrop, VFacingComponent::kRight, {10, 0, 0}, {5, 0, 0}},
        {"obj_knife.vdd", 7, VFacingComponent::kRight, {}, {0, 0, 0}},
        {"obj_knife.vdd", AttachmentInformantComponent::kNormal, VFacingComponent::kRight, {10, 0, 0}, {125, -40, 0}},
        {"obj_backward.vdd", AttachmentInformantComponent::kNormal, VFacingComponent::kRight, {}, {5, 0, 0}},
        {"obj_missing.vdd", AttachmentInformantComponent::kNormal, VFacingComponent::kRight, {}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        VEntity* thrower = SpawnEntity<VEntity>(HashedString());
        thrower->GetOrAddComponent<VSpatialComponent>()->Current.velocity = c.throwerVelocity;
        thrower->GetOrAddComponent<VFacingComponent>()->Facing = c.facing;
        auto* informant = thrower->GetOrAddComponent<AttachmentInformantComponent>();
        // Succeeds even for the definition that does not exist and for kind 7. Only the form of
        // the name can make it fail, and the name is kept either way.
        ASSERT_TRUE(informant->SetNextThrow(thrower->GetHandle(), c.kind, VString(c.definition)));
        EXPECT_EQ(AttachmentInformantComponent::NextEntityOf(thrower, HashedString()), VString(c.definition));
        VEntity* spawned = SpawnEntity<VEntity>(HashedString());
        // The spawned entity is separate from the thrower; the velocity comes from what
        // SetNextThrow stored and from the thrower's own facing and speed.
        const VVec3 v = AttachmentInformantComponent::LaunchVelocityOf(thrower, HashedString(), spawned);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.definition << " kind " << c.kind;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.definition << " kind " << c.kind;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.definition << " kind " << c.kind;
    }
    // Without the component every hook answers its neutral value.
    VEntity* plain = SpawnEntity<VEntity>(HashedString());
    EXPECT_TRUE(AttachmentInformantComponent::NextEntityOf(plain, HashedString()).IsEmpty());
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::LaunchVelocityOf(plain, HashedString(), plain).x, 0.0f);
    HashedString cost = Id("Keep");
    int32_t amount = 4;
    // The outputs are filled beforehand to show that they stay untouched, so a caller's defaults
    // survive when there is no informant.
    AttachmentInformantComponent::CostOf(plain, HashedString(), cost, amount);
    EXPECT_EQ(cost, Id("Keep"));
    EXPECT_EQ(amount, 4);
    EXPECT_EQ(AttachmentInformantComponent::LeadOf(plain, Handle()), 0.0f);
}

TEST_F(ThrownObjectsTest, ASavedNextEntityIsKeptButOnlyInsideTheContent)
{
    VEntity* thrower = SpawnEntity<VEntity>(HashedString());
    auto* informant = thrower->GetOrAddComponent<AttachmentInformantComponent>();
    ASSERT_TRUE(informant->SetNextThrow(thrower->GetHandle(), 0, VString("obj_knife.vdd")));
    EZNode saved;
    VArray<VString> savedStrings;
    informant->Save(saved, savedStrings);

    // A restore keeps the name and the velocity, whatever the file says now.
    EZNode changed = saved;
    // 1, 2, 3 are not the values that obj_knife.vdd would give, so reading them back shows that a
    // restore takes the saved velocity and does not read the definition again.
    EZNodeWriteVec3(changed, Id("NextVelocity"), VVec3(1.0f, 2.0f, 3.0f));
    VArray<VString> strings;
    auto* restored = SpawnEntity<VEntity>(HashedString())->GetOrAddComponent<AttachmentInformantComponent>();
    restored->Load(changed, strings, true);
    EXPECT_EQ(restored->NextEntity, VString("obj_knife.vdd"));
    EXPECT_FLOAT_EQ(restored->NextVelocity.y, 2.0f);

    // Steps to a parent folder with either slash, rooted paths, a drive letter, the $ROOT$ prefix
    // and a home folder are all refused.
    for (const char* outside : {"../obj_knife.vdd", "..\\..\\secret.vdd", "/etc/passwd", "\\x.vdd", "C:\\x.vdd",
                                "$ROOT$\\x.vdd", "~/x.vdd"})
    {
        // Starts from the good save every time, so one refused name cannot affect the next.
        EZNode bad = saved;
        EZNodeWriteString(bad, Id("NextEntity"), VString(outside));
        restored->Load(bad, strings, true);
        EXPECT_EQ(restored->NextEntity, VString("obj_knife.vdd")) << outside;
        // SetNextThrow applies the same rule as the load and reports the refusal with false. The
        // earlier name must remain, since a refused one neither replaces nor clears it.
        EXPECT_FALSE(restored->SetNextThrow(Handle(), 0, VString(outside))) << outside;
        EXPECT_EQ(restored->NextEntity, VString("obj_knife.vdd")) << outside;
    }
    // The script word takes the same names (quoted, as file names are in
    // scripts) and refuses the same paths.
    ExecuteScriptCommand(VString("setnextthrow Self \"obj_backward.vdd\""), restored->GetOwner()->GetHandle(), Handle());
    // The restored component takes the new name, and its velocity now comes from the new
    // definition instead of the saved one.
    EXPECT_EQ(restored->NextEntity, VString("obj_backward.vdd"));
    EXPECT_FLOAT_EQ(restored->NextVelocity.x, -5.0f);
    // The C++ escapes leave two backslashes in the script text. This is a second script word, and
    // it has to refuse such a path as well.
    ExecuteScriptCommand(VString("setnextatt Self \"..\\\\obj_knife.vdd\""), restored->GetOwner()->GetHandle(), Handle());
    EXPECT_EQ(restored->NextEntity, VString("obj_backward.vdd"));
    // A name below a folder of the content is still a name.
    EXPECT_TRUE(restored->SetNextThrow(Handle(), 0, VString("items\\obj_knife.vdd")));
}

TEST_F(ThrownObjectsTest, TheCostTargetAndLeadComeFromTheDefinition)
{
    EZNode node;
    node.SetText(Id("Target"), "Boss");
    node.SetText(Id("Leading"), "0.25");
    for (const char* name : {"Arrows", "Bombs"})
    {
        EZNode cost;
        cost.SetName(Id("Cost"));
        cost.SetText(Id("Name"), name);
        cost.SetInt(Id("Cost"), 2);
        node.AddChild(cost);
    }
    // A cost without a name is incomplete and must be skipped. It comes last, so taking it by
    // mistake would show up as an amount of 9.
    EZNode nameless;
    nameless.SetName(Id("Cost"));
    nameless.SetInt(Id("Cost"), 9);
    node.AddChild(nameless);
    VEntity* thrower = SpawnEntity<VEntity>(HashedString());
    auto* informant = thrower->GetOrAddComponent<AttachmentInformantComponent>();
    VArray<VString> strings;
    informant->Load(node, strings, false);
    HashedString cost;
    int32_t amount = 0;
    AttachmentInformantComponent::CostOf(thrower, HashedString(), cost, amount);
    // Arrows and Bombs both cost 2, so the name is what shows that the later entry replaced the
    // earlier one.
    EXPECT_EQ(cost, Id("Bombs")) << "the last complete one wins";
    EXPECT_EQ(amount, 2);
    EXPECT_EQ(AttachmentInformantComponent::TargetOf(thrower), Id("Boss"));
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::LeadOf(thrower, Handle()), 0.25f);
    // Leading is still 0.25 here, but with no target name there is nothing to lead and the answer
    // drops to 0.
    informant->TargetName = HashedString();
    EXPECT_FLOAT_EQ(AttachmentInformantComponent::LeadOf(thrower, Handle()), 0.0f);
}
} // namespace
