// The script words' hooks into the anim component.
#include "entities/ScriptAnimHooks.h"

ScriptAnimHooks& GetScriptAnimHooks()
{
    static ScriptAnimHooks hooks;
    return hooks;
}
