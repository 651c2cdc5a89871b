// VAIComponent: loading, the behaviour choice, the step loop, the move
// attempt and the queries the script words use.
#include "behaviours/VAIComponent.h"

#include "behaviours/HealthCompanionHooks.h"
#include "behaviours/VHealthComponent.h"
#include "entities/ComponentMessages.h"
#include "entities/EZNodeAccessors.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptConditions.h"
#include "entities/ScriptTargets.h"
#include "entities/ScriptWorldHooks.h"
#include "entities/VDatum.h"
#include "entities/VRNGComponent.h"
#include "foundation/VTickMgr.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VSpatialComponent.h"
#include "shell/VBaseGame.h"

#include <cmath>

namespace
{
// Runs an entity's AI as weighted behaviours, each a node whose children are steps. Update stops
// if the AI is suppressed, and otherwise runs the current behaviour's steps, counts down a wait or
// chooses anew. RunSteps hands each step to HandleMessage, which can set the wait time or park a
// new behaviour set for RunSteps to install. A choice turns weights into cumulative fractions and
// compares them with one random number. ActiveSet holds the shared position, DefaultSetNode the
// set to fall back to, and PostTick uses up the distance of a move attempt.
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

// Steps delivered in one update at most: a behaviour whose step selects the
// same behaviour again without a wait would otherwise never end the update.
constexpr int kMaxStepsPerUpdate = 4096;

// Handed to physics by PostSpawn; an entity without an AI is ignored.
void ClearJumpOnUnground(VEntity* entity)
{
    if (VAIComponent* ai = entity != nullptr ? entity->GetComponent<VAIComponent>() : nullptr)
    {
        ai->bJumpAttempt = false;
    }
}

// Looked up on every call: the AI may be gone while physics keeps the hook.
void FireHitWall(VEntity* entity, Handle hit)
{
    if (VAIComponent* ai = entity != nullptr ? entity->GetComponent<VAIComponent>() : nullptr)
    {
        static const HashedString event = Name("OnHitWall");
        FireComponentEvent(ai, event, entity->GetHandle(), hit);
    }
}

// Edges that only touch count as inside: a box starting at x = 10 is not outside a view that ends
// at 10.
bool Outside(const HealthViewRect& view, float minX, float maxX, float minY, float maxY)
{
    return maxX < view.minX || minX > view.maxX || maxY < view.minY || minY > view.maxY;
}
} // namespace

