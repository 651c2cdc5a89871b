// PrintWebReply: an XML reply of a web service shown on the console.
#pragma once

#include "foundation/XmlElement.h"

#include <cstdint>

class VConsole;

// One console line per item, indented by 4 spaces per depth and cut to 255
// bytes: each attribute as "name: value", the element's text when it has
// any, then for each child "[name]" followed by the child at depth + 1.
void PrintWebReply(VConsole& console, const XmlElement& element, int32_t depth);
