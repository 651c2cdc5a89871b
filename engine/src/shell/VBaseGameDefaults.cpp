// Base game defaults: opening web pages and the program's own folders.
//
// The text to open may come from a console line, so only two forms pass:
// a plain http or https address, and an existing folder below the game's
// user data folder or the program's folder. The opener gets it as one
// argument, never through a shell.
#include "shell/VBaseGame.h"

#include "foundation/PathUtils.h"
#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/System.h"

#include <string>

namespace
{
// Decides whether a text may be opened and passes it to the platform's opener. OpenUrl first tries
// IsWebAddress, which lets the text through unchanged; otherwise IsOwnFolder maps it to its system
// form and compares that with the two permitted roots. The folder checks work on the mapped path,
// and that same path is what gets opened. A text that fails both tests is refused before the
// window leaves fullscreen.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i] != 0; ++i)
    {
        if (i >= text.size())
        {
            return false;
        }
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i])
        {
            return false;
        }
    }
    return true;
}

bool IsWebAddress(const std::string& text)
{
    size_t start = 0;
    if (StartsWithNoCase(text, "http://"))
    {
        start = 7;
    }
    else if (StartsWithNoCase(text, "https://"))
    {
        start = 8;
    }
    else
    {
        return false;
    }
    if (text.size() <= start || text[start] == '/')
    {
        return false;
    }
    // Unsigned, so that bytes from 0x80 up do not turn negative and fail the test for blanks and
    // control characters.
    for (unsigned char c : text)
    {
        if (c <= 0x20 || c == 0x7F)
        {
            return false;
        }
    }
    return true;
}

// The system form without trailing separators ("/" stays "/").
std::string SystemFolder(const std::string& path)
{
    std::string mapped = platform::MapPath(path);
    while (mapped.size() > 1 && mapped.back() == '/')
    {
        mapped.pop_back();
    }
    return mapped;
}

bool HasDotParts(const std::string& path)
{
    size_t start = 0;
    // The bound includes size() so that the part after the last slash is examined too; "/a/.."
    // yields "", "a" and "..".
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "." || part == "..")
        {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool IsInside(const std::string& path, const std::string& root)
{
    if (root.empty() || root[0] != '/')
    {
        return false;
    }
    if (path == root)
    {
        return true;
    }
    // The added slash stops a sibling from matching: with root "/data/game", "/data/game2" is
    // outside. Root "/" already ends in one.
    const std::string prefix = root == "/" ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// systemPath may be written even when the answer is false, so use it only after true.
bool IsOwnFolder(const std::string& text, const char* titleFolder, std::string& systemPath)
{
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7F)
        {
            return false;
        }
    }
    systemPath = SystemFolder(text);
    // The empty test guards the index after it. Dot parts must go because IsInside compares text
    // only: "/root/../x" begins with "/root/".
    if (systemPath.empty() || systemPath[0] != '/' || HasDotParts(systemPath) ||
        !platform::FolderExists(systemPath))
    {
        return false;
    }
    VString userRoot;
    if (GetUserDataPath("", userRoot, titleFolder, false) &&
        IsInside(systemPath, SystemFolder(userRoot.GetText())))
    {
        return true;
    }
    const std::string programFolder = platform::GetProgramFolder();
    // An empty program folder is skipped before it can be mapped.
    return !programFolder.empty() && IsInside(systemPath, SystemFolder(programFolder));
}
} // namespace

bool VBaseGame::OpenUrl(const VString& url)
{
    const std::string text(url.GetText(), static_cast<size_t>(url.GetLength()));
    std::string target;
    if (IsWebAddress(text))
    {
        target = text;
    }
    else if (!IsOwnFolder(text, GetGameFolderName(), target))
    {
        if (DoLogging())
        {
            VLog::Log("Refused to open \"" + text + "\": neither a web address nor a folder of the game");
        }
        return false;
    }
    if (DoLogging())
    {
        VLog::Log("Opening URL " + text + " in a new window");
    }
    LeaveFullscreen();
    return platform::System::Get().OpenUrl(target);
}
