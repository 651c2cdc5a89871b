// The installed health and AI entries of the script words.
#include "entities/ScriptBehaviourHooks.h"

ScriptBehaviourHooks& GetScriptBehaviourHooks()
{
    static ScriptBehaviourHooks hooks;
    return hooks;
}
