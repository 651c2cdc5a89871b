// Configuration variable setters and the comparison with the default.
#include "foundation/VConfigVar.h"

#include "foundation/FloatMath.h"
#include "foundation/VConfigVarMgr.h"

namespace
{
// Setters that store a value and pass the variable to the manager when it changed, and the
// comparison with the default. The manager then runs or queues the callback; when GetInstance
// gives null, the value is stored without notice.
void Notify(const VConfigVar& var)
{
    if (VConfigVarMgr* mgr = VConfigVarMgr::GetInstance())
    {
        mgr->NotifyChanged(var);
    }
}
} // namespace

void VConfigVar::SetBool(bool flag)
{
    if (value.b != flag)
    {
        value.b = flag;
        Notify(*this);
    }
}

void VConfigVar::SetString(HashedString id)
{
    if (id != value.s.Normalize())
    {
        value.s = id;
        Notify(*this);
    }
}

HashedString VConfigVar::GetString() const
{
    return value.s.Normalize();
}

bool VConfigVar::DiffersFromDefault() const
{
    // The type selects the union member to compare, so both values must have been stored through
    // that same member.
    switch (type)
    {
    case VConfigVarType::Int:
        return value.i != defaultValue.i;
    case VConfigVarType::Float:
        return !FloatNearlyEqual(value.f, defaultValue.f, 0.00001f);
    case VConfigVarType::Bool:
        return value.b != defaultValue.b;
    case VConfigVarType::String:
        return value.s.Normalize() != defaultValue.s.Normalize();
    case VConfigVarType::Color:
    {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            const float d = value.c[i] - defaultValue.c[i];
            sum += d * d;
        }
        // Squared, so one channel off by 0.003 gives 0.000009 and still counts as the default,
        // while 0.004 gives 0.000016 and does not.
        return sum > 0.00001f;
    }
    case VConfigVarType::Untyped:
        break;
    }
    return false;
}
