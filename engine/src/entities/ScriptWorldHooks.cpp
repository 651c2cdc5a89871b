// The script words' hooks into the components above the entity framework.
#include "entities/ScriptWorldHooks.h"

ScriptWorldHooks& GetScriptWorldHooks()
{
    static ScriptWorldHooks hooks;
    return hooks;
}
