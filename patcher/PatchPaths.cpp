// Containment checks for the patch list's names.
#include "patcher/PatchPaths.h"

#include "foundation/PathUtils.h"
#include "platform/Files.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace patchpaths
{

namespace
{
// Works on a copy; the VString keeps its own separators. Callers that also need
// IsContainedRelativePath hand it the list's original text, not this result.
std::string ToSystemSeparators(const VString& text)
{
    std::string out = text.GetText();
    for (char& c : out)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return out;
}

// A comparison of text only, so both paths must already be resolved. An empty path, which is what
// Resolve and CanonicalFolder give on failure, is not inside any root.
bool IsInside(const std::string& root, const std::string& path)
{
    if (root.empty())
    {
        return false;
    }
    if (path == root)
    {
        return true;
    }
    // The closing slash keeps siblings apart: "/game2/a" does not start with "/game/". A root of
    // "/" already ends in one and must not become "//".
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// The path with every existing link resolved; empty when that fails.
std::string Resolve(const std::string& path)
{
    std::error_code error;
    // The weak form resolves the part of the path that exists and appends the rest, so a file
    // still to be downloaded gets a usable result as well.
    fs::path resolved = fs::weakly_canonical(fs::path(path), error);
    if (error)
    {
        return std::string();
    }
    return resolved.lexically_normal().string();
}

bool IsDanglingLink(const std::string& path)
{
    std::error_code error;
    // Asks about the link itself rather than its target. A path that does not exist gives false,
    // so new files pass.
    fs::file_status status = fs::symlink_status(fs::path(path), error);
    return !error && fs::is_symlink(status);
}

bool HasControlBytes(const std::string& text)
{
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, are not mistaken for values
    // below 0x20.
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7f)
        {
            return true;
        }
    }
    return false;
}
} // namespace

std::string CanonicalFolder(const std::string& folder)
{
    std::error_code error;
    // Unlike the weak form in Resolve, this one reports an error when any part of the path is
    // missing.
    fs::path resolved = fs::canonical(fs::path(folder), error);
    if (error || !fs::is_directory(resolved, error))
    {
        return std::string();
    }
    return resolved.string();
}

// The out text stays empty unless the whole check succeeds. The root itself is accepted as the
// local folder, because IsInside counts equal paths as inside.
bool ResolveLocalFolder(const std::string& root, const VString& localpath, std::string& out)
{
    out.clear();
    const std::string text = ToSystemSeparators(localpath);
    if (root.empty() || text.empty() || HasControlBytes(text))
    {
        return false;
    }
    // An absolute name is taken as it stands and can still pass when it lies inside the root. The
    // test sees converted separators, so "\Data" counts as absolute too.
    const std::string joined = text[0] == '/' ? text : root + "/" + text;
    if (text[0] != '/' && !IsContainedRelativePath(localpath))
    {
        return false;
    }
    const std::string resolved = CanonicalFolder(joined);
    // Also covers a missing folder: CanonicalFolder then gave an empty text, which IsInside turns
    // down.
    if (!IsInside(root, resolved))
    {
        return false;
    }
    out = resolved;
    return true;
}

// Gives back the mapped path, not the resolved one; resolving serves the check alone.
// PatchRun::CheckNames uses this both to accept a name and to see which file another entry
// reaches.
bool ResolveContainedFile(const std::string& root, const std::string& localFolder, const VString& local,
                          std::string& out)
{
    out.clear();
    const std::string text = ToSystemSeparators(local);
    if (text.empty() || HasControlBytes(text) || !IsContainedRelativePath(local) ||
        !IsInside(root, localFolder))
    {
        return false;
    }
    // The engine's lookup ignores letter case, so check the file it will use.
    const std::string mapped = platform::MapPath(localFolder + "/" + text);
    // Both names are checked because data arrives under the ".part" name and is moved to the final
    // one later; a link at either place could lead elsewhere.
    for (const std::string& path : {mapped, mapped + ".part"})
    {
        const std::string resolved = Resolve(path);
        // The name must reach something below the folder, so a path that resolves to the folder
        // itself is refused as well.
        if (!IsInside(localFolder, resolved) || resolved == localFolder)
        {
            return false;
        }
        // A link that still stands after resolving leads nowhere (yet).
        if (IsDanglingLink(resolved))
        {
            return false;
        }
    }
    out = mapped;
    return true;
}

bool ResolveProgram(const std::string& root, const std::string& localFolder, const VString& exe,
                    std::string& out)
{
    out.clear();
    const std::string name = exe.GetText();
    // Separators are refused in both spellings, so the name can only be looked up directly in the
    // local folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || HasControlBytes(name) ||
        name == "." || name == "..")
    {
        return false;
    }
    const std::string resolved = Resolve(platform::MapPath(localFolder + "/" + name));
    // Measured against the root, not the local folder: a link in the local folder may point to a
    // program elsewhere in the install root. The resolved path is what callers get.
    if (!IsInside(root, resolved) || !platform::FileExists(resolved))
    {
        return false;
    }
    out = resolved;
    return true;
}

