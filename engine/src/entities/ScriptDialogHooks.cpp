// The script words' hooks into the dialog components.
#include "entities/ScriptDialogHooks.h"

ScriptDialogHooks& GetScriptDialogHooks()
{
    static ScriptDialogHooks hooks;
    return hooks;
}
