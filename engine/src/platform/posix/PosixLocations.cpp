// Program, working and documents folders and the host name on Linux.
#include "platform/Locations.h"

#include "platform/Files.h"
#include "platform/UserDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform
{

namespace
{
// Finds the folders the program works with, and the host name, from environment variables, /proc
// and system calls. The lookups return an empty string when they find no answer, which callers
// must check. Documents and cache folders try the environment first and then fall back to the home
// folder; nothing is cached, so a changed variable shows at the next call. An unset variable and
// an empty one are treated alike.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
    {
        return home;
    }
    // The user database answers when HOME is unset. Its record lies in storage that later lookups
    // may overwrite, so the path is copied out.
    const passwd* user = getpwuid(getuid());
    return (user != nullptr && user->pw_dir != nullptr) ? std::string(user->pw_dir) : std::string();
}

std::string WithoutTrailingSlash(std::string path)
{
    // Stops at one character so that the root "/" survives.
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    return path;
}

std::string XdgDocumentsFolder(const std::string& home)
{
    std::string configHome = Environment("XDG_CONFIG_HOME");
    if (configHome.empty())
    {
        if (home.empty())
        {
            return {};
        }
        configHome = home + "/.config";
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(configHome + "/user-dirs.dirs", bytes))
    {
        return {};
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return DocumentsFolderFromUserDirs(text, home);
}
} // namespace

std::string GetProgramPath()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
        {
            return {};
        }
        // readlink cuts a long path without an error and adds no terminator. A result that fills
        // the buffer may be cut, so 256 bytes in a 256-byte buffer lead to another try with 512.
        if (static_cast<std::size_t>(length) < buffer.size())
        {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetProgramFolder()
{
    std::string path = GetProgramPath();
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
    {
        return {};
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string GetWorkingFolder()
{
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        // getcwd also fails for reasons that more room cannot cure, so this limit is what ends the
        // loop. The last try uses 131072 bytes.
        if (buffer.size() > 65536)
        {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// The working folder belongs to the whole process, so relative paths in other threads change
// meaning too.
bool SetWorkingFolder(const std::string& folder)
{
    return !folder.empty() && chdir(folder.c_str()) == 0;
}

bool SetWorkingFolderToProgramFolder()
{
    return SetWorkingFolder(GetProgramFolder());
}

std::string GetDocumentsFolder()
{
    // This variable overrides both the desktop setting and the home folder.
    std::string root = Environment("VOST_USER_ROOT");
    if (!root.empty())
    {
        return WithoutTrailingSlash(root);
    }
    std::string home = HomeFolder();
    std::string xdg = XdgDocumentsFolder(home);
    if (!xdg.empty())
    {
        return xdg;
    }
    return home.empty() ? std::string() : WithoutTrailingSlash(home) + "/Documents";
}

std::string GetCacheFolder()
{
    std::string xdg = Environment("XDG_CACHE_HOME");
    // A relative value is passed over, as it would depend on the working folder.
    if (!xdg.empty() && xdg[0] == '/')
    {
        return WithoutTrailingSlash(xdg);
    }
    std::string home = HomeFolder();
    return home.empty() ? std::string() : WithoutTrailingSlash(home) + "/.cache";
}

std::string GetHostName()
{
    std::vector<char> buffer(256, '\0');
    // A name that is cut may come without a terminator. The last byte is kept out of the call and
    // stays zero.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0)
    {
        return {};
    }
    return std::string(buffer.data());
}

} // namespace platform
