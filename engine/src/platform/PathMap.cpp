// Engine paths to system paths, and the wildcard match of folder listings.
#include "platform/Files.h"

namespace platform
{

namespace
{
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (FoldCase(a[i]) != FoldCase(b[i]))
        {
            return false;
        }
    }
    return true;
}

bool Exists(const std::string& path)
{
    FileInfo info;
    return GetFileInfo(path, info);
}
} // namespace

std::string MapPath(std::string_view enginePath)
{
    std::string path(enginePath);
    for (char& c : path)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    if (path.empty() || Exists(path))
    {
        return path;
    }

    // Walk the components, taking the real spelling of each one found.
    std::string result;
    std::size_t pos = 0;
    if (path[0] == '/')
    {
        result = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= path.size())
    {
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        std::string_view part(path.data() + pos, end - pos);
        std::string component(part);
        if (matching && !part.empty() && part != "." && part != "..")
        {
            std::string candidate = result + component;
            if (!Exists(candidate))
            {
                std::vector<FolderEntry> entries;
                const std::string folder = result.empty() ? std::string(".") : result;
                bool found = false;
                if (ListFolder(folder, "*", entries))
                {
                    for (const FolderEntry& entry : entries)
                    {
                        if (EqualIgnoringCase(entry.name, part))
                        {
                            component = entry.name;
                            found = true;
                            break;
                        }
                    }
                }
                // Below a missing component nothing can match any more.
                matching = found;
            }
        }
        result += component;
        if (end == path.size())
        {
            break;
        }
        result += '/';
        pos = end + 1;
    }
    return result;
}

bool MatchWildcard(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*")
    {
        pattern = "*";
    }
    // Greedy match with one back-track point: linear for "*" patterns.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
        {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
    {
        ++p;
    }
    return p == pattern.size();
}

} // namespace platform
