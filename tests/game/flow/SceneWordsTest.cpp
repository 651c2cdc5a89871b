// The words that start scenes, play sounds and effects, shake the camera and
// change the player's music and HUD.
#include "FlowTestSupport.h"

#include "audio/VMultiSynthVoice.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptTargets.h"
#include "entities/VCameraComponent.h"
#include "entities/VRenderableComponent.h"
#include "game/flow/BossIntroSequence.h"
#include "game/flow/LocationTransitionSequence.h"
#include "physics/VSpatialComponent.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace flowtest;

namespace
{
// A looping tune of one silent frame, as the tune tool writes it.
std::string LoopingTune()
{
    // The result is 45 bytes: six 32-bit words, a flag byte, a float and four zero words. Values
    // are copied out of memory as they lie, so the byte order is that of the machine running the
    // test.
    std::string bytes;
    auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    for (uint32_t v : {0u, 1u, 1u, 0u, 16u, 16u})
    {
        put32(v);
    }
    bytes.push_back('\1');
    const float loopPoint = 0.0f;
    bytes.append(reinterpret_cast<const char*>(&loopPoint), 4);
    for (int i = 0; i < 4; ++i)
    {
        put32(0);
    }
    return bytes;
}

class SceneWordsTest : public FlowTest
{
protected:
    // The base set-up comes first because both spawns need the game it prepares. A failed assert
    // here stops the test body from running on a null hero or vendor.
    void SetUp() override
    {
        FlowTest::SetUp();
        hero = SpawnPlayer("flow_hero");
        vendor = Spawn("flow_vendor");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(vendor, nullptr);
    }
    void TearDown() override
    {
        // Stays null unless the test called UseVoice. The game has to let go of the voice before
        // it is deleted, or it would keep a dangling pointer through the base tear-down.
        if (voice != nullptr)
        {
            game->SetMultiSynth(nullptr);
            delete voice;
        }
        FlowTest::TearDown();
    }

    // Room entities that the teleport must clear.
    void FillRoom(int n)
    {
        // Spawn alone leaves an entity out of the room list. Adding it there is what makes it
        // count in GetEntities, and so what a teleport has to clear.
        for (int i = 0; i < n; ++i)
        {
            game->GetEntities().Add(Spawn("spark"));
        }
    }

    bool PlayerShown() const { return hero->GetComponent<VRenderableComponent>()->bPreservedVis; }

    // Looks the transition up afresh on each call and gives null when none is there. Don't keep
    // the pointer across an update or a second teleport, since either may end the sequence. The
    // cast relies on the key belonging to this one type.
    LocationTransitionSequence* Transition() const
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        return static_cast<LocationTransitionSequence*>(
            sequences->Find(Id(LocationTransitionSequence::kKey)));
    }

    // Must run before SoundEntries, which uses the voice without a null check. The tune file gives
    // the name "roar" something to load.
    void UseVoice()
    {
        voice = new VMultiSynthVoice(44100, 0);
        game->SetMultiSynth(voice);
        WriteFile("roar.vm2", LoopingTune());
    }

    // Counts voice entries of kind 2. With a key it counts those carrying that id; with null it
    // counts those without an id, not all of them. A sound started with a key is therefore missing
    // from the null count.
    int SoundEntries(const char* key)
    {
        VArray<VSynthTunePlay> tunes;
        voice->GetTunes(tunes);
        int n = 0;
        for (const VSynthTunePlay& t : tunes)
        {
            n += t.kind == 2 && (key == nullptr ? t.id.IsNone() : t.id == Id(key)) ? 1 : 0;
        }
        return n;
    }

    VEntity* hero = nullptr;
    VEntity* vendor = nullptr;
    VMultiSynthVoice* voice = nullptr;
};

// The room spawn of a transition's End, as the world does it: one entity more in the room.
void SpawnIntoRoom(HolmakGame& g, bool)
{
    // Logs the same text that the other tests expect for a room spawn, then adds a spark, so a
    // test can tell from the count whether the room was cleared before or after this ran.
    WorldLog().push_back("spawn room");
    g.GetEntities().Add(SpawnEntity<VEntity>(Id("spark.vdd")));
}
} // namespace

