// VMenuItem: one entry of an item-list menu: the id its button gets and the
// localised text it shows.
#pragma once

#include "foundation/HashedString.h"

struct VMenuItem
{
    HashedString id;
    HashedString file;
    HashedString section;
    HashedString key;
};
