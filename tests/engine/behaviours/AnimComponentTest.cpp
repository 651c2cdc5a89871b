// The anim component: its definition, frames and sort order, playback with
// its message blocks, the saved state, the sprite's matrices, the script
// words and the health component's hurt animation.
#include "AnimTestSupport.h"

#include "DialogTestSupport.h"

#include "entities/EZNodeAccessors.h"
#include "entities/VAllegianceComponent.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"

#include <cmath>

using namespace animtest;
using healthtest::Notes;

namespace
{
// Checks the anim component by building entities from small XML definitions, driving them through
// play, stop, update, save and script calls, and comparing positions, frames, notes and matrices
// with numbers worked out by hand. MakeAnimEntity loads the sprite before the anim, so the frames
// can be measured against the sheet's size. Message blocks in the definitions run "note X" lines,
// whose words collect in one shared list that JoinedNotes reads, so a test that compares notes
// twice clears the list in between. The fixture destroys the entities after each test.
class AnimComponentTest : public AnimFixture
{
protected:
    // MakeAnimEntity adds an anim to whatever it builds, so the tests use the pointer without a
    // null check. The pointer must not be used after its entity is destroyed.
    VAnimComponent* Anim(VEntity* e) { return e->GetComponent<VAnimComponent>(); }
};

// Three frames weighing 1, 2 and 1, the weight being 1 where DurWeight is left out, so a pass of
// 0.8 seconds splits into 0.2, 0.4 and 0.2. Other tests rely on the 0.8 and on the first frame's
// odd width of 15.
const char kWeights[] = "<Anim><Sequence Name='Walk' Duration='0.8' Loop='True' StartPlaying='True'>"
                        "<Frame X='16' Y='8' W='16' H='32' SpSclX='15' SpSclY='16' SpOffX='3' SpOffY='-2'/>"
                        "<Frame DurWeight='2'/><Frame/></Sequence></Anim>";

TEST_F(AnimComponentTest, FramesShareTheDurationByWeightAndCutTheTexture)
{
    VAnimComponent* anim = Anim(MakeAnimEntity(kWeights, 64, 128));
    ASSERT_EQ(anim->Sequences.count, 1u);
    AnimSequence* walk = anim->Sequences[0];
    ASSERT_EQ(walk->Frames.count, 3u);
    EXPECT_FLOAT_EQ(walk->TotalWeight, 4.0f);
    const float lengths[] = {0.2f, 0.4f, 0.2f};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(walk->GetFrameLength(i), lengths[i]) << i;
    }
    // The frames cover 0 to 0.2, 0.2 to 0.6 and 0.6 to 0.8 seconds, so 0.59 is still frame 1 and
    // 0.7 is frame 2. A position below zero answers with the last frame, not the first.
    const struct
    {
        float position;
        int32_t frame;
    } at[] = {{0.1f, 0}, {0.3f, 1}, {0.59f, 1}, {0.7f, 2}, {-0.1f, 2}};
    for (const auto& c : at)
    {
        walk->Position = c.position;
        EXPECT_EQ(walk->GetFrameIndex(false), c.frame) << c.position;
    }
    const AnimFrame* f = walk->Frames[0];
    // Pixels become fractions of the 64 x 128 sheet: X 16 / 64 = 0.25, Y 8 / 128 = 0.0625, W 16 /
    // 64 = 0.25 and H 32 / 128 = 0.25.
    EXPECT_FLOAT_EQ(f->TexX, 0.25f);
    EXPECT_FLOAT_EQ(f->TexY, 0.0625f);
    EXPECT_FLOAT_EQ(f->TexW, 0.25f);
    EXPECT_FLOAT_EQ(f->TexH, 0.25f);
    // The odd sprite width of 15 moves the offset by half a pixel, 3 + 0.5 = 3.5. The height of 16
    // is even, so -2 stays as it is.
    EXPECT_FLOAT_EQ(f->SpOffX, 3.5f) << "odd width";
    EXPECT_FLOAT_EQ(f->SpOffY, -2.0f);
}

