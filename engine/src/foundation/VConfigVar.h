// VConfigVar: one typed setting addressed by section and key, and the section
// record that holds a set's variables in registration order.
//
// Records are plain values: sections and sets copy them element by element.
// Callers read and write `value` directly by the variable's type and then
// tell the manager (VConfigVarMgr::NotifyChanged) when the value changed.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"

#include <cstdint>

// A change callback takes nothing and answers nothing.
using VConfigCallback = void (*)();

enum class VConfigVarType : int32_t
{
    Untyped = 0, // made by a lookup, never registered
    Int = 1,
    Float = 2,
    Bool = 3,
    String = 4,
    Color = 5,
};

// 16 bytes; the member in use follows the variable's type.
union VConfigValue
{
    VConfigValue() : c{0.0f, 0.0f, 0.0f, 0.0f} {}

    float c[4]; // colour r, g, b, a
    int32_t i;
    float f;
    bool b;
    HashedString s;
};

class VConfigVar
{
public:
    HashedString key;
    VConfigVarType type = VConfigVarType::Untyped;
    VConfigValue value;
    VConfigValue defaultValue; // set at registration, never changed
    VConfigCallback callback = nullptr;
    // The slider range of the options menus; it does not bound the value.
    // Registration leaves it off and zero.
    bool ranged = false;
    float step = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // Values a settings file may give it (VConfigVarMgr::SetBounds); a file
    // value outside is clamped. Int and float variables only; off by default.
    bool bounded = false;
    float lowest = 0.0f;
    float highest = 0.0f;

    // Store the value; the callback is notified only when it changed. A
    // string counts as changed when the id differs from the normalised old id.
    void SetBool(bool flag);
    void SetString(HashedString id);
    // The normalised id of the string value.
    HashedString GetString() const;

    // int, bool: value != default; float: not nearly equal (relative 0.00001);
    // string: normalised ids differ; colour: squared distance > 0.00001;
    // untyped: false.
    bool DiffersFromDefault() const;
};

struct VConfigSection
{
    HashedString id; // the none id for the unnamed section
    VArray<VConfigVar> vars;
};

// A variable set: its sections in creation order.
using VConfigSet = VArray<VConfigSection>;
