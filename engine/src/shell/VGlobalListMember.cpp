// VGlobalListMember: membership follows the object's lifetime.
#include "shell/VGlobalListMember.h"

#include "shell/VGlobalList.h"

VGlobalListMember::VGlobalListMember()
{
    if (VGlobalList* list = VGlobalList::GetInstance())
    {
        list->Add(this);
    }
}

VGlobalListMember::VGlobalListMember(const VGlobalListMember&) : VGlobalListMember()
{
}

VGlobalListMember::~VGlobalListMember()
{
    // Never re-creates a list the teardown has destroyed.
    if (VGlobalList* list = VGlobalList::GetExisting())
    {
        list->Remove(this);
    }
}
