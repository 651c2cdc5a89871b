// VSequenceMgr: the running list, the deferred operations and input blocking.
#include "shell/VSequenceMgr.h"

#include "foundation/SortWithCallback.h"
#include "foundation/VCoreApp.h"
#include "shell/VSequence.h"

namespace
{
VSequenceMgr* gSequenceMgr = nullptr;
}

VSequenceMgr* VSequenceMgr::GetInstance()
{
    if (gSequenceMgr == nullptr && !VCoreApp::IsExiting())
    {
        gSequenceMgr = new VSequenceMgr();
    }
    return gSequenceMgr;
}

void VSequenceMgr::DestroyInstance()
{
    delete gSequenceMgr;
    gSequenceMgr = nullptr;
}

VSequenceMgr::~VSequenceMgr()
{
    Clear(true);
}

int VSequenceMgr::ComparePriority(const void* a, const void* b, void*)
{
    // Compared, not subtracted: priorities come from data and may be extreme.
    const int32_t pa = (*static_cast<Entry* const*>(a))->priority;
    const int32_t pb = (*static_cast<Entry* const*>(b))->priority;
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

void VSequenceMgr::Add(VSequence* sequence, HashedString key, int32_t priority)
{
    if (mUpdating)
    {
        mPending.Add(Pending{sequence, key, priority, PendingKind::Add, false});
        return;
    }
    if (sequence == nullptr)
    {
        return;
    }
    if (key.IsNone())
    {
        key = sequence->nameId;
    }
    if (priority < 0)
    {
        priority = sequence->priority;
    }
    if (key.IsNone() || Contains(key))
    {
        delete sequence;
        return;
    }
    // Whatever Begin or End start waits until this one is listed, so no
    // second sequence can slip in under the same key.
    mUpdating = true;
    sequence->Begin();
    const bool runnable = sequence->IsRunnable();
    if (!runnable)
    {
        sequence->End(false);
        delete sequence;
    }
    else
    {
        mRunning.Add(new Entry{sequence, key, priority});
        SortWithCallback(mRunning.items, mRunning.count, &ComparePriority, nullptr);
    }
    mUpdating = false;
    ApplyPending();
}

void VSequenceMgr::AddPending(VSequence* sequence, HashedString key, int32_t priority)
{
    mPending.Add(Pending{sequence, key, priority, PendingKind::Add, false});
}

void VSequenceMgr::Remove(HashedString key)
{
    if (mUpdating)
    {
        mPending.Add(Pending{nullptr, key, -1, PendingKind::Remove, false});
        return;
    }
    RemoveNow(key);
    ApplyPending();
}

void VSequenceMgr::RemoveNow(HashedString key)
{
    mUpdating = true;
    for (uint32_t i = 0; i < mRunning.count; ++i)
    {
        Entry* entry = mRunning[i];
        if (entry->key == key)
        {
            mRunning.RemoveAt(i);
            entry->sequence->End(true);
            delete entry->sequence;
            delete entry;
            break;
        }
    }
    mUpdating = false;
}

void VSequenceMgr::Clear(bool discardPending)
{
    if (mUpdating)
    {
        mPending.Add(Pending{nullptr, HashedString(), -1, PendingKind::Clear, discardPending});
        return;
    }
    ClearNow(discardPending);
    ApplyPending();
}

void VSequenceMgr::ClearNow(bool discardPending)
{
    mUpdating = true;
    // Taken out first: an End that adds is queued, never walked here.
    VArray<Entry*> running = mRunning;
    mRunning.RemoveAll();
    for (Entry* entry : running)
    {
        entry->sequence->End(true);
        delete entry->sequence;
        delete entry;
    }
    mUpdating = false;
    if (discardPending)
    {
        // Queued removals and clears have nothing left to act on.
        VArray<Pending> pending = mPending;
        mPending.Clear();
        for (const Pending& record : pending)
        {
            delete record.sequence;
        }
    }
}

void VSequenceMgr::ApplyPending()
{
    // One record at a time from the front, so an operation applied here that
    // queues or discards records is seen in order.
    while (mPending.count > 0 && !mUpdating)
    {
        const Pending record = mPending[0];
        mPending.RemoveAt(0);
        switch (record.kind)
        {
            case PendingKind::Add:
                Add(record.sequence, record.key, record.priority);
                break;
            case PendingKind::Remove:
                RemoveNow(record.key);
                break;
            case PendingKind::Clear:
                ClearNow(record.discard);
                break;
        }
    }
}

void VSequenceMgr::Update(uint8_t mask, float time, float delta)
{
    if (mUpdating)
    {
        // A sequence's own Update or End cannot start a nested pass.
        return;
    }
    mUpdating = true;
    uint32_t i = 0;
    while (i < mRunning.count)
    {
        Entry* entry = mRunning[i];
        VSequence* sequence = entry->sequence;
        if ((sequence->updateMask & mask) == 0)
        {
            ++i;
            continue;
        }
        sequence->Update(time, delta);
        if (!sequence->done)
        {
            ++i;
            continue;
        }
        sequence->End(false);
        delete sequence;
        delete entry;
        mRunning.RemoveAt(i);
    }
    mUpdating = false;
    ApplyPending();
}

bool VSequenceMgr::IsInputBlocked() const
{
    for (const Entry* entry : mRunning)
    {
        if (entry->sequence->blocksInput)
        {
            return true;
        }
    }
    return false;
}

VSequence* VSequenceMgr::Find(HashedString key) const
{
    for (const Entry* entry : mRunning)
    {
        if (entry->key == key)
        {
            return entry->sequence;
        }
    }
    return nullptr;
}
