// VGlobalList: the process-wide member list.
#include "shell/VGlobalList.h"

#include "foundation/VCoreApp.h"
#include "shell/VGlobalListMember.h"

namespace
{
VGlobalList* gList = nullptr;
}

VGlobalList* VGlobalList::GetInstance()
{
    if (gList == nullptr && !VCoreApp::IsExiting())
    {
        gList = new VGlobalList();
    }
    return gList;
}

VGlobalList* VGlobalList::GetExisting()
{
    return gList;
}

void VGlobalList::DestroyInstance()
{
    delete gList;
    // Cleared so that GetExisting answers null to members destroyed later; their destructors then
    // skip Remove.
    gList = nullptr;
}

void VGlobalList::Add(VGlobalListMember* member)
{
    if (member != nullptr)
    {
        mMembers.Add(member);
    }
}

void VGlobalList::Remove(VGlobalListMember* member)
{
    for (uint32_t i = 0; i < mMembers.count; ++i)
    {
        if (mMembers[i] == member)
        {
            // One call takes out one entry; returning at once avoids walking on over the changed
            // array.
            mMembers.RemoveAt(i);
            return;
        }
    }
}

void VGlobalList::NotifyAll()
{
    // The count is read again on each pass, so members added by a ResetCache are notified too.
    for (uint32_t i = 0; i < mMembers.count; ++i)
    {
        mMembers[i]->ResetCache();
    }
}
