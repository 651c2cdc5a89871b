// DamageComponent ("Damage"): data-defined damage rules that change a
// DamageEvent while it is applied, by the role the entity plays in it:
// 1 the instigator, 2 the causer, 3 the target.
//
// Definition: children "Rule" with "Role" ("Instigator", "Causer",
// "Target"), each with children "Logic" ("Name", "Type", "Active" and
// "Text", e.g. "Scale Damage 2": operator, attribute, operand). Text of
// fewer than three words is dropped; unknown roles, operators or
// attributes give rules that do nothing. Only the named rules' switches are
// saved ("ActivityDeltas"), as a difference from the definition. Main
// thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VArray.h"

#include <cstdint>

struct DamageEvent;

struct DamageRule
{
    enum Subject : int32_t
    {
        kNone = 0,
        kInstigator = 1,
        kCauser = 2,
        kTarget = 3,
    };
    enum Op : int32_t
    {
        kNoOp = 0,
        kSet = 1,
        kAdd = 2,
        kScale = 3,
        kPower = 4,
        kMin = 5,
        kMax = 6,
    };

    int32_t Subject = kNone;
    int32_t Op = kNoOp;
    HashedString Attribute;
    HashedString Type;
    float Value = 0.0f;
    HashedString Name;
    bool bActive = true;
    bool bDefaultActive = true;
};

class DamageComponent : public VSerialComponent
{
    VOST_RTTI(DamageComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    static void ApplyRule(DamageEvent& event, const DamageRule& rule);
    // Switches every rule of the name; false when none bears it.
    bool SetModifierFlag(HashedString name, bool active);

    VArray<DamageRule> Rules;

private:
    void LoadRules(const EZNode& node);
    void RestoreSwitches(const EZNode& deltas);
};
