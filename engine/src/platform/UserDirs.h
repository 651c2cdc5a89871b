// Reader of the desktop's user-dirs.dirs, the file that names the user's
// documents folder. Its bytes come from outside the program, so the reader
// is a plain function of the text that tests and the fuzz target call.
#pragma once

#include <string>
#include <string_view>

namespace platform
{

// The documents folder named by a user-dirs.dirs text: the last line
// XDG_DOCUMENTS_DIR="..." (quotes optional, leading blanks and a line's
// trailing "\r" allowed) whose value, after "$HOME" at its start is replaced
// by `home`, is an absolute path. "$HOME" counts only whole (alone or before
// "/"). The result has no trailing "/"; empty when no line qualifies.
std::string DocumentsFolderFromUserDirs(std::string_view text, const std::string& home);

} // namespace platform
