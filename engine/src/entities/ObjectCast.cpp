// ObjectCast: the walk from an object to the T of its entity.
#include "entities/ObjectCast.h"

#include "entities/ScriptTargets.h"

namespace
{
objectcast::ShapeOwnerFn gShapeOwner = nullptr;
objectcast::TargetResolverFn gTargetResolver = nullptr;

VRTTIBase* ScriptTarget(const VString& word, Handle context, Handle other)
{
    return ::ResolveTarget(word.ToHashedId(), context, other);
}
} // namespace

namespace objectcast
{
void SetShapeOwnerResolver(ShapeOwnerFn fn)
{
    gShapeOwner = fn;
}

void SetTargetResolver(TargetResolverFn fn)
{
    gTargetResolver = fn;
}

VRTTIBase* ResolveTarget(const VString& word, Handle context, Handle other)
{
    return gTargetResolver != nullptr ? gTargetResolver(word, context, other)
                                      : ScriptTarget(word, context, other);
}

VRTTIBase* CastById(VRTTIBase* object, uint32_t typeId, bool toEntity, bool toComponent)
{
    // Shapes own no shapes and components have one owner, so the walk is
    // at most shape -> component -> entity.
    for (int hop = 0; object != nullptr && hop < 4; ++hop)
    {
        if (object->IsA(typeId))
        {
            return object;
        }
        if (!toEntity)
        {
            if (!toComponent)
            {
                return nullptr;
            }
            if (object->IsA(VEntity::StaticTypeId()))
            {
                return static_cast<VEntity*>(object)->FindComponent(typeId);
            }
        }
        if (object->IsA(VComponent::StaticTypeId()))
        {
            object = static_cast<VComponent*>(object)->owner;
            continue;
        }
        object = gShapeOwner != nullptr ? gShapeOwner(object) : nullptr;
    }
    return nullptr;
}
} // namespace objectcast
