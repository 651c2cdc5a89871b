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
    const std::string prefix = root.back() == '/' ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// The path with every existing link resolved; empty when that fails.
std::string Resolve(const std::string& path)
{
    std::error_code error;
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
    fs::file_status status = fs::symlink_status(fs::path(path), error);
    return !error && fs::is_symlink(status);
}

bool HasControlBytes(const std::string& text)
{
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
    fs::path resolved = fs::canonical(fs::path(folder), error);
    if (error || !fs::is_directory(resolved, error))
    {
        return std::string();
    }
    return resolved.string();
}

bool ResolveLocalFolder(const std::string& root, const VString& localpath, std::string& out)
{
    out.clear();
    const std::string text = ToSystemSeparators(localpath);
    if (root.empty() || text.empty() || HasControlBytes(text))
    {
        return false;
    }
    const std::string joined = text[0] == '/' ? text : root + "/" + text;
    if (text[0] != '/' && !IsContainedRelativePath(localpath))
    {
        return false;
    }
    const std::string resolved = CanonicalFolder(joined);
    if (!IsInside(root, resolved))
    {
        return false;
    }
    out = resolved;
    return true;
}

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
    for (const std::string& path : {mapped, mapped + ".part"})
    {
        const std::string resolved = Resolve(path);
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
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || HasControlBytes(name) ||
        name == "." || name == "..")
    {
        return false;
    }
    const std::string resolved = Resolve(platform::MapPath(localFolder + "/" + name));
    if (!IsInside(root, resolved) || !platform::FileExists(resolved))
    {
        return false;
    }
    out = resolved;
    return true;
}

} // namespace patchpaths
