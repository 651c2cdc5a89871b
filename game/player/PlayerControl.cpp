// Player::Tick: the side-view control, once per fixed step. Input comes
// from the controller component by action; the work goes to the entity's
// components, those of other game libraries through PlayerHooks.
#include "behaviours/VAnimComponent.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ScriptCommands.h"
#include "entities/VControllerComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VDataTreeCache.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/ClimbComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/CrouchComponent.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/AttachmentInformantComponent.h"
#include "game/player/DoorComponent.h"
#include "game/player/ElevatorComponent.h"
#include "game/player/TeleportEntryComponent.h"
#include "physics/VBasingComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VFrobComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// Turns one fixed step of controller input into calls on the player's components. While a dialog
// is busy, its input handler takes the whole step. Otherwise the step runs in a fixed order:
// targets and attacks, climbing and doors, thrown items, then the movement values x and y with the
// stance, facing, jump and camera. The physics calls come last because the earlier stages keep
// rewriting x, y and the jump request. Local flags carry the decisions between stages, so moving a
// stage changes what later ones see.
constexpr uint8_t kFixedStep = 2;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

// Zero stays zero, so a player without input gets no direction when the movement threshold turns x
// into a full step.
float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// The ids of the actions, hashed once.
struct Actions
{
    // The first two are action groups, passed as the first argument of a controller query; the
    // rest are actions looked up within a group.
    HashedString gameplay = Id("Gameplay");
    HashedString menus = Id("Menus");
    HashedString moveRight = Id("MoveRight");
    HashedString moveLeft = Id("MoveLeft");
    HashedString jump = Id("Jump");
    HashedString jumpDown = Id("JumpDown");
    HashedString crouchOnly = Id("CrouchOnly");
    HashedString enter = Id("Enter");
    HashedString interact = Id("Interact");
    HashedString status = Id("Status");
    HashedString bomb = Id("Bomb");
    HashedString altWeapon = Id("AltWeapon");
    HashedString navUp = Id("NavUp");
    HashedString navDown = Id("NavDown");
    HashedString cancel = Id("Cancel");
    HashedString accept = Id("Accept");
};

// Built on the first call and shared afterwards, so the texts are not hashed again on each step.
const Actions& A()
{
    static const Actions actions;
    return actions;
}

bool Flag(bool (*hook)(VEntity&, bool&), VEntity& entity)
{
    bool value = false;
    return hook != nullptr && hook(entity, value) && value;
}

// Without an installed hook the event is dropped, and the dialog itself works the same.
void SendDialogEvent(int32_t code)
{
    if (PlayerHooks::Get().dialogEvent != nullptr)
    {
        PlayerHooks::Get().dialogEvent(code);
    }
}

// The dialog's input while it is busy; the step reads nothing else.
void DialogInput(VControllerComponent& in, VDialogConsumerComponent& consumer)
{
    const Actions& a = A();
    // The branches form one else-if chain, so a step handles at most one of these inputs;
    // navigation wins over cancelling, and cancelling over confirming.
    if (in.IsActionPressedRepeat(a.menus, a.navUp))
    {
        // The event goes out only when the selection reports a move.
        if (consumer.MoveSelection(-1))
        {
            SendDialogEvent(3);
        }
    }
    else if (in.IsActionPressedRepeat(a.menus, a.navDown))
    {
        if (consumer.MoveSelection(1))
        {
            SendDialogEvent(4);
        }
    }
    else if (in.IsActionPressed(a.gameplay, a.jumpDown))
    {
        // The menu actions are not in input recordings; the gameplay "Down"
        // is, so a replayed run can still reach every option (the selection
        // wraps).
        if (consumer.MoveSelection(1))
        {
            SendDialogEvent(4);
        }
    }
    else if (in.IsActionPressed(a.menus, a.cancel) || in.IsActionPressed(a.gameplay, a.status))
    {
        // Cancelling has two stages: while fewer characters are typed than visible, the press
        // completes the text, and only a later press with the text complete can close the dialog.
        if (consumer.TypedCount < consumer.GetVisibleCharCount())
        {
            if (consumer.CanContinue())
            {
                consumer.Continue(false); // shows the rest of the text
            }
        }
        else if (consumer.CanCancel())
        {
            SendDialogEvent(1);
            consumer.Cancel();
        }
    }
    else if (in.IsActionPressed(a.gameplay, a.jump) || in.IsActionPressed(a.gameplay, a.enter) ||
             in.IsActionPressed(a.gameplay, a.interact) || in.IsActionPressed(a.menus, a.accept))
    {
        if (consumer.CanContinue())
        {
            // Continue runs first and its result picks the event: 2 when it returns true, 1 when
            // it returns false.
            SendDialogEvent(consumer.Continue(true) ? 2 : 1);
        }
    }
}

