// The game's frame and fixed-step hooks: the camera-effects amount under
// menus and scenes, the split table's marker and times, the composite
// ping-pong, the shaky camera, and quick load, which must never tear the
// running game down for a save it cannot read.
#include "engine/shell/EngineVarsFixture.h"
#include "game/application/HolmakGame.h"

#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VEngineEntityServices.h"
#include "entities/VEntity.h"
#include "foundation/VNoise.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VDeviceTranslations.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/Files.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderTarget.h"
#include "shell/VSequence.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Checks what a game object does for one frame or one fixed step by setting config variables,
// menus and scenes by hand, calling the hook directly, and reading the result back from the game,
// the camera, the render pass or the menu queue. The main fixture registers the config variables,
// turns high-performance mode off and, after each test, destroys the shared managers, since the
// next test would otherwise meet the menus, scenes and hooks of the last. A second fixture builds
// on it with a small world of entities and with hooks that count their calls, so a load that was
// refused can be told from one that tore the world down. Time and key presses come from the tests
// themselves: menu updates take a hand-advanced clock, and a press is made by copying the current
// input state into the previous one before changing a key.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Builds the string from pointer and length, and turns a null text pointer into an empty string,
// because constructing std::string from null is undefined.
std::string Text(const VString& text)
{
    return text.GetText() != nullptr ? std::string(text.GetText(), text.GetLength()) : std::string();
}

// A menu whose effects answers a test sets.
class EffectsMenu : public VMenu
{
public:
    // The defaults, full amount and no forcing, leave the CRT config variables as the sole
    // influence on the result, so a plain EffectsMenu serves wherever a test just needs a menu up.
    explicit EffectsMenu(float amount = 1.0f, bool forces = false) : mAmount(amount), mForces(forces) {}
    float EffectsAmount() const override { return mAmount; }
    bool ForcesCameraEffects() const override { return mForces; }

private:
    float mAmount;
    bool mForces;
};

// A scene of a name, standing at an elapsed time.
class StandingSequence : public VSequence
{
public:
    // The elapsed time is fixed at construction and does not advance, so a fade can be sampled at
    // an exact moment.
    explicit StandingSequence(float at) : mAt(at) {}
    float GetElapsed() const override { return mAt; }

private:
    float mAt;
};

class HolmakFrameHooksTest : public shelltest::GameFixture<HolmakGame>
{
public:
    void SetUp() override
    {
        SetMonitor(1920, 1080);
        // Registration has to come before the first Var call, whose result is dereferenced without
        // a check here and in the tests.
        game->registerConfigVars();
        // The CRT simulation on.
        Var(nullptr, "HighPerfMode")->value.b = false;
    }
    void TearDown() override
    {
        VMenuMgr::DestroyInstance();
        VSequenceMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        VSaveMgr::DestroyInstance();
        VInputActionMgr::DestroyInstance();
        VDeviceTranslations::DestroyInstance();
        // The hooks are process-wide and tests install their own, so they are put back here;
        // otherwise a later test would run this one's lambdas.
        HolmakGameHooks::Reset();
    }

    // Opens the menus and lets the manager take them in.
    void OpenMenus(std::vector<VMenu*> list, bool apply = true)
    {
        VMenuMgr* menus = VMenuMgr::GetInstance();
        for (VMenu* menu : list)
        {
            // OpenMenu just queues the menu. A failed ASSERT leaves this helper, not the calling
            // test.
            ASSERT_TRUE(menus->OpenMenu(menu));
        }
        // With apply false the menus stay queued and not yet open, which is the state the pending
        // case needs.
        if (apply)
        {
            menus->Update(mNow += 1.0f);
            menus->Update(mNow += 1.0f);
        }
    }

    // Clock handed to VMenuMgr::Update. It moves forward by a second per update and is not rewound
    // when a test destroys the manager, so a new manager simply starts at a later time. GoogleTest
    // builds a new fixture object per test, so each test begins at 0.
    float mNow = 0.0f;
};
} // namespace

