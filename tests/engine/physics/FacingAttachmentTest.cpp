// Facing (mirror rules, vectors, saved value, facing toward a target) and
// the attachment's placement, depth, facing and visibility.
#include "WorldTestSupport.h"

#include "entities/VRenderableComponent.h"
#include "physics/VAttachmentComponent.h"
#include "physics/VFacingComponent.h"
#include "renderer/VRenderableInterface.h"

using namespace worldtest;
using spatialtest::Actor;
using spatialtest::ExpectVec;

namespace
{
// Checks how a facing turns into a mirror scale and a direction, how it is loaded and saved, and
// how an attached item follows its holder. The facing tests set values on the component directly.
// The attachment tests first call Build for a holder and an item based on it, then call the
// propagation by hand with a tick group number, 2 for the step and 4 for the frame, so one pass
// can be looked at alone.
class FacingTest : public WorldFixture
{
};

// The picture is mirrored when the facing is left or right and differs from the side the source
// art faces: facing right with art that faces left gives -1 in x. Up, down and none are not
// mirrored. Up is negative y, and none has a zero vector and is its own opposite.
TEST_F(FacingTest, MirrorRulesAndVectors)
{
    struct Case
    {
        int32_t facing;
        bool sourceFacesLeft;
        bool mirrored;
        float mirrorX;
        VVec3 vector;
        int32_t opposite;
    };
    using F = VFacingComponent;
    const Case cases[] = {
        {F::kLeft, false, true, -1, VVec3(-1, 0, 0), F::kRight},
        {F::kLeft, true, false, 1, VVec3(-1, 0, 0), F::kRight},
        {F::kRight, false, false, 1, VVec3(1, 0, 0), F::kLeft},
        {F::kRight, true, true, -1, VVec3(1, 0, 0), F::kLeft},
        {F::kUp, true, false, 1, VVec3(0, -1, 0), F::kDown},
        {F::kDown, false, false, 1, VVec3(0, 1, 0), F::kUp},
        {F::kNone, false, false, 1, VVec3(0, 0, 0), F::kNone},
    };
    for (const Case& c : cases)
    {
        VFacingComponent f;
        f.Facing = c.facing;
        f.SourceFacesLeft = c.sourceFacesLeft;
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.sourceFacesLeft);
        EXPECT_EQ(f.IsMirrored(), c.mirrored);
        ExpectVec(f.GetMirrorScale(), VVec3(c.mirrorX, 1, 1));
        ExpectVec(f.GetFacingVector(), c.vector);
        EXPECT_EQ(f.Opposite(), c.opposite);
    }
}

// Facing words are read in any case and written in lower case. An unknown word changes nothing,
// which is why the facing is still left after backwards.
TEST_F(FacingTest, DefinitionKeysAndTheSavedFacing)
{
    VEntity entity;
    VFacingComponent* f = AddLoaded<VFacingComponent>(
        &entity, Element("Facing", {{"Facing", "LEFT"}, {"SourceFacesLeft", "true"}}));
    EXPECT_EQ(f->Facing, VFacingComponent::kLeft);
    EXPECT_TRUE(f->SourceFacesLeft);
    VArray<VString> strings;
    f->Load(Element("Facing", {{"Facing", "backwards"}}), strings, false);
    EXPECT_EQ(f->Facing, VFacingComponent::kLeft);

    f->Facing = VFacingComponent::kDown;
    EZNode saved;
    f->Save(saved, strings);
    EXPECT_STREQ(saved.GetValue(Id("Facing")).GetText(), "down");
    VEntity reloaded;
    VFacingComponent* g = AddLoaded<VFacingComponent>(&reloaded, Element("Facing", {{"Facing", "up"}}));
    // The saved down must win over the up that the definition gave this component just before.
    g->Load(saved, strings, true);
    EXPECT_EQ(g->Facing, VFacingComponent::kDown);

    // A saved none writes nothing: the definition's facing stays.
    f->Facing = VFacingComponent::kNone;
    EZNode none;
    f->Save(none, strings);
    EXPECT_FALSE(none.HasValue(Id("Facing")));
    // Sets the facing back to up first, so the empty save that follows has something it could
    // wrongly overwrite.
    g->Load(Element("Facing", {{"Facing", "up"}}), strings, false);
    g->Load(none, strings, true);
    EXPECT_EQ(g->Facing, VFacingComponent::kUp);
}