VAIComponent::VAIComponent()
{
    groupMask = kTickMask;
    order = kOrder;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

VAIComponent::~VAIComponent()
{
    // The manager may be gone by now, so unregistering depends on finding it. The mask must match
    // the one used in the constructor.
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
    groupMask = 0;
}

HashedString VAIComponent::GetDataName() const
{
    static const HashedString name = Name("AI");
    return name;
}

// Empties the old list before reading setNode, so the node passed in must not live inside
// ActiveSet.Behaviors. Index and wait both end at -1, the state in which Update chooses a
// behaviour.
void VAIComponent::RebuildActiveSet(const EZNode& setNode)
{
    ActiveSet.Behaviors.RemoveAll();
    ActiveSet.MyBehaviorIndex = -1;
    ActiveSet.MyBehaviorTagIndex = -1;
    ActiveSet.WaitTime = -1.0f;
    static const HashedString behavior = Name("Behavior");
    static const HashedString weight = Name("Weight");
    for (const EZNode& child : setNode.GetChildren())
    {
        if (child.GetName() != behavior)
        {
            continue;
        }
        AIBehavior entry;
        // A behaviour without a weight gets 0 and so adds no share of its own to the draw.
        entry.Weight = child.HasValue(weight) ? child.GetValue(weight).ToFloat() : 0.0f;
        entry.Node = child;
        ActiveSet.Behaviors.Add(entry);
    }
}

// Reads the authored keys first and the keys written by Save after them, so that a saved value
// wins over the authored one.
void VAIComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString rng = Name("RNG");
    if (node.HasValue(rng))
    {
        const VString& text = node.GetValue(rng);
        MyRNGName = text.GetLength() == 0 ? HashedString::None() : text.ToHashedId();
    }
    static const HashedString behaviorSet = Name("BehaviorSet");
    for (const EZNode& child : node.GetChildren())
    {
        if (child.GetName() != behaviorSet || child.GetChildCount() == 0)
        {
            continue;
        }
        for (const EZNode& behavior : child.GetChildren())
        {
            // Several sets are merged: each one adds its children to the same default node, and
            // the rebuild after it covers everything gathered so far.
            DefaultSetNode.AddChild(behavior);
        }
        RebuildActiveSet(DefaultSetNode);
    }
    // Must follow the rebuild above, which sets these three to -1 and would wipe out the saved
    // position.
    EZNodeReadInt(node, Name("ActiveSet.MyBehaviorIndex"), ActiveSet.MyBehaviorIndex);
    EZNodeReadInt(node, Name("ActiveSet.MyBehaviorTagIndex"), ActiveSet.MyBehaviorTagIndex);
    EZNodeReadFloat(node, Name("ActiveSet.WaitTime"), ActiveSet.WaitTime);
    EZNodeReadVec3(node, Name("MoveAttempt"), MoveAttempt);
    EZNodeReadBool(node, Name("bJumpAttempt"), bJumpAttempt);
    EZNodeReadFloat(node, Name("MoveAttemptDist"), MoveAttemptDist);
    const auto readPlainBool = [&node](const char* key, bool& field) {
        const HashedString id = Name(key);
        if (node.HasValue(id))
        {
            field = node.GetValue(id).ToBool();
        }
    };
    readPlainBool("IgnoreHintWalls", bIgnoreHintWalls);
    readPlainBool("IgnoreAllHintWalls", bIgnoreAllHintWalls);
    readPlainBool("SuppressUntilVisible", SuppressUntilVisible);
    EZNodeReadBool(node, Name("bNewSetIncoming"), bNewSetIncoming);
    static const HashedString newSet = Name("NewSetNode");
    const EZNode& saved = node.FindChild(0, newSet);
    if (!saved.IsNull() && saved.GetChildCount() != 0)
    {
        // Save wraps the pending set in a holder node, so the set itself is the holder's first
        // child.
        NewSetNode = saved.GetChild(0);
    }
    EZNodeReadBool(node, Name("bDirtySet"), bDirtySet);
    EZNodeReadBool(node, Name("bNeedsReset"), bNeedsReset);
    EZNodeReadBool(node, Name("bIgnoreHintWalls"), bIgnoreHintWalls);
    EZNodeReadBool(node, Name("bIgnoreAllHintWalls"), bIgnoreAllHintWalls);
    EZNodeReadVec3(node, Name("MoveAttempt"), MoveAttempt);
    EZNodeReadBool(node, Name("bJumpAttempt"), bJumpAttempt);
    EZNodeReadFloat(node, Name("MoveAttemptDist"), MoveAttemptDist);
    EZNodeReadHashedString(node, Name("MyRNGName"), MyRNGName);
    EZNodeReadBool(node, Name("bDead"), bDead);
    EZNodeReadBool(node, Name("bHasBeenVisible"), bHasBeenVisible);
    EZNodeReadBool(node, Name("bFakingNonSentience"), bFakingNonSentience);
}

void VAIComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteInt(node, Name("ActiveSet.MyBehaviorIndex"), ActiveSet.MyBehaviorIndex);
    EZNodeWriteInt(node, Name("ActiveSet.MyBehaviorTagIndex"), ActiveSet.MyBehaviorTagIndex);
    EZNodeWriteFloat(node, Name("ActiveSet.WaitTime"), ActiveSet.WaitTime);
    EZNodeWriteVec3(node, Name("MoveAttempt"), MoveAttempt);
    EZNodeWriteBool(node, Name("bJumpAttempt"), bJumpAttempt);
    EZNodeWriteFloat(node, Name("MoveAttemptDist"), MoveAttemptDist);
    EZNodeWriteBool(node, Name("bNewSetIncoming"), bNewSetIncoming);
    static const HashedString newSet = Name("NewSetNode");
    // Removes the holder of an earlier save, so that saving into the same node twice does not
    // leave two.
    node.RemoveChildren(newSet);
    EZNode holder;
    holder.SetName(newSet);
    // The set keeps its own name inside the holder; Load finds the holder by name and unwraps it.
    holder.AddChild(NewSetNode);
    node.AddChild(holder);
    EZNodeWriteBool(node, Name("bDirtySet"), bDirtySet);
    EZNodeWriteBool(node, Name("bNeedsReset"), bNeedsReset);
    EZNodeWriteBool(node, Name("bIgnoreHintWalls"), bIgnoreHintWalls);
    EZNodeWriteBool(node, Name("bIgnoreAllHintWalls"), bIgnoreAllHintWalls);
    EZNodeWriteVec3(node, Name("MoveAttempt"), MoveAttempt);
    EZNodeWriteBool(node, Name("bJumpAttempt"), bJumpAttempt);
    EZNodeWriteFloat(node, Name("MoveAttemptDist"), MoveAttemptDist);
    EZNodeWriteHashedString(node, Name("MyRNGName"), MyRNGName);
    EZNodeWriteBool(node, Name("bDead"), bDead);
    EZNodeWriteBool(node, Name("bHasBeenVisible"), bHasBeenVisible);
    EZNodeWriteBool(node, Name("bFakingNonSentience"), bFakingNonSentience);
}

