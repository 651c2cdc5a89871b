// What the script word "initdialog" asks of the dialog components, which
// live above the entity framework. The behaviours library installs the entry
// when it registers its dialog components; until then the word only notes
// that it waits. Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

struct ScriptDialogHooks
{
    // Starts a dialog between the context's provider and the consumer of the
    // other party (or of the target named by token 1).
    void (*InitDialog)(const VArray<VString>& tokens, Handle context, Handle other) = nullptr;
};

// The installed hooks (all null at start).
ScriptDialogHooks& GetScriptDialogHooks();