TEST_F(AnimComponentTest, DefinitionReadings)
{
    struct Case
    {
        const char* attributes;
        bool loop, jump;
        float offX;
    };
    // Loop takes 'true' but neither 'yes' nor '1', while Jump does take 'yes'. The width of 15
    // adds half a pixel to the offset; 16 does not, and neither does -15, which is odd but
    // negative.
    const Case cases[] = {
        {"Loop='true' SpSclX='15' SpOffX='3'", true, false, 3.5f},
        {"Loop='yes' Jump='yes' SpSclX='16' SpOffX='3'", false, true, 3.0f},
        {"Loop='1' SpSclX='-15' SpOffX='3'", false, false, 3.0f},
    };
    for (const Case& c : cases)
    {
        std::string attrs = c.attributes;
        // One string holds the attributes of both elements. What stands before " SpSclX" goes to
        // the Sequence and the rest to its Frame, so each case must list the sequence's attributes
        // first.
        const size_t split = attrs.find(" SpSclX");
        const std::string xml = "<Anim><Sequence Duration='1' " + attrs.substr(0, split) + "><Frame" +
                                attrs.substr(split) + "/></Sequence></Anim>";
        AnimSequence* s = Anim(MakeAnimEntity(xml))->Sequences[0];
        EXPECT_EQ(s->bLoop, c.loop) << xml;
        EXPECT_EQ(s->bJump, c.jump) << xml;
        ASSERT_EQ(s->Frames.count, 1u);
        EXPECT_FLOAT_EQ(s->Frames[0]->SpOffX, c.offX) << xml;
        EXPECT_TRUE(s->Name.IsNone()) << "no name is none";
        EXPECT_EQ(s->Primitive, Id("")) << "no primitive is the empty name";
    }
}

TEST_F(AnimComponentTest, TheLaterStartPlayingSequenceIsTheOnlyOneSetPlaying)
{
    // A is marked first and B after it, so B becomes the default and A is not left playing. The
    // 'yes' on C does not count as true; otherwise C, the last one, would win.
    VAnimComponent* anim =
        Anim(MakeAnimEntity("<Anim><Sequence Name='A' StartPlaying='True' Priority='1'/>"
                            "<Sequence Name='B' StartPlaying='TRUE'/>"
                            "<Sequence Name='C' StartPlaying='yes' Priority='-1'/></Anim>"));
    EXPECT_EQ(anim->DefaultSeqName, Id("B"));
    // Priorities sort from low to high: C at -1, B at 0 for want of an attribute, A at 1. An index
    // into Sequences therefore follows the priority, not the place in the XML.
    EXPECT_EQ(anim->Sequences[0]->Name, Id("C")) << "sorted by priority";
    EXPECT_FALSE(anim->IsSequencePlaying(Id("A")));
    EXPECT_TRUE(anim->IsSequencePlaying(Id("B")));
    EXPECT_FALSE(anim->IsSequencePlaying(Id("C")));
}

// A sheet that failed to load has no size; its frames would divide by 0.
TEST_F(AnimComponentTest, ASpriteWithoutTextureOrNoSpriteGivesNoFrames)
{
    for (bool sprite : {true, false})
    {
        // Both rounds leave the frames without a sheet size: 0 x 0 gives a sprite whose texture
        // does not exist, and false leaves the sprite out.
        VAnimComponent* anim = Anim(MakeAnimEntity(kWeights, 0, 0, sprite));
        AnimSequence* walk = anim->Sequences[0];
        EXPECT_EQ(walk->Frames.count, 0u);
        EXPECT_EQ(walk->TotalWeight, 0.0f);
        EXPECT_EQ(anim->GetCurrentFrameIndex(), -1);
        // With no current frame the quad's scale is zero, so it covers no area, while the texture
        // transform keeps a scale of 1 and no offset.
        const VMatrix quad = anim->GetFrameMatrix();
        EXPECT_EQ(quad.m[0][0], 0.0f);
        EXPECT_EQ(quad.m[1][1], 0.0f);
        const VMatrix uv = anim->GetFrameTransform();
        EXPECT_EQ(uv.m[0][0], 1.0f);
        EXPECT_EQ(uv.m[3][0], 0.0f);
        anim->Update(1.0f); // still wraps without a frame
        // One second is longer than the pass of 0.8, so the position has to wrap. A division by
        // the total weight, 0 here, would show up as NaN or infinity.
        EXPECT_TRUE(std::isfinite(walk->Position));
        EXPECT_LT(walk->Position, 0.8f);
    }
}

