// Menu base.
#include "menus/VMenu.h"

VMenu::~VMenu() = default;