TEST_F(SceneWordsTest, TeleportClearsTheRoomHidesThePlayerAndStartsTheDoorTransition)
{
    // Three sparks make the later count of zero meaningful, as the room would otherwise be empty
    // from the start.
    FillRoom(3);
    Call(vendor, "Door");
    // At once: the room is empty, the player hidden, nothing loaded yet.
    EXPECT_EQ(game->GetEntities().count, 0u);
    EXPECT_FALSE(PlayerShown());
    EXPECT_TRUE(WorldLog().empty());
    LocationTransitionSequence* t = Transition();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetMap(), Id("Map_Cave"));
    EXPECT_EQ(t->GetRoomX(), 2);
    EXPECT_EQ(t->GetRoomY(), 1);
    EXPECT_EQ(t->GetEntry(), Id("Door_A"));
    // The whole fade: the load once at the dark moment, then the room and the player.
    for (int step = 0; step < 120; ++step)
    {
        // 120 steps of 1/60 s make 2 s, enough to carry the transition past its load, its fade-in
        // and its end.
        VSequenceMgr::GetInstance()->Update(VSequence::kFixedStep, 0.0f, 1.0f / 60.0f);
    }
    // Comparing the whole log also checks the order and that there was a single load. The load
    // line ends in the room, 2 1.
    const std::vector<std::string> expected = {"load Map_Cave Door_A 1 1 2 1", "spawn room"};
    EXPECT_EQ(WorldLog(), expected);
    EXPECT_TRUE(PlayerShown());
    EXPECT_EQ(Transition(), nullptr);
}

TEST_F(SceneWordsTest, TeleportReadsTheNamedEntryOrTheNamelessOne)
{
    struct Case
    {
        const char* line;
        const char* map;
        int x;
        int y;
        const char* created;
    };
    // The entry name is the second word after teleport; the first is skipped here. No name and
    // NULL both give the nameless entry, and the word itself may be in capitals. An unknown name
    // such as Attic still starts a transition, but with a newly created entry that has no map and
    // room 0, 0.
    const Case cases[] = {
        {"teleport", "Map_Cave", 2, 1, nullptr},
        {"teleport x NULL", "Map_Cave", 2, 1, nullptr},
        {"TELEPORT x Back", "Map_Town", 0, 3, nullptr},
        {"teleport x Attic", "NULL", 0, 0, "created 'Attic'"},
    };
    for (const Case& c : cases)
    {
        // Drops the transition of the previous case, so that the one found below can only come
        // from this line. The log is emptied for the same reason.
        VSequenceMgr::GetInstance()->Clear(true);
        Fake<TeleportDouble>(vendor)->log.clear();
        Run(c.line, vendor);
        LocationTransitionSequence* t = Transition();
        ASSERT_NE(t, nullptr) << c.line;
        // NULL in the table stands for an empty HashedString, not for a map of that name.
        EXPECT_EQ(t->GetMap(), std::strcmp(c.map, "NULL") == 0 ? HashedString() : Id(c.map)) << c.line;
        EXPECT_EQ(t->GetRoomX(), c.x) << c.line;
        EXPECT_EQ(t->GetRoomY(), c.y) << c.line;
        EXPECT_EQ(Fake<TeleportDouble>(vendor)->log,
                  c.created != nullptr ? std::vector<std::string>{c.created} : std::vector<std::string>{})
            << c.line;
    }
}

TEST_F(SceneWordsTest, ASecondTeleportEndsTheFirstBeforeClearingTheRoom)
{
    // With this hook the end of the first transition puts a spark in the room. Were the room
    // cleared before that end, the spark would remain and the count below would be 1 instead of 0.
    HolmakComponentHooks::Get().spawnRoomEntities = &SpawnIntoRoom;
    Call(vendor, "Door");
    for (int step = 0; step < 30; ++step) // 0.5 s: not loaded yet
    {
        VSequenceMgr::GetInstance()->Update(VSequence::kFixedStep, 0.0f, 1.0f / 60.0f);
    }
    EXPECT_TRUE(WorldLog().empty());
    Call(vendor, "BackDoor");
    // The first one ended interrupted: no load, its room spawn came and was cleared with the room.
    EXPECT_EQ(WorldLog(), std::vector<std::string>{"spawn room"});
    EXPECT_EQ(game->GetEntities().count, 0u);
    // An interrupted transition shows the player again as it ends, so the player is hidden here
    // only if the second teleport hides after ending the first.
    EXPECT_FALSE(PlayerShown());
    ASSERT_NE(Transition(), nullptr);
    EXPECT_EQ(Transition()->GetMap(), Id("Map_Town"));
}

