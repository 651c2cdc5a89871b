// VDataComponent: named datums, their hooks and their saved form.
#include "entities/VDataComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/VEntity.h"

#include <cstdio>
#include <string>

namespace
{
// Keeps typed values by name and routes each operation through an optional hook list before
// touching the map. A hook that answers true has handled the operation; otherwise the map is used,
// with whatever value or operand the hook left behind. Successful changes by either route end in
// NotifyDatumChanged. Load creates and sets datums through the same public calls, so hooks and
// listeners take part in loading too, while Save walks the map directly and sees only what is
// stored there.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::string FloatText(float v)
{
    char buffer[64];
    // Six decimals are kept, so 0.1 becomes "0.100000" and 0.0000001 becomes "0.000000". The
    // largest float needs 39 digits before the point, about 47 characters in all, which fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(v));
    return buffer;
}

// Joins the components with single spaces, the form Load hands to ToVec4: {1, 2.5} becomes
// "1.000000 2.500000".
std::string FloatsText(const float* v, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
        {
            text += ' ';
        }
        text += FloatText(v[i]);
    }
    return text;
}
} // namespace

// Both conditions must hold: a filled hook list is passed over while the hook owner does not
// resolve, and the operation then works on the map alone.
bool VDataComponent::HooksRun(const OperationHooks& hooks) const
{
    return hooks.callbacks.count != 0 && HookOwner.Resolve() != nullptr;
}

void VDataComponent::AddDatum(HashedString name)
{
    Datums.FindOrAdd(name);
}

bool VDataComponent::HasDatum(HashedString name)
{
    // A true answer is final, but a false one still falls through to the map, so hooks can report
    // extra names and cannot hide a stored one.
    if (HooksRun(HasHooks) && HasHooks.Invoke(HookOwner, name, nullptr, 0, this))
    {
        return true;
    }
    return Datums.Find(name) != nullptr;
}

bool VDataComponent::GetDatum(HashedString name, VDatum& out)
{
    // The hooks write straight into the caller's datum; on true the map is not consulted, even if
    // it holds the same name.
    if (HooksRun(GetHooks) && GetHooks.Invoke(HookOwner, name, &out, 0, this))
    {
        return true;
    }
    const auto* found = Datums.Find(name);
    if (found == nullptr)
    {
        return false;
    }
    out = found->value;
    return true;
}

bool VDataComponent::SetDatum(HashedString name, const VDatum& datum)
{
    // A hook that answers false may still adjust the value (a counter's cap):
    // what it leaves is what is stored.
    VDatum value = datum;
    // On true nothing is stored here, since the hook has dealt with the value itself; the
    // listeners are told all the same.
    if (HooksRun(SetHooks) && SetHooks.Invoke(HookOwner, name, &value, 0, nullptr))
    {
        NotifyDatumChanged(name);
        return true;
    }
    // The lookup comes after the hooks have run, so a datum that a hook has just added is found.
    auto* found = Datums.Find(name);
    if (found == nullptr)
    {
        return false;
    }
    found->value = value;
    NotifyDatumChanged(name);
    return true;
}

// Shared path of the arithmetic operations; the caller supplies the hook list and the matching
// VDatum method. Hooks work on a copy of the operand, never on the caller's. With 5 stored and 3
// to add, a hook that lowers the operand to 2 and answers false leaves 7 stored.
bool VDataComponent::Change(const OperationHooks& hooks, HashedString name, const VDatum& operand,
                            VDatum (VDatum::*op)(const VDatum&) const)
{
    VDatum adjusted = operand;
    if (HooksRun(hooks) && hooks.Invoke(HookOwner, name, &adjusted, 0, nullptr))
    {
        NotifyDatumChanged(name);
        return true;
    }
    auto* found = Datums.Find(name);
    if (found == nullptr)
    {
        return false;
    }
    // The stored value is the left operand, which matters for subtraction and division: 10 stored
    // and 3 given leaves 7.
    found->value = (found->value.*op)(adjusted);
    NotifyDatumChanged(name);
    return true;
}