// Looks at x alone: from 5, a target at 9 gives right and one at 1 gives left, while the y of 3
// plays no part. A target at the same x gives left.
TEST_F(FacingTest, FaceTowardLooksAtTheTargetsSide)
{
    Actor self = spatialtest::MakeActor(VVec3(5, 0, 0));
    VFacingComponent* f = self.entity->GetOrAddComponent<VFacingComponent>();
    struct Case
    {
        float targetX;
        int32_t facing;
    };
    const Case cases[] = {
        {9, VFacingComponent::kRight}, {1, VFacingComponent::kLeft}, {5, VFacingComponent::kLeft}};
    for (const Case& c : cases)
    {
        Actor target = spatialtest::MakeActor(VVec3(c.targetX, 3, 0));
        // Starts from a value that is not among the expected ones, so a call that did nothing
        // would show.
        f->Facing = VFacingComponent::kUp;
        f->FaceToward(target.entity->GetHandle());
        EXPECT_EQ(f->Facing, c.facing) << c.targetX;
    }
    // Has no spatial component and so no position to look at; the facing must stay as it was.
    VEntity bare;
    f->Facing = VFacingComponent::kUp;
    f->FaceToward(bare.GetHandle());
    EXPECT_EQ(f->Facing, VFacingComponent::kUp);
}

// Collision code asks for the mirror through the entity, so this checks that the answer follows
// the current facing and was not kept from the first call.
TEST_F(FacingTest, CollisionOffsetsFollowTheMirror)
{
    Actor a = spatialtest::MakeActor(VVec3());
    VFacingComponent* f = a.entity->GetOrAddComponent<VFacingComponent>();
    f->Facing = VFacingComponent::kLeft;
    ExpectVec(collisionentity::MirrorScale(a.entity.get()), VVec3(-1, 1, 1));
    f->Facing = VFacingComponent::kRight;
    ExpectVec(collisionentity::MirrorScale(a.entity.get()), VVec3(1, 1, 1));
}

// Holds the holder and item pair. Build must run before attach is used, because the pointer stays
// null until then.
class AttachmentTest : public WorldFixture
{
protected:
    // A holder at the position facing left, and an item hard-attached to it
    // at the offset, both with facing and renderable components.
    void Build(const EZNode& attachment, VVec3 offset)
    {
        holder = BasingActor(VVec3(10, 20, 5), "parent");
        item = BasingActor(VVec3(0, 0, 0), "child");
        holder.entity->GetOrAddComponent<VFacingComponent>()->Facing = VFacingComponent::kLeft;
        item.entity->GetOrAddComponent<VFacingComponent>()->Facing = VFacingComponent::kRight;
        // The four states get different x values, 10, 8, 9 and 7, so a test can tell when one was
        // filled from the wrong source.
        holder.spatial->Previous.position = VVec3(8, 20, 5);
        holder.spatial->Interpolated.position = VVec3(9, 20, 5);
        holder.spatial->InterpPrevious.position = VVec3(7, 20, 5);
        Basing(item)->BaseOn(holder.entity->GetHandle());
        Basing(item)->HardAttach = true;
        Basing(item)->BaseOffset = offset;
        attach = AddLoaded<VAttachmentComponent>(item.entity.get(), attachment);
        for (Actor* a : {&holder, &item})
        {
            auto* r = a->entity->GetOrAddComponent<VRenderableComponent>();
            // Without a renderable there would be nothing for the visibility test to see shown or
            // hidden.
            r->Renderables[Id("Body")] = new VRenderableInterface();
        }
    }

    Actor holder;
    Actor item;
    VAttachmentComponent* attach = nullptr;
};

// The holder faces left, so the offset of 3 is taken to the other side: 10 - 3 = 7, with z 5 + 1 =
// 6. The other three states come from the holder's own, 8, 9 and 7, and give 5, 6 and 4, which
// keeps the item in place during interpolation as well.
TEST_F(AttachmentTest, TheItemTakesTheHoldersFacingAndSwitchesSidesWithIt)
{
    Build(Element("Attachment", {}), VVec3(3, 0, 1));
    attach->PropagateToChildren(2);
    EXPECT_EQ(item.entity->GetComponent<VFacingComponent>()->Facing, VFacingComponent::kLeft);
    ExpectVec(item.spatial->Current.position, VVec3(7, 20, 6));
    ExpectVec(item.spatial->Previous.position, VVec3(5, 20, 6));
    ExpectVec(item.spatial->Interpolated.position, VVec3(6, 20, 6));
    ExpectVec(item.spatial->InterpPrevious.position, VVec3(4, 20, 6));

    holder.entity->GetComponent<VFacingComponent>()->Facing = VFacingComponent::kRight;
    attach->PropagateToChildren(2);
    // Facing right, the same stored offset is added: 10 + 3 = 13. The offset itself is not changed
    // by the turn.
    ExpectVec(item.spatial->Current.position, VVec3(13, 20, 6));
}