// The last "Cost" of the "Throw" children of the item's definition.
int32_t ThrowCost(const VString& definition, int32_t cost)
{
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    if (cache == nullptr || definition.IsEmpty())
    {
        return cost;
    }
    static const HashedString throwName = Id("Throw");
    static const HashedString costKey = Id("Cost");
    const EZNode& root = cache->Get(definition.ToHashedId());
    for (EZNode::ChildIterator it(throwName, root); it.IsValid(); it.Next())
    {
        if (!it.Get().HasValue(costKey))
        {
            continue;
        }
        const char* text = it.Get().GetValue(costKey).GetText();
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // reject a good number.
        errno = 0;
        char* end = nullptr;
        const long value = text != nullptr ? std::strtol(text, &end, 10) : 0;
        // An end pointer still at the start means no digits were read. The range test is needed
        // where long is wider than 32 bits, since such a value parses without ERANGE but would not
        // fit the cast.
        if (text != nullptr && end != text && errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX)
        {
            cost = static_cast<int32_t>(value);
        }
    }
    return cost;
}
} // namespace

// Grounded, climbing and throwing are sampled early and kept for the step, so a ladder grabbed
// here counts as climbing only from the next step. The stance is last step's until the request
// further down replaces it.
void Player::Tick(float dt, uint8_t groupBits)
{
    if ((groupBits & kFixedStep) == 0 || IsInputLocked())
    {
        return;
    }
    VControllerComponent* in = GetComponent<VControllerComponent>();
    if (in == nullptr)
    {
        return;
    }
    const Actions& a = A();
    const PlayerHooks& hooks = PlayerHooks::Get();
    VDialogConsumerComponent* consumer = GetComponent<VDialogConsumerComponent>();
    // Returning here keeps a press that confirms a dialog line from also jumping or attacking,
    // since those actions share inputs.
    if (consumer != nullptr && consumer->IsBusy())
    {
        DialogInput(*in, *consumer);
        return;
    }
    VPhysicsComponent* physics = GetComponent<VPhysicsComponent>();
    VSpatialComponent* spatial = GetComponent<VSpatialComponent>();
    VAnimComponent* anim = GetComponent<VAnimComponent>();
    VHealthComponent* health = GetComponent<VHealthComponent>();
    const bool grounded = physics != nullptr && physics->bGrounded;
    CrouchComponent* stance = GetComponent<CrouchComponent>();
    // Read before this step's up or down input is applied, so the attack and throw choices below
    // use the stance the player already had: 1 is down, 2 is up.
    int32_t crouch = stance != nullptr ? stance->Stance : CrouchComponent::kStanceNone;
    const bool canClimb = GetComponent<ClimbComponent>() != nullptr;
    bool attackStarted = false;
    bool lookAllowed = true;
    bool climbOrDoor = false;

    // Targets.
    VFrobComponent* frob = GetComponent<VFrobComponent>();
    if (frob != nullptr)
    {
        frob->Target = frob->FindTarget();
    }
    DoorComponent* door = GetComponent<DoorComponent>();
    if (door != nullptr)
    {
        door->Target = door->FindTarget();
    }
    AttachmentInformantComponent* informant = GetComponent<AttachmentInformantComponent>();
    const bool throwing = AttachmentInformantComponent::IsThrowing(this);
    if (in->IsActionPressed(a.gameplay, a.status))
    {
        // The rest of this step still runs; the dialog can take over the input from the next one.
        OpenStatusScreen();
    }

    // Interact, else the primary attack.
    const bool climbing = canClimb && ClimbComponent::IsClimbing(this);
    if (in->IsActionPressed(a.gameplay, a.interact))
    {
        lookAllowed = false;
        // Using a target comes first, and success rules out the attack, so one press cannot do
        // both.
        const bool frobbed = frob != nullptr && frob->Frob();
        VString item;
        // SetNextThrow stands last because it changes the informant: short-circuiting keeps it
        // from running unless the other conditions hold and an item was found.
        if (!frobbed && !climbing && !CombatComponent::IsAttacking(this) && !throwing &&
            hooks.firstEquippedItem != nullptr && hooks.firstEquippedItem(*this, Id("Primary"), item) &&
            informant != nullptr && informant->SetNextThrow(GetHandle(), 0, item))
        {
            // Clears the counter and amount that a bomb or ammunition throw may have left, so the
            // primary attack does not carry their cost.
            informant->CostName = HashedString();
            informant->CostAmount = 0;
            attackStarted = true;
            const bool enterHeld = in->IsActionHeld(a.gameplay, a.enter);
            const char* sequence = nullptr;
            // The order decides overlapping cases. In the air down beats up, a grounded low stance
            // beats the upward stab, and the plain high attack remains for the rest; during the
            // cooldown that one skips its windup sequence.
            if (!grounded && in->IsActionHeld(a.gameplay, a.jumpDown) && CanDoDirStab())
            {
                sequence = "DownThrust";
            }
            else if (!grounded && enterHeld && CanDoDirStab())
            {
                sequence = "UpThrust";
            }
            else if (crouch == 1 && grounded)
            {
                sequence = "AttackLow";
            }
            else if (enterHeld && CanDoDirStab())
            {
                sequence = "StabUp";
            }
            else if (CombatComponent::IsInAttackCooldown(this))
            {
                sequence = grounded ? "AttackHigh" : "AIR_AttackHigh";
            }
            else
            {
                sequence = grounded ? "AttackHighWindup" : "AIR_AttackHighWindup";
            }
            if (anim != nullptr)
            {
                anim->PlaySequence(Id(sequence), false, 0.0f);
            }
        }
    }

    // Climbing, ladders and doors.
    if (climbing)
    {
        lookAllowed = false;
        climbOrDoor = true;
    }
    const bool enterPressed = in->IsActionPressed(a.gameplay, a.enter);
    // Positive y points down, so a velocity of zero or more means the player is not going up.
    // Without a spatial component the test passes.
    const bool notRising = spatial == nullptr || spatial->Current.velocity.y >= 0.0f;
    // Holding the action grabs only once the rise has ended, so a jump past a ladder is not caught
    // halfway; a fresh press grabs at any speed.
    if (((in->IsActionHeld(a.gameplay, a.enter) && notRising) || enterPressed) && canClimb &&
        ClimbComponent::TryGrab(this, false))
    {
        climbOrDoor = true;
    }
    if (enterPressed && door != nullptr && door->Frob())
    {
        // Like a grab, an opened door suppresses the ordinary jump further down.
        climbOrDoor = true;
    }
    if (in->IsActionPressed(a.gameplay, a.jumpDown) && canClimb && ClimbComponent::TryGrab(this, true))
    {
        climbOrDoor = true;
    }

    // Secondary items: bombs and the alternative weapon.
    const bool bombPressed = in->IsActionPressed(a.gameplay, a.bomb);
    const bool altPressed = in->IsActionPressed(a.gameplay, a.altWeapon);
    if (bombPressed || altPressed)
    {
        lookAllowed = false;
        // A primary attack begun earlier in the same step blocks the item, because both use the
        // informant's single next throw.
        if (!attackStarted && !CombatComponent::IsAttacking(this) && !throwing && informant != nullptr &&
            anim != nullptr)
        {
            // Maps the stance to the throw direction with the numbers swapped: stance 1 (down)
            // gives 2, stance 2 (up) gives 1, and neutral gives 0.
            const int32_t direction = crouch == 1 ? 2 : (crouch == 2 ? 1 : 0);
            HashedString counter;
            int32_t cost = 1;
            attackStarted = true;
            // When both buttons are pressed in the same step, the alternative weapon wins and the
            // bomb is ignored.
            if (altPressed)
            {
                counter = Id("Ammo");
                // Assumes failure until a secondary item is found; with an empty slot no sequence
                // plays.
                attackStarted = false;
                VString item;
                if (hooks.firstEquippedItem != nullptr && hooks.firstEquippedItem(*this, Id("Secondary"), item))
                {
                    attackStarted = true;
                    informant->SetNextThrow(GetHandle(), direction, item);
                    cost = ThrowCost(item, cost);
                }
            }
            else
            {
                counter = Id("Bombs");
                informant->SetNextThrow(GetHandle(), direction, VString("Bomb"));
            }
            informant->CostName = counter;
            informant->CostAmount = cost;
            // A missing counter counts as 0, so with a cost of 1 it blocks the throw. An entity
            // without a data component skips the check altogether.
            if (VDataComponent* data = GetComponent<VDataComponent>())
            {
                VDatum have;
                const int32_t count = data->GetDatum(counter, have) ? have.AsInt() : 0;
                if (count < cost)
                {
                    attackStarted = false;
                }
            }
            // An off-screen player starts no throw, whatever the counter holds.
            const bool offscreen = EvaluateScriptCondition(VString("offscreen self 0"), GetHandle(), Handle());
            if (!offscreen && attackStarted)
            {
                const char* sequence = !grounded ? "AIR_Throw" : (crouch == 1 ? "Drop" : "Throw");
                anim->PlaySequence(Id(sequence), false, 0.0f);
            }
        }
    }

    // Horizontal input: up or down shrinks it and the rest is rescaled.
    float x = ShapeHorizontalInput(in->GetActionValue(a.gameplay, a.moveRight), in->GetActionValue(a.gameplay, a.moveLeft),
                                   in->GetActionValue(a.gameplay, a.jumpDown), in->GetActionValue(a.gameplay, a.enter));
    float y = 0.0f;

    if (TeleportEntryComponent* entry = GetComponent<TeleportEntryComponent>())
    {
        // This and the wall grip run on the shaped stick value, before centring, stance, stun or
        // the threshold change x.
        entry->StepEase(climbOrDoor, x, dt);
    }
    if (physics != nullptr)
    {
        physics->ApplyWallGrip(x, dt);
    }

    // Down and up; an elevator under the player may take the request.
    const bool down = in->GetActionValue(a.gameplay, a.jumpDown) > 0.55f ||
                      in->GetActionValue(a.gameplay, a.crouchOnly) > 0.55f;
    const bool up = in->GetActionValue(a.gameplay, a.enter) > 0.55f;
    const int32_t request = down ? 1 : (up ? 2 : 0);
    bool elevatorTook = false;
    VBasingComponent* basing = GetComponent<VBasingComponent>();
    VEntity* base = basing != nullptr ? basing->Base : nullptr;
    const bool onElevator = base != nullptr && base->GetComponent<ElevatorComponent>() != nullptr;
    if (request != 0 && onElevator)
    {
        lookAllowed = false;
        float centring = 0.0f;
        // While the player stands off centre, the elevator takes over x to steer them and consumes
        // the request; the stance then keeps its previous value instead of becoming a crouch.
        if (ElevatorComponent::NeedsCentering(*base, *this, centring))
        {
            x = centring;
            elevatorTook = true;
        }
    }
    if (!elevatorTook)
    {
        crouch = request;
        if (stance != nullptr)
        {
            stance->Stance = request;
        }
    }

    // Asked again rather than reusing the earlier samples, because the sequences started above can
    // change the answer.
    const bool attackingOrThrowing = CombatComponent::IsAttacking(this) || AttachmentInformantComponent::IsThrowing(this);
    // Only on the ground do a stance or an attack stop the walk; in the air the player keeps
    // steering.
    if (grounded && (crouch == 1 || crouch == 2 || attackingOrThrowing))
    {
        x = 0.0f;
        y = 0.0f;
    }
    if (climbing)
    {
        // Down minus up, so a negative y climbs, matching the downward axis of the velocity.
        y = Clamp(in->GetActionValue(a.gameplay, a.jumpDown) - in->GetActionValue(a.gameplay, a.enter), -1.0f, 1.0f);
        // At the top of a ladder a sideways push becomes a climb unless down is held: x = -0.6
        // with y = 0 gives y = -0.6 and x = 0, which carries the player upwards.
        if (y <= 0.0f && std::fabs(x) > 0.0f && canClimb && ClimbComponent::IsAtLadderTop(this))
        {
            y = Clamp(y - std::fabs(x), -1.0f, 1.0f);
            x = 0.0f;
        }
    }
    if (physics != nullptr && physics->MyConstants.MovementThreshold >= 0.0f)
    {
        // A threshold of zero or more makes the walk all or nothing: at 0.3 an x of 0.45 becomes 1
        // and 0.2 becomes 0. A negative threshold keeps the analogue value.
        x = std::fabs(x) >= physics->MyConstants.MovementThreshold ? Sign(x) : 0.0f;
    }
    const bool stunned = health != nullptr && health->RemStunTime > 0.0f;
    // Comes after the threshold and the ladder handling, so neither can bring movement back during
    // a stun.
    if (stunned)
    {
        x = 0.0f;
        y = 0.0f;
    }

    // Facing, unless an attack or throw holds it or air friction is off.
    const bool airFrictionOff = physics != nullptr && physics->MyConstants.bHasAirFriction &&
                                std::fabs(physics->MyConstants.AirFriction) <= 0.001f;
    if (!attackingOrThrowing && (grounded || climbing || !airFrictionOff))
    {
        if (VFacingComponent* facing = GetComponent<VFacingComponent>())
        {
            // Values within 0.01 of zero keep the last facing, so letting go of the stick does not
            // turn the player.
            if (x > 0.01f)
            {
                facing->Facing = VFacingComponent::kRight;
            }
            else if (x < -0.01f)
            {
                facing->Facing = VFacingComponent::kLeft;
            }
        }
    }

    // Jumps.
    const bool jumpPressed = in->IsActionPressed(a.gameplay, a.jump);
    const bool jumpHeld = in->IsActionHeld(a.gameplay, a.jump);
    bool jumpRequested = false;
    if (!climbOrDoor)
    {
        // On a floor that can be dropped through, jump while crouching is kept from becoming a
        // normal jump and reaches the physics as a down jump instead. Holding the crouch-only
        // action lifts this block.
        const bool heldByDownJumpFloor = crouch == 1 && physics != nullptr && physics->bCanDownJump &&
                                         !in->IsActionHeld(a.gameplay, a.crouchOnly);
        jumpRequested = !heldByDownJumpFloor && jumpPressed && !stunned;
    }
    // Leaves the ladder on a jump press, but not in a step where up is pressed too. The climbing
    // sample stays true, so the physics calls below still treat this step as climbing.
    if (climbing && jumpPressed && !enterPressed)
    {
        ClimbComponent::Stop(this);
        // Pressing mostly down (y of about 0.71 or more) just lets go; otherwise the release
        // becomes a jump.
        if (y < 0.707107f)
        {
            jumpRequested = true;
            if (physics != nullptr)
            {
                // Hands back one jump so that leaving the ladder works with none left, capped at
                // the maximum: 0 of 1 becomes 1, while 2 of 2 stays 2.
                physics->JumpsRemaining = std::min(physics->MaxJumps, physics->JumpsRemaining + 1);
            }
        }
    }
    // Lets a held button count as a new press for a single step; clearing the flag stops it from
    // repeating.
    if (physics != nullptr && physics->bAllowRejump)
    {
        jumpRequested = jumpRequested || jumpHeld;
        physics->bAllowRejump = false;
    }
    const bool downJump = in->IsActionHeld(a.gameplay, a.jumpDown) && jumpPressed;

    if (Cam2DComponent* cam = GetComponent<Cam2DComponent>())
    {
        // A look needs a player standing still enough to look: grounded, not climbing or jumping,
        // and with no interaction, item or elevator using the step. Otherwise 0 is sent, so an
        // earlier look request does not linger.
        if (!elevatorTook && !jumpRequested && lookAllowed && !climbing && grounded)
        {
            cam->UpdateLook(request);
        }
        else
        {
            cam->UpdateLook(0);
        }
    }

    if (physics != nullptr)
    {
        const VVec3 move(x, y, 0.0f);
        physics->SetJumpHeld(jumpHeld);
        physics->ApplyLateralControl(move, jumpRequested, jumpHeld, downJump, dt, climbing);
        physics->TryJump(move, jumpRequested, climbing);
    }
}

