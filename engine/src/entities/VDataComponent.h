// VDataComponent ("Data"): an entity's bag of named datums, declared by the
// definition, read and changed by scripts and game code, carried by saved
// state.
//
// Names are HashedString ids. Operations on an absent name answer false and
// change nothing, except AddDatum, which creates an empty datum. The
// operation hook lists run only while HookOwner resolves (nothing sets it
// in the engine); the change listeners hear every successful change. Main
// thread only.
#pragma once

#include "entities/VDatum.h"
#include "entities/VSerialComponent.h"
#include "foundation/VCallbackList.h"
#include "foundation/VMap.h"

class VEntity;

class VDataComponent : public VSerialComponent
{
    VOST_RTTI(VDataComponent, VSerialComponent)

public:
    // (hook owner, name, datum or null, 0, this component for has/get else null).
    using OperationHooks = VCallbackList<bool(Handle, HashedString, VDatum*, int32_t, VDataComponent*)>;
    // (owning entity, name, stored datum, 0, null); the answer is ignored.
    using ChangeListenerList = VCallbackList<bool(VEntity*, HashedString, VDatum*, int32_t, void*)>;

    void AddDatum(HashedString name);
    bool HasDatum(HashedString name);
    // Copies the datum out; false with out untouched when absent.
    bool GetDatum(HashedString name, VDatum& out);
    // Replaces an existing datum; false when the name is absent.
    bool SetDatum(HashedString name, const VDatum& datum);
    bool AddToDatum(HashedString name, const VDatum& operand);
    bool SubtractFromDatum(HashedString name, const VDatum& operand);
    bool MinDatum(HashedString name, const VDatum& operand);
    bool MaxDatum(HashedString name, const VDatum& operand);
    bool MultiplyDatum(HashedString name, const VDatum& operand);
    // False, with the datum unchanged, also for an Int division without a
    // result (by zero, or the smallest Int by -1).
    bool DivideDatum(HashedString name, const VDatum& operand);
    // Removes every datum; the hook lists and the hook owner stay.
    void ClearDatums();

    // "Datum" children with "Name", "Type" and "Value"; a name given twice
    // keeps the later one.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    OperationHooks HasHooks;
    OperationHooks GetHooks;
    OperationHooks SetHooks;
    OperationHooks AddHooks;
    OperationHooks SubtractHooks;
    OperationHooks MinHooks;
    OperationHooks MaxHooks;
    OperationHooks MultiplyHooks;
    OperationHooks DivideHooks;
    ChangeListenerList ChangeListeners;

    VMap<HashedString, VDatum> Datums;
    Handle HookOwner;

private:
    bool HooksRun(const OperationHooks& hooks) const;
    bool Change(const OperationHooks& hooks, HashedString name, const VDatum& operand,
                VDatum (VDatum::*op)(const VDatum&) const);
    void NotifyDatumChanged(HashedString name);
};
