// What the game's command and condition words share: counting and reading
// arguments, resolving targets, and the handlers of each topic file. Only
// the words' own sources include it.
//
// Counting: "at least n arguments" means the list holds more than n tokens
// (the word is token 0). A word that finds too few does nothing (a condition
// answers false).
#pragma once

#include "entities/VDatum.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

class HolmakGame;
class VEntity;
class VSpatialComponent;
struct HolmakComponentHooks;

namespace gamewords
{
using Tokens = VArray<VString>;
using CommandFn = void (*)(const Tokens& tokens, Handle self, Handle other);
using ConditionFn = bool (*)(const Tokens& tokens, Handle self, Handle other);

inline bool HasArgs(const Tokens& tokens, uint32_t n)
{
    return tokens.count > n;
}

HolmakGame* Game();
const HolmakComponentHooks& Hooks();
// The entity of the running object (an entity, a component's owner).
VEntity* SelfEntity(Handle self);
// The game's current player entity; null without a game or a player.
VEntity* PlayerEntity();
// The game's world entity; null without one.
VEntity* WorldEntity();
// The object a target word names (an empty word names nothing).
VEntity* TargetEntity(const VString& word, Handle self, Handle other);
VSpatialComponent* SpatialOf(VEntity* entity);
// The token evaluated as a script value.
VDatum ScriptValue(const VString& token, Handle self, Handle other);
// Current copied into the three other transforms.
void ResetHistory(VSpatialComponent* spatial);
// A tune, effect or pickup name from a script: refused when it has a rooted
// part, a drive or "..", so a path made of it stays among the game's files.
bool IsSafeDataName(const VString& name);
// The first stream-source path of name + extension (the game's data and
// campaign prefixes tried); empty when the name is refused or no source has it.
VString ResolveScriptDataPath(const VString& name, const char* extension);

// Movement words.
void SetGrav(const Tokens&, Handle, Handle);
void KillVel(const Tokens&, Handle, Handle);
void SetVel(const Tokens&, Handle, Handle);
void SetAcc(const Tokens&, Handle, Handle);
void FakeDelete(const Tokens&, Handle, Handle);
void Reprop(const Tokens&, Handle, Handle);
void Blowup(const Tokens&, Handle, Handle);
void Crawl(const Tokens&, Handle, Handle);
void Zip(const Tokens&, Handle, Handle);
void Fly(const Tokens&, Handle, Handle);
void InitFlying(const Tokens&, Handle, Handle);

// Scene, sound and screen words.
void Teleport(const Tokens&, Handle, Handle);
void BossIntro(const Tokens&, Handle, Handle);
void PlaySound(const Tokens&, Handle, Handle);
void PlayFx(const Tokens&, Handle, Handle);
void Shake(const Tokens&, Handle, Handle);
void SetBgMusic(const Tokens&, Handle, Handle);
void SetHudVis(const Tokens&, Handle, Handle);

// Item, economy, combat and progress words.
void GroupSet(const Tokens&, Handle, Handle);
void GroupGet(const Tokens&, Handle, Handle);
void Equip(const Tokens&, Handle, Handle);
void Unequip(const Tokens&, Handle, Handle);
void DropLoot(const Tokens&, Handle, Handle);
void SetAttackRate(const Tokens&, Handle, Handle);
void EventLock(const Tokens&, Handle, Handle);
void SetNextThrow(const Tokens&, Handle, Handle);
void SetDefTarget(const Tokens&, Handle, Handle);
void OneUp(const Tokens&, Handle, Handle);
void Buy(const Tokens&, Handle, Handle);
void Sell(const Tokens&, Handle, Handle);
void AddToInv(const Tokens&, Handle, Handle);
void RemFromInv(const Tokens&, Handle, Handle);
void OrbisHack(const Tokens&, Handle, Handle);
void DmgMod(const Tokens&, Handle, Handle);
void TrySecWeapSwap(const Tokens&, Handle, Handle);
void Contact(const Tokens&, Handle, Handle);
void IncNgp(const Tokens&, Handle, Handle);
void MarkSplit(const Tokens&, Handle, Handle);
void InitSplits(const Tokens&, Handle, Handle);
} // namespace gamewords
