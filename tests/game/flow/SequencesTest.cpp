// The boss intro and the two location sequences, run through the sequence
// manager's passes.
#include "FlowTestSupport.h"

#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptTargets.h"
#include "entities/VRenderableComponent.h"
#include "game/flow/BossIntroSequence.h"
#include "game/flow/LoadLocationSequence.h"
#include "game/flow/LocationTransitionSequence.h"
#include "physics/VSpatialComponent.h"
#include "renderer/VFont.h"
#include "renderer/VNesPalette.h"
#include "renderer/VTextEntry.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace flowtest;

namespace
{
class SequencesTest : public FlowTest
{
protected:
    // The game must be set up before anything is spawned. The intro needs the boss, and the camera
    // and visibility checks need the hero.
    void SetUp() override
    {
        FlowTest::SetUp();
        hero = SpawnPlayer("flow_hero");
        boss = Spawn("flow_boss");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(boss, nullptr);
    }

    VSequenceMgr& Sequences() { return *VSequenceMgr::GetInstance(); }
    float Dilation() const { return game->GetTimeScale(); }
    float Fade() const { return VNesPalette::GetInstance()->GetFadeLevel(); }

    // Add puts the intro in at once, so Find can return it without a pass, under the key it
    // carries although none is given here. The manager owns it, and the pointer is good only until
    // the intro ends or is removed.
    BossIntroSequence* StartIntro(float offset)
    {
        Sequences().Add(new BossIntroSequence(boss->GetHandle(), offset), HashedString(), -1);
        return static_cast<BossIntroSequence*>(Sequences().Find(Id(BossIntroSequence::kKey)));
    }
    // One frame-start pass of dt seconds.
    void Frame(float dt) { Sequences().Update(VSequence::kFrameStart, 0.0f, dt); }
    // One fixed-step pass of dt seconds. It drives the door transition but leaves the boss intro
    // where it is.
    void Step(float dt) { Sequences().Update(VSequence::kFixedStep, 0.0f, dt); }

    VEntity* Card(BossIntroSequence* intro) { return EntityOf(intro->GetTitleCard()); }
    // Needs a living card: there is no null check, so call it only while the intro runs.
    bool CardShown(BossIntroSequence* intro)
    {
        return Card(intro)->GetComponent<VRenderableComponent>()->bPreservedVis;
    }

    VEntity* hero = nullptr;
    VEntity* boss = nullptr;
};
} // namespace

TEST_F(SequencesTest, TheBossIntroSlowsTheGameToATenthAndBack)
{
    BossIntroSequence* intro = StartIntro(0.0f);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->updateMask, VSequence::kFrameStart);
    struct Sample
    {
        float at;
        float dilation;
        bool cardShown;
    };
    // The speed falls in a straight line from 1 at 0.35 s to 0.1 at 1.6 s, and rises again from
    // 7.6 s to 8.85 s. Halfway, at 0.975 s and 8.225 s, it is 0.55. At 8.8 s, 1.2 of 1.25 s have
    // passed, giving 0.1 + 0.9 * 0.96 = 0.964.
    const Sample samples[] = {{0.2f, 1.0f, false},    {0.35f, 1.0f, false}, {0.975f, 0.55f, false},
                              {1.6f, 0.1f, true},     {5.0f, 0.1f, true},   {7.5f, 0.1f, true},
                              {8.225f, 0.55f, false}, {8.8f, 0.964f, false}};
    float now = 0.0f;
    for (const Sample& s : samples)
    {
        // Samples are absolute times, so each frame is as long as the gap from the one before.
        // They must stay in rising order.
        Frame(s.at - now);
        now = s.at;
        ASSERT_NE(Sequences().Find(Id(BossIntroSequence::kKey)), nullptr) << s.at;
        EXPECT_NEAR(Dilation(), s.dilation, 1e-3f) << s.at;
        EXPECT_EQ(CardShown(intro), s.cardShown) << s.at;
    }
    // Read before the last frame, because the intro is gone after it and can't be asked any more.
    const Handle card = intro->GetTitleCard();
    Frame(0.1f); // past 8.85 s: ended
    EXPECT_EQ(Sequences().Find(Id(BossIntroSequence::kKey)), nullptr);
    EXPECT_FLOAT_EQ(Dilation(), 1.0f);
    EXPECT_EQ(EntityOf(card), nullptr); // the card went with it
    // The fixed-step pass does not run it (it keeps real time).
    intro = StartIntro(0.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(intro->elapsed, 0.0f);
}

