// Script target words: the entity a word names for the context and the other
// of the running script.
//
// "Self"/"Context", "Other", "Player", "World", "Enemy", "Friend"/"Friendly",
// else a Handle datum of that name (the context's data first, else the
// other's; a datum that holds no live entity goes on to the tags), else the
// first entity carrying the word as a tag (through the tag index, never a
// walk of the live entities). Words match without regard to case. Main
// thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"

class VBaseGame;
class VEntity;

VEntity* ResolveTarget(HashedString id, Handle context, Handle other);

// The running game when there is one; a script never creates it.
VBaseGame* StoredGame();

// The entity of the object the handle resolves to (an entity, a component's
// owner, a shape's owner's entity); null when it resolves to nothing.
VEntity* EntityOf(Handle handle);

// Whether "Enemy" (hostile) or "Friend" (friendly) lets the other through,
// the context's side asked about first. A missing allegiance on either side
// counts as both.
bool AllegianceAllows(Handle context, Handle other, bool hostile);