// Does not look for ".." itself; PatchRun calls it with names that have passed
// ResolveContainedFile.
bool MakeContainedFolders(const std::string& localFolder, const VString& local, std::string& why)
{
    why.clear();
    const std::string text = ToSystemSeparators(local);
    const std::size_t lastSlash = text.find_last_of('/');
    if (lastSlash == std::string::npos)
    {
        return true;
    }
    std::string prefix;
    std::size_t start = 0;
    // For "a/b/c.txt" the last slash is at 3: the first turn makes "a", the second "a/b", then
    // start is 4 and the loop ends before the file name.
    while (start < lastSlash)
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos || end > lastSlash)
        {
            end = lastSlash;
        }
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
        {
            continue;
        }
        prefix += (prefix.empty() ? "" : "/") + part;
        const std::string folder = platform::MapPath(localFolder + "/" + prefix);
        if (!platform::FolderExists(folder) && !platform::MakeFolder(folder))
        {
            why = "cannot write " + folder + ": " + platform::LastFileError();
            return false;
        }
        // Checked before the next level is made; otherwise a link at "a" would let "a/b" be
        // created wherever it points.
        const std::string resolved = Resolve(folder);
        if (!IsInside(localFolder, resolved) || !platform::FolderExists(resolved))
        {
            why = "the folder " + folder + " leads outside the local folder";
            return false;
        }
    }
    return true;
}

bool BuildRemotePath(const char* prefix, const VString& remotepath, const VString& remote, VString& out,
                     std::string& why)
{
    static const char kHex[] = "0123456789ABCDEF";
    // Joined before cutting, with no separator added, so the server folder has to bring its own
    // closing slash. A ".." formed across the seam, as from "x/." and "./y", is caught too.
    const std::string joined = std::string(remotepath.GetText()) + remote.GetText();
    std::string path = prefix != nullptr ? prefix : "";
    std::string segment;
    why.clear();
    // Runs one step past the end, where a made-up "/" closes the last segment. The prefix is
    // copied as it is, neither checked nor encoded.
    for (std::size_t i = 0; i <= joined.size(); ++i)
    {
        const unsigned char c = i < joined.size() ? static_cast<unsigned char>(joined[i]) : '/';
        if (c < 0x20 || c == 0x7f)
        {
            why = "the remote name holds a control byte";
            return false;
        }
        if (c != '/' && c != '\\')
        {
            segment.push_back(static_cast<char>(c));
            continue;
        }
        if (segment == "..")
        {
            why = "the remote name has a \"..\" part";
            return false;
        }
        // Unsigned bytes keep both table indexes within 0 to 15. A space, 0x20, gives "%20", and
        // "Data\a b" becomes "Data/a%20b".
        for (unsigned char b : segment)
        {
            const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                                    (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
            if (unreserved)
            {
                path.push_back(static_cast<char>(b));
            }
            else
            {
                path.push_back('%');
                path.push_back(kHex[b >> 4]);
                path.push_back(kHex[b & 15]);
            }
        }
        // The made-up final separator must not show up in the path.
        if (i < joined.size())
        {
            path.push_back('/');
        }
        segment.clear();
    }
    // Set at the end alone, so a refused name leaves out as it was.
    out = VString(path.c_str(), static_cast<int32_t>(path.size()));
    return true;
}

std::string LexicalFileKey(const std::string& localFolder, const VString& local)
{
    const std::string text = ToSystemSeparators(local);
    if (text.empty() || text[0] == '/' || text.find(':') != std::string::npos || HasControlBytes(text) ||
        localFolder.empty())
    {
        return std::string();
    }
    // Purely textual: with the folder "/g/p", "x/../a.txt" becomes "/g/p/a.txt" even if "x" does
    // not exist.
    std::string joined = (fs::path(localFolder) / text).lexically_normal().string();
    // Normalizing "x/.." leaves "/g/p/"; without the slash it equals the local folder and is
    // turned down below.
    while (joined.size() > 1 && joined.back() == '/')
    {
        joined.pop_back();
    }
    if (!IsInside(localFolder, joined) || joined == localFolder)
    {
        return std::string();
    }
    return FilePathKey(platform::MapPath(joined));
}

std::string FilePathKey(const std::string& path)
{
    // When resolving fails the key is empty, so callers must not take two empty keys for one file.
    // Bytes outside A to Z are kept, including those of accented letters.
    std::string key = Resolve(path);
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

} // namespace patchpaths