void VAIComponent::PostSpawn(Handle, bool)
{
    if (const auto replace = GetHealthCompanionHooks().ReplacePhysicsCallbacks)
    {
        if (owner != nullptr)
        {
            replace(owner, &ClearJumpOnUnground, &FireHitWall);
        }
    }
}

// The base class gets the message first, and only what it leaves unhandled is compared with the
// two words known here.
bool VAIComponent::HandleMessage(const EZNode& message, Handle context, Handle other)
{
    if (VSerialComponent::HandleMessage(message, context, other))
    {
        return true;
    }
    static const HashedString wait = Name("Wait");
    static const HashedString time = Name("Time");
    static const HashedString behaviorSet = Name("BehaviorSet");
    if (message.GetName() == wait)
    {
        VDatum value;
        // The time is evaluated with the message's context and other, so it need not be a plain
        // number.
        EvaluateCondition(context, other, message.GetValue(time), value);
        ActiveSet.WaitTime = value.AsFloat();
        return true;
    }
    if (message.GetName() == behaviorSet)
    {
        // Only parks the set. The running step belongs to the active set, so the exchange is left
        // to RunSteps, which does it once its loop has ended.
        bNewSetIncoming = true;
        NewSetNode = message;
        return true;
    }
    return false;
}

void VAIComponent::Tick(float dt, uint8_t groupBits)
{
    // Only a call that carries this group bit advances the AI; PostTick tests the same bit.
    if ((groupBits & 2) != 0)
    {
        Update(dt);
    }
}

// With a valid index the steps run. Without one, a negative wait leads to a choice and any other
// wait is counted down: a wait of 0 and a dt of 0.016 give -0.016, so the following update
// chooses.
void VAIComponent::Update(float dt)
{
    if (IsSuppressed())
    {
        return;
    }
    const int32_t index = ActiveSet.MyBehaviorIndex;
    if (index >= 0 && static_cast<uint32_t>(index) < ActiveSet.Behaviors.count)
    {
        RunSteps(dt);
    }
    else if (ActiveSet.WaitTime < 0.0f)
    {
        ChooseNextBehavior();
    }
    else
    {
        ActiveSet.WaitTime -= dt;
    }
}

bool VAIComponent::IsSuppressed()
{
    if (bDead)
    {
        return true;
    }
    if (VHealthComponent* health = owner != nullptr ? owner->GetComponent<VHealthComponent>() : nullptr)
    {
        // A weak point follows the component it resolves to, so freezing that one also stops the
        // AI here.
        health = VHealthComponent::ResolveWeakPoint(health);
        if (health != nullptr && health->IsFrozen())
        {
            return true;
        }
    }
    if (!SuppressUntilVisible || bHasBeenVisible)
    {
        return false;
    }
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(owner);
    const auto viewFn = GetHealthCompanionHooks().ActiveViewRect;
    HealthViewRect view;
    if (spatial == nullptr || viewFn == nullptr || !viewFn(view))
    {
        // Without a position or a view nothing can be judged visible, so the AI keeps waiting.
        return true;
    }
    const VVec3 pos = spatial->Current.position;
    bool primitiveOutside = false;
    if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(owner))
    {
        if (VCollisionInstance* prim = collision->GetActivePrimitive())
        {
            VBounds local;
            prim->LocalBounds(local);
            primitiveOutside = Outside(view, pos.x + local.min.x, pos.x + local.max.x, pos.y + local.min.y,
                                       pos.y + local.max.y);
        }
    }
    bool frameOutside = false;
    float cx = 0.0f, cy = 0.0f, sx = 0.0f, sy = 0.0f;
    const auto frameFn = GetHealthCompanionHooks().FrameRect;
    if (frameFn != nullptr && owner != nullptr && frameFn(owner, cx, cy, sx, sy))
    {
        // The size may be negative, so its absolute value keeps the minimum below the maximum:
        // position 10, centre offset 1 and size -4 span 9 to 13.
        const float hx = std::fabs(sx) * 0.5f;
        const float hy = std::fabs(sy) * 0.5f;
        frameOutside = Outside(view, pos.x + cx - hx, pos.x + cx + hx, pos.y + cy - hy, pos.y + cy + hy);
    }
    // Both boxes must be out of view. A missing box leaves its flag false, so an entity that lacks
    // either one counts as visible at once.
    if (primitiveOutside && frameOutside)
    {
        return true;
    }
    // Stays set: leaving the view later does not suppress the AI again, and Save keeps the flag.
    bHasBeenVisible = true;
    return false;
}

