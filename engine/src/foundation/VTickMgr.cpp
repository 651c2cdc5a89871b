// VTickMgr: tick groups, deferred adds and removes, and the end-of-pass
// processing of newcomers.
#include "foundation/VTickMgr.h"

#include "foundation/SortWithCallback.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VTickable.h"

#include <cstdio>

namespace
{

VTickMgr* gTickMgr = nullptr;

// Creating or destroying during the end-of-pass processing is legal; this only
// reports it, to the log file and the debug output when logging is on.
void ReportMidPostTick(const char* verb, const VTickable* tickable)
{
    if (!VLog::ShouldLog())
    {
        return;
    }
    char line[80];
    std::snprintf(line, sizeof(line), "%s tickable 0x%08llx mid-post-tick!", verb,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(tickable)));
    VLog::Log(line);
}

// Ascending order value; a null slot compares equal to anything. Compared, not
// subtracted, so that extreme order values cannot overflow.
int CompareOrder(const void* a, const void* b, void*)
{
    const VTickable* ta = *static_cast<VTickable* const*>(a);
    const VTickable* tb = *static_cast<VTickable* const*>(b);
    if (ta == nullptr || tb == nullptr)
    {
        return 0;
    }
    const int32_t oa = ta->GetOrder();
    const int32_t ob = tb->GetOrder();
    return oa < ob ? -1 : (oa > ob ? 1 : 0);
}

// Stable: tickables of equal order keep the order they were made in, so a
// world rebuilt the same ticks the same whatever the list held before (a
// recording replays). Insertion, as the list is sorted from the last pass.
void SortByOrder(VArray<VTickable*>& list)
{
    for (uint32_t i = 1; i < list.count; ++i)
    {
        VTickable* moving = list.items[i];
        uint32_t at = i;
        while (at > 0 && CompareOrder(&list.items[at - 1], &moving, nullptr) > 0)
        {
            list.items[at] = list.items[at - 1];
            --at;
        }
        list.items[at] = moving;
    }
}

constexpr uint32_t kNoSlot = ~0u;
// Marks a place in the pending list rather than the active one.
constexpr uint32_t kPendingBit = 0x80000000u;

// What a removal outside a pass leaves in an active list until the list is
// closed up: told apart from the null slots of removals during a pass, which
// stay until the end of a pass of their group. Paused, so a pass that met
// one would only skip it.
class HoleMark : public VTickable
{
public:
    HoleMark() { paused = true; }
    void Tick(float, uint8_t) override {}
    void PostTick(float, uint8_t) override {}
};

VTickable* Hole()
{
    static HoleMark mark;
    return &mark;
}

// Calls fn on each group whose key is in mask.
template <typename Fn>
void ForGroupsIn(VMap<uint32_t, VTickMgr::Group*>& groups, uint8_t mask, Fn fn)
{
    for (auto it = groups.Begin(); it.IsValid(); it.Next())
    {
        if ((it.node->key & mask) != 0)
        {
            fn(*it.node->value);
        }
    }
}

// Gives the tickables met in the end-of-pass processing their zero-time call.
void CallNewcomers(const VArray<VTickable*>& newcomers, const VArray<VTickable*>& destroyed, uint8_t mask,
                   void (VTickable::*call)(float, uint8_t))
{
    for (uint32_t i = 0; i < newcomers.count; ++i)
    {
        VTickable* t = newcomers[i];
        if (!destroyed.Contains(t) && !t->IsPaused())
        {
            (t->*call)(0.0f, mask);
        }
    }
}

} // namespace

VTickMgr* VTickMgr::GetInstance()
{
    if (gTickMgr == nullptr && !VCoreApp::IsExiting())
    {
        gTickMgr = new VTickMgr();
    }
    return gTickMgr;
}

VTickMgr* VTickMgr::GetExisting()
{
    return gTickMgr;
}

void VTickMgr::DestroyInstance()
{
    delete gTickMgr;
    gTickMgr = nullptr;
}

VTickMgr::VTickMgr()
{
    uint32_t index = 0;
    for (uint32_t key : {1u, 2u, 4u})
    {
        Group* group = new Group();
        group->index = index++;
        groups.Set(key, group);
    }
}

VTickMgr::~VTickMgr()
{
    for (auto it = groups.Begin(); it.IsValid(); it.Next())
    {
        delete it.node->value;
    }
    groups.Clear();
}

const VTickMgr::Group* VTickMgr::GetGroup(uint8_t key) const
{
    const auto* node = groups.Find(key);
    if (node == nullptr)
    {
        return nullptr;
    }
    // Holes never stand in a list a pass is walking: each pass closes those
    // of its groups before it starts.
    if (node->value->holes > 0)
    {
        CloseHoles(*node->value, false);
    }
    return node->value;
}

bool VTickMgr::FindSlot(const Group& group, const VTickable* tickable, VArray<VTickable*>** list,
                        uint32_t* at)
{
    const uint32_t slot = tickable->groupSlots[group.index];
    if (slot == kNoSlot)
    {
        return false;
    }
    // A place may be left over from a manager that is gone: it counts only
    // when the list really holds the tickable there.
    VArray<VTickable*>& in =
        const_cast<VArray<VTickable*>&>((slot & kPendingBit) != 0 ? group.pendingAdd : group.active);
    const uint32_t i = slot & ~kPendingBit;
    if (i >= in.count || in[i] != tickable)
    {
        return false;
    }
    *list = &in;
    *at = i;
    return true;
}

