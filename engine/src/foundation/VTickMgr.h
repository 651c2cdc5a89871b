// VTickMgr: calls the registered tickables of the three tick groups.
//
// Group 1 runs at frame start, group 2 once per fixed step, group 4 once per
// frame before rendering. A pass over a mask (RunPass, which the run loop
// calls) is:
//   SetInPass(true); SortGroups(m); Tick(dt, m); PostTick(dt, m); ApplyPending(m);
//   SetInPass(false);
// Tickables created during a pass wait in their group's pending list and get
// Tick(0) and PostTick(0) at the end of a pass of their group; tickables
// destroyed during a pass leave a null slot, so no list changes under an
// iteration, and are never called again. Adding a tickable to a group that
// already holds it does nothing. Main thread only; no lock.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VMap.h"

#include <cstdint>

class VTickable;

class VTickMgr
{
public:
    struct Group
    {
        VArray<VTickable*> active;     // may hold null slots during and after a pass
        VArray<VTickable*> pendingAdd; // created during a pass; may hold null slots
        // Places in active left by removals outside a pass, closed before
        // anything reads the list, so that removing is O(1) and many removals
        // cost one pass over the list.
        uint32_t holes = 0;
        // Which of the tickable's places is this group's (0, 1, 2).
        uint32_t index = 0;
    };

    // Creates the manager with the empty groups 1, 2 and 4 on first use; while
    // the application is exiting it creates nothing and may answer null.
    static VTickMgr* GetInstance();
    // The manager, or null when none exists; never creates one.
    static VTickMgr* GetExisting();
    // Frees the groups and the manager. Tickables still alive are not told.
    static void DestroyInstance();

    void CreateTickable(VTickable* tickable, uint8_t mask);
    // A tickable that is not registered changes no group.
    void DestroyTickable(VTickable* tickable, uint8_t mask);

    void SortGroups(uint8_t mask);
    void Tick(float dt, uint8_t mask);
    void PostTick(float dt, uint8_t mask);
    void ApplyPending(uint8_t mask);

    // One whole pass over the groups in mask, in the order above.
    void RunPass(float dt, uint8_t mask);

    void SetInPass(bool value) { inPass = value; }
    bool IsInPass() const { return inPass; }
    bool IsInPostPass() const { return inPostPass; }

    // The group of a key 1, 2 or 4, its active list closed up outside a
    // pass; null for any other key.
    const Group* GetGroup(uint8_t key) const;

private:
    VTickMgr();
    ~VTickMgr();
    VTickMgr(const VTickMgr&) = delete;
    VTickMgr& operator=(const VTickMgr&) = delete;

    // Calls `call` on every unpaused active tickable of the groups in mask.
    void CallActive(float dt, uint8_t mask, void (VTickable::*call)(float, uint8_t));
    // Moves the pending tickables of the selected groups to the end of their
    // active lists, after dropping the null slots; appends them to newcomers too.
    void CollectPending(uint8_t mask, VArray<VTickable*>& newcomers);
    // Where the tickable is listed in the group; false when it is not.
    static bool FindSlot(const Group& group, const VTickable* tickable, VArray<VTickable*>** list,
                         uint32_t* at);
    // Drops the holes of active (and its null slots when dropNulls),
    // keeping the order; the places follow.
    static void CloseHoles(Group& group, bool dropNulls);
    // Tells every tickable of active its place again, after a sort.
    static void Renumber(Group& group);

    VMap<uint32_t, Group*> groups;
    bool inPass = false;
    bool inPostPass = false;
    VArray<VTickable*> destroyedDuringPostPass;
};
