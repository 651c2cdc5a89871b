// Fuzz target: a physics component's element (as XML) read as a saved
// record onto a runner, which then stands, walks, jumps and falls in a small
// world for a second. Whatever the text, the loaded lists keep their bounds
// and the entity's motion stays finite.
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VSpatialComponent.h"

#include "ExactCopy.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// False as soon as one component is NaN or infinite, so (0, NaN, 0) fails.
bool Finite(const VVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Nests Vector in Extents in Primitive in Collision. The sizes go in as text, since an element
// holds text: 50 becomes "50.000000".
EZNode Box(float hx, float hy, bool blocker)
{
    EZNode vec;
    vec.SetName(Id("Vector"));
    vec.SetText(Id("X"), std::to_string(hx).c_str());
    vec.SetText(Id("Y"), std::to_string(hy).c_str());
    EZNode extents;
    extents.SetName(Id("Extents"));
    extents.AddChild(vec);
    EZNode prim;
    prim.SetName(Id("Primitive"));
    prim.SetText(Id("Name"), "Body");
    prim.SetText(Id("Type"), "Box");
    prim.SetText(Id("Default"), "true");
    prim.AddChild(extents);
    EZNode node;
    node.SetName(Id("Collision"));
    node.SetText(Id("Blocker"), blocker ? "true" : "false");
    node.AddChild(prim);
    return node;
}

// A sane runner the record is restored onto.
EZNode RunnerDefinition()
{
    // One jump height, a jump time and a foot speed, so the runner can walk and jump even when the
    // input adds nothing.
    EZNode jump;
    jump.SetName(Id("Jump"));
    jump.SetText(Id("Height"), "40");
    EZNode constants;
    constants.SetName(Id("Constants"));
    constants.SetText(Id("JumpTime"), "0.5");
    constants.SetText(Id("FootSpeed"), "60");
    constants.AddChild(jump);
    EZNode node;
    node.SetName(Id("Physics"));
    node.AddChild(constants);
    return node;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The shift binds before the comparison: 65536 bytes still pass, 65537 do not. This also keeps
    // the int32_t cast below in range.
    if (size > 1 << 16)
    {
        return 0;
    }
    VCollisionWorld* world = VCollisionWorld::GetInstance();
    if (world == nullptr)
    {
        return 0;
    }
    // Up is negative y, so y grows downward and the floor at y = 10 lies below the origin.
    gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
    InstallPhysicsHooks();
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);

    VArray<VString> strings;
    {
        VEntity floor;
        VSpatialComponent* floorSpatial = floor.GetOrAddComponent<VSpatialComponent>();
        floorSpatial->Current.position = VVec3(0, 10, 0);
        floor.GetOrAddComponent<VCollisionComponent>()->Load(Box(50, 5, true), strings, false);

        VEntity runner;
        runner.GetOrAddComponent<VSpatialComponent>();
        runner.GetOrAddComponent<VCollisionComponent>()->Load(Box(1, 1, false), strings, false);
        VPhysicsComponent* physics = runner.GetOrAddComponent<VPhysicsComponent>();
        // The definition has to go in first; the input is then read over it as a saved record,
        // which the last argument selects.
        physics->Load(RunnerDefinition(), strings, false);
        physics->Load(root, strings, true);
        // Checked before the first step, so an oversized list stops here and not somewhere in the
        // motion code. A count equal to the bound is allowed.
        if (physics->MyConstants.JumpHeights.count > kMaxJumpHeights ||
            physics->DefConstants.JumpHeights.count > kMaxJumpHeights)
        {
            __builtin_trap(); // a saved size got past its bound
        }
        physics->PostSpawn(Handle(), true);
        const float dt = 1.0f / 60.0f;
        // Sixty steps of 1/60 make the second. The direction flips at step 30; jumps are asked for
        // at steps 5, 25 and 45, each inside a held stretch (0-9, 20-29, 40-49) that lets go five
        // steps later.
        for (int i = 0; i < 60; ++i)
        {
            float x = i < 30 ? 1.0f : -1.0f;
            const bool jump = i % 20 == 5;
            physics->ApplyWallGrip(x, dt);
            physics->SetJumpHeld(i % 20 < 10);
            physics->ApplyLateralControl(VVec3(x, 0, 0), jump, false, i == 40, dt, false);
            physics->TryJump(VVec3(x, 0, 0), jump, false);
            physics->UpdateWallJumpForce(dt);
            physics->Integrate(dt);
            // Follows Integrate, so the clamp works on the velocity this step has just produced.
            physics->ClampTerminalVelocity();
            physics->TickTimers(dt);
            physics->PrepareCollisionResponse();
        }
        VSpatialComponent* spatial = runner.GetComponent<VSpatialComponent>();
        // Looked at once, after the last step: a NaN that gets into a running sum stays in it.
        if (!Finite(spatial->Current.position) || !Finite(spatial->Current.velocity))
        {
            __builtin_trap(); // the restored state poisoned the motion
        }
        EZNode saved;
        physics->Save(saved, strings);
    }
    // Comes after the block above, so the floor and the runner are destroyed while the world still
    // exists. The next input then starts without this one's world.
    VCollisionWorld::DestroyInstance();
    return 0;
}
