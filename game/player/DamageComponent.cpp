// DamageComponent: rule definitions, their application and the saved
// switches.
#include "game/player/DamageComponent.h"

#include "behaviours/DamageEvent.h"
#include "entities/ExpressionLexer.h"
#include "foundation/EZNode.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Turns text rules into DamageRule entries, applies single rules to a damage event, and saves
// which named rules have been switched. Load builds the rules from the definition first and then
// restores switches by name, so restoring depends on rules already being there. ApplyRule is
// static and works only on the event and the rule it is given, while SetModifierFlag changes the
// stored rules.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

int32_t SubjectOf(HashedString role)
{
    static const HashedString instigator = Id("Instigator");
    static const HashedString causer = Id("Causer");
    static const HashedString target = Id("Target");
    if (role == instigator)
    {
        return DamageRule::kInstigator;
    }
    if (role == causer)
    {
        return DamageRule::kCauser;
    }
    return role == target ? DamageRule::kTarget : DamageRule::kNone;
}

int32_t OpOf(HashedString word)
{
    // The order must follow DamageRule::Op, because the index plus one is the result: "Scale" is
    // at index 2 and gives kScale, 3.
    static const HashedString names[] = {Id("Set"), Id("Add"), Id("Scale"), Id("Power"), Id("Min"), Id("Max")};
    for (int32_t i = 0; i < 6; ++i)
    {
        if (word == names[i])
        {
            return i + 1;
        }
    }
    return DamageRule::kNoOp;
}

// A missing key and an empty text both give None, so a rule with an empty name counts as unnamed.
HashedString HashedValue(const EZNode& node, HashedString key)
{
    if (!node.HasValue(key))
    {
        return HashedString::None();
    }
    const VString& text = node.GetValue(key);
    return text.GetLength() == 0 ? HashedString::None() : text.ToHashedId();
}

// The operand: the lexer gives a leading minus as a word of its own.
float OperandOf(const VArray<VString>& words)
{
    // "Add Damage -5" arrives as the four words Add, Damage, - and 5, and gives -5. The caller
    // must have checked that there are at least three words.
    if (words.count >= 4 && words[2] == "-")
    {
        return -words[3].ToFloat();
    }
    return words[2].ToFloat();
}

// Serves both as the component's data name and as the attribute that stands for the event's
// amount.
const HashedString& DamageKey()
{
    static const HashedString key = Id("Damage");
    return key;
}
} // namespace

void DamageComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString deltas = Id("ActivityDeltas");
    // The rules come from the definition only; a saved node holds switches.
    if (!fromSave && Rules.count == 0)
    {
        LoadRules(node);
    }
    for (EZNode::ChildIterator it(deltas, node); it.IsValid(); it.Next())
    {
        RestoreSwitches(it.Get());
    }
}

// Makes one flat entry for each "Logic" child; the role of the surrounding "Rule" is copied into
// all of its entries.
void DamageComponent::LoadRules(const EZNode& node)
{
    static const HashedString ruleKey = Id("Rule");
    static const HashedString roleKey = Id("Role");
    static const HashedString logicKey = Id("Logic");
    static const HashedString nameKey = Id("Name");
    static const HashedString typeKey = Id("Type");
    static const HashedString activeKey = Id("Active");
    static const HashedString textKey = Id("Text");
    VArray<VString> words;
    for (EZNode::ChildIterator rule(ruleKey, node); rule.IsValid(); rule.Next())
    {
        const int32_t subject = SubjectOf(HashedValue(rule.Get(), roleKey));
        for (EZNode::ChildIterator logic(logicKey, rule.Get()); logic.IsValid(); logic.Next())
        {
            const EZNode& entry = logic.Get();
            ExpressionLexer::Tokenize(entry.GetValue(textKey), words);
            if (words.count < 3)
            {
                continue;
            }
            DamageRule made;
            made.Subject = subject;
            made.Op = OpOf(words[0].ToHashedId());
            made.Attribute = words[1].ToHashedId();
            made.Value = OperandOf(words);
            made.Name = HashedValue(entry, nameKey);
            made.Type = HashedValue(entry, typeKey);
            // A rule without the "Active" key starts switched on. The starting state is kept
            // beside the current one, as Save and RestoreSwitches work with the difference.
            made.bActive = entry.HasValue(activeKey) ? entry.GetValue(activeKey).ToBool() : true;
            made.bDefaultActive = made.bActive;
            Rules.Add(made);
        }
    }
}

