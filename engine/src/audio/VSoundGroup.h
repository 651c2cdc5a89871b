// VSoundGroup: sounds whose gain its volume scales. The manager owns the
// group; the group does not own its members.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"

class VSound;

class VSoundGroup
{
public:
    explicit VSoundGroup(HashedString groupId) : id(groupId) {}

    float volume = 1.0f;
    VArray<VSound*> members; // in the order they joined
    HashedString id;
};
