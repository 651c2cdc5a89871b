// Reading configuration variables without creating them.
//
// The shell asks many variables once per frame; one that is not registered
// (yet) answers the caller's default and is not added to the store.
#pragma once

#include "foundation/HashedString.h"

class VConfigVar;

// The first variable of the key in the section of the current set, or null.
VConfigVar* FindConfigVar(HashedString section, HashedString key);
// The value of a bool, float or int variable; def when absent or of another type.
bool ReadConfigBool(HashedString section, HashedString key, bool def);
float ReadConfigFloat(HashedString section, HashedString key, float def);
// Sets a bool variable through SetBool (listeners hear of a change); one that
// is absent or of another type is left alone.
void WriteConfigBool(HashedString section, HashedString key, bool value);
