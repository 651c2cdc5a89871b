// The command words of items, the economy, combat and progress.
#include "game/flow/GameWordSupport.h"

#include "behaviours/VAnimComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptTargets.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "entities/VRNGComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VTagComponent.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpawnComponent.h"

#include <cmath>

namespace gamewords
{
namespace
{
// Turns script command words into changes to equipment, inventories, coins, lives and combat
// state. The words share one signature: the tokens, then the handles of the running entity and of
// the other party. Arguments are read from tokens[1] on, and HasArgs(tokens, n) guards the reading
// of tokens[n]. A word first resolves its entities, then hands the change to a function pointer in
// Hooks() or edits components itself. A missing argument, entity or needed hook usually ends the
// word quietly, so the script gets no report of it.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Null stands both for an absent argument and for a name that resolves to no entity, so callers
// need just one null test for the two cases.
VEntity* TargetAt(const Tokens& tokens, uint32_t index, Handle self, Handle other)
{
    return HasArgs(tokens, index) ? TargetEntity(tokens[index], self, other) : nullptr;
}

// Reads 0 for a null component and for a missing Coins datum alike. Buy therefore tests the purse
// pointer separately when it has to tell the two apart.
int32_t CoinsOf(VDataComponent* data)
{
    VDatum coins;
    return data != nullptr && data->GetDatum(Id("Coins"), coins) ? coins.AsInt() : 0;
}

// An entity without a script component is skipped quietly, so callers need not test for one first.
void CallScript(VEntity* entity, const char* function, Handle context, Handle other)
{
    if (VScriptComponent* script = ObjectCast<VScriptComponent>(entity))
    {
        VScriptComponent::CallFunction(script, VString(function), context, other);
    }
}

// A jump, not a move: velocity and acceleration are cleared so that no motion from the old place
// carries over. ResetHistory comes last, after the new state is complete.
void PlaceAt(VSpatialComponent* s, const VVec3& position)
{
    s->Current.position = position;
    s->Current.velocity = VVec3();
    s->Current.acceleration = VVec3();
    s->ResetHistory();
}
} // namespace

// The entity must carry a data component even though the hook is given only the entity. GroupGet
// keeps the same precondition.
void GroupSet(const Tokens& tokens, Handle self, Handle)
{
    VEntity* entity = SelfEntity(self);
    if (!HasArgs(tokens, 1) || entity == nullptr || ObjectCast<VDataComponent>(entity) == nullptr ||
        Hooks().groupSetValue == nullptr)
    {
        return;
    }
    Hooks().groupSetValue(*entity, tokens[1].ToHashedId());
}

void GroupGet(const Tokens& tokens, Handle self, Handle)
{
    VEntity* entity = SelfEntity(self);
    if (!HasArgs(tokens, 1) || entity == nullptr || ObjectCast<VDataComponent>(entity) == nullptr ||
        Hooks().groupGetValue == nullptr)
    {
        return;
    }
    Hooks().groupGetValue(*entity, tokens[1].ToHashedId());
}

void Equip(const Tokens& tokens, Handle self, Handle other)
{
    VEntity* target = TargetAt(tokens, 1, self, other);
    if (!HasArgs(tokens, 2) || target == nullptr || Hooks().equip == nullptr)
    {
        return;
    }
    // The item is the last argument of either form. With arguments A, B, Sword it is Sword and B
    // is not read; with A, Sword it is Sword as well.
    const VString& item = HasArgs(tokens, 3) ? tokens[3] : tokens[2];
    Hooks().equip(*target, ScriptValue(item, self, other).value.String);
}

void Unequip(const Tokens& tokens, Handle self, Handle other)
{
    VEntity* target = TargetAt(tokens, 1, self, other);
    if (!HasArgs(tokens, 2) || target == nullptr || Hooks().unequip == nullptr)
    {
        return;
    }
    Hooks().unequip(*target, ScriptValue(tokens[2], self, other).value.String);
}

// Compares the wanted item with the first one held in the Secondary location. If they match,
// ignoring case, the target gains 2 Ammo and nothing is dropped. Otherwise the held weapon appears
// in the world as a pickup. Equipping the wanted item is not done here, and neither is removing
// the old one. With nothing held the word has no effect.
void TrySecWeapSwap(const Tokens& tokens, Handle self, Handle other)
{
    VEntity* target = TargetAt(tokens, 1, self, other);
    const HolmakComponentHooks& hooks = Hooks();
    if (!HasArgs(tokens, 2) || target == nullptr || hooks.locationItems == nullptr)
    {
        return;
    }
    const VString wanted = ScriptValue(tokens[2], self, other).AsString();
    VArray<VString> held;
    if (!hooks.locationItems(*target, Id("Secondary"), held) || held.count == 0)
    {
        return;
    }
    if (held[0].EqualsNoCase(wanted))
    {
        if (VDataComponent* data = ObjectCast<VDataComponent>(target))
        {
            data->AddToDatum(Id("Ammo"), VDatum(int32_t{2}));
        }
        return;
    }
    // Drop the weapon held now as its pickup.
    VSpatialComponent* s = SpatialOf(target);
    HolmakGame* game = Game();
    // The held name becomes part of a file name below, so a name that fails the check drops
    // nothing.
    if (s == nullptr || game == nullptr || !IsSafeDataName(held[0]))
    {
        return;
    }
    // A held item named Bow gives "Pickup (Bow).vdd". An empty resolved path skips the spawn and
    // ends the word through the same null test as a failed spawn.
    const VString path = game->ResolveCampaignPath(VString("Pickup (") + held[0] + ").vdd");
    VEntity* pickup = path.IsEmpty() ? nullptr : SpawnEntity<VEntity>(path.ToHashedId());
    if (pickup == nullptr)
    {
        return;
    }
    game->GetEntities().Add(pickup);
    if (VSpatialComponent* p = SpatialOf(pickup))
    {
        const VFacingComponent* facing = ObjectCast<VFacingComponent>(target);
        const float facingX = facing != nullptr ? facing->GetFacingVector().x : 0.0f;
        // Only x and y are copied, so the pickup keeps the z it was spawned with.
        p->Current.position.x = s->Current.position.x;
        p->Current.position.y = s->Current.position.y;
        // Thrown against the facing direction: a facing x of 1 gives (-65, -260) and -1 gives (65,
        // -260). Without a facing component there is no sideways part.
        p->Current.velocity = VVec3(-65.0f * facingX, -260.0f, 0.0f);
        p->ResetHistory();
    }
    CallScript(pickup, "ActivateDroppedTimers", pickup->GetHandle(), self);
}

void DropLoot(const Tokens&, Handle self, Handle)
{
    VEntity* entity = SelfEntity(self);
    if (entity != nullptr && Hooks().rollLoot != nullptr)
    {
        Hooks().rollLoot(*entity);
    }
}

// The buyer is other and the vendor is self. All refusals come before the first change, so a
// refused purchase leaves inventory, coins and stock as they were. Keep new checks above the call
// that adds the item.
void Buy(const Tokens& tokens, Handle self, Handle other)
{
    if (!HasArgs(tokens, 2))
    {
        return;
    }
    const HolmakComponentHooks& hooks = Hooks();
    const VString& item = tokens[1];
    const int32_t price = tokens[2].ToInt();
    VEntity* buyer = EntityOf(other);
    VEntity* vendor = SelfEntity(self);
    VDataComponent* purse = ObjectCast<VDataComponent>(buyer);
    // The vendor decides what it sells; an option built while it was
    // affordable is checked again when confirmed.
    bool allowed = true;
    // The hook's return value says whether it gave a verdict, and allowed carries that verdict. A
    // sale is refused only when the hook returns true and has cleared allowed; a hook that returns
    // false leaves the sale open.
    if (vendor != nullptr && hooks.vendorCanSell != nullptr &&
        hooks.vendorCanSell(*vendor, item, price, CoinsOf(purse), allowed) && !allowed)
    {
        return;
    }
    // Nothing changes hands when the buyer cannot pay or the stock is out.
    if (purse != nullptr && price > CoinsOf(purse))
    {
        // Reached with 50 coins and a price of 51. A price of exactly 50 passes and leaves the
        // purse at 0.
        return;
    }
    // Starts at a value other than 0 because only a reported 0 means sold out. Without a vendor, a
    // hook or a reported count, stock does not limit the sale.
    int32_t stock = -1;
    if (vendor != nullptr && hooks.stockOf != nullptr && hooks.stockOf(*vendor, item, stock) && stock == 0)
    {
        return;
    }
    // A consumable is not put into the inventory, yet it is still paid for and taken from stock.
    // Without the hook an item counts as not consumable.
    const bool consumable = hooks.isConsumable != nullptr && hooks.isConsumable(item);
    if (buyer != nullptr && !consumable && hooks.addToInventory != nullptr)
    {
        hooks.addToInventory(*buyer, item);
    }
    if (purse != nullptr)
    {
        purse->SubtractFromDatum(Id("Coins"), VDatum(price));
    }
    if (vendor != nullptr && hooks.decrementStock != nullptr)
    {
        hooks.decrementStock(*vendor, item);
    }
}

// The seller is other. The arguments are the item, the price for one piece and an optional amount,
// which is a number or "all"; without an amount one piece is sold.
void Sell(const Tokens& tokens, Handle, Handle other)
{
    if (!HasArgs(tokens, 2))
    {
        return;
    }
    const HolmakComponentHooks& hooks = Hooks();
    VEntity* seller = EntityOf(other);
    VDataComponent* purse = ObjectCast<VDataComponent>(seller);
    int32_t owned = 0;
    if (seller == nullptr || purse == nullptr || hooks.countItem == nullptr ||
        hooks.removeFromInventory == nullptr || !hooks.countItem(*seller, tokens[1], owned))
    {
        return;
    }
    int32_t n = 1;
    if (HasArgs(tokens, 3))
    {
        n = tokens[3].EqualsNoCase("all") ? owned : tokens[3].ToInt();
        // An amount of 0 or -3 is raised to 1. The second test for "all" keeps an owned count of 0
        // from being raised as well.
        if (n < 1 && !tokens[3].EqualsNoCase("all"))
        {
            n = 1;
        }
    }
    // Only what is owned is sold, and only what is removed is paid for.
    if (n > owned)
    {
        // Asking for 5 with 3 owned sells 3. With none owned n becomes 0 and the loop below does
        // not run.
        n = owned;
    }
    const int32_t price = tokens[2].ToInt();
    for (int32_t i = 0; i < n; ++i)
    {
        if (!hooks.removeFromInventory(*seller, tokens[1]))
        {
            break;
        }
        purse->AddToDatum(Id("Coins"), VDatum(price));
    }
}

// Acts on the player, whichever entity runs the script. Without a count one piece is added; a
// count of 0 or less adds nothing, unlike in Sell, where such an amount becomes 1.
void AddToInv(const Tokens& tokens, Handle, Handle)
{
    VEntity* player = PlayerEntity();
    if (!HasArgs(tokens, 1) || player == nullptr || Hooks().addToInventory == nullptr)
    {
        return;
    }
    const int32_t n = HasArgs(tokens, 2) ? tokens[2].ToInt() : 1;
    for (int32_t i = 0; i < n; ++i)
    {
        // The first refusal ends the loop, so a full count is not guaranteed; pieces already added
        // stay.
        if (!Hooks().addToInventory(*player, tokens[1]))
        {
            break;
        }
    }
}

void RemFromInv(const Tokens& tokens, Handle, Handle)
{
    VEntity* player = PlayerEntity();
    if (!HasArgs(tokens, 1) || player == nullptr || Hooks().removeFromInventory == nullptr)
    {
        return;
    }
    const int32_t n = HasArgs(tokens, 2) ? tokens[2].ToInt() : 1;
    for (int32_t i = 0; i < n; ++i)
    {
        // Once none is left the rest of a large count would remove nothing.
        int32_t held = 1;
        // held starts at 1 so that a missing hook, or one that reports no count, does not end the
        // loop. The result of the removal then decides alone.
        if (Hooks().countItem != nullptr && Hooks().countItem(*player, tokens[1], held) && held <= 0)
        {
            break;
        }
        if (!Hooks().removeFromInventory(*player, tokens[1]))
        {
            break;
        }
    }
}

void OneUp(const Tokens& tokens, Handle self, Handle other)
{
    VEntity* target = TargetAt(tokens, 1, self, other);
    if (target == nullptr || Hooks().addLives == nullptr)
    {
        return;
    }
    Hooks().addLives(*target, HasArgs(tokens, 2) ? tokens[2].ToInt() : 1);
}

void IncNgp(const Tokens&, Handle, Handle)
{
    VEntity* player = PlayerEntity();
    if (player != nullptr && Hooks().addPotentialLevel != nullptr)
    {
        Hooks().addPotentialLevel(*player, 1);
    }
}

// The hook is given the world entity, not self. HasEventLock among the condition words asks that
// same entity for its lock count.
void EventLock(const Tokens& tokens, Handle, Handle)
{
    VEntity* world = WorldEntity();
    if (!HasArgs(tokens, 1) || world == nullptr || Hooks().adjustEventLock == nullptr)
    {
        return;
    }
    Hooks().adjustEventLock(*world, tokens[1].ToBool());
}

void SetNextThrow(const Tokens& tokens, Handle self, Handle other)
{
    if (!HasArgs(tokens, 2) || Hooks().setNextThrow == nullptr)
    {
        return;
    }
    if (VEntity* target = TargetEntity(tokens[1], self, other))
    {
        Hooks().setNextThrow(*target, target->GetHandle(), tokens[2]);
    }
}

// Both names must resolve: tokens[1] is the entity whose default target is set, tokens[2] the one
// it is set to. The optional number is 0 when left out.
void SetDefTarget(const Tokens& tokens, Handle self, Handle other)
{
    if (!HasArgs(tokens, 2) || Hooks().setDefaultTarget == nullptr)
    {
        return;
    }
    VEntity* combat = TargetEntity(tokens[1], self, other);
    VEntity* who = TargetEntity(tokens[2], self, other);
    if (combat == nullptr || who == nullptr)
    {
        return;
    }
    Hooks().setDefaultTarget(*combat, who->GetHandle(), HasArgs(tokens, 3) ? tokens[3].ToFloat() : 0.0f);
}

void SetAttackRate(const Tokens& tokens, Handle self, Handle other)
{
    VAnimComponent* anim = ObjectCast<VAnimComponent>(self);
    if (!HasArgs(tokens, 1) || anim == nullptr)
    {
        return;
    }
    // Converted, so "2" is a rate of 2 and not the float slot of an int.
    const float rate = ScriptValue(tokens[1], self, other).AsFloat();
    // The rate replaces the old one and does not multiply it, so running the word twice with 2
    // leaves 2, not 4. Names the entity has no sequence for are skipped, so it need not own all of
    // these attacks.
    for (const char* name : {"AttackHighWindup", "AttackHigh", "AttackLow", "AttackHighCooldown",
                             "AIR_AttackHighWindup", "AIR_AttackHigh", "AIR_AttackHighCooldown"})
    {
        if (AnimSequence* sequence = anim->FindSequence(Id(name)))
        {
            sequence->Rate = rate;
        }
    }
}

void DmgMod(const Tokens& tokens, Handle self, Handle other)
{
    if (!HasArgs(tokens, 3) || Hooks().setDamageModifierFlag == nullptr)
    {
        return;
    }
    if (VEntity* target = TargetEntity(tokens[1], self, other))
    {
        // The hook takes the flag before the name, the reverse of the script's order, where
        // tokens[2] is the name and tokens[3] the flag.
        Hooks().setDamageModifierFlag(*target, tokens[3].ToBool(), tokens[2].ToHashedId());
    }
}

void Contact(const Tokens& tokens, Handle self, Handle other)
{
    VEntity* target = TargetAt(tokens, 1, self, other);
    if (!HasArgs(tokens, 2) || target == nullptr || Hooks().setContactDisabled == nullptr)
    {
        return;
    }
    // The hook takes a disabled flag, so "enable" passes false. Text that is neither of the two
    // words changes nothing.
    if (tokens[2].EqualsNoCase("enable"))
    {
        Hooks().setContactDisabled(*target, false);
    }
    else if (tokens[2].EqualsNoCase("disable"))
    {
        Hooks().setContactDisabled(*target, true);
    }
}

// Places the running entity and two newly spawned clones on three tagged points. The entity takes
// a randomly drawn point and the clones take the other two. The clones' handles then go into the
// entity's data, and its hurt state is replayed on all three.
void OrbisHack(const Tokens&, Handle self, Handle other)
{
    VEntity* entity = SelfEntity(self);
    VSpatialComponent* own = SpatialOf(entity);
    VSpawnComponent* spawner = ObjectCast<VSpawnComponent>(entity);
    VRNGComponent* rng = ObjectCast<VRNGComponent>(entity);
    if (own == nullptr || spawner == nullptr || rng == nullptr)
    {
        return;
    }
    VArray<Handle> tagged;
    VTagComponent::FindTagged(tagged, Id("OrbisSpawnPt"));
    VArray<VSpatialComponent*> points;
    for (const Handle& handle : tagged)
    {
        if (VSpatialComponent* point = ObjectCast<VSpatialComponent>(handle))
        {
            points.Add(point);
        }
    }
    // Three places or nothing: a missing point would leave a clone unplaced.
    if (points.count < 3)
    {
        return;
    }
    // The draw covers the first three points found, however many carry the tag.
    const int32_t k = rng->RandomInt(spawner->RNGStream, 3);
    VEntity* clone1 = spawner->Spawn();
    VEntity* clone2 = clone1 != nullptr ? spawner->Spawn() : nullptr;
    VSpatialComponent* s1 = SpatialOf(clone1);
    VSpatialComponent* s2 = SpatialOf(clone2);
    if (s1 == nullptr || s2 == nullptr || k < 0 || k > 2)
    {
        return;
    }
    // With k = 1 this becomes {0, 2}. The range check on k above keeps the loop inside the array:
    // a k outside 0 to 2 would skip no index and write a third entry.
    int32_t others[2];
    int32_t n = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (i != k)
        {
            others[n++] = i;
        }
    }
    PlaceAt(own, points[static_cast<uint32_t>(k)]->Current.position);
    PlaceAt(s1, points[static_cast<uint32_t>(others[0])]->Current.position);
    PlaceAt(s2, points[static_cast<uint32_t>(others[1])]->Current.position);
    VDataComponent* data = ObjectCast<VDataComponent>(entity);
    if (data == nullptr)
    {
        return;
    }
    // The clones are recorded before HurtLevel is looked at, so they can still be found by name
    // when there is no hurt state to replay.
    data->AddDatum(Id("Clone1"));
    data->AddDatum(Id("Clone2"));
    data->SetDatum(Id("Clone1"), VDatum(clone1->GetHandle()));
    data->SetDatum(Id("Clone2"), VDatum(clone2->GetHandle()));
    VDatum hurt;
    if (!data->GetDatum(Id("HurtLevel"), hurt))
    {
        return;
    }
    int32_t level = 0;
    // HurtLevel may be stored as an int, a float or a bool. A float is rounded to the nearest
    // whole number: 1.4 gives floor(1.9) = 1 and 1.5 gives floor(2.0) = 2. Other types end the
    // word here.
    switch (hurt.GetType())
    {
        case VDatum::kInt:
            level = hurt.value.Int;
            break;
        case VDatum::kFloat:
            level = static_cast<int32_t>(std::floor(hurt.value.Float + 0.5f));
            break;
        case VDatum::kBool:
            level = hurt.value.Bool ? 1 : 0;
            break;
        default:
            return;
    }
    // Only levels 1 and 2 have a function to replay; 0, 3 and the rest end the word.
    const char* function = level == 1 ? "Hurt" : (level == 2 ? "HurtBad" : nullptr);
    if (function == nullptr)
    {
        return;
    }
    const Handle selfHandle = entity->GetHandle();
    // Each function runs with its own entity as context. The clones get the original as their
    // other, while the original keeps the other this word was called with.
    CallScript(clone1, function, clone1->GetHandle(), selfHandle);
    CallScript(clone2, function, clone2->GetHandle(), selfHandle);
    CallScript(entity, function, selfHandle, other);
}

void MarkSplit(const Tokens&, Handle, Handle)
{
}

void InitSplits(const Tokens&, Handle, Handle)
{
    VEntity* player = PlayerEntity();
    if (player != nullptr && Hooks().resetSplits != nullptr)
    {
        Hooks().resetSplits(*player);
    }
}
} // namespace gamewords
