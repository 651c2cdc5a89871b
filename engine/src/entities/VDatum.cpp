// VDatum: conversions, comparisons and arithmetic of typed values.
#include "entities/VDatum.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

// Holds one value together with a type tag, and lets that tag decide how the value is converted,
// compared and combined. The As methods and ConvertTo answer with a neutral value when the types
// do not fit. The comparison methods all read one result code from Order, and the arithmetic
// methods all go through Apply. Neither Order nor Apply looks at the other datum's type, so
// callers must bring both sides to the same type first, for example with ConvertTo.
VDatumValue::VDatumValue() : Quat(0.0f, 0.0f, 0.0f, 0.0f)
{
}

VDatum::VDatum(int32_t v) : type(kInt)
{
    value.Int = v;
}

VDatum::VDatum(float v) : type(kFloat)
{
    value.Float = v;
}

VDatum::VDatum(bool v) : type(kBool)
{
    value.Bool = v;
}

VDatum::VDatum(float x, float y) : type(kVec2)
{
    value.Vec2 = VVec2(x, y);
}

VDatum::VDatum(float x, float y, float z) : type(kVec3)
{
    value.Vec3 = VVec3(x, y, z);
}

VDatum::VDatum(float x, float y, float z, float w) : type(kVec4)
{
    value.Vec4 = VVec4(x, y, z, w);
}

// A named factory, because four plain floats already select the Vec4 constructor. The scalar part
// w comes first here, whereas Vec4 takes it last.
VDatum VDatum::FromQuat(float w, float x, float y, float z)
{
    VDatum d;
    d.type = kQuat;
    d.value.Quat = VQuat(w, x, y, z);
    return d;
}

VDatum::VDatum(const VString& v) : type(kString)
{
    value.String = v;
}

VDatum::VDatum(HashedString v) : type(kHashedString)
{
    value.Name = v;
}

VDatum::VDatum(Handle v) : type(kHandle)
{
    value.Ref = v;
}

VDatum VDatum::FromMatrix(const VMatrix& v)
{
    VDatum d;
    d.type = kMatrix;
    d.value.Matrix = v;
    return d;
}

VDatum VDatum::FromVoidPtr(void* v)
{
    VDatum d;
    d.type = kVoidPtr;
    d.value.VoidPtr = v;
    return d;
}

VDatum VDatum::FromCallback(VDatumCallback v)
{
    VDatum d;
    d.type = kCallback;
    d.value.Callback = v;
    return d;
}

int32_t VDatum::AsInt() const
{
    switch (type)
    {
        case kInt:
            return value.Int;
        case kFloat:
        {
            // Rounds to the nearest integer with halves going up: 2.5 gives 3 and -2.5 gives -2.
            // The sum is done in double because in float 0.49999997 + 0.5 would already round to
            // 1.
            const double rounded = std::floor(static_cast<double>(value.Float) + 0.5);
            // NaN would pass both range tests below, and casting it to an integer is undefined.
            if (std::isnan(rounded))
            {
                return 0;
            }
            // Values outside the int32 range stop at its ends, since the cast is undefined there
            // too: 3e9 gives 2147483647.
            if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
            {
                return std::numeric_limits<int32_t>::min();
            }
            if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            {
                return std::numeric_limits<int32_t>::max();
            }
            return static_cast<int32_t>(rounded);
        }
        case kBool:
            return value.Bool ? 1 : 0;
        default:
            return 0;
    }
}

