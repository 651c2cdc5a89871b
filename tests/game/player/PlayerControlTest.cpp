// The side-view control's choices that reach past the player: the crouch
// request's thresholds, and the dialog taking all input while it is busy.
#include "PlayerTestSupport.h"
#include "TestController.h"

#include "behaviours/VDialogConsumerComponent.h"
#include "entities/EntitySpawning.h"
#include "game/player/CrouchComponent.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <vector>

using namespace playertest;

namespace
{
// Ticks a side-view Player once per case with input from a TestController and reads the outcome
// from its CrouchComponent and from the dialog codes collected in gDialogEvents. The recorder is a
// global hook, installed after a reset in SetUp and removed in TearDown. Stance is set to -1
// before a tick, a value no case expects from the control, so an unchanged -1 proves that the tick
// never reached the crouch choice.
std::vector<int32_t> gDialogEvents;

class PlayerControlTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        gDialogEvents.clear();
        PlayerHooks::Reset();
        PlayerHooks& hooks = PlayerHooks::Get();
        hooks.dialogEvent = [](int32_t code) { gDialogEvents.push_back(code); };
        player = SpawnEntity<Player>(HashedString());
        player->GetOrAddComponent<VSpatialComponent>();
        in = player->GetOrAddComponent<TestController>();
        stance = player->GetOrAddComponent<CrouchComponent>();
    }

    void TearDown() override
    {
        PlayerHooks::Reset();
        PlayerTest::TearDown();
    }

    Player* player = nullptr;
    TestController* in = nullptr;
    CrouchComponent* stance = nullptr;
};

TEST_F(PlayerControlTest, UpAndDownCountOnlyPastTheirThreshold)
{
    struct Case
    {
        const char* action;
        float value;
        int32_t request;
    } const cases[] = {
        {"Enter", 0.55f, 0},    {"Enter", 0.56f, 2},      {"JumpDown", 0.56f, 1},
        {"CrouchOnly", 0.6f, 1}, {"JumpDown", 0.55f, 0},
    };
    // The bound lies between 0.55, which still gives 0, and 0.56, which gives 2 for "Enter" and 1
    // for "JumpDown".
    for (const Case& c : cases)
    {
        stance->Stance = -1;
        // All three actions go to zero first, so a value held by an earlier case cannot decide
        // this one.
        in->Set("Gameplay", "Enter", 0.0f);
        in->Set("Gameplay", "JumpDown", 0.0f);
        in->Set("Gameplay", "CrouchOnly", 0.0f);
        in->Set("Gameplay", c.action, c.value);
        player->Tick(1.0f / 60.0f, 2);
        EXPECT_EQ(stance->Stance, c.request) << c.action << " " << c.value;
    }
}

TEST_F(PlayerControlTest, ABusyDialogTakesTheJumpAsAConfirmation)
{
    VDialogConsumerComponent* consumer = player->GetOrAddComponent<VDialogConsumerComponent>();
    consumer->Text = VString("Hello there");
    // Already below zero, so the press counts on the first tick.
    consumer->InputCooldown = -1.0f;
    ASSERT_TRUE(consumer->IsBusy());
    in->Press("Gameplay", "Jump");
    stance->Stance = -1;
    player->Tick(1.0f / 60.0f, 2);
    EXPECT_EQ(gDialogEvents.size(), 1u) << "the dialog heard the press";
    EXPECT_EQ(stance->Stance, -1) << "and nothing else of the step ran";
    // The one press also completes the typing: TypedCount reaches the full visible count within a
    // single tick.
    EXPECT_EQ(consumer->TypedCount, consumer->GetVisibleCharCount()) << "the text was shown whole";
}

TEST_F(PlayerControlTest, NothingIsReadWhileAMenuIsOpenOrOutsideTheFixedStep)
{
    in->Set("Gameplay", "Enter", 1.0f);
    stance->Stance = -1;
    // "Enter" is fully held for both ticks; only the second argument changes, so the -1 that
    // survives this tick is not due to missing input.
    player->Tick(1.0f / 60.0f, 4);
    EXPECT_EQ(stance->Stance, -1);
    player->Tick(1.0f / 60.0f, 2);
    EXPECT_EQ(stance->Stance, CrouchComponent::kStanceLookingUp);
}
} // namespace