TEST_F(SceneWordsTest, TeleportWithoutAPlayerFadesButNeitherHidesNorLoads)
{
    // Takes the player away from the game only. The hero entity lives on, which lets PlayerShown
    // check at the end that nobody hid it.
    game->SetPlayerEntity(nullptr);
    FillRoom(1);
    Call(vendor, "Door");
    EXPECT_EQ(game->GetEntities().count, 0u);
    ASSERT_NE(Transition(), nullptr);
    for (int step = 0; step < 120; ++step)
    {
        VSequenceMgr::GetInstance()->Update(VSequence::kFixedStep, 0.0f, 1.0f / 60.0f);
    }
    // The 2 s above run past the moment of loading, so a missing load line means it was skipped
    // and not merely still to come.
    EXPECT_EQ(WorldLog(), std::vector<std::string>{"spawn room"});
    EXPECT_TRUE(PlayerShown()); // never touched
}

TEST_F(SceneWordsTest, BossIntroReplacesARunningOneAndQueuesTheNew)
{
    VEntity* boss = Spawn("flow_boss");
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    Call(boss, "Enter");
    // The word queues the intro instead of starting it, so it is pending but not yet found under
    // its key.
    EXPECT_EQ(sequences->GetPendingCount(), 1u);
    EXPECT_FALSE(sequences->Contains(Id(BossIntroSequence::kKey)));
    // A pass of zero seconds moves the queued intro in without advancing its time.
    sequences->Update(VSequence::kFrameStart, 0.0f, 0.0f);
    auto* first = static_cast<BossIntroSequence*>(sequences->Find(Id(BossIntroSequence::kKey)));
    ASSERT_NE(first, nullptr);
    // The offset tells the two intros apart: 10 for Enter, 0 for EnterAgain. Comparing pointers
    // would prove little, since a new object may get the old one's address.
    EXPECT_FLOAT_EQ(first->GetTitleOffsetY(), 10.0f);
    EXPECT_EQ(first->GetBoss(), boss->GetHandle());
    // The running intro leaves the manager during this call, while its successor waits for the
    // next pass. The pointer in first must not be read from here on.
    Call(boss, "EnterAgain");
    EXPECT_FALSE(sequences->Contains(Id(BossIntroSequence::kKey)));
    sequences->Update(VSequence::kFrameStart, 0.0f, 0.0f);
    auto* second = static_cast<BossIntroSequence*>(sequences->Find(Id(BossIntroSequence::kKey)));
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->GetTitleOffsetY(), 0.0f);
}

TEST_F(SceneWordsTest, PlaySoundUniqueDoesNotOverlapItselfAndTheNoneKeyDoes)
{
    UseVoice();
    VEntity* boss = Spawn("flow_boss");
    Call(boss, "Roar");
    Call(boss, "Roar");
    // The second call adds no entry while the first, held under the key roar, is still listed.
    EXPECT_EQ(SoundEntries("roar"), 1);
    // Neither line gives the sound a key, with or without the extra word, so both entries are
    // listed side by side and the null count is 2.
    Run("playsound roar", boss);
    Run("playsound roar x", boss);
    EXPECT_EQ(SoundEntries(nullptr), 2);
}

TEST_F(SceneWordsTest, ImpactSoundsAndShakesNeedASpeedOf128)
{
    UseVoice();
    VEntity* boss = Spawn("flow_boss");
    VSpatialComponent* s = SpatialOf(boss);
    // Shake does nothing for a runner without a camera component, so the boss needs one before the
    // speed can decide.
    boss->GetOrAddComponent<VCameraComponent>();
    struct Case
    {
        float vx;
        float vy;
        bool plays;
    };
    // The length of the velocity decides, not one axis or its sign. 91, 91 has a length of about
    // 128.7 and passes although both parts are below 128; 90, 90 has about 127.3 and fails.
    // Exactly 128 is enough.
    const Case cases[] = {{128.0f, 0.0f, true},
                          {0.0f, -128.0f, true},
                          {127.9f, 0.0f, false},
                          {91.0f, 91.0f, true},
                          {90.0f, 90.0f, false}};
    for (const Case& c : cases)
    {
        // A sound or shake left by the previous case would make a refused one look as if it had
        // played. The shake state is shared by all cameras, so it is reset through the class.
        voice->StopAllTunes();
        VCameraComponent::GetShake() = VCameraComponent::ShakeState();
        s->Current.velocity = VVec3(c.vx, c.vy, 0.0f);
        Run("playsound roar x impact", boss);
        Run("shake 4 2 impact", boss);
        EXPECT_EQ(SoundEntries("roar"), c.plays ? 1 : 0) << c.vx << "," << c.vy;
        EXPECT_FLOAT_EQ(VCameraComponent::GetShake().amplitude, c.plays ? 4.0f : 0.0f) << c.vx << "," << c.vy;
    }
}

