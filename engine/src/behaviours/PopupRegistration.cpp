// The popup component's registration.
#include "behaviours/PopupRegistration.h"

#include "behaviours/VPopupComponent.h"
#include "entities/ComponentRegistry.h"

// Prepares the component name table, then adds the popup component class to the registry.
void RegisterPopupComponents()
{
    InitComponentNameTable();
    RegisterComponentClass<VPopupComponent>();
}