TEST_F(HolmakFrameHooksTest, TheCameraEffectsAmountFollowsMenusScenesAndTheSimulation)
{
    // One combination of settings, menus and scene with the amount it must give. A null scene
    // means that none is added.
    struct Case
    {
        const char* what;
        bool sim;
        bool highPerf;
        float effects;
        bool force;
        int menus;        // open menus
        int pending;      // queued, not yet open
        float menuAmount; // their EffectsAmount
        bool forces;
        bool devMode;
        const char* scene;
        float sceneAt;
        float expected;
    };
    // Two kinds of zero matter here. With nothing up, or with the simulation unavailable, the
    // amount is exactly 0 even when forced; with the treatment up but its setting at 0, the amount
    // is 0.0001, so the two states stay distinguishable. Scene rows sample the fades: the game
    // over card starts at 2.15 s and is at 0.5 by 2.475 s, 0.325 s later, while the ending is
    // already at 0.4 after 0.25 s.
    const Case cases[] = {
        {"nothing up", true, false, 1.0f, false, 0, 0, 1.0f, false, false, nullptr, 0.0f, 0.0f},
        {"a menu open", true, false, 1.0f, false, 1, 0, 1.0f, false, false, nullptr, 0.0f, 1.0f},
        {"a menu open, effects 0", true, false, 0.0f, false, 1, 0, 1.0f, false, false, nullptr, 0.0f, 0.0001f},
        {"a menu open, effects 0.4", true, false, 0.4f, false, 1, 0, 1.0f, false, false, nullptr, 0.0f, 0.4f},
        {"simulation off, forced", false, false, 1.0f, true, 1, 0, 1.0f, false, false, nullptr, 0.0f, 0.0f},
        {"high performance, forced", true, true, 1.0f, true, 1, 0, 1.0f, false, false, nullptr, 0.0f, 0.0f},
        {"forced without a menu", true, false, 0.3f, true, 0, 0, 1.0f, false, false, nullptr, 0.0f, 0.3f},
        {"a pending open takes its amount", true, false, 1.0f, false, 0, 1, 0.25f, false, false, nullptr, 0.0f,
         0.25f},
        {"the intro runs", true, false, 0.0f, false, 0, 0, 1.0f, false, false, "Holmak Intro Sequence", 0.0f,
         0.0001f},
        {"game over before 2.15 s", true, false, 1.0f, false, 0, 0, 1.0f, false, false, "Game Over Card", 2.0f,
         0.0f},
        {"game over fading in", true, false, 1.0f, false, 0, 0, 1.0f, false, false, "Game Over Card", 2.475f, 0.5f},
        {"game over done", true, false, 1.0f, false, 0, 0, 1.0f, false, false, "Game Over Card", 9.0f, 1.0f},
        {"the ending fading in", true, false, 1.0f, false, 0, 0, 1.0f, false, false, "Ending Sequence", 0.25f,
         0.4f},
        {"the ending, simulation off", false, false, 1.0f, false, 0, 0, 1.0f, false, false, "Ending Sequence",
         0.25f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Var("CRT", "Sim")->value.b = c.sim;
        Var(nullptr, "HighPerfMode")->value.b = c.highPerf;
        Var("CRT", "CameraEffects")->value.f = c.effects;
        Var("CRT", "ForceCameraEffects")->value.b = c.force;
        Var(nullptr, "DevMode")->value.b = c.devMode;
        std::vector<VMenu*> open;
        for (int i = 0; i < c.menus; ++i)
        {
            open.push_back(new EffectsMenu(c.menuAmount, c.forces));
        }
        // Also called with an empty list, in which case the manager is still updated twice. The
        // pending menus are queued after this, since these updates would open them too.
        OpenMenus(open);
        std::vector<VMenu*> queued;
        for (int i = 0; i < c.pending; ++i)
        {
            queued.push_back(new EffectsMenu(c.menuAmount, c.forces));
        }
        OpenMenus(queued, false);
        if (c.scene != nullptr)
        {
            VSequenceMgr::GetInstance()->Add(new StandingSequence(c.sceneAt), Id(c.scene), -1);
            // Several scene rows expect 0, which a scene that failed to register would also give,
            // so its presence is checked first.
            ASSERT_TRUE(VSequenceMgr::GetInstance()->Contains(Id(c.scene)));
        }
        EXPECT_NEAR(game->ComputeCameraEffectsAmount(), c.expected, 1e-6f);
        // Both managers go after each row so that its menus and scene do not count towards the
        // next one. GetInstance makes new ones on demand.
        VMenuMgr::DestroyInstance();
        VSequenceMgr::DestroyInstance();
    }
}

// The amount blends the tangents of the half angles, not the angles themselves, so the size of the
// picture changes evenly.
TEST_F(HolmakFrameHooksTest, TheGameFieldOfViewWidensWithTheAmount)
{
    // Nothing up: the normal field of view.
    EXPECT_NEAR(game->ComputeGameFov(), 15.0f, 1e-3f);
    OpenMenus({new EffectsMenu()});
    // Fully filmic: the filmic field of view.
    EXPECT_NEAR(game->ComputeGameFov(), 24.0f, 1e-3f);
    Var("CRT", "CameraEffects")->value.f = 0.5f;
    // Halfway between tan 7.5 = 0.1317 and tan 12 = 0.2126 is 0.1721, whose arctangent is about
    // 9.765 degrees, giving a field of view near 19.53. Averaging 15 and 24 directly gives 19.5,
    // which the tolerance of 0.001 tells apart.
    const float half = std::tan(7.5f * 0.017453292f) + (std::tan(12.0f * 0.017453292f) - std::tan(7.5f * 0.017453292f)) * 0.5f;
    EXPECT_NEAR(game->ComputeGameFov(), 2.0f * std::atan(half) * 57.2958f, 1e-3f);
}

// Rows are numbered from 1, and 0 means that no row is marked. The result is the row after the
// last positive time, or 0 when that time is in row six.
TEST(HolmakSplitTable, TheMarkerStandsOnTheFirstRowOfTheFinalRunOfEmptyRows)
{
    struct Case
    {
        float current[6];
        int32_t row;
    };
    // In 5, 0, 7, 0, 0, 0 the last time is in row 3, so the marker is on 4; the gap in row 2 is
    // passed over. In -1, 4, -2, 0, 0, 0 the negative entry in row 3 counts as empty, so the last
    // time is in row 2 and the marker is on 3.
    const Case cases[] = {
        {{5, 0, 7, 0, 0, 0}, 4},  {{5, 0, 7, 0, 9, 10}, 0}, {{5, 6, 7, 8, 9, 0}, 6},
        {{0, 0, 0, 0, 0, 0}, 1},  {{3, 0, 0, 0, 0, 0}, 2},  {{-1, 4, -2, 0, 0, 0}, 3},
        {{0, 0, 0, 0, 0, 0.5f}, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HolmakGame::FindCurrentSplitRow(c.current), c.row)
            << c.current[0] << " " << c.current[1] << " " << c.current[2] << " " << c.current[3] << " "
            << c.current[4] << " " << c.current[5];
    }
}

TEST(HolmakSplitTable, TimesShowMinutesWithTheHoursAndDropTheDays)
{
    struct Case
    {
        float seconds;
        const char* text;
    };
    // 3725.5 s is 1 h 2 min 5.5 s and shows as 62 minutes. 90061 s loses a whole day of 86400 s,
    // and the remaining 3661 s show as 61:01.00. Hundredths are cut, not rounded, so 59.999 does
    // not spill into the next minute; a negative time loses its sign, and NaN shows as zero.
    const Case cases[] = {
        {0.0f, "00:00.00"},     {65.25f, "01:05.25"},   {-1.5f, "00:01.50"},   {3725.5f, "62:05.50"},
        {86400.0f, "00:00.00"}, {90061.0f, "61:01.00"}, {59.999f, "00:59.99"}, {NAN, "00:00.00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(HolmakGame::FormatRaceTime(c.seconds)), c.text) << c.seconds;
    }
}

TEST_F(HolmakFrameHooksTest, TheCompositePassAlternatesItsTargetEveryFrame)
{
    // Without the targets and the pass the parity still flips.
    game->Update();
    EXPECT_FALSE(game->GetFrameParity());
    EXPECT_TRUE(game->GetCompositeParity());
    // The first Update flipped the composite parity to true. Setting it back makes frame 0 of the
    // loop start on the first target.
    game->SetCompositeParity(false);

    VRenderer* renderer = VRenderer::GetInstance();
    // The targets are not handed to the game; it has to find them, like the pass, by these ids.
    auto* first = new VRenderTarget(Id("Composite Frame 1"), 256, 240);
    auto* second = new VRenderTarget(Id("Composite Frame 2"), 256, 240);
    VRenderPass_SetTarget* pass = renderer->GetOrCreateSetTargetPass(Id("Composite Pass"));
    ASSERT_NE(pass, nullptr);
    for (int frame = 0; frame < 5; ++frame)
    {
        game->Update();
        // Each Update uses the composite parity it finds, copies it to the frame parity and then
        // flips it. Frame 0 finds false, takes the first target and leaves true; frame 1 finds
        // true, takes the second and leaves false.
        const bool odd = frame % 2 == 1;
        EXPECT_EQ(pass->target, odd ? second : first) << frame;
        // The materials draw with the parity the pass was set by.
        EXPECT_EQ(game->GetFrameParity(), odd) << frame;
        EXPECT_EQ(game->GetCompositeParity(), !odd) << frame;
    }
    delete first;
    delete second;
}

// Covers the reset to the rest pose, the shake with a menu up, and the bad setting, in that order,
// on one camera and one set of noise sources.
TEST_F(HolmakFrameHooksTest, TheShakyCameraMovesOnlyUnderTheFilmicTreatment)
{
    auto* camera = new VCamera(15.0f, 16.0f / 9.0f, 0.01f, 1000.0f);
    camera->fixedUp = false;
    game->SetCamera(camera);
    std::vector<VNoise*> noise;
    for (int i = 0; i < HolmakGame::kShakyNoiseCount; ++i)
    {
        noise.push_back(new VNoise());
        noise.back()->Init();
        game->SetShakyNoise(i, noise.back());
    }
    // The rest pose looks along +x with z up. The comparison is exact on purpose, as the step must
    // restore these values and not merely come close.
    auto atRest = [&]
    {
        return camera->forward.x == 1.0f && camera->forward.y == 0.0f && camera->forward.z == 0.0f &&
               camera->up.z == 1.0f;
    };
    // A pose left from before is reset even when nothing shakes.
    camera->forward = VVec3(0.0f, 1.0f, 0.0f);
    game->ShakyCamStep(false);
    EXPECT_TRUE(atRest());

    OpenMenus({new EffectsMenu()});
    Var("CRT", "ShakyCam")->value.f = 4.0f;
    Var("CRT", "ShakyCamRoll")->value.f = 4.0f;
    Var("CRT", "ShakyCamPower")->value.f = 0.5f;
    bool moved = false;
    // A noise source may give next to nothing at a given moment, so up to 20 ticks of 0.1 s are
    // tried and the loop ends at the first movement.
    for (int i = 0; i < 20 && !moved; ++i)
    {
        for (VNoise* n : noise)
        {
            n->Tick(0.1f);
        }
        game->ShakyCamStep(false);
        moved = !atRest();
        // A small shake: within a few degrees of the rest pose.
        EXPECT_GT(camera->forward.x, 0.99f);
        EXPECT_NEAR(noise[0]->GetSpeed(), 0.75f, 1e-6f);
    }
    EXPECT_TRUE(moved);
    // The eye sits where the game field of view (24 degrees, fully filmic) puts it.
    EXPECT_NEAR(camera->eye.x, -1.0f / std::tan(12.0f * 0.017453292f), 1e-3f);

    // A negative power from a settings file, forced with nothing up: no
    // shake, and nothing thrown to infinity.
    VMenuMgr::DestroyInstance();
    Var("CRT", "ShakyCamPower")->value.f = -1.0f;
    game->ShakyCamStep(true);
    EXPECT_TRUE(atRest());
    // atRest looks at the forward and up vectors alone, so an infinite or NaN field of view or eye
    // position would slip past it.
    EXPECT_TRUE(std::isfinite(camera->fovOrSize));
    EXPECT_TRUE(std::isfinite(camera->eye.x));

    for (int i = 0; i < HolmakGame::kShakyNoiseCount; ++i)
    {
        // The game is still alive here and holds the raw pointer, so each slot is cleared before
        // its noise is deleted.
        game->SetShakyNoise(i, nullptr);
        delete noise[static_cast<size_t>(i)];
    }
}

namespace
{
// How often each world hook ran. The last three belong to tearing the world down; reapplied grows
// with ordinary fixed steps as well.
struct QuickLoadCalls
{
    int reapplied = 0;
    int dynamicCleared = 0;
    int recordsCleared = 0;
    int locationsCleared = 0;
};
// Global because the hook lambdas capture nothing and need somewhere to count. SetUp zeroes it for
// each test.
QuickLoadCalls gCalls;

// Gives the game one entity of each kind a load treats differently: the world entity, which stays,
// and the player, a listed entity and a named one, which go.
class QuickLoadTest : public HolmakFrameHooksTest
{
public:
    void SetUp() override
    {
        HolmakFrameHooksTest::SetUp();
        gCalls = QuickLoadCalls();
        HolmakGameHooks& hooks = HolmakGameHooks::Get();
        hooks.reapplyDestroyedTiles = [](HolmakGame&) { ++gCalls.reapplied; };
        hooks.resetWorldDynamicState = [](HolmakGame&) { ++gCalls.dynamicCleared; };
        hooks.clearDynamicRecords = [](VEntity&) { ++gCalls.recordsCleared; };
        hooks.clearWorldLocations = [](VEntity&) { ++gCalls.locationsCleared; };
        world = new VEntity();
        game->SetWorldEntity(world);
        player = new VEntity();
        game->SetPlayerEntity(player);
        other = new VEntity();
        game->GetEntities().Add(other);
        // Named entities are found among the live ones, as spawning makes them.
        VEngineEntityServices::Install();
        session = new VEntity();
        LiveEntityMap::Insert(session, 0x9000u);
        game->GetNamedObjects().Set(Id("Session Entity"), session);
        game->SetCurrentSaveSlot(Id("slot1"));
        // The controls and their bindings must exist before PressInFixedStep, as F5 and F8 reach
        // the game through them.
        game->CreateControls();
        game->LoadControlBindings();
    }
    void TearDown() override
    {
        // The world's entities are released while the managers still exist; the base TearDown
        // destroys those last.
        game->ClearWorld(true);
        game->ReleaseNamedEntities();
        if (world != nullptr)
        {
            // ClearWorld leaves the world entity alone, so the test deletes it, after taking the
            // pointer away from the game.
            game->SetWorldEntity(nullptr);
            delete world;
        }
        HolmakFrameHooksTest::TearDown();
    }

    // F5 or F8 goes down for one fixed step.
    void PressInFixedStep(uint8_t key)
    {
        // Runs two fixed steps, one with the key up and one with it down, so that the second sees
        // a fresh press whatever state came before. It ends with the key released. Counters that
        // grow with each step therefore rise by two per call.
        VInputHandler* input = VInputHandler::GetInstance();
        input->previous = input->current;
        input->current.keys[key] = 0;
        game->FixedTick();
        input->previous = input->current;
        input->current.keys[key] = 1;
        game->FixedTick();
        input->previous = input->current;
        input->current.keys[key] = 0;
    }
    // Asks through the handle, because a raw pointer cannot tell whether its entity has been
    // destroyed.
    bool Alive(const Handle& h) const { return ObjectCast<VEntity>(h) != nullptr; }
    std::string Console() const
    {
        std::string out;
        for (int32_t i = 0; i < VConsole::kOutputLines; ++i)
        {
            // Ends each line with a newline, so a searched phrase has to lie within a single
            // console line.
            out += Text(game->GetConsole().GetOutputLine(i)) + "\n";
        }
        return out;
    }
    void ExpectUntouched(const char* what)
    {
        // Needs the three handles to have been taken beforehand. The hook counts run from SetUp,
        // so a zero sum covers the whole test so far. The reapplied count is left out because it
        // rises without any load.
        EXPECT_TRUE(Alive(playerHandle)) << what;
        EXPECT_EQ(game->GetPlayerEntity(), player) << what;
        EXPECT_TRUE(Alive(otherHandle)) << what;
        EXPECT_TRUE(Alive(sessionHandle)) << what;
        EXPECT_EQ(gCalls.dynamicCleared + gCalls.recordsCleared + gCalls.locationsCleared, 0) << what;
    }

    static constexpr uint8_t kF5 = 63;
    static constexpr uint8_t kF8 = 66;
    VEntity* world = nullptr;
    VEntity* player = nullptr;
    VEntity* other = nullptr;
    VEntity* session = nullptr;
    // Filled at the start of each test, before anything can destroy the entities.
    Handle playerHandle;
    Handle otherHandle;
    Handle sessionHandle;
};
} // namespace

TEST_F(QuickLoadTest, AMissingOrDamagedQuickSaveKeepsTheRunningGame)
{
    playerHandle = player->GetHandle();
    otherHandle = other->GetHandle();
    sessionHandle = session->GetHandle();

    PressInFixedStep(kF8);
    ExpectUntouched("no save");
    EXPECT_NE(Console().find("Quick load: no quick save in slot 'slot1'"), std::string::npos) << Console();
    EXPECT_EQ(gCalls.reapplied, 2) << "the destroyed tiles go back every fixed step";

    // A save file another program cut short.
    VString path;
    ASSERT_TRUE(VSaveMgr::GetInstance()->GetFilePath(path, Id("slot1"), Id(HolmakGame::kQuickSaveName), false));
    // Lists the save with the manager, so that QuickLoad goes past the answer that there is no
    // quick save and really tries to read the file.
    VSaveMgr::GetInstance()->AddSave(Id("slot1"), Id(HolmakGame::kQuickSaveName));
    {
        std::ofstream out(platform::MapPath(path.GetText()), std::ios::binary);
        out << "VSAV\x01\x07 truncated";
    }
    // Called directly to see the return value, which the key path does not give.
    EXPECT_FALSE(game->QuickLoad());
    ExpectUntouched("damaged save");
    EXPECT_NE(Console().find("could not be read. The game goes on as it was."), std::string::npos) << Console();
}

// An id keeps the spelling it was first made with, which depends on what ran
// before in the process; the notices name the slot as its folder is named.
TEST_F(QuickLoadTest, TheNoticesNameTheSlotAsItsFolderWhicheverSpellingCameFirst)
{
    playerHandle = player->GetHandle();
    otherHandle = other->GetHandle();
    sessionHandle = session->GetHandle();
    // std::string::find respects case, so a notice that printed the id in this mixed spelling
    // would not match the lower-case name expected below.
    game->SetCurrentSaveSlot(Id("QuickNoticeSLOT"));
    EXPECT_FALSE(game->QuickLoad());
    ExpectUntouched("no save");
    EXPECT_NE(Console().find("Quick load: no quick save in slot 'quicknoticeslot'."), std::string::npos) << Console();
}

// The record is a witness: it is saved with F5, erased from memory, and must be back after F8,
// which can only come from the file.
TEST_F(QuickLoadTest, AQuickSaveComesBackAfterTheRoomIsTornDown)
{
    playerHandle = player->GetHandle();
    otherHandle = other->GetHandle();
    sessionHandle = session->GetHandle();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    SaveRecord record;
    record.node.GetOrAddChild(Id("Marker")).SetText(Id("Value"), "before");
    saves->SetRecord(0x1234u, record);

    PressInFixedStep(kF5);
    EXPECT_TRUE(saves->HasSave(Id("slot1"), Id(HolmakGame::kQuickSaveName)));
    // Without this the record would still be in memory and finding it later would prove nothing.
    saves->EraseRecord(0x1234u);

    // Under a menu the keys do nothing.
    OpenMenus({new EffectsMenu()});
    PressInFixedStep(kF8);
    ExpectUntouched("menu open");
    // The menu has to go before the next press, or F8 would be ignored again.
    VMenuMgr::DestroyInstance();

    PressInFixedStep(kF8);
    // From here on the raw player, other and session pointers dangle; the checks use handles and
    // the game's own lookups.
    EXPECT_FALSE(Alive(playerHandle));
    EXPECT_EQ(game->GetPlayerEntity(), nullptr);
    EXPECT_FALSE(Alive(otherHandle));
    EXPECT_FALSE(Alive(sessionHandle));
    EXPECT_EQ(game->FindNamedObject(Id("Session Entity")), nullptr);
    // Exactly one each: the press under the menu added nothing, and the load does not run its
    // reset twice.
    EXPECT_EQ(gCalls.dynamicCleared, 1);
    EXPECT_EQ(gCalls.recordsCleared, 1);
    EXPECT_EQ(gCalls.locationsCleared, 1);
    // The same object is kept and reset through the hooks, not replaced.
    EXPECT_EQ(game->GetWorldEntity(), world);
    bool found = false;
    const SaveRecord& back = saves->GetRecord(0x1234u, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(Text(back.node.FindChild(0, Id("Marker")).GetValue(Id("Value"))), "before");
}

TEST_F(HolmakFrameHooksTest, TheMenuListenerSwitchesTheCameraEffectsPass)
{
    VRenderer* renderer = VRenderer::GetInstance();
    VRenderPass_Subpasses* pass = renderer->GetOrCreatePass(Id("Camera Effects Pass"));
    ASSERT_NE(pass, nullptr);
    VMenuMgr* menus = VMenuMgr::GetInstance();
    menus->appliedListeners.Add(&HolmakGame::OnMenuStackChanged);
    struct Step
    {
        const char* what;
        bool open;
        float effects;
        bool visible;
    };
    // The middle step hides the pass, so the third has to switch it on again. With effects at 0
    // and a menu open the amount is 0.0001, not 0, and the pass stays visible.
    for (const Step& s : {Step{"a menu opens", true, 1.0f, true}, Step{"it closes", false, 1.0f, false},
                          Step{"one opens with effects 0", true, 0.0f, true}})
    {
        Var("CRT", "CameraEffects")->value.f = s.effects;
        if (s.open)
        {
            ASSERT_TRUE(menus->OpenMenu(new EffectsMenu()));
        }
        else
        {
            menus->CloseAll(VMenuMgr::kForward);
        }
        // Gives the manager four seconds of its clock to apply the queued change, which is when
        // the listener runs.
        for (int i = 0; i < 4; ++i)
        {
            menus->Update(mNow += 1.0f);
        }
        EXPECT_EQ(pass->visible, s.visible) << s.what;
    }
    // Without the pass nothing is switched.
    renderer->DestroyRenderPasses();
    // Called directly; the check is that it returns. The pass pointer must not be read after the
    // passes are destroyed.
    HolmakGame::OnMenuStackChanged();
}

namespace
{
struct IdleMenuCall
{
    int32_t mode = 0;
    float seconds = 0.0f;
    int made = 0;
};
// Global for the same reason as gCalls: the hook lambda captures nothing. The test resets it
// first.
IdleMenuCall gIdle;
} // namespace

TEST_F(HolmakFrameHooksTest, CtrlRInDemoModeClosesTheMenusAndOpensTheIdleMenu)
{
    gIdle = IdleMenuCall();
    HolmakGameHooks::Get().createDemoIdleMenu = [](int32_t mode, float seconds) -> VMenu*
    {
        gIdle.mode = mode;
        gIdle.seconds = seconds;
        ++gIdle.made;
        return new VMenu();
    };
    VInputHandler* input = VInputHandler::GetInstance();
    VMenuMgr* menus = VMenuMgr::GetInstance();
    // R goes down for one frame, stays down for a second and is then released. The next press
    // copies that released state into previous, so R counts as newly pressed again.
    auto press = [&](bool ctrl)
    {
        input->previous = input->current;
        input->current.keys[VInputHandler::kKeyRightCtrl] = ctrl ? 1 : 0;
        input->current.keys[VInputHandler::kKeyR] = 1;
        game->Update();
        // Held on: no second press.
        input->previous = input->current;
        game->Update();
        input->current.keys[VInputHandler::kKeyR] = 0;
        input->current.keys[VInputHandler::kKeyRightCtrl] = 0;
    };
    press(true);
    EXPECT_EQ(gIdle.made, 0) << "not in demo mode";
    Var(nullptr, "DemoMode")->value.b = true;
    press(false);
    EXPECT_EQ(gIdle.made, 0) << "R alone";
    press(true);
    // Exactly one although Update ran twice with the keys down.
    ASSERT_EQ(gIdle.made, 1);
    EXPECT_EQ(gIdle.mode, 1);
    EXPECT_FLOAT_EQ(gIdle.seconds, 5.99f);
    // This test does not call menus->Update, so both operations are still waiting. Their order
    // matters: with the push first, the close would take the idle menu away as well.
    ASSERT_EQ(menus->opQueue.count, 2u);
    EXPECT_EQ(menus->opQueue[0].kind, VMenuMgr::MenuOp::kCloseAll);
    EXPECT_EQ(menus->opQueue[1].kind, VMenuMgr::MenuOp::kPush);
}

TEST_F(QuickLoadTest, ASlotThatCannotBeAFolderIsReportedAndSavesNothing)
{
    playerHandle = player->GetHandle();
    otherHandle = other->GetHandle();
    sessionHandle = session->GetHandle();
    game->SetCurrentSaveSlot(Id("../outside"));
    EXPECT_FALSE(game->QuickSave());
    EXPECT_NE(Console().find("Quick save failed: slot '../outside' was not written."), std::string::npos)
        << Console();
    // Loading from the refused slot must fail before the teardown, like a missing save.
    EXPECT_FALSE(game->QuickLoad());
    ExpectUntouched("refused slot");
    // Looks at the disk as well as the return value, since a folder could have been made before
    // the failure was reported.
    EXPECT_FALSE(std::filesystem::exists(user.Path("My Games/Tamberly Solvane Zero/outside")));
}