TEST_F(SequencesTest, TheBossIntroCardAndLinesSitAtTheOffset)
{
    // An offset of 10 puts the card at 200 + 10 = 210. All the position states checked here hold
    // the new place, so the card doesn't slide in from elsewhere when it is first drawn.
    BossIntroSequence* intro = StartIntro(10.0f);
    VSpatialComponent* s = SpatialOf(Card(intro));
    EXPECT_FLOAT_EQ(s->Current.position.x, 128.0f);
    EXPECT_FLOAT_EQ(s->Current.position.y, 210.0f);
    EXPECT_FLOAT_EQ(s->Previous.position.y, 210.0f);
    EXPECT_FLOAT_EQ(s->Interpolated.position.x, 128.0f);
    EXPECT_FLOAT_EQ(s->InterpPrevious.position.y, 210.0f);
    EXPECT_FALSE(CardShown(intro));
    EXPECT_STREQ(intro->GetTitleLine().GetText(), "\"Morrow\"");
    EXPECT_STREQ(intro->GetSubtitleLine().GetText(), "- Keeper of the Well -");

    // A boss without a title: the scene runs with empty lines.
    Sequences().Clear(true);
    VEntity* bat = Spawn("flow_bat");
    Sequences().Add(new BossIntroSequence(bat->GetHandle(), 0.0f), HashedString(), -1);
    auto* untitled = static_cast<BossIntroSequence*>(Sequences().Find(Id(BossIntroSequence::kKey)));
    ASSERT_NE(untitled, nullptr);
    EXPECT_TRUE(untitled->GetTitleLine().IsEmpty());
    EXPECT_TRUE(untitled->GetSubtitleLine().IsEmpty());
    // 2 s lies past the slow-down's end at 1.6 s, so both the full slowness and the shown card can
    // be checked without a title.
    Frame(2.0f);
    EXPECT_NEAR(Dilation(), 0.1f, 1e-4f);
    EXPECT_TRUE(CardShown(untitled));
}

TEST_F(SequencesTest, TheBossIntroLinesAreTheGamePicturesPixelText)
{
    // The lines belong to the 256 x 240 picture, so they go to the pixel
    // font; a dialog font of its own shows that it stays unused.
    VFont pixel;
    VFont dialog;
    game->SetHudFont(&pixel);
    game->SetTextFont(&dialog);
    StartIntro(10.0f);
    Frame(2.0f);
    // The subtitle is queued first and sits 16 above the title: 194 against 210. The text is built
    // from its length instead of relying on a terminator.
    std::vector<std::pair<std::string, float>> lines;
    for (const VTextEntry& entry : pixel.GetEntries())
    {
        lines.emplace_back(std::string(entry.text, static_cast<size_t>(entry.length)), entry.y);
    }
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, float>>{{"- Keeper of the Well -", 194.0f},
                                                                 {"\"Morrow\"", 210.0f}}));
    EXPECT_EQ(dialog.GetEntries().count, 0u);
    // Both fonts are locals of this test. The intro is removed and the game's font pointers reset
    // before they go out of scope, or the game would point at dead objects.
    Sequences().Clear(true);
    game->SetHudFont(nullptr);
    game->SetTextFont(nullptr);
}

TEST_F(SequencesTest, TheCameraSwingsToTheBossAndBackToThePlayer)
{
    Cam2DDouble* cam = Fake<Cam2DDouble>(hero);
    StartIntro(0.0f);
    Frame(0.2f);
    EXPECT_TRUE(cam->log.empty());
    // Two frames, at 0.7 s and 1.2 s, give two entries: the camera is pointed at the boss anew on
    // each of them.
    Frame(0.5f);
    Frame(0.5f);
    const std::string bossSerial = std::to_string(boss->GetHandle().GetSerial());
    EXPECT_EQ(cam->log, (std::vector<std::string>{bossSerial, bossSerial}));
    cam->log.clear();
    Frame(7.0f); // 8.2 s
    EXPECT_EQ(cam->log, std::vector<std::string>{"player"});
}