// The stronger vertical input is subtracted from x and the remainder stretched back to full range.
// Right 0.8 with down 0.5 gives 0.3 / 0.5 = 0.6, and right 0.5 with down 0.7 gives 0. Capping the
// deflection at 0.9 keeps the divisor at 0.1 or more.
float Player::ShapeHorizontalInput(float right, float left, float down, float up)
{
    const float x = Clamp(right - left, -1.0f, 1.0f);
    const float deflection = std::min(std::max(down, up), 0.9f);
    return Sign(x) * std::max(std::fabs(x) - deflection, 0.0f) / (1.0f - deflection);
}

void Player::OpenStatusScreen()
{
    VDialogConsumerComponent* consumer = GetComponent<VDialogConsumerComponent>();
    VDialogProviderComponent* provider = GetComponent<VDialogProviderComponent>();
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    // Checked before the event goes out, so a player without the dialog parts stays silent and
    // unchanged.
    if (consumer == nullptr || provider == nullptr || cache == nullptr)
    {
        return;
    }
    SendDialogEvent(0);
    provider->Consumer = consumer->GetHandle();
    static const HashedString status = Id("Status.vdd");
    static const HashedString dialogProvider = Id("DialogProvider");
    const EZNode& node = cache->Get(status).FindChild(0, dialogProvider);
    // The provider is reused on each opening, so its trees are released before the status dialog
    // is loaded into it.
    provider->FreeTrees();
    VArray<VString> strings;
    provider->Load(node, strings, false);
    // Old text is cleared and the tree loaded before the provider is attached, so the consumer
    // starts on the new dialog.
    consumer->Text = VString();
    consumer->AttachProvider(provider);
}
