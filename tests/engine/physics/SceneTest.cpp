// An engine-level scene: a spawner with a timer and a random stream, a
// pickup and a player-controlled entity run 600 fixed steps on the null
// platform with scripted input. The run ends in the same state every time,
// and the saved records of its fixed-GUID entities restore that state.
#include "ComponentsTestSupport.h"

#include "entities/EntitySpawning.h"
#include "SceneSupport.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VControllerComponent.h"
#include "foundation/VCoreApp.h"
#include "entities/VDataComponent.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRNGComponent.h"
#include "entities/VTimerComponent.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "physics/SpatialMotion.h"
#include "physics/VBasingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpawnComponent.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace componenttest;

namespace
{
using scenetest::FindByGuid;
using scenetest::GuidOf;
using scenetest::LiveByGuid;

std::string Fixed(float v)
{
    // Snapshots are compared as text, so every float passes through this one format; two runs
    // match when their values agree in the digits kept here.
    return scenetest::Fixed(v, 3);
}

// Sixty steps make one second: 600 steps are 10 s, and the pickup on step 300 comes 5 s in.
constexpr float kStep = 1.0f / 60.0f;
// These three ids pick out the entities that Snapshot(false) keeps. They have to match the GUIDs
// in the scene definitions, because FindByGuid's result is used without a null check.
constexpr uint32_t kWorldGuid = 0xA01;
constexpr uint32_t kPlayerGuid = 0xA02;
constexpr uint32_t kGemGuid = 0xA03;

// Reads one integer datum. A missing component or datum gives -1, so in a snapshot it cannot pass
// for a counter that still stands at 0.
int32_t DatumInt(VEntity* e, const char* name)
{
    VDatum d;
    VDataComponent* data = e->GetComponent<VDataComponent>();
    return data != nullptr && data->GetDatum(Id(name), d) ? d.AsInt() : -1;
}

// The state of the fixed-GUID entities; with all, every live entity's place too.
std::string Snapshot(bool all)
{
    std::string out;
    // The lines follow the order of LiveByGuid, so equal snapshots also need the same entities in
    // the same order.
    for (VEntity* e : LiveByGuid())
    {
        const uint32_t guid = GuidOf(e);
        if (!all && guid != kWorldGuid && guid != kPlayerGuid && guid != kGemGuid)
        {
            continue;
        }
        out += std::to_string(guid) + ":";
        if (VSpatialComponent* s = e->GetComponent<VSpatialComponent>())
        {
            out += " at " + Fixed(s->Current.position.x) + "," + Fixed(s->Current.position.y) + " v " +
                   Fixed(s->Current.velocity.x) + "," + Fixed(s->Current.velocity.y);
        }
        if (VSpawnComponent* sp = e->GetComponent<VSpawnComponent>())
        {
            out += " ever " + std::to_string(sp->NumEver) + (sp->Active ? " active" : " idle");
            // The live count and spawn timer enter the full snapshot only. The repeat-run test
            // compares them; the save test does not.
            if (all)
            {
                out += " live " + std::to_string(sp->GetLiveCount()) + " timer " + Fixed(sp->SpawnTimer);
            }
            out += " drops " + std::to_string(DatumInt(e, "Drops")) + " beats " +
                   std::to_string(DatumInt(e, "Beats"));
        }
        if (VTimerComponent* t = e->GetComponent<VTimerComponent>())
        {
            const VTimerComponent::TimerEntry* beat = t->FindTimer(Id("Beat"));
            // A dash marks a timer component that has no "Beat" entry, which keeps it apart from a
            // timer with 0 left.
            out += " beat " + (beat != nullptr ? Fixed(beat->Remaining) : std::string("-"));
        }
        if (VRNGComponent* rng = e->GetComponent<VRNGComponent>())
        {
            // The next draw tells the stream's position; taken from a copy.
            VMersenneTwister copy = rng->GetOrCreateStream(Id("Wave")).generator;
            // Next moves a generator forward. Drawing from the stored one would let a snapshot
            // change the run it describes.
            out += " rng " + std::to_string(copy.Next());
        }
        out += "\n";
    }
    return out;
}

class SceneTest : public ComponentFixture
{
protected:
    // StartScene puts groups and actions into the input singleton, so it is destroyed here before
    // the next test can find them there.
    void TearDown() override
    {
        VInputActionMgr::DestroyInstance();
        ComponentFixture::TearDown();
    }

    // Builds the starting state for both tests. The input actions exist before the first step
    // looks them up, and the player's handle reaches the game once the player is spawned.
    void StartScene()
    {
        game = &UseGame();
        VInputActionMgr* input = VInputActionMgr::GetInstance();
        input->AddGroup(Id("Gameplay"), false, false, false, false);
        input->AddAction(Id("Gameplay"), Id("Right"), false);
        input->AddAction(Id("Gameplay"), Id("Interact"), false);
        SpawnDef("scene_world");
        player = SpawnDef("scene_player");
        gem = SpawnDef("scene_gem");
        ASSERT_NE(gem, nullptr);
        game->player = player->GetHandle();
        // The gem gets its place before the first step, so both runs start from the same distance.
        gem->GetComponent<VSpatialComponent>()->Current.position = VVec3(120, 0, 0);
    }