// Spreads 0.3 seconds evenly over the frames, 0.1 each for three, and gives each frame a note at
// its begin and its end, numbered by its index. The sequence does not loop and notes its own end
// as "seqend".
std::string NotedFrames(int frames)
{
    std::string xml = "<Anim><Sequence Name='S' Duration='0.3' StartPlaying='True'>";
    for (int i = 0; i < frames; ++i)
    {
        const std::string n = std::to_string(i);
        xml += "<Frame><OnBegin><Action Text='note begin" + n + "'/></OnBegin><OnEnd><Action Text='note end" +
               n + "'/></OnEnd></Frame>";
    }
    return xml + "<OnEnd><Action Text='note seqend'/></OnEnd></Sequence></Anim>";
}

TEST_F(AnimComponentTest, AStepPassingThreeFramesRunsTheMiddleFramesEndBeforeItsBegin)
{
    VAnimComponent* anim = Anim(MakeAnimEntity(NotedFrames(3)));
    // The step goes from 0 to 0.25, through frames 0 and 1 and into frame 2, which starts at 0.2.
    // For the frames it passes, the end block runs before the begin block; frame 2 is still
    // showing and has run just its begin.
    anim->Update(0.25f);
    EXPECT_EQ(JoinedNotes(), "end0|begin0|end1|begin1|begin2");
    Notes().clear();
    // 0.25 + 0.1 lies beyond 0.3, so the sequence's own OnEnd runs and the position returns to 0.
    // The OnEnd of frame 2 leaves no note.
    anim->Update(0.1f); // past the end of a pass that does not loop
    EXPECT_EQ(JoinedNotes(), "seqend");
    EXPECT_EQ(anim->Sequences[0]->Position, 0.0f);
}

TEST_F(AnimComponentTest, AHigherSequencePlaysOverALoopAndHandsBackWhenItEnds)
{
    VAnimComponent* anim = Anim(MakeAnimEntity(
        "<Anim><Sequence Name='Walk' Duration='1' Loop='True' StartPlaying='True'><Frame/><Frame/>"
        "<OnEnd><Action Text='note walk_wrapped'/></OnEnd></Sequence>"
        "<Sequence Name='Swing' Duration='0.5' Priority='10'><Frame X='16'/>"
        "<OnBegin><Action Text='note swing_begins'/></OnBegin><OnEnd><Action Text='note swing_ends'/></OnEnd>"
        "</Sequence></Anim>"));
    // The rate of -1 keeps the sequence's own rate. Swing goes on top by its priority of 10, and
    // Walk keeps playing beneath it.
    anim->PlaySequence(Id("Swing"), false, -1.0f);
    EXPECT_EQ(anim->GetTopSequence()->Name, Id("Swing"));
    EXPECT_FLOAT_EQ(anim->GetCurrentFrame()->TexX, 0.25f);
    // Swing reaches 0.6 on the second step and ends, past its 0.5. Walk must advance beneath it to
    // stand at 1.2 after the fourth step and wrap; counted from the hand-back alone it would be at
    // 0.6 and leave no note.
    for (int i = 0; i < 4; ++i)
    {
        anim->Update(0.3f);
    }
    EXPECT_EQ(JoinedNotes(), "swing_begins|swing_ends|walk_wrapped")
        << "the walk runs no block under the swing";
    EXPECT_FALSE(anim->IsSequencePlaying(Id("Swing")));
    EXPECT_EQ(anim->GetTopSequence()->Name, Id("Walk"));
    // Stopping the only playing sequence plays the default again.
    anim->StopSequence(Id("Walk"), false);
    EXPECT_TRUE(anim->IsSequencePlaying(Id("Walk")));
}

