// VGlobalListMember: base of objects that must all hear one process-wide
// notification (cached texts to rebuild after a language change). Each one is
// in VGlobalList from its construction to its destruction, copies included.
#pragma once

class VGlobalListMember
{
public:
    VGlobalListMember();
    VGlobalListMember(const VGlobalListMember& other);
    // Assignment copies nothing of the membership: both stay listed once.
    VGlobalListMember& operator=(const VGlobalListMember&) { return *this; }
    virtual ~VGlobalListMember();

    // The notification (VGlobalList::NotifyAll).
    virtual void ResetCache() = 0;
};
