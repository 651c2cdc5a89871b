// VDeleteComponent: kills, follower links and their saved form.
#include "entities/VDeleteComponent.h"

#include "entities/EZNodeAccessors.h"
#include "entities/EntityHandleArray.h"
#include "entities/ObjectCast.h"
#include "foundation/TempStringPool.h"

namespace
{
// Marks entities dead, tells hooks and followers about it, and saves and restores that state. Kill
// only sets flags and runs the kill hooks; ReleaseFollowers must come later, while the entity
// still exists, because it hands the owner to the callbacks. AddFollower writes both ends of a
// link: the leader goes into the spawned component's Followers, the spawned entity into the
// leader's Followed. ReleaseFollowers walks both lists, and Load and Save carry them as a count
// plus numbered keys.
HashedString Name(const char* text)
{
    return HashedString::FromText(text);
}

// Counts come from saved data: a damaged count must not size a huge array.
constexpr int32_t kMaxLinks = 4096;

void ReadLinks(const EZNode& node, const char* countKey, const char* entryFormat, VArray<Handle>& out)
{
    int32_t count = 0;
    EZNodeReadInt(node, Name(countKey), count);
    // A missing or non-positive count leaves the list as it was; only a positive one replaces it.
    if (count <= 0)
    {
        return;
    }
    if (count > kMaxLinks)
    {
        count = kMaxLinks;
    }
    out.RemoveAll();
    for (int32_t i = 0; i < count; ++i)
    {
        Handle link;
        EZNodeReadEntityRef(node, Name(FormatTemp(entryFormat, i)), link);
        // Added whether or not the reference could be read, so the list has one handle per index.
        out.Add(link);
    }
}

void WriteLinks(EZNode& node, const char* countKey, const char* entryFormat, const VArray<Handle>& links)
{
    EZNodeWriteInt(node, Name(countKey), static_cast<int32_t>(links.count));
    for (uint32_t i = 0; i < links.count; ++i)
    {
        EZNodeWriteEntityRef(node, Name(FormatTemp(entryFormat, static_cast<int32_t>(i))), links[i]);
    }
}
} // namespace

VDeleteComponent::KillHookList& VDeleteComponent::GetKillHooks()
{
    // Built on the first call, so a static initialiser in another source file can register a hook
    // whatever the order of initialisation.
    static KillHookList hooks;
    return hooks;
}

void VDeleteComponent::Kill(bool permanent)
{
    if (!Deletable)
    {
        return;
    }
    // Both flags are set before the hooks run, so a hook that looks at the component sees the
    // final state. Killing a dead entity passes here again and calls the hooks once more.
    Dead = true;
    Permanent = permanent;
    if (owner != nullptr)
    {
        GetKillHooks().Invoke(owner);
    }
}

void VDeleteComponent::ReleaseFollowers()
{
    VEntity* self = owner;
    // Callbacks may change other entities' lists, never this one's: walk copies.
    const VArray<Handle> followers = Followers;
    for (const Handle& h : followers)
    {
        // A handle that gives no delete component is skipped, so links to entities that are gone
        // do no harm.
        VDeleteComponent* other = ObjectCast<VDeleteComponent>(h);
        if (other != nullptr && other->FollowerCallbacks.callbacks.count > 0)
        {
            other->FollowerCallbacks.Invoke(other->owner, self, false, false, false);
        }
    }
    const VArray<Handle> followed = Followed;
    for (const Handle& h : followed)
    {
        if (VDeleteComponent* other = ObjectCast<VDeleteComponent>(h))
        {
            // The other half of the link: without it the entities this one spawned would keep a
            // handle to it in their Followers.
            EntityHandleArray::Remove(other->Followers, Handle::FromObject(self));
        }
    }
}

void VDeleteComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    const HashedString dead = Name("Dead");
    if (node.HasValue(dead) && node.GetValue(dead).EqualsNoCase("true"))
    {
        // Runs before "Deletable" is read, while the flag still has its default of true. In the
        // other order a record with both "Dead" and a false "Deletable" would come back alive.
        Kill(true);
    }
    const HashedString deletable = Name("Deletable");
    if (node.HasValue(deletable))
    {
        Deletable = node.GetValue(deletable).ToBool();
    }
    ReadLinks(node, "NumFollowers", "Followers[%d]", Followers);
    ReadLinks(node, "NumFollowed", "Followed[%d]", Followed);
}

HashedString VDeleteComponent::GetDataName() const
{
    static const HashedString name = Name("Delete");
    return name;
}

void VDeleteComponent::Save(EZNode& node, VArray<VString>&)
{
    // A plain death leaves no mark in the record, so the entity can spawn again from it.
    if (Dead && Permanent)
    {
        node.SetText(Name("Dead"), "true");
    }
    WriteLinks(node, "NumFollowers", "Followers[%d]", Followers);
    WriteLinks(node, "NumFollowed", "Followed[%d]", Followed);
}

void AddFollower(VEntity* leader, VDeleteComponent* follower)
{
    if (leader == nullptr || follower == nullptr)
    {
        return;
    }
    VDeleteComponent* lead = leader->GetComponent<VDeleteComponent>();
    if (lead == nullptr || lead->FollowerCallbacks.callbacks.count == 0)
    {
        return;
    }
    follower->Followers.Add(leader->GetHandle());
    if (follower->owner != nullptr)
    {
        lead->Followed.Add(follower->owner->GetHandle());
    }
}
