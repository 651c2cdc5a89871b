// Deleting a slot's saves. The only file removed is a save file
// "Saves/<slot>/<save>/packages.vsd" below the user folder: a save whose
// folder is "." or "..", or whose path passes through a symbolic link, is
// left alone with a log line.
#pragma once

#include "foundation/HashedString.h"

#include <string>

// The system path of the save file when it may be deleted; empty otherwise.
std::string DeletableSavePath(HashedString slot, HashedString save);
// Deletes every save file of the slot that may be deleted; the number deleted.
int DeleteSlotSaves(HashedString slot);
