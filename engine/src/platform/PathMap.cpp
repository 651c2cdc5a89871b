// Engine paths to system paths, and the wildcard match of folder listings.
#include "platform/Files.h"

#include <mutex>
#include <unordered_map>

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

// Listings of folders whose entries have settled, so a look-up that misses
// does not list the same folder again. An entry holds while the folder's stamp
// is unchanged: any entry made, removed or renamed in it changes the stamp.
class ListingCache
{
public:
    // The real spelling of the entry of the folder that matches the name
    // ignoring case (the first in name order); false when none does or the
    // folder cannot be read.
    bool Find(const std::string& folder, std::string_view name, std::string& out)
    {
        FolderStamp stamp;
        if (!GetFolderStamp(folder, stamp))
        {
            return false;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        auto at = mListings.find(folder);
        if (at == mListings.end() || !Same(at->second.stamp, stamp))
        {
            Listing listing;
            listing.stamp = stamp;
            if (!ListFolder(folder, "*", listing.entries))
            {
                return false;
            }
            if (!stamp.settled)
            {
                return Match(listing.entries, name, out);
            }
            if (mListings.size() >= kMaxFolders)
            {
                mListings.clear();
            }
            at = mListings.insert_or_assign(folder, std::move(listing)).first;
        }
        return Match(at->second.entries, name, out);
    }

private:
    struct Listing
    {
        FolderStamp stamp;
        std::vector<FolderEntry> entries;
    };
    static constexpr std::size_t kMaxFolders = 64;

    static bool Same(const FolderStamp& a, const FolderStamp& b)
    {
        return a.device == b.device && a.inode == b.inode && a.changed == b.changed;
    }

    static bool Match(const std::vector<FolderEntry>& entries, std::string_view name, std::string& out)
    {
        for (const FolderEntry& entry : entries)
        {
            if (EqualIgnoringCase(entry.name, name))
            {
                out = entry.name;
                return true;
            }
        }
        return false;
    }

    std::mutex mMutex;
    std::unordered_map<std::string, Listing> mListings;
};

ListingCache& Listings()
{
    static ListingCache cache;
    return cache;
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
            // The whole path as written is known to be missing.
            const bool whole = end == path.size() && path.compare(0, pos, result) == 0;
            if (whole || !Exists(result + component))
            {
                // Below a missing component nothing can match any more.
                matching = Listings().Find(result.empty() ? std::string(".") : result, part, component);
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