TEST_F(AnimComponentTest, PlayRateAboveZeroReplacesTheSequencesRate)
{
    // With 0 and -1 Run keeps its own rate of 1. With 2 the half-second step moves the position by
    // 1.0, far inside the duration of 10, so no wrap blurs the result.
    const struct
    {
        float rate, expect;
    } cases[] = {{0.0f, 1.0f}, {-1.0f, 1.0f}, {2.0f, 2.0f}};
    for (const auto& c : cases)
    {
        // Idle is the default and ranks below Run, so Run starts by the call under test and not by
        // itself, and is the top sequence during the step.
        VAnimComponent* anim =
            Anim(MakeAnimEntity("<Anim><Sequence Name='Run' Duration='10'><Frame/></Sequence>"
                                "<Sequence Name='Idle' Priority='-1' StartPlaying='True'/></Anim>"));
        anim->PlaySequence(Id("Run"), true, c.rate);
        anim->Update(0.5f);
        AnimSequence* run = anim->FindSequence(Id("Run"));
        EXPECT_FLOAT_EQ(run->Rate, c.expect);
        EXPECT_FLOAT_EQ(run->Position, 0.5f * c.expect);
    }
}

TEST_F(AnimComponentTest, TheTopSequenceChoosesTheCollisionPrimitive)
{
    VEntity* e = MakeAnimEntity("<Anim><Sequence Name='Stand' StartPlaying='True' Loop='True' Duration='1'/>"
                                "<Sequence Name='Duck' Priority='3' Primitive='Low' Duration='1'/></Anim>");
    VArray<VString> strings;
    e->GetOrAddComponent<VSpatialComponent>();
    VCollisionComponent* collision = e->GetOrAddComponent<VCollisionComponent>();
    collision->Load(dialogtest::Xml("<Collision><Primitive Name='Tall' Type='Box' Default='true'>"
                                    "<Extents><Vector X='2' Y='4' Z='1'/></Extents></Primitive>"
                                    "<Primitive Name='Low' Type='Box'><Extents><Vector X='2' Y='2' Z='1'/>"
                                    "</Extents></Primitive></Collision>"),
                    strings, false);
    // Duck names the primitive 'Low' and outranks Stand, so playing it switches the body. Once it
    // stops, Stand is on top again and names no primitive, so the collision returns to its
    // default, 'Tall'. The collision component joined after the anim was loaded, so the anim has
    // to find it during play.
    Anim(e)->PlaySequence(Id("Duck"), true, -1.0f);
    EXPECT_EQ(collision->GetActivePrimitiveName(), Id("Low"));
    Anim(e)->StopSequence(Id("Duck"), true);
    EXPECT_EQ(collision->GetActivePrimitiveName(), Id("Tall"));
}

