// VTickable: unregisters from the tick manager on destruction.
#include "foundation/VTickable.h"

#include "foundation/VTickMgr.h"

VTickable::~VTickable()
{
    // A tickable that outlives the manager's teardown has nothing to leave, and
    // must not bring a fresh manager back to life.
    if (VTickMgr* mgr = VTickMgr::GetExisting())
    {
        mgr->DestroyTickable(this, groupMask);
    }
}