void VAIComponent::RunSteps(float dt)
{
    float remaining = dt;
    int delivered = 0;
    while (!bDead)
    {
        const int32_t index = ActiveSet.MyBehaviorIndex;
        if (index < 0 || static_cast<uint32_t>(index) >= ActiveSet.Behaviors.count)
        {
            break; // a step chose or dropped the behaviour
        }
        // A spent budget leaves the next step to a later update. A negative wait delivers nothing
        // until something else changes it.
        if (remaining <= 0.0f || ActiveSet.WaitTime < 0.0f)
        {
            break;
        }
        if (ActiveSet.WaitTime > remaining)
        {
            ActiveSet.WaitTime -= remaining;
            break;
        }
        remaining -= ActiveSet.WaitTime;
        if (ActiveSet.MyBehaviorTagIndex < 0)
        {
            ActiveSet.MyBehaviorTagIndex = 0;
        }
        const EZNode& steps = ActiveSet.Behaviors[static_cast<uint32_t>(index)].Node;
        if (static_cast<uint32_t>(ActiveSet.MyBehaviorTagIndex) >= steps.GetChildCount())
        {
            // The behaviour has run through, so the choice may return to the default set. The loop
            // must end here, because that choice can rebuild the list that steps refers to.
            bNeedsReset = true;
            ChooseNextBehavior();
            break;
        }
        if (++delivered > kMaxStepsPerUpdate)
        {
            break;
        }
        // A copy: the step may rebuild the set that holds it.
        const EZNode step = steps.GetChild(static_cast<uint32_t>(ActiveSet.MyBehaviorTagIndex));
        // Advanced before delivery: a step that chooses another behaviour sets this to 0, and
        // adding 1 afterwards would skip the new behaviour's first step.
        ActiveSet.MyBehaviorTagIndex += 1;
        HandleMessage(step, owner != nullptr ? owner->GetHandle() : Handle(), Handle());
        // The remaining steps belong to the set about to be replaced, so they are not delivered.
        if (bNewSetIncoming)
        {
            break;
        }
    }
    if (bNewSetIncoming)
    {
        bNewSetIncoming = false;
        // Marks the active set as different from the default one, which is what lets a later reset
        // restore DefaultSetNode.
        bDirtySet = true;
        const EZNode incoming = NewSetNode;
        RebuildActiveSet(incoming);
        NewSetNode.Clear();
        ChooseNextBehavior();
    }
}

// Turns weights into cumulative shares: 1, 1 and 2 become 0.25, 0.5 and 1. If all weights are 0
// the division gives NaN, which fails the comparison in PickBehavior, so nothing is chosen.
void VAIComponent::ComputeFractions()
{
    float sum = 0.0f;
    for (const AIBehavior& behavior : ActiveSet.Behaviors)
    {
        sum += behavior.Weight;
    }
    float running = 0.0f;
    for (AIBehavior& behavior : ActiveSet.Behaviors)
    {
        running += behavior.Weight;
        behavior.Fraction = running / sum;
    }
}

