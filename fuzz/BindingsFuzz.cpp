// Fuzz target: the bindings file reader over a small set of groups; what it
// accepts must write and read back to the same bytes.
#include "foundation/HashedString.h"
#include "input/VInputActionMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VInputActionMgr* mgr = VInputActionMgr::GetInstance();
    if (mgr->GetGroupCount() == 0)
    {
        const HashedString gameplay = HashedString::FromText("Gameplay");
        mgr->AddGroup(gameplay, true, true, false, false);
        for (const char* a : {"Jump", "Enter", "Bomb"})
        {
            mgr->AddAction(gameplay, HashedString::FromText(a), false);
        }
        VArray<HashedString> combo;
        combo.Add(HashedString::FromText("Jump"));
        combo.Add(HashedString::FromText("Enter"));
        mgr->AddCombo(gameplay, combo);
    }
    if (!mgr->ReadBindings(data, size))
    {
        return 0;
    }
    const std::string first = mgr->WriteBindings();
    if (!mgr->ReadBindings(reinterpret_cast<const uint8_t*>(first.data()), first.size()) ||
        mgr->WriteBindings() != first)
    {
        std::abort();
    }
    return 0;
}