// Equal priorities keep their definition order, so each saved entry, read
// back by index, returns to its own sequence.
TEST_F(AnimComponentTest, SavedStateGoesBackToTheSameSequences)
{
    std::string xml = "<Anim>";
    const char* names[] = {"P", "Q", "R", "S", "T", "U", "V"};
    for (const char* name : names)
    {
        xml += std::string("<Sequence Name='") + name + "' Duration='9' Priority='2'><Frame/></Sequence>";
    }
    xml += "<Sequence Name='Low' Duration='9' Priority='1' StartPlaying='True'/></Anim>";
    VAnimComponent* first = Anim(MakeAnimEntity(xml));
    ASSERT_EQ(first->Sequences.count, 8u);
    for (uint32_t i = 1; i < 8; ++i)
    {
        // Low sorts to index 0 by its priority of 1. The seven equals follow at 1 to 7, so index i
        // holds names[i - 1].
        EXPECT_EQ(first->Sequences[i]->Name, Id(names[i - 1])) << "definition order among equals";
    }
    float rate = 1.0f;
    // Q, T and V get rates of their own, 1.5, 2 and 2.5, so an entry that came back to the wrong
    // sequence would show in the comparison.
    for (const char* name : {"Q", "T", "V"})
    {
        rate += 0.5f;
        first->PlaySequence(Id(name), true, rate);
    }
    first->Update(0.25f);
    // The definition makes Low the default, so finding R after the load proves that the default's
    // name is saved too.
    first->DefaultSeqName = Id("R");
    EZNode state = healthtest::MakeNode("Anim", {});
    VArray<VString> strings;
    first->Save(state, strings);

    VAnimComponent* second = Anim(MakeAnimEntity(xml));
    // The last argument tells a saved state from a definition: it is true here and false where the
    // fixture loads the XML.
    second->Load(state, strings, true);
    EXPECT_EQ(second->DefaultSeqName, Id("R"));
    for (uint32_t i = 0; i < 8; ++i)
    {
        const AnimSequence* a = first->Sequences[i];
        const AnimSequence* b = second->FindSequence(a->Name);
        EXPECT_EQ(b->bPlaying, a->bPlaying) << a->Name.GetText();
        EXPECT_FLOAT_EQ(b->Rate, a->Rate) << a->Name.GetText();
        EXPECT_FLOAT_EQ(b->Position, a->Position) << a->Name.GetText();
    }
    // A save without entries for the later sequences leaves them as loaded.
    EZNode partial = healthtest::MakeNode("Anim", {});
    EZNodeWriteFloat(partial, Id("Sequences[0].Position"), 4.0f);
    VAnimComponent* third = Anim(MakeAnimEntity(xml));
    third->Load(partial, strings, true);
    // Index 0 is Low, and its position is the single entry in the node. Its playing flag keeps the
    // value from the definition, and index 1, which is P, stays at 0.
    EXPECT_FLOAT_EQ(third->Sequences[0]->Position, 4.0f);
    EXPECT_TRUE(third->IsSequencePlaying(Id("Low")));
    EXPECT_FLOAT_EQ(third->Sequences[1]->Position, 0.0f);
}

TEST_F(AnimComponentTest, SavedPositionsThatAreNoNumberOrHugeNeitherStickNorHang)
{
    VAnimComponent* anim = Anim(MakeAnimEntity(kWeights));
    anim->Update(0.25f);
    ASSERT_FLOAT_EQ(anim->Sequences[0]->Position, 0.25f);
    VArray<VString> strings;
    // Each bad value has to leave the position at the 0.25 it had before. A NaN let in would stay
    // for good, since NaN plus a time step is NaN again.
    for (float bad : {std::nanf(""), INFINITY, -INFINITY})
    {
        EZNode state = healthtest::MakeNode("Anim", {});
        EZNodeWriteFloat(state, Id("Sequences[0].Position"), bad);
        anim->Load(state, strings, true);
        EXPECT_FLOAT_EQ(anim->Sequences[0]->Position, 0.25f) << bad;
    }
    // A huge finite position is taken, and the next step folds it into the
    // loop at once instead of stepping it down by the duration.
    EZNode state = healthtest::MakeNode("Anim", {});
    EZNodeWriteFloat(state, Id("Sequences[0].Position"), 1e38f);
    anim->Load(state, strings, true);
    // At 1e38, taking away 0.8 rounds back to the same float, so a loop of subtractions would
    // never end.
    anim->Update(0.1f);
    EXPECT_GE(anim->Sequences[0]->Position, 0.0f);
    EXPECT_LT(anim->Sequences[0]->Position, 0.8f);
}

