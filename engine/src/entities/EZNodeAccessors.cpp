// Typed values in the "EZNode" child, handle texts and vector readers.
#include "entities/EZNodeAccessors.h"

#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VGUIDComponent.h"
#include "foundation/VHandleRegistry.h"
#include "foundation/VVec4.h"

#include <cstdio>

namespace
{
// Keeps typed values as text in one child of a node and parses them back on request. A writer
// formats its value and sets it under the key in that child; a reader goes through Read, which
// gives null when the child or the key is absent, so the output changes only after a hit. Entity
// references take one more step: the handle becomes GUID text, and reading looks for a live entity
// before asking the handle registry. The vector and rotation readers at the end work on plain
// values of definition nodes and do not use that child.
HashedString ValuesName()
{
    static const HashedString name = HashedString::FromText("EZNode");
    return name;
}

void Write(EZNode& node, HashedString key, const char* text)
{
    node.GetOrAddChild(ValuesName()).SetText(key, text);
}

// Gives a pointer to the stored text, not a copy, so the callers parse or copy it at once and do
// not keep it.
const VString* Read(const EZNode& node, HashedString key)
{
    // FindChild returns a reference even when nothing matches, so the null node has to be ruled
    // out before the key is asked for.
    const EZNode& values = node.FindChild(0, ValuesName());
    if (values.IsNull() || !values.HasValue(key))
    {
        return nullptr;
    }
    return &values.GetValue(key);
}

// "%f" of any float fits in 48 characters; room for three.
struct FloatText
{
    // The longest "%f" text of a finite float has 47 characters: sign, 39 digits, point and 6
    // decimals. Three of them with two spaces and the terminator need 144 of these 192 bytes.
    char text[3 * 64];
};
} // namespace

void EZNodeWriteInt(EZNode& node, HashedString key, int32_t value)
{
    // The longest value, "-2147483648", takes 11 characters and the terminator, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Write(node, key, text);
}

bool EZNodeReadInt(const EZNode& node, HashedString key, int32_t& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    // The true below says that the key was present, not that its text was a number.
    out = text->ToInt();
    return true;
}

void EZNodeWriteFloat(EZNode& node, HashedString key, float value)
{
    FloatText f;
    // Six decimals are kept, so a value is rounded on its way through the text: 0.1234567 is
    // stored as "0.123457", and 0.0000001 as "0.000000".
    std::snprintf(f.text, sizeof f.text, "%f", static_cast<double>(value));
    Write(node, key, f.text);
}

bool EZNodeReadFloat(const EZNode& node, HashedString key, float& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    out = text->ToFloat();
    return true;
}

void EZNodeWriteBool(EZNode& node, HashedString key, bool value)
{
    Write(node, key, value ? "true" : "false");
}

bool EZNodeReadBool(const EZNode& node, HashedString key, bool& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    out = text->ToBool();
    return true;
}

void EZNodeWriteString(EZNode& node, HashedString key, const VString& value)
{
    node.GetOrAddChild(ValuesName()).SetText(key, value);
}

bool EZNodeReadString(const EZNode& node, HashedString key, VString& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    out = *text;
    return true;
}

void EZNodeWriteHashedString(EZNode& node, HashedString key, HashedString value)
{
    node.GetOrAddChild(ValuesName()).SetHashedString(key, value);
}

bool EZNodeReadHashedString(const EZNode& node, HashedString key, HashedString& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    // The writer stored the name's text, so the id is made again from that text.
    out = text->ToHashedId();
    return true;
}

void EZNodeWriteVec2(EZNode& node, HashedString key, const VVec2& value)
{
    FloatText f;
    std::snprintf(f.text, sizeof f.text, "%f %f", static_cast<double>(value.x), static_cast<double>(value.y));
    Write(node, key, f.text);
}

bool EZNodeReadVec2(const EZNode& node, HashedString key, VVec2& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    // The four-component parser serves both vector sizes; the writer stored two numbers, so z and
    // w are ignored.
    const VVec4 v = text->ToVec4();
    out = VVec2(v.x, v.y);
    return true;
}