TEST_F(SequencesTest, RemovingTheBossIntroRestoresSpeedAndCameraAtOnce)
{
    BossIntroSequence* intro = StartIntro(0.0f);
    const Handle card = intro->GetTitleCard();
    Frame(1.0f);
    Frame(1.0f);
    Frame(1.0f); // 3 s
    EXPECT_NEAR(Dilation(), 0.1f, 1e-4f);
    // Drops the entries that name the boss, leaving just what the removal itself tells the camera.
    Fake<Cam2DDouble>(hero)->log.clear();
    Sequences().Remove(Id(BossIntroSequence::kKey));
    EXPECT_FLOAT_EQ(Dilation(), 1.0f);
    EXPECT_EQ(Fake<Cam2DDouble>(hero)->log, std::vector<std::string>{"player"});
    EXPECT_EQ(EntityOf(card), nullptr);
}

TEST_F(SequencesTest, ABossIntroDestroyedWithoutItsEndStillRestoresTheSpeed)
{
    // Kept out of the manager and driven by hand, so it can be deleted without its end ever
    // running. The speed then has to come back through the destructor.
    auto* intro = new BossIntroSequence(boss->GetHandle(), 0.0f);
    intro->Begin();
    intro->Update(0.0f, 2.0f);
    EXPECT_NEAR(Dilation(), 0.1f, 1e-4f);
    const Handle card = intro->GetTitleCard();
    delete intro;
    EXPECT_FLOAT_EQ(Dilation(), 1.0f);
    // The card may or may not outlive an intro deleted this way. If it does, the test destroys it,
    // as no sequence is left to do so.
    if (VEntity* left = EntityOf(card))
    {
        DestroyEntity(left);
    }
}

