// The vdd tool's XML form of a data tree, both ways.
//
// The document element is the root node; an element is a node of that name;
// each attribute is a value; child elements are the children in order. A value
// whose key is not a plain XML name, or whose text holds line breaks, is an
// element <_v k="key">text</_v>; a node whose name is not a plain XML name is
// <_n n="name"> with all its values as <_v>. See docs/data-trees.md.
#pragma once

#include "foundation/EZNode.h"

#include <string>

namespace vddtool
{

// Canonical XML of the tree: values sorted by key text, two-space indents,
// LF line ends, so equal trees give equal bytes.
std::string ToXml(const EZNode& root);

// Reads the XML form into root. False with a message in error when the text
// is not well formed (the message gives the line and column) or is not one
// document element in this form.
bool FromXml(const std::string& text, EZNode& root, std::string& error);

} // namespace vddtool