TEST_F(SceneWordsTest, SoundAndEffectNamesThatLeaveTheGamesFilesAreRefused)
{
    UseVoice();
    // Files beside the source folder, which only a name that climbs out of it reaches.
    std::ofstream(mExtraFolder + "/roar.vm2", std::ios::binary) << LoopingTune();
    // A real effect definition, so that a name climbing out of the folder would find something and
    // raise the count. With no file there the checks would pass even if the name were followed.
    std::filesystem::copy_file(std::string(VOST_FLOW_DEFS) + "/spark.vdd", mExtraFolder + "/roar.vdd");
    VEntity* boss = Spawn("flow_boss");
    const uint32_t before = game->GetEntities().count;
    // Quoted, as a script must write a name with separators for the lexer to keep it whole.
    for (const char* name : {"\"../roar\"", "\"..\\roar\"", "\"/tmp/roar\"", "\"\\roar\"", "\"C:roar\"",
                             "\"sub/../../roar\"", "\"source/../../roar\"", "\"~/roar\"", "\"sub/\""})
    {
        // Some names climb only after going down first: "sub/../../roar" enters one folder and
        // leaves two, ending one above its start. "sub/" names a folder and no file.
        voice->StopAllTunes();
        Run((std::string("playsound ") + name).c_str(), boss);
        Run((std::string("playfx ") + name).c_str(), boss);
        // These lines give no key, so a sound that did start would turn up in the null count.
        EXPECT_EQ(SoundEntries(nullptr), 0) << name;
        EXPECT_EQ(game->GetEntities().count, before) << name;
    }
    // Without a name neither reads past the word.
    Run("playsound", boss);
    Run("playfx", boss);
    EXPECT_EQ(SoundEntries(nullptr), 0);
    EXPECT_EQ(game->GetEntities().count, before);
}

TEST_F(SceneWordsTest, PlayFxSpawnsAtTheRunnerAndScattersOverItsBox)
{
    VEntity* bat = Spawn("flow_bat");
    SpatialOf(bat)->Current.position = VVec3(50.0f, 60.0f, 0.0f);
    Run("playfx spark", bat);
    ASSERT_EQ(game->GetEntities().count, 1u);
    VSpatialComponent* fx = SpatialOf(game->GetEntities()[0]);
    EXPECT_FLOAT_EQ(fx->Current.position.x, 50.0f);
    EXPECT_FLOAT_EQ(fx->Current.position.y, 60.0f);
    EXPECT_FLOAT_EQ(fx->Current.position.z, 5.0f); // as spawned
    // The previous position is moved as well, so that nothing blending the two states sees the
    // effect arrive from somewhere else.
    EXPECT_FLOAT_EQ(fx->Previous.position.x, 50.0f);
    // The offset is random, so twenty tries check its limits: at most 8 from the runner across and
    // 6 up or down.
    for (int i = 0; i < 20; ++i)
    {
        Run("playfx spark RANDOM", bat);
        // New effects go to the end of the list, so the last entry is the one just spawned.
        VSpatialComponent* r = SpatialOf(game->GetEntities()[game->GetEntities().count - 1]);
        EXPECT_LE(std::fabs(r->Current.position.x - 50.0f), 8.0f);
        EXPECT_LE(std::fabs(r->Current.position.y - 60.0f), 6.0f);
    }
    Run("playfx nothing_like_it", bat);
    // One plain effect and twenty scattered ones make 21; the unknown name added none.
    EXPECT_EQ(game->GetEntities().count, 21u);
}

