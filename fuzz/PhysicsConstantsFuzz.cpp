// Fuzz target: a "Physics" element (as XML) whose "Constants" children are
// read as a definition, then every set read is selected in turn. Whatever
// the text, every derived value stays finite and no set holds more heights
// than its bound.
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/VPhysicsComponent.h"

#include "ExactCopy.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
void CheckDerived(const VPhysicsComponent& p)
{
    const float values[] = {p.TERMINAL_VELOCITY, p.MOVEMENT_SPEED, p.MULTI_JUMP_HEIGHT_SUM, p.SHORT_JUMP_SCALAR,
                            p.CANON_JUMP_TIME, p.CANON_JUMP_HEIGHT, p.CANON_JUMP_UP, p.CANON_GRAV_DOWN,
                            p.CANON_GRAV_DOWN_SHORT, p.CANON_MOVING_JUMP_DELTA, p.CANON_GRAV_FASTFALL_MULT,
                            p.EFFECTS_THRESHOLD, p.WALLJUMP_VELOCITY, p.WALLJUMP_FORCE_DURATION};
    for (float v : values)
    {
        if (!std::isfinite(v))
        {
            __builtin_trap(); // a damaged value got through the derivation
        }
    }
    if (p.MyConstants.JumpHeights.count > kMaxJumpHeights || p.InertiaTaps.count > kMaxInertiaTaps + 1u)
    {
        __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);

    VPhysicsComponent physics;
    VArray<VString> strings;
    physics.Load(root, strings, false);
    CheckDerived(physics);
    VArray<HashedString> names;
    for (auto it = physics.ConstantSets.Begin(); it.IsValid(); it.Next())
    {
        names.Add(it.node->key);
    }
    for (const HashedString& name : names)
    {
        physics.SelectConstantSet(name);
        CheckDerived(physics);
        physics.PrepareJump(0);
        physics.SampleInertia(physics.MyConstants.AirFriction, VVec3(1, 0, 0));
    }
    physics.SelectConstantSet(HashedString::FromText("NoSuchSet"));
    CheckDerived(physics);
    return 0;
}
