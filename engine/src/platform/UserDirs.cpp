// The documents line of the desktop's user-dirs.dirs.
#include "platform/UserDirs.h"

namespace platform
{

namespace
{
// Finds the documents folder by scanning the text line by line, stripping each matching value of
// its quotes and turning it into an absolute path. DocumentsFolderFromUserDirs cuts the lines,
// Unquoted cleans the value, and FolderOf expands and checks it. An unusable value comes back as
// an empty string, which the scan passes over.
std::string_view Unquoted(std::string_view value)
{
    // The carriage return goes first, or the closing quote would not be the last character.
    if (!value.empty() && value.back() == '\r')
    {
        value.remove_suffix(1);
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// The folder a value names, or empty when it names none.
std::string FolderOf(std::string_view value, const std::string& home)
{
    std::string path;
    constexpr std::string_view kHome = "$HOME";
    if (value.substr(0, kHome.size()) == kHome)
    {
        std::string_view rest = value.substr(kHome.size());
        if (home.empty() || (!rest.empty() && rest.front() != '/'))
        {
            return {};
        }
        path = home;
        // A home of "/" with "$HOME/Docs" gives "/Docs", not "//Docs".
        if (!rest.empty() && path.back() == '/')
        {
            path.pop_back();
        }
        path.append(rest);
    }
    else
    {
        path.assign(value);
    }
    if (path.empty() || path.front() != '/')
    {
        return {};
    }
    // The size check keeps a path of "/" alone whole.
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}
} // namespace

std::string DocumentsFolderFromUserDirs(std::string_view text, const std::string& home)
{
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    std::string found;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line.substr(start, kKey.size()) != kKey)
        {
            continue;
        }
        std::string folder = FolderOf(Unquoted(line.substr(start + kKey.size())), home);
        if (!folder.empty())
        {
            // A later usable line wins; a later unusable one leaves the earlier result.
            found = std::move(folder);
        }
    }
    return found;
}

} // namespace platform
