// Fills the game object's scripting hooks.
#include "game/flow/GameScriptRegistration.h"

#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/GameCommandWords.h"
#include "game/flow/GameConditionWords.h"

// Stores three function addresses in the shared hook table; no handler is called here, and running
// it again writes the same values.
void RegisterGameScripting()
{
    HolmakGameHooks& hooks = HolmakGameHooks::Get();
    hooks.componentFactory = &HolmakComponentFactory::Create;
    hooks.commandHandler = &GameCommandWords::Dispatch;
    hooks.conditionHandler = &GameConditionWords::Dispatch;
}
