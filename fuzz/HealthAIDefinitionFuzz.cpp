// Fuzz target: "Health" and "AI" elements (as XML, definition keys and
// saved state alike) loaded into their components, hit, healed, ticked
// through hurt states, flashes and behaviours, saved and loaded again.
#include "behaviours/HealthCompanionHooks.h"
#include "behaviours/VAIComponent.h"
#include "behaviours/VHealthComponent.h"
#include "entities/VAllegianceComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// Runs two entities through the same exercise. The first is loaded from the input's elements as a
// definition, spawned, exercised and saved; the second takes the definition, then that saved
// state, then the raw elements once more as if they were saved state. Each wanted element may be
// the root itself or a child of it, so a document holding a bare "Health" element still reaches
// its component. The companion hooks are shared by the whole process, so they are filled before
// either entity exists and reset after both are gone.
const EZNode& Element(const EZNode& root, const char* name)
{
    const HashedString id = HashedString::FromText(name);
    return root.GetName() == id ? root : root.FindChild(0, id);
}

// Fixed answers stand in for the sprite side, since the entities here are given only allegiance,
// health and AI components. Facing is reported as 2 whatever was set before.
void InstallCompanions()
{
    HealthCompanionHooks& h = GetHealthCompanionHooks();
    h.HasSprite = [](VEntity*) { return true; };
    h.SetSubpaletteOverride = [](VEntity*, HashedString) {};
    h.SetVisible = [](VEntity*, bool) { return true; };
    h.PlaySequence = [](VEntity*, HashedString) { return true; };
    h.StopSequence = [](VEntity*, HashedString) { return true; };
    h.GetFacing = [](VEntity*, int32_t& f)
    {
        f = 2;
        return true;
    };
    h.SetFacing = [](VEntity*, int32_t) {};
}

// Runs 40 steps of 1/60 s, about two thirds of a second. Both component pointers are used
// unchecked, so they must already be on the entity.
void Exercise(VEntity& entity, VHealthComponent* health, VAIComponent* ai, VEntity& attacker)
{
    for (int i = 0; i < 40; ++i)
    {
        DamageEvent hit;
        hit.Instigator = attacker.GetHandle();
        hit.Causer = attacker.GetHandle();
        // Cycles through 0, 0.7 and 1.4, so a hit without damage is covered too.
        hit.Amount = static_cast<float>(i % 3) * 0.7f;
        hit.Knockback = 15.0f;
        hit.KnockbackDir = VVec3(i % 2 == 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
        // Heals on steps 3, 10, 17, 24, 31 and 38; the other 34 steps do damage.
        if (i % 7 == 3)
        {
            health->Heal(hit);
        }
        else
        {
            health->Damage(hit);
        }
        health->UpdateTimers(1.0f / 60.0f);
        health->UpdateHurtFlash(static_cast<float>(i) / 60.0f, 0.5f);
        health->UpdateKnockback(1.0f / 60.0f);
        // The sign here runs on a cycle of three and the knockback direction on one of two, so
        // they agree on some steps (2) and oppose on others (0).
        health->CancelKnockbackOnWall(i % 3 == 0 ? -1.0f : 1.0f);
        ai->Update(1.0f / 60.0f);
        ai->PostTick(1.0f / 60.0f, 2);
        if (i % 11 == 5)
        {
            ai->ChooseNextBehavior();
            ai->SelectBehavior(HashedString::FromText("Idle"));
            ai->TurnAround();
        }
    }
    (void)entity;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    InstallCompanions();
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    const EZNode& healthNode = Element(root, "Health");
    const EZNode& aiNode = Element(root, "AI");

    VEntity attacker;
    attacker.GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kPlayer;
    // Declared outside the blocks because the saved state has to outlive the entity that wrote it.
    EZNode healthState;
    EZNode aiState;
    VArray<VString> strings;
    {
        VEntity entity;
        entity.GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kEnemy;
        VHealthComponent* health = entity.GetOrAddComponent<VHealthComponent>();
        VAIComponent* ai = entity.GetOrAddComponent<VAIComponent>();
        health->Load(healthNode, strings, false);
        ai->Load(aiNode, strings, false);
        health->PostSpawn(Handle(), false);
        ai->PostSpawn(Handle(), false);
        Exercise(entity, health, ai, attacker);
        health->Save(healthState, strings);
        ai->Save(aiState, strings);
    }
    {
        // The saved state, and the element itself taken as saved state.
        VEntity entity;
        entity.GetOrAddComponent<VAllegianceComponent>()->MyAllegiance = VAllegianceComponent::kEnemy;
        VHealthComponent* health = entity.GetOrAddComponent<VHealthComponent>();
        VAIComponent* ai = entity.GetOrAddComponent<VAIComponent>();
        health->Load(healthNode, strings, false);
        ai->Load(aiNode, strings, false);
        health->Load(healthState, strings, true);
        ai->Load(aiState, strings, true);
        // Loaded last, over the restored state, so the exercise starts from whatever the input's
        // text can set through the saved-state path. PostSpawn is not called on this entity.
        health->Load(healthNode, strings, true);
        ai->Load(aiNode, strings, true);
        Exercise(entity, health, ai, attacker);
    }
    // Back to default hooks, so nothing installed here carries over into the next run in the same
    // process.
    GetHealthCompanionHooks() = HealthCompanionHooks();
    return 0;
}