void VAIComponent::ChooseNextBehavior()
{
    const int32_t index = ActiveSet.MyBehaviorIndex;
    // Asks for a reset only when the current behaviour has no steps left or its index no longer
    // fits the set. A choice made halfway through a behaviour does not raise the flag.
    if (!bNeedsReset && index >= 0)
    {
        if (static_cast<uint32_t>(index) >= ActiveSet.Behaviors.count ||
            static_cast<int64_t>(ActiveSet.MyBehaviorTagIndex) >=
                static_cast<int64_t>(ActiveSet.Behaviors[static_cast<uint32_t>(index)].Node.GetChildCount()))
        {
            bNeedsReset = true;
        }
    }
    // Both flags are needed: a set that is already the default one is not rebuilt.
    if (bNeedsReset && bDirtySet)
    {
        bNeedsReset = false;
        bDirtySet = false;
        const EZNode defaults = DefaultSetNode;
        RebuildActiveSet(defaults);
    }
    ComputeFractions();
    float r = 0.0f;
    VRNGComponent* rng = owner != nullptr ? owner->GetComponent<VRNGComponent>() : nullptr;
    // Without a generator of its own, the entity borrows the one of its effective handler. If that
    // fails too, r stays 0 and the first behaviour with a valid share is taken.
    if (rng == nullptr && owner != nullptr)
    {
        Handle handler;
        const auto handlerFn = GetHealthCompanionHooks().EffectiveHandler;
        if (handlerFn != nullptr && handlerFn(owner, handler))
        {
            rng = ObjectCast<VRNGComponent>(handler);
        }
    }
    if (rng != nullptr)
    {
        const uint32_t u = rng->GetOrCreateStream(MyRNGName).generator.Next();
        // Maps the full 32-bit range onto 0 to 1, both ends included. The division is done in
        // double because a float cannot hold every 32-bit value.
        r = static_cast<float>(static_cast<double>(u) / 4294967295.0);
    }
    PickBehavior(r);
}

void VAIComponent::PickBehavior(float r)
{
    ActiveSet.MyBehaviorIndex = -1;
    for (uint32_t i = 0; i < ActiveSet.Behaviors.count; ++i)
    {
        // The first share that reaches r wins: with 0.25, 0.5 and 1, an r of 0.3 picks index 1.
        // The last share is 1, so an r of 1 still finds a behaviour.
        if (ActiveSet.Behaviors[i].Fraction >= r)
        {
            ActiveSet.MyBehaviorIndex = static_cast<int32_t>(i);
            break;
        }
    }
    // A wait of 0 lets the first step go out as soon as RunSteps runs. If nothing was picked,
    // Update counts the wait below 0 and then chooses again.
    ActiveSet.WaitTime = 0.0f;
    ActiveSet.MyBehaviorTagIndex = 0;
}

// Chooses by name instead of by weight, after the same return to the default set as in
// ChooseNextBehavior. The first of several equal names wins.
void VAIComponent::SelectBehavior(HashedString name)
{
    if (bNeedsReset && bDirtySet)
    {
        bNeedsReset = false;
        bDirtySet = false;
        const EZNode defaults = DefaultSetNode;
        RebuildActiveSet(defaults);
    }
    ComputeFractions();
    static const HashedString nameKey = Name("Name");
    ActiveSet.MyBehaviorIndex = -1;
    for (uint32_t i = 0; i < ActiveSet.Behaviors.count; ++i)
    {
        const EZNode& node = ActiveSet.Behaviors[i].Node;
        if (node.HasValue(nameKey) && node.GetValue(nameKey).ToHashedId() == name)
        {
            ActiveSet.MyBehaviorIndex = static_cast<int32_t>(i);
            break;
        }
    }
    ActiveSet.WaitTime = 0.0f;
    ActiveSet.MyBehaviorTagIndex = 0;
    // An unknown name falls back to a weighted choice, so the call does not simply leave the AI
    // idle.
    if (ActiveSet.MyBehaviorIndex < 0)
    {
        ChooseNextBehavior();
    }
}