void EZNodeWriteVec3(EZNode& node, HashedString key, const VVec3& value)
{
    FloatText f;
    std::snprintf(f.text, sizeof f.text, "%f %f %f", static_cast<double>(value.x),
                  static_cast<double>(value.y), static_cast<double>(value.z));
    Write(node, key, f.text);
}

bool EZNodeReadVec3(const EZNode& node, HashedString key, VVec3& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    const VVec4 v = text->ToVec4();
    out = VVec3(v.x, v.y, v.z);
    return true;
}

void EZNodeWriteEntityRef(EZNode& node, HashedString key, Handle value)
{
    // Stored by GUID and not by serial, so that reading can match whichever entity carries the
    // GUID by then.
    node.GetOrAddChild(ValuesName()).SetText(key, EZNodeWriteHandle(value));
}

bool EZNodeReadEntityRef(const EZNode& node, HashedString key, Handle& out)
{
    const VString* text = Read(node, key);
    if (text == nullptr)
    {
        return false;
    }
    // A stored "ffffffff" also counts as read: the function returns true and out becomes the null
    // handle.
    out = EZNodeReadHandle(*text);
    return true;
}

VString EZNodeWriteHandle(Handle handle)
{
    uint32_t guid = 0xFFFFFFFFu;
    if (const VGUIDComponent* component = ObjectCast<VGUIDComponent>(handle.Resolve()))
    {
        guid = component->guid;
    }
    else if (VHandleRegistry* registry = VHandleRegistry::GetExisting())
    {
        // Asked whenever the cast gives null. The search goes by serial, so it needs no living
        // object, and a reference to a destroyed entity can still be saved.
        guid = registry->FindGuid(handle.GetSerial());
    }
    // Exactly eight hexadecimal digits and the terminator; GUID 0x2a becomes "0000002a".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", guid);
    return VString(text);
}

Handle EZNodeReadHandle(const VString& text)
{
    const uint32_t guid = static_cast<uint32_t>(text.ToHexInt());
    if (guid == 0xFFFFFFFFu)
    {
        return Handle();
    }
    // A live entity's own handle is preferred; the registry is needed only for a GUID that no
    // listed entity has.
    if (VEntity* live = LiveEntityMap::FindByGuid(guid))
    {
        return live->GetHandle();
    }
    VHandleRegistry* registry = VHandleRegistry::GetInstance();
    // Because a serial is reserved here, references may be read in any order: "0000002a" read
    // before entity 0x2a spawns gives a handle that this entity takes over later.
    return registry != nullptr ? Handle(registry->GetOrMapGuid(guid)) : Handle();
}

VVec3 ReadVec3XYZ(const EZNode& node)
{
    // Absent keys leave the default-constructed components as they are, which is where their 0
    // comes from.
    VVec3 v;
    ReadVec3Into(v, node);
    return v;
}

void ReadVec3Into(VVec3& vector, const EZNode& node)
{
    static const HashedString x = HashedString::FromText("X");
    static const HashedString y = HashedString::FromText("Y");
    static const HashedString z = HashedString::FromText("Z");
    // Each key is tested by itself, so a partial node works as an override: (1, 2, 3) with only
    // "Y" = "5" becomes (1, 5, 3).
    if (node.HasValue(x))
    {
        vector.x = node.GetValue(x).ToFloat();
    }
    if (node.HasValue(y))
    {
        vector.y = node.GetValue(y).ToFloat();
    }
    if (node.HasValue(z))
    {
        vector.z = node.GetValue(z).ToFloat();
    }
}

VQuat ReadRotation(const EZNode& node)
{
    // The axis comes from a child element, but the angle is a value of the node itself.
    const VVec3 axis = ReadVec3XYZ(node.FindChild(0, HashedString::FromText("Axis")));
    const float angle = node.GetValue(HashedString::FromText("Angle")).ToFloat();
    VQuat q;
    VQuat::FromAxisAngle(q, axis, angle);
    return q;
}
