// Builders for render-path trees as content writes them: a word with its
// keys, added under a parent node.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"

#include <initializer_list>
#include <utility>

namespace pathtree
{
using Keys = std::initializer_list<std::pair<const char*, const char*>>;

inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Adds a `word` node with the keys' texts under `parent` and returns it.
inline EZNode& Add(EZNode& parent, const char* word, Keys keys = {})
{
    EZNode node;
    node.SetName(Id(word));
    for (const auto& [key, value] : keys)
    {
        node.SetText(Id(key), value);
    }
    return parent.AddChild(node);
}
} // namespace pathtree
