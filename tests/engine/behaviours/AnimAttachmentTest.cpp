// The anim component's frame attachments: hard attachments that live while
// frames list them, thrown spawns placed by the facing, and the spawn cost
// that the hooks name.
#include "AnimTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "entities/VHandlerComponent.h"
#include "foundation/VTickMgr.h"
#include "physics/VBasingComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"

using namespace animtest;

namespace
{
// The owners carry the components that attachments depend on: a position to place them from and
// basing to hold them.
class AnimAttachmentTest : public AnimFixture
{
protected:
    // The position is set before the caller runs any update, because the first frame can already
    // spawn something relative to it.
    VEntity* MakeOwner(const std::string& xml, VVec3 at = VVec3())
    {
        VEntity* e = MakeAnimEntity(xml);
        e->GetOrAddComponent<VSpatialComponent>()->Current.position = at;
        e->GetOrAddComponent<VBasingComponent>();
        return e;
    }
};

// Three frames share 0.3 seconds, 0.1 each. The first puts the attachment at (4, 0), the second at
// the given point, and the third does not list it. The coordinates are text so that a case
// controls exactly what is parsed.
std::string HardFrames(const char* secondX, const char* secondY)
{
    return std::string(
               "<Anim><AttachTemp Name='Hand' AutoSpawn='anim_blade.vdd' HardAttach='true'/>"
               "<Sequence Name='Swing' Duration='0.3' StartPlaying='True'>"
               "<Frame><AttachInst Template='Hand'><Location><Vector X='4' Y='0'/></Location></AttachInst>"
               "</Frame><Frame><AttachInst Template='Hand'><Location><Vector X='") +
           secondX + "' Y='" + secondY + "'/></Location></AttachInst></Frame><Frame/></Sequence></Anim>";
}

TEST_F(AnimAttachmentTest, AHardAttachmentSpawnsOnceFollowsItsPointAndGoesWithTheFrame)
{
    // The second case moves the point by only 0.005. Such a small change leaves the offset as it
    // was, so exactly 4 is expected, not 4.005.
    const struct
    {
        const char* x;
        const char* y;
        VVec3 offset;
    } cases[] = {{"6", "-2", VVec3(6, -2, 0)}, {"4.005", "0", VVec3(4, 0, 0)}};
    for (const auto& c : cases)
    {
        VEntity* owner = MakeOwner(HardFrames(c.x, c.y), VVec3(50, 20, 0));
        VAnimComponent* anim = owner->GetComponent<VAnimComponent>();
        // Counted after the owner is made, so the differences below show attachments alone.
        const int before = LiveCount();
        anim->Update(0.05f);
        ASSERT_EQ(LiveCount(), before + 1) << "spawned on entering the first frame";
        ASSERT_EQ(anim->LiveAttachments.count, 1u);
        VEntity* blade = ObjectCast<VEntity>(anim->LiveAttachments[0].Spawned);
        ASSERT_NE(blade, nullptr);
        VBasingComponent* basing = blade->GetComponent<VBasingComponent>();
        // The attachment is based on the owner with the frame's point as its offset, and stands
        // there at once: 50 + 4 = 54.
        EXPECT_EQ(basing->Base, owner);
        EXPECT_TRUE(basing->HardAttach);
        EXPECT_FLOAT_EQ(basing->BaseOffset.x, 4.0f);
        EXPECT_FLOAT_EQ(blade->GetComponent<VSpatialComponent>()->Current.position.x, 54.0f);

        // Time is now 0.15, inside the second frame. The same entity must be kept and only its
        // offset changed.
        anim->Update(0.1f);
        EXPECT_EQ(LiveCount(), before + 1) << "not spawned again";
        EXPECT_EQ(ObjectCast<VEntity>(anim->LiveAttachments[0].Spawned), blade);
        EXPECT_FLOAT_EQ(basing->BaseOffset.x, c.offset.x) << c.x;
        EXPECT_FLOAT_EQ(basing->BaseOffset.y, c.offset.y) << c.x;
        // Its attachment component places it at the new point.
        VTickMgr::GetInstance()->RunPass(0.0f, 2);
        // The pass ran with zero time, so no velocity can have moved the blade: in the first case
        // it has to stand at 50 + 6 = 56 and 20 - 2 = 18 through its offset alone.
        const VVec3 at = blade->GetComponent<VSpatialComponent>()->Current.position;
        EXPECT_FLOAT_EQ(at.x, 50.0f + c.offset.x) << c.x;
        EXPECT_FLOAT_EQ(at.y, 20.0f + c.offset.y) << c.x;

        // Time is now 0.25, in the third frame, so the attachment is destroyed and its entry
        // removed. The blade and basing pointers must not be used after this.
        anim->Update(0.1f);
        EXPECT_EQ(LiveCount(), before) << "the third frame does not list it";
        EXPECT_EQ(anim->LiveAttachments.count, 0u);
    }
}

TEST_F(AnimAttachmentTest, DestroyingTheOwnerDestroysItsHardAttachment)
{
    VEntity* owner = MakeOwner(HardFrames("6", "-2"));
    // This count includes the owner. The blade adds one, and destroying the owner takes both away,
    // which leaves one fewer than before.
    const int before = LiveCount();
    owner->GetComponent<VAnimComponent>()->Update(0.05f);
    ASSERT_EQ(LiveCount(), before + 1);
    DestroyEntity(owner);
    EXPECT_EQ(LiveCount(), before - 1);
}

// Makes a record without a hard attachment, so what it spawns is let go at once. Tests that rely
// on the spawn hooks pass query as true.
AnimAttachRecord Thrown(const char* spawn, VVec3 at, bool query = false)
{
    AnimAttachRecord record;
    record.Name = Id("Point");
    record.AutoSpawn = Id(spawn);
    record.bQueryCallback = query;
    record.Location = at;
    return record;
}

TEST_F(AnimAttachmentTest, AThrownSpawnIsPlacedByTheOwnersFacingAndHandledByIt)
{
    // The point's x is mirrored by the facing and its y is not: facing right gives 100 + 12 = 112,
    // facing left 100 - 12 = 88, and both give 50 - 4 = 46.
    const struct
    {
        int32_t facing;
        VVec3 expect;
    } cases[] = {{VFacingComponent::kLeft, VVec3(88, 46, 0)}, {VFacingComponent::kRight, VVec3(112, 46, 0)}};
    for (const auto& c : cases)
    {
        // The owner's z of 7 is there to show that the spawn does not take it over.
        VEntity* owner =
            MakeOwner("<Anim><Sequence Name='S' StartPlaying='True'/></Anim>", VVec3(100, 50, 7));
        owner->GetOrAddComponent<VFacingComponent>()->Facing = c.facing;
        VAnimComponent* anim = owner->GetComponent<VAnimComponent>();
        VArray<AnimAttachRecord> list;
        list.Add(Thrown("anim_pebble.vdd", VVec3(12, -4, 0)));
        // The number of listed entities before the spawn is also the index at which the new one
        // will be found.
        const uint32_t listed = game->GetEntities().count;
        anim->ProcessAttachments(anim->Sequences[0], list, true);
        ASSERT_EQ(game->GetEntities().count, listed + 1) << "a thrown spawn belongs to the game's list";
        VEntity* pebble = game->GetEntities()[listed];
        const VVec3 p = pebble->GetComponent<VSpatialComponent>()->Current.position;
        EXPECT_FLOAT_EQ(p.x, c.expect.x);
        EXPECT_FLOAT_EQ(p.y, c.expect.y);
        EXPECT_FLOAT_EQ(p.z, 0.0f) << "its own z";
        // The owner is recorded as the spawn's handler, although it keeps no handle to the spawn
        // itself.
        EXPECT_EQ(pebble->GetComponent<VHandlerComponent>()->MyHandler, owner->GetHandle());
        // The point still has an entry in the live list, which marks it as entered, but the
        // entry's handle leads to no entity.
        EXPECT_FALSE(anim->LiveAttachments[0].Spawned.Resolve()) << "thrown spawns are not held";
        // Entered without force (no frame change), a new point spawns nothing.
        anim->LiveAttachments.RemoveAll();
        // With the list emptied the point counts as new again. It gets its entry, yet without
        // force nothing is spawned.
        anim->ProcessAttachments(anim->Sequences[0], list, false);
        EXPECT_EQ(game->GetEntities().count, listed + 1);
        EXPECT_EQ(anim->LiveAttachments.count, 1u);
    }
}

// A cost hook answers through its two reference parameters: which datum pays and how much of it.
void CostsThreeKnives(VEntity*, HashedString, HashedString& datum, int32_t& amount)
{
    datum = Id("Knives");
    amount = 3;
}

// The cost is paid only for what is really spawned: a point entered without
// force, or one that cannot be paid, spawns nothing and charges nothing.
TEST_F(AnimAttachmentTest, ASpawnCostIsChargedOnlyForASpawn)
{
    // Two knives cannot pay the price of three, so nothing is spawned and two remain. Five leave
    // two. Without force all five are kept. Exactly three is enough and leaves none.
    const struct
    {
        int32_t knives;
        bool force;
        const char* spawn;
        bool spawned;
        int32_t after;
    } cases[] = {
        {2, true, "anim_pebble.vdd", false, 2},
        {5, true, "anim_pebble.vdd", true, 2},
        {5, false, "anim_pebble.vdd", false, 5},
        {3, true, "anim_pebble.vdd", true, 0},
    };
    for (const auto& c : cases)
    {
        VEntity* owner = MakeOwner("<Anim><Sequence Name='S' StartPlaying='True'/></Anim>");
        VDataComponent* data = owner->GetOrAddComponent<VDataComponent>();
        data->AddDatum(Id("Knives"));
        data->SetDatum(Id("Knives"), VDatum(c.knives));
        VAnimComponent* anim = owner->GetComponent<VAnimComponent>();
        anim->SpawnCostHooks.Add(&CostsThreeKnives);
        VArray<AnimAttachRecord> list;
        // The record asks the hooks, so the cost hook added above takes part in this spawn.
        list.Add(Thrown(c.spawn, VVec3(), true));
        const int before = LiveCount();
        anim->ProcessAttachments(anim->Sequences[0], list, c.force);
        EXPECT_EQ(LiveCount() - before, c.spawned ? 1 : 0) << c.knives << " " << c.force;
        VDatum left;
        ASSERT_TRUE(data->GetDatum(Id("Knives"), left));
        EXPECT_EQ(left.AsInt(), c.after) << c.knives << " " << c.force;
    }
}

// A name hook returns the definition to spawn for a point that asks the hooks.
VString SpawnsPebble(VEntity*, HashedString)
{
    return VString("anim_pebble.vdd");
}

// The velocity is the same whatever the arguments, so the test can tell that it came from here.
VVec3 ThrowsRight(VEntity*, HashedString, VEntity*)
{
    return VVec3(30, -5, 2);
}

TEST_F(AnimAttachmentTest, TheHooksNameTheSpawnAndItsVelocity)
{
    VEntity* owner = MakeOwner("<Anim><Sequence Name='S' StartPlaying='True'/></Anim>");
    VAnimComponent* anim = owner->GetComponent<VAnimComponent>();
    anim->SpawnNameHooks.Add(&SpawnsPebble);
    anim->SpawnVelocityHooks.Add(&ThrowsRight);
    VArray<AnimAttachRecord> list;
    // Name and velocity both have to come from the hooks, since the record asks them and the test
    // sets no velocity itself.
    list.Add(Thrown("", VVec3(), true));
    const uint32_t listed = game->GetEntities().count;
    anim->ProcessAttachments(anim->Sequences[0], list, true);
    ASSERT_EQ(game->GetEntities().count, listed + 1);
    // The pebble is found at the old count, the place of the newly added entity, and must already
    // carry the hook's velocity without any tick having run.
    const VVec3 v = game->GetEntities()[listed]->GetComponent<VSpatialComponent>()->Current.velocity;
    EXPECT_FLOAT_EQ(v.x, 30.0f);
    EXPECT_FLOAT_EQ(v.y, -5.0f);
}
} // namespace