bool VDataComponent::AddToDatum(HashedString name, const VDatum& operand)
{
    return Change(AddHooks, name, operand, &VDatum::Add);
}

bool VDataComponent::SubtractFromDatum(HashedString name, const VDatum& operand)
{
    return Change(SubtractHooks, name, operand, &VDatum::Subtract);
}

// Keeps the smaller of the two, so the operand works as an upper limit: 120 stored with 100 given
// becomes 100. MaxDatum sets a lower limit in the same way.
bool VDataComponent::MinDatum(HashedString name, const VDatum& operand)
{
    return Change(MinHooks, name, operand, &VDatum::Min);
}

bool VDataComponent::MaxDatum(HashedString name, const VDatum& operand)
{
    return Change(MaxHooks, name, operand, &VDatum::Max);
}

bool VDataComponent::MultiplyDatum(HashedString name, const VDatum& operand)
{
    return Change(MultiplyHooks, name, operand, &VDatum::Multiply);
}

bool VDataComponent::DivideDatum(HashedString name, const VDatum& operand)
{
    // Without running hooks the operand is final and can be tested here, before anything is stored
    // or announced. With hooks the test is left to VDatum::Divide, because they may handle the
    // division themselves or change the operand.
    if (!HooksRun(DivideHooks))
    {
        const auto* found = Datums.Find(name);
        if (found != nullptr && !found->value.CanDivide(operand))
        {
            return false;
        }
    }
    return Change(DivideHooks, name, operand, &VDatum::Divide);
}

// Change listeners are not called for the removed datums.
void VDataComponent::ClearDatums()
{
    Datums.Clear();
}

void VDataComponent::NotifyDatumChanged(HashedString name)
{
    // Leaving early also keeps the map from gaining an entry that no listener would look at.
    if (ChangeListeners.callbacks.count == 0)
    {
        return;
    }
    // A hook may have handled a name the map does not hold; FindOrAdd then creates an empty datum
    // so that listeners still get a valid pointer. They receive the stored datum itself, so
    // writing through it changes the value without another notification.
    VDatum* stored = &Datums.FindOrAdd(name)->value;
    ChangeListeners.Invoke(owner, name, stored, 0, nullptr);
}

HashedString VDataComponent::GetDataName() const
{
    static const HashedString name = Id("Data");
    return name;
}

void VDataComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString datumId = Id("Datum");
    static const HashedString nameKey = Id("Name");
    static const HashedString typeKey = Id("Type");
    static const HashedString valueKey = Id("Value");
    static const HashedString intType = Id("Int");
    static const HashedString floatType = Id("Float");
    static const HashedString boolType = Id("Bool");
    static const HashedString vec2Type = Id("Vec2");
    static const HashedString vec3Type = Id("Vec3");
    static const HashedString vec4Type = Id("Vec4");
    static const HashedString stringType = Id("String");
    static const HashedString hashedType = Id("HashedString");
    static const HashedString handleType = Id("Handle");
    // Datums already present are not cleared first; a child with the same name overwrites the
    // value, and other names stay.
    for (EZNode::ChildIterator it(datumId, node); it.IsValid(); it.Next())
    {
        const EZNode& child = it.Get();
        if (!child.HasValue(nameKey) || !child.HasValue(typeKey))
        {
            continue;
        }
        const HashedString name = child.GetValue(nameKey).ToHashedId();
        const HashedString type = child.GetValue(typeKey).ToHashedId();
        const VString& text = child.GetValue(valueKey);
        // The datum has to exist before SetDatum, which refuses absent names. If the type matches
        // none of the branches below, a newly added name stays as an empty datum.
        AddDatum(name);
        if (type == intType)
        {
            SetDatum(name, VDatum(text.ToInt()));
        }
        else if (type == floatType)
        {
            SetDatum(name, VDatum(text.ToFloat()));
        }
        else if (type == boolType)
        {
            SetDatum(name, VDatum(text.ToBool()));
        }
        else if (type == vec2Type || type == vec3Type || type == vec4Type)
        {
            // One parse serves all three vector types, and each takes only its leading components.
            const VVec4 v = text.ToVec4();
            SetDatum(name, type == vec2Type   ? VDatum(v.x, v.y)
                           : type == vec3Type ? VDatum(v.x, v.y, v.z)
                                              : VDatum(v.x, v.y, v.z, v.w));
        }
        else if (type == stringType)
        {
            SetDatum(name, VDatum(text));
        }
        else if (type == hashedType)
        {
            SetDatum(name, VDatum(text.ToHashedId()));
        }
        else if (type == handleType)
        {
            SetDatum(name, VDatum(EZNodeReadHandle(text)));
        }
    }
}

