// Fuzz target: a save file's checkpoint packages loaded the way a continue
// and a slot card read them: the summary of each package's player and world
// records, and every progress component's saved state.
#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"
#include "game/application/SeedComponent.h"
#include "game/world/DynEntRecComponent.h"
#include "game/world/ProgressComponents.h"
#include "game/world/SaveSlotSummary.h"
#include "game/world/StateComponents.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Loads one named child of a record, as saved state, into a fresh component and saves it again.
// The output is dropped: the point is that both calls get through whatever the file held.
template <typename Component>
void LoadChild(const EZNode& record, const char* name, VArray<VString>& strings)
{
    Component component;
    component.Load(record.FindChild(0, HashedString::FromText(name)), strings, true);
    EZNode out;
    component.Save(out, strings);
}

void LoadPackage(VSaveMgr& mgr, HashedString package)
{
    // The copy must stay in this local: the records found below point into it for the rest of the
    // function.
    const SavePackage copy = mgr.GetPackageCopy(package);
    const auto* player = copy.records.Find(kPlayerRecordGuid);
    const auto* world = copy.records.Find(kWorldRecordGuid);
    // A package without one of the records falls back to the empty record, so the summary and the
    // components also run on absent data.
    const SaveRecord& p = player != nullptr ? player->value : SaveRecord::GetEmpty();
    const SaveRecord& w = world != nullptr ? world->value : SaveRecord::GetEmpty();
    // The same records are summarised with the game-over flag off and on, and neither may give an
    // infinite or NaN number.
    for (bool gameOver : {false, true})
    {
        const SaveSlotSummary s = SummaryFromRecords(p, w, gameOver);
        if (!std::isfinite(s.Health) || !std::isfinite(s.MaxHealth) || !std::isfinite(s.PlayTime))
        {
            std::abort();
        }
    }
    // Copied because p is const, while LoadChild needs an array it can pass on to Load and Save.
    VArray<VString> strings = p.texts;
    LoadChild<LivesComponent>(p.node, "Lives", strings);
    LoadChild<PlayTimeComponent>(p.node, "PlayTime", strings);
    LoadChild<SplitsComponent>(p.node, "Splits", strings);
    LoadChild<NewGamePlusComponent>(p.node, "NewGamePlus", strings);
    LoadChild<EventLockComponent>(w.node, "EventLock", strings);
    LoadChild<SeedComponent>(w.node, "Seed", strings);
    LoadChild<DynEntRecComponent>(w.node, "DynEntRec", strings);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VSaveMgr* mgr = VSaveMgr::GetInstance();
    if (mgr == nullptr || !mgr->LoadFromBytes(data, size))
    {
        return 0;
    }
    for (const char* package : {"checkpoint_death", "checkpoint_gameover"})
    {
        LoadPackage(*mgr, HashedString::FromText(package));
    }
    LoadPackage(*mgr, HashedString::None());
    // The manager outlives this call, so its packages are dropped here to keep one input from
    // leaking into the next.
    mgr->Clear();
    return 0;
}
