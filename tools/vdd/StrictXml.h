// The vdd tool's check that an XML text is well formed before the engine's
// lenient element list reader sees it: that reader drops what does not nest
// and never says so, and a content tool must not lose data quietly.
#pragma once

#include <string>

namespace vddtool
{

// True when the text is one document element (after an optional declaration,
// comments and whitespace) whose start and end tags nest and match, with
// quoted attribute values, and nothing but comments and whitespace after it.
// Otherwise false with "line L, column C: what" in error (both counted from 1,
// columns in bytes), at the place of the fault.
//
// Also refused, though XML allows them, are the forms the engine's reader
// misreads: a '>' inside an attribute value or inside a comment, and a
// declaration (DOCTYPE, CDATA) other than a comment.
bool CheckWellFormed(const std::string& text, std::string& error);

} // namespace vddtool
