// The installed script component hooks.
#include "entities/ScriptComponentHooks.h"

ScriptComponentHooks& GetScriptComponentHooks()
{
    static ScriptComponentHooks hooks;
    return hooks;
}