TEST_F(SequencesTest, TheDoorTransitionLoadsOnceAtTheDarkestMoment)
{
    struct Case
    {
        const char* what;
        std::vector<float> steps;
        std::vector<size_t> loadedAfter; // WorldLog size after each step
    };
    // The load comes in the step that reaches or crosses 0.775 s. With steps of 0.1 s that is the
    // eighth, from 0.7 to 0.8; a first step of 1 s crosses it at once, and landing exactly on it
    // counts.
    const Case cases[] = {
        {"steps of 0.1 s cross 0.775 s once",
         {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
         {0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {"a long first frame", {1.0f, 0.1f, 0.1f}, {1, 1, 1}},
        {"a step ending on 0.775 s", {0.775f, 0.1f}, {1, 1}},
    };
    for (const Case& c : cases)
    {
        // The previous case stops before its fade is over, so clearing interrupts it and logs a
        // room spawn. The log must therefore be emptied after this, not before.
        Sequences().Clear(true);
        WorldLog().clear();
        Sequences().Add(new LocationTransitionSequence(Id("Map_Cave"), 2, 1, Id("Door_A")),
                        Id(LocationTransitionSequence::kKey), 0);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            Step(c.steps[i]);
            EXPECT_EQ(WorldLog().size(), c.loadedAfter[i]) << c.what << " step " << i;
        }
        ASSERT_FALSE(WorldLog().empty()) << c.what;
        EXPECT_EQ(WorldLog()[0], "load Map_Cave Door_A 1 1 2 1") << c.what;
    }
    // Run to the end: the room and the player come back after the fade-in, without a second load.
    Step(1.0f);
    // The last case stood at 0.875 s, and one second more takes it past the end at 1.55 s. The log
    // still holds that case's single load.
    const std::vector<std::string> whole = {"load Map_Cave Door_A 1 1 2 1", "spawn room"};
    EXPECT_EQ(WorldLog(), whole);
    EXPECT_FLOAT_EQ(Fade(), 0.0f);
}

TEST_F(SequencesTest, TheDoorTransitionFadesOutHoldsAndFadesIn)
{
    struct Case
    {
        float at;
        float fade;
    };
    // The fade rises over 0.65 s, holds at 1 until 0.9 s and falls over another 0.65 s. So 0.325 s
    // and 1.225 s, the middle of either slope, give 0.5, and times before the start or after 1.55
    // s give 0.
    const Case cases[] = {{0.0f, 0.0f},   {0.325f, 0.5f}, {0.65f, 1.0f}, {0.8f, 1.0f}, {0.9f, 1.0f},
                          {1.225f, 0.5f}, {1.55f, 0.0f},  {2.0f, 0.0f},  {-1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(LocationTransitionSequence::FadeAt(c.at), c.fade, 1e-4f) << c.at;
    }
    Sequences().Add(new LocationTransitionSequence(Id("Map_Cave"), 0, 0, HashedString()),
                    Id(LocationTransitionSequence::kKey), 0);
    Step(0.325f);
    EXPECT_NEAR(Fade(), 0.5f, 1e-4f);
    // Brings the time to 0.725 s, inside the dark hold.
    Step(0.4f);
    EXPECT_NEAR(Fade(), 1.0f, 1e-4f);
}

TEST_F(SequencesTest, AnInterruptedTransitionDoesNotLoadButBringsTheRoomBack)
{
    // Hidden beforehand, as a teleport would leave the player, so that being visible at the end is
    // the work of the interrupted transition.
    hero->GetComponent<VRenderableComponent>()->SetVisible(false);
    VEntity* world = Spawn("flow_world");
    game->SetWorldEntity(world);
    Sequences().Add(new LocationTransitionSequence(Id("Map_Cave"), 2, 1, Id("Door_A")),
                    Id(LocationTransitionSequence::kKey), 0);
    Step(0.5f);
    // At 0.5 s the fade-out is about 0.77 done. Stopping there, before the load, shows the fade
    // being put back to 0 from partway.
    EXPECT_NEAR(Fade(), 0.5f / 0.65f, 1e-4f);
    Sequences().Remove(Id(LocationTransitionSequence::kKey));
    // The world's meshes are hidden before the room is spawned, and no load line appears.
    const std::vector<std::string> expected = {"hide meshes", "spawn room"};
    EXPECT_EQ(WorldLog(), expected);
    EXPECT_FLOAT_EQ(Fade(), 0.0f);
    EXPECT_TRUE(hero->GetComponent<VRenderableComponent>()->bPreservedVis);
}

TEST_F(SequencesTest, WithoutAPlayerTheTransitionFadesButDoesNotLoad)
{
    game->SetPlayerEntity(nullptr);
    Sequences().Add(new LocationTransitionSequence(Id("Map_Cave"), 2, 1, Id("Door_A")),
                    Id(LocationTransitionSequence::kKey), 0);
    // 0.8 s is past the moment of loading and still within the dark hold, so the fade is full
    // while the load has been passed over.
    Step(0.8f);
    EXPECT_FLOAT_EQ(Fade(), 1.0f);
    Step(1.0f);
    EXPECT_EQ(WorldLog(), std::vector<std::string>{"spawn room"});
}

TEST_F(SequencesTest, TheInstantTransitionLoadsAtOnce)
{
    VEntity* world = Spawn("flow_world");
    // A second entity for the dynamic world: each of the two logs its own "hide meshes", which is
    // why that line is expected twice.
    VEntity* dynamic = Spawn("flow_world");
    game->SetWorldEntity(world);
    game->SetDynWorldEntity(dynamic);
    Sequences().Add(new LoadLocationSequence(Id("Map_Town"), 4, 5, Id("Gate")),
                    Id(LoadLocationSequence::kKey), 0);
    // Ended before any update: it loaded all the same, without a fade.
    EXPECT_FALSE(Sequences().Contains(Id(LoadLocationSequence::kKey)));
    // The load comes before the meshes are hidden, and unlike the door transition this one logs no
    // room spawn. The line ends in the room, 4 5.
    const std::vector<std::string> expected = {"load Map_Town Gate 0 1 4 5", "hide meshes", "hide meshes"};
    EXPECT_EQ(WorldLog(), expected);
    EXPECT_FLOAT_EQ(Fade(), 0.0f);
    game->SetDynWorldEntity(nullptr);
}
