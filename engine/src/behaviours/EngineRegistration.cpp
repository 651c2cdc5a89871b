// The engine's registrations in their fixed order.
#include "behaviours/EngineRegistration.h"

#include "behaviours/AnimRegistration.h"
#include "behaviours/DialogRegistration.h"
#include "behaviours/HealthRegistration.h"
#include "behaviours/PopupRegistration.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/ExpressionLexer.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptConditions.h"
#include "foundation/VSaveMgr.h"
#include "physics/VCollisionComponent.h"
#include "physics/VPlainEntity.h"

// Connects the engine to the shared lists that create objects, add components and run script
// words. The expression operators are set up first, then the factories are listed, each component
// group registers its classes, and the save hook and the script dispatchers follow. Both object
// factories go into one list, so swapping those two calls changes their order there.
void RegisterEngineComponents()
{
    ExpressionLexer::InitOperatorTable();

    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ObjectFactoryList::Register(&CreatePhysicsObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    RegisterPhysicsComponents();
    RegisterHealthComponents();
    RegisterDialogComponents();
    RegisterPopupComponents();
    RegisterAnimComponents();
    VSaveMgr::SetLoadedRecordHook(&HandEntityRecordToGame);
    CommandHandlerList::Register(&DispatchEngineCommand);
    ConditionHandlerList::Register(&DispatchEngineCondition);
}
