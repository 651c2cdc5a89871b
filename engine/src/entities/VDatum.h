// VDatum: the engine's typed value, the value of script expressions and the
// contents of the Data component.
//
// A type code and one value slot per type side by side; every operation
// reads the slot of the type concerned, so the slots of other types keep
// whatever they held (an Int operand adds 0 to a Float).
//
// Comparisons take two datums of the left one's type. Int, Float, Bool and
// HashedString (by id) order as numbers; a Handle compares the objects it
// resolves to (gone objects are equal and order first); Strings compare by
// their text without regard to case, as hashed names do; vectors, matrices,
// quaternions and pointers are equal component by component and have no
// order. NotEqual is always the negation of Equal, except that an empty
// datum answers false to all six tests.
//
// Arithmetic is decided by the stored datum's type: Int and Float give the
// same type (Int arithmetic wraps around), every other type an empty datum.
// An Int division by zero, or of the smallest Int by -1, has no result:
// CanDivide answers false and the data component leaves the datum alone.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VMatrix.h"
#include "foundation/VQuat.h"
#include "foundation/VString.h"
#include "foundation/VVec2.h"
#include "foundation/VVec3.h"
#include "foundation/VVec4.h"

#include <cstdint>

using VDatumCallback = void (*)();

struct VDatumValue
{
    VDatumValue();

    int32_t Int = 0;
    float Float = 0.0f;
    bool Bool = false;
    VVec2 Vec2;
    VVec3 Vec3;
    VVec4 Vec4;
    VMatrix Matrix;
    VQuat Quat;
    VString String;
    HashedString Name;
    Handle Ref;
    void* VoidPtr = nullptr;
    VDatumCallback Callback = nullptr;
};

class VDatum
{
public:
    enum Type : int32_t
    {
        kNone = 0,
        kInt = 1,
        kFloat = 2,
        kBool = 3,
        kVec2 = 4,
        kVec3 = 5,
        kVec4 = 6,
        kMatrix = 7,
        kQuat = 8,
        kString = 9,
        kHashedString = 10,
        kHandle = 11,
        kVoidPtr = 12,
        kCallback = 13,
    };

    VDatum() = default;
    explicit VDatum(int32_t value);
    explicit VDatum(float value);
    explicit VDatum(bool value);
    VDatum(float x, float y);
    VDatum(float x, float y, float z);
    VDatum(float x, float y, float z, float w);
    static VDatum FromQuat(float w, float x, float y, float z);
    explicit VDatum(const VString& value);
    explicit VDatum(HashedString value);
    explicit VDatum(Handle value);
    static VDatum FromMatrix(const VMatrix& value);
    static VDatum FromVoidPtr(void* value);
    static VDatum FromCallback(VDatumCallback value);

    int32_t GetType() const { return type; }
    bool IsEmpty() const { return type == kNone; }

    // Int: its value; Float: floor(value + 0.5), clamped into the Int range
    // (NaN gives 0); Bool: 1 or 0; others 0.
    int32_t AsInt() const;
    float AsFloat() const;
    bool AsBool() const;
    VMatrix AsMatrix() const;
    VString AsString() const;
    HashedString AsHashedString() const;
    Handle AsHandle() const;
    // A new datum of the type (see the conversions above; vectors and
    // pointers copy only from the same type); an unknown code gives none.
    VDatum ConvertTo(int32_t targetType) const;

    bool Equal(const VDatum& other) const;
    bool NotEqual(const VDatum& other) const;
    bool Less(const VDatum& other) const;
    bool LessEqual(const VDatum& other) const;
    bool Greater(const VDatum& other) const;
    bool GreaterEqual(const VDatum& other) const;

    VDatum Add(const VDatum& operand) const;
    VDatum Subtract(const VDatum& operand) const;
    VDatum Multiply(const VDatum& operand) const;
    // An Int division without a result gives this datum unchanged.
    VDatum Divide(const VDatum& operand) const;
    bool CanDivide(const VDatum& operand) const;
    VDatum Min(const VDatum& operand) const;
    VDatum Max(const VDatum& operand) const;

    int32_t type = kNone;
    VDatumValue value;

private:
    // -1, 0 or 1; 2 when the two have no order.
    int Order(const VDatum& other) const;
};

// The name other code uses for the same value.
using Datum = VDatum;