TEST_F(AnimComponentTest, TheSpriteDrawsTheCurrentFrameMirroredByTheFacing)
{
    VEntity* e = MakeAnimEntity(kWeights, 64, 128);
    VSpriteComponent* sprite = e->GetComponent<VSpriteComponent>();
    // The fixture adds the sprite before the anim, so the sprite has to look up its siblings again
    // before it can take the frame from the anim.
    sprite->RefreshSiblings();
    const VMatrix uv = sprite->BuildUv();
    EXPECT_FLOAT_EQ(uv.m[0][0], 0.25f);
    EXPECT_FLOAT_EQ(uv.m[1][1], 0.25f);
    EXPECT_FLOAT_EQ(uv.m[3][0], 0.25f);
    EXPECT_FLOAT_EQ(uv.m[3][1], 0.0625f);
    const struct
    {
        int32_t facing;
        float x;
    } cases[] = {{VFacingComponent::kRight, 3.5f}, {VFacingComponent::kLeft, -3.5f}};
    for (const auto& c : cases)
    {
        e->GetOrAddComponent<VFacingComponent>()->Facing = c.facing;
        // Facing left turns the offset from 3.5 into -3.5, half pixel included. The width in this
        // matrix stays +15 for both directions.
        const VMatrix quad = Anim(e)->GetFrameMatrix();
        EXPECT_FLOAT_EQ(quad.m[0][0], 15.0f);
        EXPECT_FLOAT_EQ(quad.m[1][1], 16.0f);
        EXPECT_FLOAT_EQ(quad.m[3][0], c.x);
        EXPECT_FLOAT_EQ(quad.m[3][1], -2.0f);
    }
}

TEST_F(AnimComponentTest, ScriptWordsReachTheComponent)
{
    VEntity* e = MakeAnimEntity("<Anim><Sequence Name='Idle' StartPlaying='True' Duration='1'/>"
                                "<Sequence Name='Run' Priority='1' Duration='1'/>"
                                "<Sequence Name='Jump' Priority='2' Duration='1'/></Anim>");
    VAnimComponent* anim = Anim(e);
    // The steps build on one another with no update between them, so their order matters. As the
    // default, Idle survives both stop-all words, until setidleanim makes Run the default, which
    // starts Run and stops Idle. 'PLAY' shows that the case of the word does not matter, and the
    // unknown word 'dance' changes nothing.
    const struct
    {
        const char* line;
        bool idle, run, jump;
    } steps[] = {
        {"anim Self play Run", true, true, false},    {"anim Self PLAY Jump", true, true, true},
        {"anim Self stop Jump", true, true, false},   {"anim Self stopallandplay Jump", true, false, true},
        {"anim Self stopall", true, false, false},    {"setidleanim Self Run", false, true, false},
        {"anim Self dance Jump", false, true, false},
    };
    for (const auto& s : steps)
    {
        healthtest::RunCommand(s.line, e->GetHandle());
        EXPECT_EQ(anim->IsSequencePlaying(Id("Idle")), s.idle) << s.line;
        EXPECT_EQ(anim->IsSequencePlaying(Id("Run")), s.run) << s.line;
        EXPECT_EQ(anim->IsSequencePlaying(Id("Jump")), s.jump) << s.line;
    }
    EXPECT_EQ(anim->DefaultSeqName, Id("Run"));
}