float VDatum::AsFloat() const
{
    switch (type)
    {
        case kInt:
            return static_cast<float>(value.Int);
        case kFloat:
            return value.Float;
        case kBool:
            return value.Bool ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

bool VDatum::AsBool() const
{
    switch (type)
    {
        case kInt:
            return value.Int != 0;
        case kFloat:
            // Tests the unrounded value, so 0.25 is true although AsInt gives 0 for it; NaN is
            // true as well.
            return value.Float != 0.0f;
        case kBool:
            return value.Bool;
        default:
            return false;
    }
}

VMatrix VDatum::AsMatrix() const
{
    if (type == kMatrix)
    {
        return value.Matrix;
    }
    VMatrix identity;
    return VMatrix::Identity(identity);
}

// Does not format other types: an Int 5 gives an empty string, not "5".
VString VDatum::AsString() const
{
    return type == kString ? value.String : VString();
}

HashedString VDatum::AsHashedString() const
{
    return type == kHashedString ? value.Name : HashedString::None();
}

Handle VDatum::AsHandle() const
{
    return type == kHandle ? value.Ref : Handle();
}

// For a known target the result carries that type even when the value cannot be converted, so
// callers must not take the type as proof of success. Only Int, Float and Bool convert among each
// other; a Vec3 asked for as Vec2 does not pass on its x and y.
VDatum VDatum::ConvertTo(int32_t targetType) const
{
    VDatum out;
    switch (targetType)
    {
        case kInt:
            return VDatum(AsInt());
        case kFloat:
            return VDatum(AsFloat());
        case kBool:
            return VDatum(AsBool());
        case kVec2:
            out.type = kVec2;
            if (type == kVec2)
            {
                out.value.Vec2 = value.Vec2;
            }
            return out;
        case kVec3:
            out.type = kVec3;
            if (type == kVec3)
            {
                out.value.Vec3 = value.Vec3;
            }
            return out;
        case kVec4:
            out.type = kVec4;
            if (type == kVec4)
            {
                out.value.Vec4 = value.Vec4;
            }
            return out;
        case kMatrix:
            return FromMatrix(AsMatrix());
        case kQuat:
            // A value that is no quaternion becomes the identity rotation, w = 1, not the all-zero
            // quaternion a fresh VDatumValue holds.
            return type == kQuat ? FromQuat(value.Quat.w, value.Quat.x, value.Quat.y, value.Quat.z)
                                 : FromQuat(1.0f, 0.0f, 0.0f, 0.0f);
        case kString:
            return VDatum(AsString());
        case kHashedString:
            return VDatum(AsHashedString());
        case kHandle:
            return VDatum(AsHandle());
        case kVoidPtr:
            return FromVoidPtr(type == kVoidPtr ? value.VoidPtr : nullptr);
        case kCallback:
            return FromCallback(type == kCallback ? value.Callback : nullptr);
        default:
            return out;
    }
}

namespace
{
template <typename T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool SameFloats(const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Written as a negated equality so that a NaN makes the arrays differ, while 0 and -0
        // still match, which a byte comparison would not give.
        if (!(a[i] == b[i]))
        {
            return false;
        }
    }
    return true;
}

// Byte-wise without regard to ASCII case, over the whole engine length.
int CompareNoCase(const VString& a, const VString& b)
{
    const int32_t n = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a.GetText());
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b.GetText());
    for (int32_t i = 0; i < n; ++i)
    {
        unsigned char ca = pa[i];
        unsigned char cb = pb[i];
        // Only A to Z are shifted, 'A' (65) to 'a' (97); bytes above 127 keep their value and,
        // being unsigned, sort after ASCII.
        ca = (ca >= 'A' && ca <= 'Z') ? static_cast<unsigned char>(ca + 32) : ca;
        cb = (cb >= 'A' && cb <= 'Z') ? static_cast<unsigned char>(cb + 32) : cb;
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
    }
    // With an equal common part the shorter text comes first, so "ab" sorts before "abc".
    return Compare(a.GetLength(), b.GetLength());
}

// Extends the codes -1, 0 and 1 for types that know equality but no order. Two identical Vec2
// values give 2, so Equal holds while LessEqual and GreaterEqual do not.
constexpr int kUnordered = 2;
constexpr int kUnequal = 3; // unequal and without order
} // namespace

// The type of this datum alone picks the member read from both sides. The tests below compare
// against exact codes, so a new case must return one of -1, 0, 1, kUnordered or kUnequal.
int VDatum::Order(const VDatum& o) const
{
    const VDatumValue& a = value;
    const VDatumValue& b = o.value;
    switch (type)
    {
        case kInt:
            return Compare(a.Int, b.Int);
        case kFloat:
            // Compare would return 0 for NaN, as neither side is less, and NaN would then equal
            // every number.
            if (std::isnan(a.Float) || std::isnan(b.Float))
            {
                return kUnequal;
            }
            return Compare(a.Float, b.Float);
        case kBool:
            return Compare(a.Bool ? 1 : 0, b.Bool ? 1 : 0);
        case kHashedString:
            // Orders by id as a signed number, not alphabetically; an id with the top bit set
            // sorts before small ones.
            return Compare(static_cast<int32_t>(a.Name.GetId()), static_cast<int32_t>(b.Name.GetId()));
        case kHandle:
        {
            // Compares the objects, not the handles, so two handles that both resolve to null are
            // equal. The order follows addresses and holds only within one run; std::less gives a
            // consistent order even for unrelated pointers.
            const void* pa = a.Ref.Resolve();
            const void* pb = b.Ref.Resolve();
            if (pa == pb)
            {
                return 0;
            }
            return std::less<const void*>()(pa, pb) ? -1 : 1;
        }
        case kString:
            return CompareNoCase(a.String, b.String);
        case kVec2:
            return a.Vec2.x == b.Vec2.x && a.Vec2.y == b.Vec2.y ? kUnordered : kUnequal;
        case kVec3:
            return a.Vec3.x == b.Vec3.x && a.Vec3.y == b.Vec3.y && a.Vec3.z == b.Vec3.z ? kUnordered
                                                                                        : kUnequal;
        case kVec4:
            return a.Vec4.x == b.Vec4.x && a.Vec4.y == b.Vec4.y && a.Vec4.z == b.Vec4.z &&
                           a.Vec4.w == b.Vec4.w
                       ? kUnordered
                       : kUnequal;
        case kQuat:
            return a.Quat.w == b.Quat.w && a.Quat.x == b.Quat.x && a.Quat.y == b.Quat.y &&
                           a.Quat.z == b.Quat.z
                       ? kUnordered
                       : kUnequal;
        case kMatrix:
            return SameFloats(&a.Matrix.m[0][0], &b.Matrix.m[0][0], 16) ? kUnordered : kUnequal;
        case kVoidPtr:
            return a.VoidPtr == b.VoidPtr ? kUnordered : kUnequal;
        case kCallback:
            return a.Callback == b.Callback ? kUnordered : kUnequal;
        default:
            return -100; // an empty datum: no test holds
    }
}

