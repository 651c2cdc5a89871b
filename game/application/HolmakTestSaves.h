// HolmakTestSaves: the console's test saves ("CC_Test_Save" in the current
// slot) and attract recordings ("ATTR_<name>" in the last slot that holds a
// save, with the input recording TEMP_Attract/attr_<name>.vir in the user
// folder).
//
// Names from the console reach file paths and save ids only when they are
// plain (kMaxNameLength letters, digits, "_" or "-" at most), and a path is
// used only when it resolves inside the recordings folder. A reload checks
// that its save exists and reads whole before the world is torn down, so a
// missing or damaged save is reported and the running game kept.
#pragma once

#include "foundation/HashedString.h"
#include "shell/ConsoleCommand.h"

#include <cstdint>
#include <string>

class HolmakTestSaves
{
public:
    static constexpr int32_t kMaxNameLength = 32;
    static constexpr const char* kTestSaveId = "CC_Test_Save";

    static void NukeSave(const ConsoleArgs& args);
    static void ForceSave(const ConsoleArgs& args);
    static void ForceLoad(const ConsoleArgs& args);
    static void ForceRebuild(const ConsoleArgs& args);
    // "attract record|play|stop <name>"; fewer words or another action do
    // nothing.
    static void Attract(const ConsoleArgs& args);

    // [A-Za-z0-9_-]{1,kMaxNameLength}.
    static bool IsPlainName(const char* name);
    // The system path of the name's recording, below the user folder's
    // recordings folder (created). False for a name that is not plain, no
    // user folder, or a path that would leave the folder.
    static bool RecordingPath(const char* name, std::string& out);
    // The last slot, in the save manager's sorted list, that holds a save;
    // false when none does.
    static bool FindAttractSlot(HashedString& slot);
};
