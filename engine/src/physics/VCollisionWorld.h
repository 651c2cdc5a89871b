// VCollisionWorld: the one collision world, in which the collision
// components' primitives live. It is created on first use and destroyed by
// the engine teardown before the handle registry, since its primitives refer
// to their owners by handle.
#pragma once

class VCollisionWorld
{
public:
    // The world, created on first use; null while the program is exiting and
    // none exists.
    static VCollisionWorld* GetInstance();
    static VCollisionWorld* GetExisting();
    static void DestroyInstance();

    VCollisionWorld(const VCollisionWorld&) = delete;
    VCollisionWorld& operator=(const VCollisionWorld&) = delete;

private:
    VCollisionWorld() = default;
    ~VCollisionWorld() = default;
};
