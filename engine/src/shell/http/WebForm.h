// WebForm: the fields of a form POST, name -> value, kept in name order.
#pragma once

#include "foundation/VMap.h"
#include "foundation/VString.h"

class WebForm
{
public:
    // Sets or overwrites the field.
    void SetField(const VString& name, const VString& value) { mFields.Set(name, value); }
    // The field's value; the empty text when absent.
    const VString& GetField(const VString& name) const { return mFields.GetOrEmpty(name); }
    bool HasField(const VString& name) const { return mFields.Find(name) != nullptr; }
    // Copies every field of the other form here; same names take its values.
    void CopyFieldsFrom(const WebForm& other) { mFields.CopyFrom(other.mFields); }

    // Frees every field.
    void ClearFields() { mFields.Clear(); }
    int32_t GetCount() const { return mFields.GetCount(); }
    const VMap<VString, VString>& GetFields() const { return mFields; }

private:
    VMap<VString, VString> mFields;
};