// The health component plays and stops its hurt animation through the real
// anim component, and depletion stops everything but the hurt animation.
TEST_F(AnimComponentTest, TheHurtAnimationPlaysThroughTheAnim)
{
    VEntity* e =
        MakeAnimEntity("<Anim><Sequence Name='Idle' StartPlaying='True' Loop='True' Duration='1'>"
                       "<Frame/></Sequence><Sequence Name='Run' Priority='1' Loop='True' Duration='1'>"
                       "<Frame/></Sequence><Sequence Name='Ouch' Priority='5' Loop='True' Duration='1'>"
                       "<Frame X='32'/></Sequence></Anim>");
    e->GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kEnemy;
    VHealthComponent* health = e->GetOrAddComponent<VHealthComponent>();
    VArray<VString> strings;
    // Two hits of 1 use up this health of 2: the first leaves 1 and starts a stun of 0.5 seconds,
    // the second depletes it.
    health->Load(healthtest::MakeNode(
                     "Health", {{"Max", "2"}, {"Default", "2"}, {"HurtAnim", "Ouch"}, {"StunTime", "0.5"}}),
                 strings, false);
    VAnimComponent* anim = Anim(e);
    anim->PlaySequence(Id("Run"), false, -1.0f);
    healthtest::Thing attacker = healthtest::MakeAttacker();
    DamageEvent hit = healthtest::Hit(attacker, 1.0f);
    health->Damage(hit);
    EXPECT_EQ(health->MyHurtState, 1);
    EXPECT_EQ(anim->GetTopSequence()->Name, Id("Ouch"));
    // Ouch is on top with its priority of 5, and its frame at X 32 on the sheet 64 pixels wide
    // gives 32 / 64 = 0.5.
    EXPECT_FLOAT_EQ(anim->GetCurrentFrame()->TexX, 0.5f);
    // 0.6 seconds outlast the stun of 0.5, so the hurt state ends and Ouch is stopped. Run kept
    // playing beneath it and is the top sequence again.
    health->UpdateTimers(0.6f);
    EXPECT_EQ(health->MyHurtState, 0);
    EXPECT_FALSE(anim->IsSequencePlaying(Id("Ouch")));
    EXPECT_EQ(anim->GetTopSequence()->Name, Id("Run"));

    DamageEvent last = healthtest::Hit(attacker, 1.0f);
    health->Damage(last);
    EXPECT_EQ(health->Health, 0.0f);
    EXPECT_TRUE(anim->IsSequencePlaying(Id("Ouch")));
    EXPECT_FALSE(anim->IsSequencePlaying(Id("Run"))) << "stopped at depletion";
    EXPECT_TRUE(anim->IsSequencePlaying(Id("Idle"))) << "the default is spared";
    // While hurt, a stop-all spares the running hurt animation too.
    anim->StopAllSequences(true);
    EXPECT_TRUE(anim->IsSequencePlaying(Id("Ouch")));
}

// A name that is not set spares nothing: an unnamed sequence stops with the
// rest when health asks to spare its (unset) hurt animation.
TEST_F(AnimComponentTest, AnUnsetNameSparesNoUnnamedSequence)
{
    VEntity* e = MakeAnimEntity("<Anim><Sequence Name='Idle' StartPlaying='True' Loop='True' Duration='1'>"
                                "<Frame/></Sequence><Sequence Name='Run' Loop='True' Duration='1'><Frame/>"
                                "</Sequence><Sequence Priority='1' Loop='True' Duration='1'><Frame/></Sequence>"
                                "</Anim>");
    VAnimComponent* anim = Anim(e);
    ASSERT_EQ(anim->DefaultSeqName, Id("Idle"));
    anim->PlaySequence(Id("Run"), false, -1.0f);
    // The empty name finds the sequence that has none, so all three are playing before the stop.
    anim->PlaySequence(HashedString(), false, -1.0f);
    ASSERT_TRUE(anim->IsSequencePlaying(HashedString()));
    // The hook takes two names to spare. The first is unset and must match nothing, although it
    // equals the unnamed sequence's name. The second spares Run.
    ASSERT_TRUE(GetHealthCompanionHooks().StopAllSequencesExcept(e, HashedString(), Id("Run")));
    EXPECT_FALSE(anim->IsSequencePlaying(HashedString()));
    EXPECT_TRUE(anim->IsSequencePlaying(Id("Run")));
    EXPECT_TRUE(anim->IsSequencePlaying(Id("Idle"))) << "the default is spared";
}
} // namespace