    // The scripted input of step i: right held for 90 steps, released for
    // 90; interact pressed on step 300.
    void Input(int i)
    {
        VInputActionMgr* input = VInputActionMgr::GetInstance();
        VInputAction* right = input->GetAction(Id("Gameplay"), Id("Right"));
        VInputAction* interact = input->GetAction(Id("Gameplay"), Id("Interact"));
        // The old value is saved before the new one is written, which makes a press visible as a
        // change. On step 300 interact goes from 0 to 1, on step 301 from 1 back to 0.
        right->previousValue = right->value;
        // Integer division numbers the blocks of 90: steps 0 to 89 give 0 and hold right, 90 to
        // 179 give 1 and release it. Step 300 is in block 3, so right is released when interact is
        // pressed.
        right->value = (i / 90) % 2 == 0 ? 1.0f : 0.0f;
        interact->previousValue = interact->value;
        interact->value = i == 300 ? 1.0f : 0.0f;
    }

    // One fixed step, in an order the result depends on: input, player velocity, script commands,
    // movement, tick, end of step. Components that tick therefore find the positions of this step,
    // not the last one.
    void Step(int i)
    {
        Input(i);
        VControllerComponent* controller = player->GetComponent<VControllerComponent>();
        VSpatialComponent* body = player->GetComponent<VSpatialComponent>();
        // Over one 180-step cycle these speeds alone give 75 units right and 30 back, a net 45.
        body->Current.velocity.x = controller->IsActionHeld(Id("Gameplay"), Id("Right")) ? 50.0f : -20.0f;
        if (controller->IsActionPressed(Id("Gameplay"), Id("Interact")))
        {
            // The gem is the context and the player the other in both commands.
            ExecuteScriptCommand("pickup", gem->GetHandle(), player->GetHandle());
            ExecuteScriptCommand("trycollect", gem->GetHandle(), player->GetHandle());
        }
        for (VEntity* e : LiveByGuid())
        {
            if (VSpatialComponent* s = e->GetComponent<VSpatialComponent>())
            {
                IntegrateSpatial(s, kStep);
            }
        }
        VTickMgr::GetInstance()->Tick(kStep, 2);
        game->FinishEntityStep();
    }

    // The scene is left alive when this returns, so a test can still query its entities and
    // components.
    std::string RunScene(int steps)
    {
        StartScene();
        for (int i = 0; i < steps; ++i)
        {
            Step(i);
        }
        return Snapshot(true);
    }

    // Brings the process back to a state StartScene can begin from. Clearing the save records
    // matters as much as destroying the entities: a record left behind could shape the next spawn
    // of the same GUID.
    void Reset()
    {
        DestroyAll();
        VInputActionMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        VSaveMgr::GetInstance()->Clear();
        VCoreApp::DestroyInstance();
    }

    // These pointers do not own anything. StartScene fills them and DestroyAll ends their use;
    // entities spawned again by hand are not stored here.
    TestGame* game = nullptr;
    VEntity* player = nullptr;
    VEntity* gem = nullptr;
};

TEST_F(SceneTest, SixHundredStepsEndInTheSameStateEveryRun)
{
    const std::string first = RunScene(600);
    // Belongs to the first run and must not be used after Reset.
    VSpawnComponent* spawner = FindByGuid(kWorldGuid)->GetComponent<VSpawnComponent>();
    // The scene did what it was set up to do.
    // Three at a time, each living 2.5 s: places free up and are taken again.
    EXPECT_GE(spawner->NumEver, 6);
    // Ten seconds hold four lifetimes of 2.5 s, so three places could take at most 12 spawns if
    // each were refilled at once.
    EXPECT_LT(spawner->NumEver, 12);
    EXPECT_EQ(DatumInt(FindByGuid(kWorldGuid), "Drops"), spawner->NumEver);
    EXPECT_LE(spawner->GetLiveCount(), 3);
    const int32_t beats = DatumInt(FindByGuid(kWorldGuid), "Beats");
    // Either count passes here, but the snapshot comparison at the end still demands the same
    // count from both runs.
    EXPECT_TRUE(beats == 7 || beats == 8) << beats;
    EXPECT_EQ(gem->GetComponent<VBasingComponent>()->Base, player) << "picked up on step 300";
    Reset();
    const std::string second = RunScene(600);
    EXPECT_EQ(first, second);
}

TEST_F(SceneTest, TheSavedRecordsRestoreTheSameState)
{
    // 400 steps end after the pickup on step 300, so the saved state includes its effects.
    RunScene(400);
    const std::string before = Snapshot(false);
    // If the counters had not moved, a fresh spawn could look like a restored one. These two
    // checks rule that out.
    EXPECT_EQ(before.find("ever 0 "), std::string::npos) << before;
    EXPECT_EQ(before.find("beats 0"), std::string::npos) << before;
    // Saving needs the live entities, so it comes before DestroyAll.
    SaveAllEntityStates();
    DestroyAll();
    EXPECT_TRUE(LiveByGuid().empty());
    // No call here loads the records explicitly; spawning the definitions has to be enough to
    // bring the state back.
    SpawnDef("scene_world");
    SpawnDef("scene_player");
    SpawnDef("scene_gem");
    // The short snapshot is used because the entities the spawner made are not spawned again here.
    EXPECT_EQ(Snapshot(false), before);
    // Not the state a fresh spawn has.
    Reset();
    // Reset has cleared the records, so this time the same definitions start from their own
    // values.
    StartScene();
    EXPECT_NE(Snapshot(false), before);
}
} // namespace