void VTickMgr::CloseHoles(Group& group, bool dropNulls)
{
    VArray<VTickable*>& active = group.active;
    VTickable* const hole = Hole();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < active.count; ++i)
    {
        VTickable* t = active[i];
        if (t == hole || (t == nullptr && dropNulls))
        {
            continue;
        }
        if (t != nullptr)
        {
            t->groupSlots[group.index] = kept;
        }
        active[kept++] = t;
    }
    active.count = kept;
    group.holes = 0;
}

void VTickMgr::Renumber(Group& group)
{
    for (uint32_t i = 0; i < group.active.count; ++i)
    {
        if (VTickable* t = group.active[i])
        {
            t->groupSlots[group.index] = i;
        }
    }
}

void VTickMgr::CreateTickable(VTickable* tickable, uint8_t mask)
{
    if (inPostPass)
    {
        ReportMidPostTick("Creating", tickable);
    }
    if (tickable == nullptr)
    {
        return;
    }
    ForGroupsIn(groups, mask,
                [&](Group& group)
                {
                    // A second add would make the tickable run twice per pass and outlive
                    // its destructor's single removal as a dangling entry.
                    VArray<VTickable*>* list = nullptr;
                    uint32_t at = 0;
                    if (FindSlot(group, tickable, &list, &at))
                    {
                        return;
                    }
                    VArray<VTickable*>& into = inPass ? group.pendingAdd : group.active;
                    tickable->groupSlots[group.index] = into.count | (inPass ? kPendingBit : 0u);
                    into.Add(tickable);
                });
}

void VTickMgr::DestroyTickable(VTickable* tickable, uint8_t mask)
{
    if (inPostPass)
    {
        ReportMidPostTick("Destroying", tickable);
        destroyedDuringPostPass.Add(tickable);
    }
    if (tickable == nullptr)
    {
        return;
    }
    ForGroupsIn(groups, mask,
                [&](Group& group)
                {
                    VArray<VTickable*>* list = nullptr;
                    uint32_t at = 0;
                    if (!FindSlot(group, tickable, &list, &at))
                    {
                        return;
                    }
                    tickable->groupSlots[group.index] = kNoSlot;
                    if (inPass || list != &group.active)
                    {
                        // An iteration may be running: nothing moves.
                        (*list)[at] = nullptr;
                        return;
                    }
                    // The gap is closed before the list is read again, or once the
                    // list is half holes, so many removals cost one pass over it.
                    (*list)[at] = Hole();
                    ++group.holes;
                    if (group.holes * 2 > group.active.count)
                    {
                        CloseHoles(group, false);
                    }
                });
}

void VTickMgr::RunPass(float dt, uint8_t mask)
{
    SetInPass(true);
    SortGroups(mask);
    Tick(dt, mask);
    PostTick(dt, mask);
    ApplyPending(mask);
    SetInPass(false);
}

void VTickMgr::SortGroups(uint8_t mask)
{
    ForGroupsIn(groups, mask,
                [](Group& group)
                {
                    if (group.holes > 0)
                    {
                        CloseHoles(group, false);
                    }
                    SortByOrder(group.active);
                    Renumber(group);
                });
}

void VTickMgr::CallActive(float dt, uint8_t mask, void (VTickable::*call)(float, uint8_t))
{
    ForGroupsIn(groups, mask,
                [&](Group& group)
                {
                    const VArray<VTickable*>& active = group.active;
                    for (uint32_t i = 0; i < active.count; ++i)
                    {
                        VTickable* t = active[i];
                        if (t != nullptr && !t->IsPaused())
                        {
                            (t->*call)(dt, mask);
                        }
                    }
                });
}

void VTickMgr::Tick(float dt, uint8_t mask)
{
    CallActive(dt, mask, &VTickable::Tick);
}

void VTickMgr::PostTick(float dt, uint8_t mask)
{
    CallActive(dt, mask, &VTickable::PostTick);
}

void VTickMgr::CollectPending(uint8_t mask, VArray<VTickable*>& newcomers)
{
    ForGroupsIn(groups, mask,
                [&](Group& group)
                {
                    CloseHoles(group, true);
                    for (uint32_t i = 0; i < group.pendingAdd.count; ++i)
                    {
                        VTickable* t = group.pendingAdd[i];
                        if (t != nullptr)
                        {
                            t->groupSlots[group.index] = group.active.count;
                            group.active.Add(t);
                            newcomers.Add(t);
                        }
                    }
                    group.pendingAdd.RemoveAll();
                });
}

void VTickMgr::ApplyPending(uint8_t mask)
{
    inPostPass = true;
    VArray<VTickable*> newcomers;
    CollectPending(mask, newcomers);
    while (newcomers.count > 0)
    {
        SortByOrder(newcomers);
        CallNewcomers(newcomers, destroyedDuringPostPass, mask, &VTickable::Tick);
        CallNewcomers(newcomers, destroyedDuringPostPass, mask, &VTickable::PostTick);
        newcomers.RemoveAll();
        CollectPending(mask, newcomers);
    }
    inPostPass = false;
    destroyedDuringPostPass.RemoveAll();
}
