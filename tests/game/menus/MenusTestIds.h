// Names as the menu tests write them: hashed from their text.
#pragma once

#include "foundation/HashedString.h"

namespace menustest
{
inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace menustest
