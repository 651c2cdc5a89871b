// VSequenceMgr: the one owner of all running sequences.
//
// One sequence runs per key; the running list is kept in ascending priority
// order. While the manager walks its list (Update, Remove, Clear, and the
// Begin/IsRunnable/End calls of Add) every Add, Remove and Clear a sequence
// makes is queued and applied in order after the walk, so a sequence may start
// its successor, even under its own key, from its End. Every sequence handed
// over (accepted, pending or refused) is owned and destroyed by the manager.
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"

#include <cstdint>

class VSequence;

class VSequenceMgr
{
public:
    struct Entry
    {
        VSequence* sequence = nullptr;
        HashedString key;
        int32_t priority = -1;
    };

    // The manager, created empty on first use; null while the program exits
    // (VCoreApp::IsExiting) and none exists.
    static VSequenceMgr* GetInstance();
    // Teardown: as Clear(true), then the manager is gone.
    static void DestroyInstance();

    VSequenceMgr() = default;
    ~VSequenceMgr();
    VSequenceMgr(const VSequenceMgr&) = delete;
    VSequenceMgr& operator=(const VSequenceMgr&) = delete;

    // Starts a sequence: the none key means its nameId, a negative priority
    // its own priority. Refused (destroyed unbegun) without a key or when the
    // key runs already; ended and destroyed when IsRunnable answers false.
    void Add(VSequence* sequence, HashedString key, int32_t priority);
    // Queued whatever the state, and handed to Add at the end of the next
    // Update, Remove or Clear(false).
    void AddPending(VSequence* sequence, HashedString key, int32_t priority);
    // Ends (interrupted) and destroys the sequence running under the key.
    void Remove(HashedString key);
    // Ends (interrupted) and destroys every running sequence, then destroys
    // the pending ones unbegun (discardPending) or starts them.
    void Clear(bool discardPending);
    // Updates the sequences whose updateMask shares a bit with mask; those
    // left done are ended and destroyed in the same pass.
    void Update(uint8_t mask, float time, float delta);

    // Whether any running sequence, whatever its mask, blocks input.
    bool IsInputBlocked() const;
    // The running list only, not the pending one.
    bool Contains(HashedString key) const { return Find(key) != nullptr; }
    VSequence* Find(HashedString key) const;
    uint32_t GetRunningCount() const { return mRunning.count; }
    // In list (priority) order; null past the end.
    const Entry* GetRunning(uint32_t index) const
    {
        return index < mRunning.count ? mRunning[index] : nullptr;
    }
    uint32_t GetPendingCount() const { return mPending.count; }

private:
    enum class PendingKind : uint8_t
    {
        Add,
        Remove,
        Clear,
    };

    struct Pending
    {
        VSequence* sequence = nullptr;
        HashedString key;
        int32_t priority = -1;
        PendingKind kind = PendingKind::Add;
        bool discard = false;
    };

    void ApplyPending();
    void RemoveNow(HashedString key);
    void ClearNow(bool discardPending);
    static int ComparePriority(const void* a, const void* b, void* user);

    VArray<Entry*> mRunning;
    VArray<Pending> mPending;
    bool mUpdating = false;
};