void VAIComponent::PostTick(float, uint8_t groupBits)
{
    // A distance of 0 or less is not counted down, so such an attempt stays until something
    // replaces it.
    if ((groupBits & 2) == 0 || !(MoveAttemptDist > 0.0f))
    {
        return;
    }
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(owner);
    if (spatial == nullptr)
    {
        return;
    }
    const VVec3 d(spatial->Current.position.x - spatial->Previous.position.x,
                  spatial->Current.position.y - spatial->Previous.position.y,
                  spatial->Current.position.z - spatial->Previous.position.z);
    const float mm = MoveAttempt.x * MoveAttempt.x + MoveAttempt.y * MoveAttempt.y + MoveAttempt.z * MoveAttempt.z;
    VVec3 p = d;
    if (mm > 0.0f)
    {
        // Only movement along the attempted direction counts. A step of (3, 4, 0) with an attempt
        // of (2, 0, 0) gives k = 6 / 4 = 1.5, so p is (3, 0, 0) and 3 is used up.
        const float k = (d.x * MoveAttempt.x + d.y * MoveAttempt.y + d.z * MoveAttempt.z) / mm;
        p = VVec3(MoveAttempt.x * k, MoveAttempt.y * k, MoveAttempt.z * k);
    }
    // A length has no sign, so being pushed backwards along the line uses up distance as well.
    MoveAttemptDist -= std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (MoveAttemptDist <= 0.0f)
    {
        SetMoveAttempt(0.0f, 0.0f, 0.0f, false, -1.0f);
    }
}

void VAIComponent::SetMoveAttempt(float x, float y, float z, bool jump, float distance)
{
    MoveAttempt = VVec3(x, y, z);
    bJumpAttempt = jump;
    MoveAttemptDist = distance;
}

// Does nothing at all unless the facing can be both read and written.
void VAIComponent::TurnAround()
{
    const HealthCompanionHooks& hooks = GetHealthCompanionHooks();
    int32_t facing = 0;
    if (owner == nullptr || hooks.GetFacing == nullptr || hooks.SetFacing == nullptr ||
        !hooks.GetFacing(owner, facing))
    {
        return;
    }
    // Swaps 1 and 2; another value is left as it is, though the move below is still aimed again.
    if (facing == 1)
    {
        hooks.SetFacing(owner, 2);
    }
    else if (facing == 2)
    {
        hooks.SetFacing(owner, 1);
    }
    VVec3 vector;
    // Read after the swap, so the vector already points the new way.
    const auto facingVector = GetScriptWorldHooks().FacingVector;
    if (facingVector != nullptr && facingVector(owner->GetHandle(), vector))
    {
        const float length =
            std::sqrt(MoveAttempt.x * MoveAttempt.x + MoveAttempt.y * MoveAttempt.y + MoveAttempt.z * MoveAttempt.z);
        // Keeps the speed and replaces the direction: an attempt of (3, 4, 0) with a facing of
        // (-1, 0, 0) becomes (-5, 0, 0).
        MoveAttempt = VVec3(vector.x * length, vector.y * length, vector.z * length);
    }
}

// Can be reached from one of the AI's own steps. Clearing the pending set keeps RunSteps from
// installing it after its loop, and bDead ends that loop and suppresses every later Update.
void VAIComponent::Kill()
{
    SetMoveAttempt(0.0f, 0.0f, 0.0f, false, -1.0f);
    DefaultSetNode.Clear();
    NewSetNode.Clear();
    bNewSetIncoming = false;
    bDirtySet = false;
    bNeedsReset = false;
    bDead = true;
}

bool VAIComponent::IsFacingPlayer()
{
    const auto facingVector = GetScriptWorldHooks().FacingVector;
    VBaseGame* game = StoredGame();
    if (owner == nullptr || facingVector == nullptr || game == nullptr)
    {
        return false;
    }
    VVec3 facing;
    if (!facingVector(owner->GetHandle(), facing))
    {
        return false;
    }
    const VSpatialComponent* mine = ObjectCast<VSpatialComponent>(owner);
    const VSpatialComponent* player = ObjectCast<VSpatialComponent>(game->GetPlayerHandle());
    if (mine == nullptr || player == nullptr)
    {
        return false;
    }
    const VVec3 d(player->Current.position.x - mine->Current.position.x,
                  player->Current.position.y - mine->Current.position.y,
                  player->Current.position.z - mine->Current.position.z);
    // The sign of the dot product decides: facing (1, 0, 0) with the player at offset (-2, 5, 0)
    // gives -2, so false. Exactly sideways or at the same spot gives 0 and counts as facing.
    return facing.x * d.x + facing.y * d.y + facing.z * d.z >= 0.0f;
}
