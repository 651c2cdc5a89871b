// The side-view control's ladder and jump rules on a tile world of cells:
// holding up while rising grabs no ladder, pressing it does; a jump off a
// ladder with down held leaves it without jumping; a crouch on a floor that
// allows a down-jump takes "Jump" alone as no jump; a bomb is thrown only
// while the counter covers its cost.
#include "CombatTestSupport.h"
#include "TestController.h"

#include "behaviours/VAnimComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "game/player/AttachmentInformantComponent.h"
#include "game/player/ClimbComponent.h"
#include "game/player/CrouchComponent.h"
#include "game/player/Player.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
// Puts a Player with a collision box inside a ladder made of tiles, runs single fixed ticks and
// reads the outcome from the climb state, the two jump timers and the playing animation. Each case
// first restores by hand the state the previous one may have changed, then sets held values and
// presses, and calls Step. Step ticks once and then calls Release, so a press belongs to one step
// only. The tests without a ladder clear the tiles before their first tick.
class PlayerLadderJumpTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        player = SpawnEntity<Player>(HashedString());
        spatial = player->GetOrAddComponent<VSpatialComponent>();
        spatial->Current.position = VVec3(20.0f, 100.0f, 0.0f);
        // Previous and current position start equal, so the first tick sees no movement from the
        // origin to here.
        spatial->Previous.position = spatial->Current.position;
        auto* collision = player->GetOrAddComponent<VCollisionComponent>();
        auto* box = new VCollisionBox();
        // Half sizes: around (20, 100) the body spans x 16 to 24, exactly the ladder's column, and
        // y 92 to 108.
        box->HalfExtents = VVec3(4.0f, 8.0f, 1.0f);
        const HashedString body = HashedString::FromText("Body");
        collision->StorePrimitive(body, box);
        box->SetOwner(spatial);
        // The stored box is named as both the default and the active primitive, under the same key
        // it was stored with.
        collision->DefaultPrimitive = body;
        collision->ActivePrimitive = body;
        GiveAnim(player, {"Idle", "Climb", "Throw"}); // the first is the default
        physics = player->GetOrAddComponent<VPhysicsComponent>();
        player->GetOrAddComponent<ClimbComponent>();
        stance = player->GetOrAddComponent<CrouchComponent>();
        in = player->GetOrAddComponent<TestController>();
        // A ladder in column 2 (x 16 to 24) from row 9 to row 14, around the body.
        for (int row = 9; row <= 14; ++row)
        {
            Tiles()[{2, row}] = ClimbComponent::kLadderKind;
        }
    }

    void Step()
    {
        player->Tick(1.0f / 60.0f, 2);
        in->Release();
    }

    // A jump was asked of the physics this step: taken or buffered.
    bool JumpAsked() const { return physics->JumpRepeatTimer > 0.0f || physics->JumpBufferTimer > 0.0f; }

    Player* player = nullptr;
    VSpatialComponent* spatial = nullptr;
    VPhysicsComponent* physics = nullptr;
    CrouchComponent* stance = nullptr;
    TestController* in = nullptr;
};

TEST_F(PlayerLadderJumpTest, HoldingUpWhileRisingGrabsNoLadderButPressingItDoes)
{
    struct Case
    {
        const char* what;
        float velocityY; // y grows downward
        bool press;
        bool grabs;
    } const cases[] = {
        {"held while rising", -50.0f, false, false},
        {"pressed while rising", -50.0f, true, true},
        {"held while falling", 50.0f, false, true},
        {"held at rest", 0.0f, false, true},
    };
    for (const Case& c : cases)
    {
        // An earlier case may have left the player on the ladder, and a climb still going would
        // pass for a new grab.
        ClimbComponent::Stop(player);
        ASSERT_FALSE(ClimbComponent::IsClimbing(player));
        // Set anew for each case, since a tick may change it. Zero counts as not rising: at rest,
        // holding up is enough to grab.
        spatial->Current.velocity = VVec3(0.0f, c.velocityY, 0.0f);
        in->Set("Gameplay", "Enter", 1.0f);
        if (c.press)
        {
            // Adds a fresh press to the value held at 1 above. With -50 in both rising cases, the
            // press alone turns no grab into a grab.
            in->Press("Gameplay", "Enter");
        }
        Step();
        EXPECT_EQ(ClimbComponent::IsClimbing(player), c.grabs) << c.what;
    }
}

