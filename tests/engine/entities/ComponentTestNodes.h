// Definition and saved-state elements built in code for the component tests.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <initializer_list>
#include <utility>

namespace entitytest
{

using NodeValues = std::initializer_list<std::pair<const char*, const char*>>;

inline EZNode MakeNode(const char* name, NodeValues values, std::initializer_list<EZNode> children = {})
{
    EZNode node;
    node.SetName(HashedString::FromText(name));
    for (const auto& value : values)
    {
        node.SetText(HashedString::FromText(value.first), value.second);
    }
    for (const EZNode& child : children)
    {
        node.AddChild(child);
    }
    return node;
}

// The text list components' Load takes; these components keep none.
inline VArray<VString>& Strings()
{
    static VArray<VString> strings;
    return strings;
}

} // namespace entitytest
