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

void SortByOrder(VArray<VTickable*>& list)
{
    if (list.count > 1)
    {
        SortWithCallback(list.items, list.count, CompareOrder, nullptr);
    }
}

int32_t IndexOf(const VArray<VTickable*>& list, const VTickable* tickable)
{
    for (uint32_t i = 0; i < list.count; ++i)
    {
        if (list[i] == tickable)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void RemoveNulls(VArray<VTickable*>& list)
{
    uint32_t i = 0;
    while (i < list.count)
    {
        if (list[i] == nullptr)
        {
            list.RemoveAt(i);
        }
        else
        {
            ++i;
        }
    }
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
    for (uint32_t key : {1u, 2u, 4u})
    {
        groups.Set(key, new Group());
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
    return node != nullptr ? node->value : nullptr;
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
                    if (!group.members.insert(tickable).second)
                    {
                        return;
                    }
                    (inPass ? group.pendingAdd : group.active).Add(tickable);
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
                    if (group.members.erase(tickable) == 0)
                    {
                        return;
                    }
                    for (VArray<VTickable*>* list : {&group.active, &group.pendingAdd})
                    {
                        const int32_t index = IndexOf(*list, tickable);
                        if (index < 0)
                        {
                            continue;
                        }
                        if (inPass)
                        {
                            (*list)[static_cast<uint32_t>(index)] = nullptr; // an iteration may be running
                        }
                        else
                        {
                            list->RemoveAt(static_cast<uint32_t>(index));
                        }
                        // Adding never lists a tickable twice.
                        return;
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
    ForGroupsIn(groups, mask, [](Group& group) { SortByOrder(group.active); });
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
                    RemoveNulls(group.active);
                    for (uint32_t i = 0; i < group.pendingAdd.count; ++i)
                    {
                        VTickable* t = group.pendingAdd[i];
                        if (t != nullptr)
                        {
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
