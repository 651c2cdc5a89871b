// VLocStringRef: the binding-text cache.
#include "shell/VLocStringRef.h"

#include <cstring>

// Holds the action a prompt names and empties its cached binding text and descriptor, so neither
// outlives a reset.
VLocStringRef::VLocStringRef() = default;

VLocStringRef::VLocStringRef(HashedString set, HashedString actionId, bool bracketedName)
    : actionSet(set), action(actionId), bracketed(bracketedName)
{
}

VLocStringRef::~VLocStringRef() = default;

void VLocStringRef::ResetCache()
{
    std::memset(bindingCache, 0, sizeof(bindingCache));
    text = VString();
}
