// DamageHook: the three parties' rules in order.
#include "game/player/DamageHook.h"

#include "behaviours/DamageEvent.h"
#include "entities/ObjectCast.h"
#include "game/player/DamageComponent.h"

void DamageHook::OnDamage(DamageComponent* component, DamageEvent& event, int32_t subject)
{
    if (component == nullptr)
    {
        return;
    }
    // A rule never adds rules, so the list may be walked in place.
    for (const DamageRule& rule : component->Rules)
    {
        if (rule.bActive && rule.Subject == subject && (rule.Type.IsNone() || rule.Type == event.DamageType))
        {
            DamageComponent::ApplyRule(event, rule);
        }
    }
}

bool DamageHook::OnAnyDamage(DamageEvent& event, bool, bool, bool, bool)
{
    OnDamage(ObjectCast<DamageComponent>(event.Instigator), event, DamageRule::kInstigator);
    OnDamage(ObjectCast<DamageComponent>(event.Causer), event, DamageRule::kCauser);
    OnDamage(ObjectCast<DamageComponent>(event.Target), event, DamageRule::kTarget);
    return false;
}