void VDataComponent::Save(EZNode& node, VArray<VString>&)
{
    static const HashedString datumId = Id("Datum");
    static const HashedString nameKey = Id("Name");
    static const HashedString typeKey = Id("Type");
    static const HashedString valueKey = Id("Value");
    for (auto it = Datums.Begin(); it.IsValid(); it.Next())
    {
        EZNode child;
        child.SetName(datumId);
        child.SetText(nameKey, VString(it.node->key));
        const VDatum& d = it.node->value;
        // Types without a case below leave this null, and their child is written with a name only;
        // Load skips such a child because it requires a type.
        const char* type = nullptr;
        std::string text;
        switch (d.type)
        {
            case VDatum::kInt:
                type = "int";
                text = std::to_string(d.value.Int);
                break;
            case VDatum::kFloat:
                type = "float";
                text = FloatText(d.value.Float);
                break;
            case VDatum::kBool:
                type = "bool";
                text = d.value.Bool ? "true" : "false";
                break;
            case VDatum::kVec2:
                type = "vec2";
                {
                    const float v[2] = {d.value.Vec2.x, d.value.Vec2.y};
                    text = FloatsText(v, 2);
                }
                break;
            case VDatum::kVec3:
            {
                const float v[3] = {d.value.Vec3.x, d.value.Vec3.y, d.value.Vec3.z};
                type = "vec3";
                text = FloatsText(v, 3);
                break;
            }
            case VDatum::kVec4:
            {
                const float v[4] = {d.value.Vec4.x, d.value.Vec4.y, d.value.Vec4.z, d.value.Vec4.w};
                type = "vec4";
                text = FloatsText(v, 4);
                break;
            }
            // This type and the pointer and callback types write no value. Load has no branch for
            // them, so a name that was absent comes back as an empty datum.
            case VDatum::kQuat:
                type = "quat";
                break;
            case VDatum::kString:
                type = "string";
                break;
            case VDatum::kHashedString:
                type = "hashedstring";
                break;
            case VDatum::kHandle:
                type = "handle";
                break;
            case VDatum::kVoidPtr:
                type = "voidptr";
                break;
            case VDatum::kCallback:
                type = "callback";
                break;
            default:
                break;
        }
        if (type != nullptr)
        {
            child.SetText(typeKey, type);
            // String, name and handle values bypass the text buffer and are written even when
            // empty; the last branch writes only what the switch has formatted.
            if (d.type == VDatum::kString)
            {
                child.SetText(valueKey, d.value.String);
            }
            else if (d.type == VDatum::kHashedString)
            {
                child.SetText(valueKey, VString(d.value.Name));
            }
            else if (d.type == VDatum::kHandle)
            {
                child.SetText(valueKey, EZNodeWriteHandle(d.value.Ref));
            }
            else if (!text.empty())
            {
                child.SetText(valueKey, text.c_str());
            }
        }
        node.AddChild(child);
    }
}