bool VDatum::Equal(const VDatum& other) const
{
    const int order = Order(other);
    return order == 0 || order == kUnordered;
}

bool VDatum::NotEqual(const VDatum& other) const
{
    // The empty type is excluded explicitly, since Equal is false for it and the negation alone
    // would make it true.
    return type != kNone && !Equal(other);
}

bool VDatum::Less(const VDatum& other) const
{
    return Order(other) == -1;
}

bool VDatum::LessEqual(const VDatum& other) const
{
    const int order = Order(other);
    return order == -1 || order == 0;
}

bool VDatum::Greater(const VDatum& other) const
{
    return Order(other) == 1;
}

bool VDatum::GreaterEqual(const VDatum& other) const
{
    const int order = Order(other);
    return order == 1 || order == 0;
}

namespace
{
// Two's-complement wrap-around instead of undefined overflow.
int32_t Wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

enum class Op
{
    Add,
    Subtract,
    Multiply,
    Divide,
    Min,
    Max
};

// The stored type selects the arithmetic and becomes the type of the result; the operand's member
// of that type is read without conversion.
VDatum Apply(const VDatum& stored, const VDatum& operand, Op op)
{
    if (stored.type == VDatum::kInt)
    {
        // Widening to 64 bits first lets sums and products of any two int32 values be computed
        // exactly before Wrap cuts them down: 2147483647 + 1 becomes -2147483648.
        const int64_t a = stored.value.Int;
        const int64_t b = operand.value.Int;
        switch (op)
        {
            case Op::Add:
                return VDatum(Wrap(a + b));
            case Op::Subtract:
                return VDatum(Wrap(a - b));
            case Op::Multiply:
                return VDatum(Wrap(a * b));
            case Op::Divide:
                // Integer division truncates toward zero, so -7 / 2 gives -3.
                return VDatum(Wrap(a / b)); // callers check CanDivide first
            case Op::Min:
                return VDatum(static_cast<int32_t>(a < b ? a : b));
            case Op::Max:
                return VDatum(static_cast<int32_t>(a > b ? a : b));
        }
    }
    if (stored.type == VDatum::kFloat)
    {
        const float a = stored.value.Float;
        const float b = operand.value.Float;
        switch (op)
        {
            case Op::Add:
                return VDatum(a + b);
            case Op::Subtract:
                return VDatum(a - b);
            case Op::Multiply:
                return VDatum(a * b);
            case Op::Divide:
                return VDatum(a / b);
            case Op::Min:
                // A NaN operand fails the comparison and leaves the stored value in place; Max
                // behaves alike.
                return VDatum(b < a ? b : a);
            case Op::Max:
                return VDatum(b > a ? b : a);
        }
    }
    // Other types have no arithmetic and yield an empty datum, which VDataComponent::Change then
    // stores in place of the old value.
    return VDatum();
}
} // namespace

VDatum VDatum::Add(const VDatum& operand) const
{
    return Apply(*this, operand, Op::Add);
}

VDatum VDatum::Subtract(const VDatum& operand) const
{
    return Apply(*this, operand, Op::Subtract);
}

VDatum VDatum::Multiply(const VDatum& operand) const
{
    return Apply(*this, operand, Op::Multiply);
}

// Only Int has divisions without a result: by zero, and the smallest Int by -1, whose quotient
// 2147483648 does not fit. Float division is let through and follows floating-point rules, so 1 /
// 0 gives infinity.
bool VDatum::CanDivide(const VDatum& operand) const
{
    if (type != kInt)
    {
        return true;
    }
    const int32_t b = operand.value.Int;
    return b != 0 && !(b == -1 && value.Int == std::numeric_limits<int32_t>::min());
}

VDatum VDatum::Divide(const VDatum& operand) const
{
    if (!CanDivide(operand))
    {
        // An impossible division returns the value unchanged, so a caller that needs to know must
        // ask CanDivide beforehand, as DivideDatum does when no hooks run.
        return *this;
    }
    return Apply(*this, operand, Op::Divide);
}

VDatum VDatum::Min(const VDatum& operand) const
{
    return Apply(*this, operand, Op::Min);
}

VDatum VDatum::Max(const VDatum& operand) const
{
    return Apply(*this, operand, Op::Max);
}