TEST_F(PlayerLadderJumpTest, AJumpOffALadderWithDownFullyHeldEndsTheClimbWithoutAJump)
{
    struct Case
    {
        const char* what;
        float down;
        bool jumps;
    } const cases[] = {
        {"down fully held", 1.0f, false},
        {"nothing held", 0.0f, true},
    };
    for (const Case& c : cases)
    {
        // Grabs directly instead of through input, so the climb is certain to be on before the
        // jump is tried.
        ASSERT_TRUE(ClimbComponent::TryGrab(player, false)) << c.what;
        // Both timers are put where JumpAsked reads false, so a true result can only come from
        // this step. With no jumps remaining, the jump off the ladder must still show in one of
        // the timers.
        physics->JumpRepeatTimer = 0.0f;
        physics->JumpBufferTimer = -1.0f;
        physics->JumpsRemaining = 0;
        // Up is let go, so it cannot take hold of the ladder again in the same step.
        in->Set("Gameplay", "Enter", 0.0f);
        in->Set("Gameplay", "JumpDown", c.down);
        in->Press("Gameplay", "Jump");
        Step();
        EXPECT_FALSE(ClimbComponent::IsClimbing(player)) << c.what;
        EXPECT_EQ(JumpAsked(), c.jumps) << c.what;
    }
}

TEST_F(PlayerLadderJumpTest, ACrouchOnADownJumpFloorJumpsOnlyWithCrouchOnlyHeld)
{
    Tiles().clear(); // no ladder to grab on the way down
    struct Case
    {
        const char* what;
        bool downJumpFloor;
        const char* down;
        bool jumps;
    } const cases[] = {
        {"crouched on a down-jump floor", true, "JumpDown", false},
        {"crouched with CrouchOnly on a down-jump floor", true, "CrouchOnly", true},
        {"crouched on a plain floor", false, "JumpDown", true},
    };
    // Being crouched does not forbid the jump by itself: "JumpDown" held blocks it on a down-jump
    // floor but not on a plain one, and "CrouchOnly" lets it through even on the down-jump floor.
    for (const Case& c : cases)
    {
        // A jump in the case before may have taken the player off the floor, so the grounded state
        // is given back.
        physics->bGrounded = true;
        physics->bCanDownJump = c.downJumpFloor;
        physics->JumpRepeatTimer = 0.0f;
        physics->JumpBufferTimer = -1.0f;
        // One jump is available in every case, so a refusal comes from the crouch rule and not
        // from having run out.
        physics->JumpsRemaining = 1;
        stance->Stance = CrouchComponent::kStanceCrouching;
        // Both down actions are cleared before one is held, because the difference between them is
        // what is tested.
        in->Set("Gameplay", "JumpDown", 0.0f);
        in->Set("Gameplay", "CrouchOnly", 0.0f);
        in->Set("Gameplay", c.down, 1.0f);
        in->Press("Gameplay", "Jump");
        Step();
        EXPECT_EQ(JumpAsked(), c.jumps) << c.what;
    }
}
TEST_F(PlayerLadderJumpTest, ABombIsThrownOnlyWhileTheBombsCoverItsCost)
{
    Tiles().clear();
    player->GetOrAddComponent<AttachmentInformantComponent>();
    VDataComponent* data = player->GetOrAddComponent<VDataComponent>();
    // The counter has to exist before the loop gives it a value.
    data->AddDatum(HashedString::FromText("Bombs"));
    const HashedString throwing = HashedString::FromText("Throw");
    for (const int bombs : {2, 0})
    {
        // The pass with 2 bombs starts the throw. If it were still playing in the pass with 0, the
        // check would see it and take it for a second throw.
        player->GetComponent<VAnimComponent>()->StopSequence(throwing, true);
        physics->bGrounded = true;
        ASSERT_TRUE(data->SetDatum(HashedString::FromText("Bombs"), VDatum(bombs)));
        in->Press("Gameplay", "Bomb");
        Step();
        // The animation stands for the throw: a count of 2 must start it within this one step, a
        // count of 0 must not.
        EXPECT_EQ(player->GetComponent<VAnimComponent>()->IsSequencePlaying(throwing), bombs >= 1) << bombs;
    }
}
} // namespace