// With RelZ the depth is the base's z plus RelZ, 5 - 2 = 3, and the 40 in the offset is ignored.
// InheritSubpalette is not in the definition, so true is its default.
TEST_F(AttachmentTest, RelZKeepsTheDepthRelativeToTheBase)
{
    Build(Element("Attachment", {{"RelZ", "-2"}, {"Transmit", "true"}, {"OverrideOnly", "true"}}),
          VVec3(3, 0, 40));
    EXPECT_TRUE(attach->HasRelZ);
    EXPECT_TRUE(attach->Transmit);
    EXPECT_TRUE(attach->OverrideOnly);
    EXPECT_TRUE(attach->InheritSubpalette);
    attach->PropagateToChildren(2);
    EXPECT_FLOAT_EQ(item.spatial->Current.position.z, 3.0f);
    EXPECT_FLOAT_EQ(item.spatial->InterpPrevious.position.z, 3.0f);
}

// The text 1e99 is a valid number but too large for a float, so it is refused like nan. HasRelZ
// stays false in both cases, which leaves the depth to the offset; a good value is still accepted
// afterwards by the same component.
TEST_F(AttachmentTest, NonFiniteDepthsAreRefused)
{
    Build(Element("Attachment", {{"RelZ", "nan"}}), VVec3());
    EXPECT_FALSE(attach->HasRelZ);
    VArray<VString> strings;
    attach->Load(Element("Attachment", {{"RelZ", "1e99"}}), strings, false);
    EXPECT_FALSE(attach->HasRelZ);
    attach->Load(Element("Attachment", {{"RelZ", "4"}}), strings, false);
    EXPECT_TRUE(attach->HasRelZ);
    EXPECT_FLOAT_EQ(attach->RelZ, 4.0f);
}

TEST_F(AttachmentTest, VisibilityFollowsTheBaseInEveryGroupPlacementOnlyInTheStep)
{
    Build(Element("Attachment", {}), VVec3(3, 0, 1));
    holder.entity->GetComponent<VRenderableComponent>()->SetVisible(false);
    // Group 4 copies the visibility but does not place the item, so it is still at the origin
    // where Build put it.
    attach->PropagateToChildren(4);
    EXPECT_FALSE(item.entity->GetComponent<VRenderableComponent>()->IsAnyRenderableVisible());
    EXPECT_FALSE(item.entity->GetComponent<VRenderableComponent>()->bPreservedVis);
    ExpectVec(item.spatial->Current.position, VVec3(0, 0, 0));
    holder.entity->GetComponent<VRenderableComponent>()->SetVisible(true);
    // The tick entry point must bring the visibility back in the same way as the direct call hid
    // it.
    attach->PostTick(0.0f, 4);
    EXPECT_TRUE(item.entity->GetComponent<VRenderableComponent>()->IsAnyRenderableVisible());
}

TEST_F(AttachmentTest, TheSubpaletteStepIsHandedBothEntities)
{
    // The hook is a lambda without captures, so it needs static variables to hand its arguments
    // back.
    static VEntity* seenSelf = nullptr;
    static VEntity* seenBase = nullptr;
    VAttachmentComponent::GetSubpaletteHook() = [](VEntity* self, VEntity* base, const VAttachmentComponent&)
    {
        seenSelf = self;
        seenBase = base;
    };
    Build(Element("Attachment", {}), VVec3());
    attach->PropagateToChildren(4);
    // The hook is shared by all attachments; left in place it would still run in later tests.
    VAttachmentComponent::GetSubpaletteHook() = nullptr;
    EXPECT_EQ(seenSelf, item.entity.get());
    EXPECT_EQ(seenBase, holder.entity.get());
}

// Constructing the component is enough to have it listed in groups 2 and 4; no entity is needed.
TEST_F(AttachmentTest, ItTicksAfterEntitiesAndPlayersInTheStepAndTheFrame)
{
    VAttachmentComponent a;
    for (uint8_t group : {uint8_t(2), uint8_t(4)})
    {
        const VTickMgr::Group* g = VTickMgr::GetInstance()->GetGroup(group);
        ASSERT_NE(g, nullptr);
        // A new entry may still be waiting in pendingAdd, so either list counts.
        const bool listed = g->active.Contains(&a) || g->pendingAdd.Contains(&a);
        // Converted to int because a uint8_t would be printed as a character.
        EXPECT_TRUE(listed) << int(group);
    }
    // The order value is what places it behind entities and players within a group: an item has to
    // be placed after its holder has moved.
    EXPECT_EQ(a.GetOrder(), 100);
    EXPECT_FALSE(VTickMgr::GetInstance()->GetGroup(1)->active.Contains(&a));
}
} // namespace
