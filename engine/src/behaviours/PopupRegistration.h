// Registers the popup component class with the component registry
// ("Popup"). Called once at start-up, after the entity framework's
// registration; repeated calls do nothing more.
#pragma once

void RegisterPopupComponents();