TEST_F(SceneWordsTest, ShakeSetsTheCameraShakeWithOptionalScales)
{
    VEntity* boss = Spawn("flow_boss");
    struct Case
    {
        const char* line;
        bool camera;
        float amplitude;
        float x;
        float y;
    };
    // The scales count only when both are given: "x 3" alone leaves 1 and 1, while "x 3 0.5" sets
    // both. Without a second number there is no shake at all. The last row runs on an entity
    // without a camera.
    const Case cases[] = {
        {"shake 4 2", true, 4.0f, 1.0f, 1.0f},         {"shake 4 2 x 3", true, 4.0f, 1.0f, 1.0f},
        {"shake 4 2 x 3 0.5", true, 4.0f, 3.0f, 0.5f}, {"shake 4", true, 0.0f, 1.0f, 1.0f},
        {"shake 4 2", false, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        VEntity* runner = boss;
        if (!c.camera)
        {
            runner = Spawn("spark");
        }
        else
        {
            boss->GetOrAddComponent<VCameraComponent>();
        }
        VCameraComponent::GetShake() = VCameraComponent::ShakeState();
        // Set to a value the word never writes, so the check for 1/24 proves that the interval was
        // really set.
        VCameraComponent::GetShake().interval = 1.0f;
        Run(c.line, runner);
        const VCameraComponent::ShakeState& shake = VCameraComponent::GetShake();
        EXPECT_FLOAT_EQ(shake.amplitude, c.amplitude) << c.line;
        if (c.amplitude > 0.0f)
        {
            EXPECT_FLOAT_EQ(shake.decayRate, 2.0f) << c.line;
            EXPECT_FLOAT_EQ(shake.interval, 1.0f / 24.0f) << c.line;
            EXPECT_FLOAT_EQ(shake.scale.x, c.x) << c.line;
            EXPECT_FLOAT_EQ(shake.scale.y, c.y) << c.line;
            EXPECT_FLOAT_EQ(shake.scale.z, 0.0f) << c.line;
        }
    }
}

TEST_F(SceneWordsTest, MusicOverrideAndHudSuppression)
{
    MusicDouble* music = Fake<MusicDouble>(hero);
    Call(hero, "CaveMusic");
    EXPECT_EQ(music->Get("Override"), "Cave");
    EXPECT_EQ(music->Get("Suppress"), "true");
    Call(hero, "RoomMusic");
    EXPECT_EQ(music->Get("Override"), "");
    EXPECT_EQ(music->Get("Suppress"), "false");

    HudDouble* hud = Fake<HudDouble>(hero);
    // Starts with a suppression that is not the script's, so hiding has to append to the list and
    // showing has to take out its own entry alone.
    hud->Set("Suppression", "StagingSuppression");
    Call(hero, "HideHud");
    EXPECT_EQ(hud->Get("Suppression"), "StagingSuppression,ActionSuppression");
    Call(hero, "ShowHud");
    // A scene's own suppression stays: the HUD is still hidden.
    EXPECT_EQ(hud->Get("Suppression"), "StagingSuppression");
    // Without an argument the word leaves the list as it was.
    Run("sethudvis", hero);
    EXPECT_EQ(hud->Get("Suppression"), "StagingSuppression");
}

TEST_F(SceneWordsTest, ATeleporterInTheRoomMayTeleportFromItsOwnScript)
{
    // The vendor stands in the room and its function goes on after the teleport.
    game->GetEntities().Add(vendor);
    FillRoom(2);
    // Taken while the vendor is alive. Once it is destroyed the pointer dangles, whereas looking
    // up the handle gives null.
    const Handle door = vendor->GetHandle();
    Call(vendor, "DoorAndBell");
    // The bell note comes from after the teleport in the same function, which shows that the
    // script ran on.
    EXPECT_EQ(Notes(), std::vector<std::string>{"bell"});
    // The vendor has left the room list although it still exists; leaving the room and being
    // destroyed are two separate moments.
    EXPECT_EQ(game->GetEntities().count, 0u);
    ASSERT_NE(Transition(), nullptr);
    // Gone once its script has returned: at the transition's first step.
    EXPECT_NE(EntityOf(door), nullptr);
    VSequenceMgr::GetInstance()->Update(VSequence::kFixedStep, 0.0f, 1.0f / 60.0f);
    EXPECT_EQ(EntityOf(door), nullptr);
}

TEST_F(SceneWordsTest, ATeleporterThatTeleportsTwiceFromOneScriptIsDestroyedOnce)
{
    game->GetEntities().Add(vendor);
    const Handle door = vendor->GetHandle();
    Run("teleport x", vendor);
    // This ends the first transition while the vendor is again running a script. The vendor has to
    // outlive that end and pass to the second transition, which alone destroys it.
    Run("teleport x Back", vendor);
    EXPECT_NE(EntityOf(door), nullptr);
    EXPECT_EQ(Transition()->GetMap(), Id("Map_Town"));
    // Removed before its first step, the transition still takes it with it.
    VSequenceMgr::GetInstance()->Remove(Id(LocationTransitionSequence::kKey));
    EXPECT_EQ(EntityOf(door), nullptr);
}
