// VGlobalList: the one process-wide list of VGlobalListMember objects, in
// construction order. Main thread only.
#pragma once

#include "foundation/VArray.h"

#include <cstdint>

class VGlobalListMember;

class VGlobalList
{
public:
    // The list, created on first use; null while the program exits
    // (VCoreApp::IsExiting) and none exists.
    static VGlobalList* GetInstance();
    // The list when one exists; never creates.
    static VGlobalList* GetExisting();
    // Teardown. Members that outlive the list simply stay unlisted.
    static void DestroyInstance();

    void Add(VGlobalListMember* member);
    // Does nothing for an object that is not listed.
    void Remove(VGlobalListMember* member);
    uint32_t GetCount() const { return mMembers.count; }
    VGlobalListMember* Get(uint32_t index) const
    {
        return index < mMembers.count ? mMembers[index] : nullptr;
    }

    // ResetCache on every member, in list order.
    void NotifyAll();

private:
    VArray<VGlobalListMember*> mMembers;
};
