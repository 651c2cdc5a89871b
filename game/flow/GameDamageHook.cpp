// The damage hook: modifiers by role.
#include "game/flow/GameDamageHook.h"

#include "behaviours/DamageEvent.h"
#include "entities/ScriptTargets.h"
#include "entities/VEntity.h"
#include "game/application/HolmakComponentHooks.h"

// Offers one damage record to three parties in turn. Each party's matching modifiers are handed
// that same record, so whatever one of them changes is what the next one sees. Entities are found
// through their handles and the component code through the hook table.
bool GameDamageHook::OnDamage(DamageEvent& record, bool, bool, bool, bool)
{
    // The handles are copied up front, so a modifier that rewrites the record's parties does not
    // change who is asked.
    const struct
    {
        Handle handle;
        int32_t role;
    } parties[] = {{record.Instigator, HolmakDamageModifier::kInstigator},
                   {record.Causer, HolmakDamageModifier::kCauser},
                   {record.Target, HolmakDamageModifier::kTarget}};
    for (const auto& party : parties)
    {
        // An entity that fills two roles is visited twice, once for the entries of each role.
        if (VEntity* entity = EntityOf(party.handle))
        {
            ApplyModifiers(*entity, record, party.role);
        }
    }
    return false;
}

void GameDamageHook::ApplyModifiers(VEntity& entity, DamageEvent& record, int32_t role)
{
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    VArray<HolmakDamageModifier> modifiers;
    if (hooks.getDamageModifiers == nullptr || hooks.applyDamageModifier == nullptr ||
        !hooks.getDamageModifiers(entity, modifiers))
    {
        return;
    }
    for (uint32_t i = 0; i < modifiers.count; ++i)
    {
        const HolmakDamageModifier& m = modifiers[i];
        // The type is read from the record again for each entry.
        if (m.on && m.role == role && (m.damageType.IsNone() || m.damageType == record.DamageType))
        {
            // The index counts skipped entries too, because it names a position in the entity's
            // full list.
            hooks.applyDamageModifier(entity, i, record);
        }
    }
}