void DamageComponent::RestoreSwitches(const EZNode& deltas)
{
    static const HashedString ruleKey = Id("Rule");
    static const HashedString nameKey = Id("Name");
    static const HashedString alteredKey = Id("Altered");
    for (EZNode::ChildIterator it(ruleKey, deltas); it.IsValid(); it.Next())
    {
        const HashedString name = HashedValue(it.Get(), nameKey);
        // None would match the unnamed rules in SetModifierFlag, so such an entry is skipped.
        if (name.IsNone())
        {
            continue;
        }
        const bool altered = it.Get().GetValue(alteredKey).ToBool();
        bool defaultActive = true;
        bool found = false;
        for (const DamageRule& rule : Rules)
        {
            if (rule.Name == name)
            {
                defaultActive = rule.bDefaultActive;
                found = true;
            }
        }
        if (found)
        {
            // "Altered" is relative to the definition: a rule that starts off and was altered
            // comes back on, and an unaltered one takes its default. Names that no rule bears are
            // passed over.
            SetModifierFlag(name, altered ? !defaultActive : defaultActive);
        }
    }
}

HashedString DamageComponent::GetDataName() const
{
    return DamageKey();
}

void DamageComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString deltasKey = Id("ActivityDeltas");
    static const HashedString ruleKey = Id("Rule");
    static const HashedString nameKey = Id("Name");
    static const HashedString alteredKey = Id("Altered");
    EZNode deltas;
    deltas.SetName(deltasKey);
    for (const DamageRule& rule : Rules)
    {
        // Without a name the entry could not be matched to its rule on loading.
        if (rule.Name.IsNone())
        {
            continue;
        }
        EZNode entry;
        entry.SetName(ruleKey);
        entry.SetText(nameKey, rule.Name.GetText());
        entry.SetBool(alteredKey, rule.bActive != rule.bDefaultActive);
        deltas.AddChild(entry);
    }
    // Removes the earlier list first, so saving twice into one node leaves a single
    // "ActivityDeltas". It is written even when it has no entries.
    node.RemoveChildren(deltasKey);
    node.AddChild(deltas);
}

// Does not look at Subject, Type or bActive, so the caller has to choose which rules apply. With
// "Scale Damage 2" an amount of 10 becomes 20.
void DamageComponent::ApplyRule(DamageEvent& event, const DamageRule& rule)
{
    static const HashedString knockback = Id("Knockback");
    static const HashedString falloff = Id("Falloff");
    static const HashedString canBounce = Id("CanBounce");
    static const HashedString canDamage = Id("CanDamage");
    float* field = nullptr;
    if (rule.Attribute == DamageKey())
    {
        field = &event.Amount;
    }
    else if (rule.Attribute == knockback)
    {
        field = &event.Knockback;
    }
    else if (rule.Attribute == falloff)
    {
        field = &event.Falloff;
    }
    float v = field != nullptr ? *field : 0.0f;
    const float r = rule.Value;
    switch (rule.Op)
    {
    case DamageRule::kSet: v = r; break;
    case DamageRule::kAdd: v = v + r; break;
    case DamageRule::kScale: v = v * r; break;
    case DamageRule::kPower: v = std::pow(v, r); break;
    // Min keeps the smaller value and so acts as a ceiling: "Min Damage 5" turns 8 into 5 and
    // leaves 3. Max is the matching floor.
    case DamageRule::kMin: v = r <= v ? r : v; break;
    case DamageRule::kMax: v = r >= v ? r : v; break;
    default: break;
    }
    // A definition's operand may take the value out of range (a root of a
    // negative amount, an overflow): such a rule changes nothing.
    if (field != nullptr && std::isfinite(v))
    {
        *field = v;
    }
    // The two switches have no numeric field, so only Set affects them: an operand of 0 turns one
    // off and 1 turns it on. The small threshold treats a value next to zero as off.
    if (rule.Op == DamageRule::kSet && rule.Attribute == canBounce)
    {
        event.bCanBounce = std::fabs(r) > 0.0001f;
    }
    if (rule.Op == DamageRule::kSet && rule.Attribute == canDamage)
    {
        event.bCanDamage = std::fabs(r) > 0.0001f;
    }
}

// Goes through the whole list without stopping at the first match, because several rules may share
// a name. The default state stays untouched, so Save can still see the change.
bool DamageComponent::SetModifierFlag(HashedString name, bool active)
{
    bool any = false;
    for (DamageRule& rule : Rules)
    {
        if (rule.Name == name)
        {
            rule.bActive = active;
            any = true;
        }
    }
    return any;
}
