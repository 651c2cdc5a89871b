// Casts between the objects of one entity.
//
// ObjectCast<T> goes from any engine object (an entity, one of its
// components, or one of its collision shapes) to the T of the same entity:
// the object itself when it is a T, else the entity's component of class T
// (through GetComponent<T>), else the same question of the object's owner.
// CheckedCast<T> is the plain type test, without the walk through owners.
// Both answer null when nothing fits and never log.
#pragma once

#include "entities/VComponent.h"
#include "entities/VEntity.h"
#include "foundation/Handle.h"
#include "foundation/VString.h"

namespace objectcast
{
// The object that owns a collision shape (for an entity's shapes, its
// spatial component), or null for an object that is no shape. Installed by
// the collision subsystem; nothing is a shape until then.
using ShapeOwnerFn = VRTTIBase* (*)(VRTTIBase* object);
void SetShapeOwnerResolver(ShapeOwnerFn fn);

// The object a script target word names for the context and other handles.
// Without an installed resolver the script target words answer (an entity,
// see ScriptTargets.h).
using TargetResolverFn = VRTTIBase* (*)(const VString& word, Handle context, Handle other);
void SetTargetResolver(TargetResolverFn fn);
VRTTIBase* ResolveTarget(const VString& word, Handle context, Handle other);

VRTTIBase* CastById(VRTTIBase* object, uint32_t typeId, bool toEntity, bool toComponent);
} // namespace objectcast

template <typename T>
T* ObjectCast(VRTTIBase* object)
{
    return static_cast<T*>(objectcast::CastById(object, T::StaticTypeId(),
                                                T::StaticIsA(VEntity::StaticTypeId()),
                                                T::StaticIsA(VComponent::StaticTypeId())));
}

template <typename T>
T* ObjectCast(Handle handle)
{
    return ObjectCast<T>(handle.Resolve());
}

template <typename T>
T* CheckedCast(VRTTIBase* object)
{
    return object != nullptr && object->IsA(T::StaticTypeId()) ? static_cast<T*>(object) : nullptr;
}

// ObjectCast<T> of the object the target word resolves to.
template <typename T>
T* GetTargetComponent(const VString& word, Handle context, Handle other)
{
    return ObjectCast<T>(objectcast::ResolveTarget(word, context, other));
}

// Takes a handle and does nothing; callers may drop a handle through it.
inline void DiscardEntityHandle(Handle)
{
}
