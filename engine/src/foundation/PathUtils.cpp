// Engine path building and the user's data folder.
#include "foundation/PathUtils.h"

#include "foundation/VCoreApp.h"
#include "platform/Files.h"
#include "platform/Locations.h"

#include <string>

namespace
{
// Builds engine paths in three steps: SplitPath cuts text into parts, CollapsePath resolves the
// special ones, and JoinPath puts the rest together while making missing folders. BuildFolderPath
// runs these steps on base and relative together, so a restart part in the relative path discards
// the base. JoinContainedPath puts a check in front that refuses such parts before any folder is
// touched. GetUserDataPath assembles its folder directly from the documents folder and names, and
// GetUserDataFilePath uses that result as a base.
bool IsDrivePart(const VString& part)
{
    const int32_t length = part.GetLength();
    return length > 0 && part.GetText()[length - 1] == ':';
}

bool IsRestartPart(const VString& part)
{
    return part.EqualsNoCase("~") || part.EqualsNoCase("$ROOT$") || IsDrivePart(part);
}

bool IsDotDot(const VString& part)
{
    return part == "..";
}

void MakeEngineFolder(const VString& path)
{
    // Failure (it exists, or cannot be made) shows up when the file is used.
    platform::MakeFolder(platform::MapPath(path.GetText()));
}

const VCoreApp& App()
{
    // A static object, so the returned reference stays valid when no application object exists.
    static const VCoreApp bare;
    const VCoreApp* app = VCoreApp::GetInstance();
    return app != nullptr ? *app : bare;
}
} // namespace

VString NormalizeSlashes(const VString& path)
{
    return path.Replace("/", "\\");
}

void SplitPath(const VString& path, VArray<VString>& out)
{
    out.RemoveAll();
    if (path.IsEmpty())
    {
        return;
    }
    NormalizeSlashes(path).Split("\\", out);
    // A leading separator splits into an empty first part, which CollapsePath would drop as noise.
    // The marker keeps the path rooted, also after it has been appended to a base.
    if (out.count > 0 && out[0].IsEmpty())
    {
        out[0] = "$ROOT$";
    }
}

// Works in place, with the parts before i already settled. Joining "\a\b" and "..\c" gives
// "$ROOT$", a, b, "..", c; the root becomes empty, then ".." removes b, leaving "", a, c, which
// joins to "\a\c".
void CollapsePath(VArray<VString>& parts)
{
    uint32_t i = 0;
    while (i < parts.count)
    {
        const VString& part = parts[i];
        if (part.IsEmpty() || part == ".")
        {
            parts.RemoveAt(i);
            // No step forward, since the removal has moved the next part to this index.
            continue;
        }
        if (IsRestartPart(part))
        {
            parts.RemoveRange(0, i);
            if (parts[0].EqualsNoCase("$ROOT$"))
            {
                parts[0] = "";
            }
            // Goes on behind the restart part. Looking at index 0 again would remove the root,
            // which is now an empty part.
            i = 1;
            continue;
        }
        if (IsDotDot(part) && i > 0 && !IsDotDot(parts[i - 1]))
        {
            // Above the root there is nothing: the ".." goes, the root stays.
            const VString& before = parts[i - 1];
            if (i == 1 && (before.IsEmpty() || IsRestartPart(before)))
            {
                parts.RemoveAt(i);
                continue;
            }
            parts.RemoveRange(i - 1, 2);
            // Two parts went, starting one before i, so the next unread part is now at i - 1.
            --i;
            continue;
        }
        ++i;
    }
}

VString JoinPath(const VArray<VString>& parts, int32_t kind)
{
    VString text;
    // Must come before the folder count below, where count - 1 is unsigned and would wrap around
    // for an empty list.
    if (parts.count == 0)
    {
        return text;
    }
    // The folders on the way are made only when the deepest is missing: a
    // path into folders that exist costs one look-up, not one per part.
    const uint32_t folders = kind == kPathKindFolder ? parts.count : parts.count - 1;
    VString deepest;
    for (uint32_t i = 0; i < folders; ++i)
    {
        deepest += parts[i];
        deepest += "\\";
    }
    const bool make = folders > 0 && !platform::FolderExists(platform::MapPath(deepest.GetText()));
    for (uint32_t i = 0; i < parts.count; ++i)
    {
        text += parts[i];
        if (i + 1 < parts.count)
        {
            // The separator goes on before the folder is made, and parents come before children:
            // "", "a", "f.txt" as a file path tries "\" and then "\a\", never the file name.
            text += "\\";
            if (make)
            {
                MakeEngineFolder(text);
            }
        }
    }
    if (kind == kPathKindFolder)
    {
        text += "\\";
        if (make)
        {
            MakeEngineFolder(text);
        }
    }
    else if (kind == kPathKindAuto && platform::FolderExists(platform::MapPath(text.GetText())))
    {
        text += "\\";
    }
    return text;
}

VString BuildFolderPath(const VString& base, const VString& relative, int32_t kind)
{
    VArray<VString> parts;
    VArray<VString> more;
    SplitPath(base, parts);
    SplitPath(relative, more);
    parts.Append(more);
    CollapsePath(parts);
    return JoinPath(parts, kind);
}

bool IsContainedRelativePath(const VString& relative)
{
    const VString path = NormalizeSlashes(relative);
    // Checked on the text itself, because after the split a leading separator is just an empty
    // part, which the loop lets through.
    if (!path.IsEmpty() && path.GetText()[0] == '\\')
    {
        return false;
    }
    VArray<VString> parts;
    path.Split("\\", parts);
    for (const VString& part : parts)
    {
        // Catches "C:x", which IsDrivePart misses because it looks at the last character.
        const bool drive = part.GetLength() >= 2 && part.GetText()[1] == ':';
        if (IsDotDot(part) || IsRestartPart(part) || drive)
        {
            return false;
        }
    }
    return true;
}

bool JoinContainedPath(const VString& base, const VString& relative, int32_t kind, VString& out)
{
    if (!IsContainedRelativePath(relative))
    {
        out = VString();
        return false;
    }
    out = BuildFolderPath(base, relative, kind);
    return true;
}

bool GetUserDataPath(const char* subfolder, VString& out, const char* titleFolder, bool create)
{
    std::string documents = platform::GetDocumentsFolder();
    if (documents.empty())
    {
        out = VString();
        return false;
    }
    // Keeps the platform's own separators for MakeFolders, while the other copy is turned into
    // engine form.
    const std::string systemDocuments = documents;
    for (char& c : documents)
    {
        if (c == '/')
        {
            c = '\\';
        }
    }
    VString work(documents.c_str(), static_cast<int32_t>(documents.size()));
    const char* names[] = {App().GetUserFolderName(), titleFolder, subfolder};
    VArray<VString> steps;
    for (const char* name : names)
    {
        if (name == nullptr || name[0] == 0)
        {
            continue;
        }
        work += "\\";
        work += name;
        // Each step holds the path so far, so the folders can later be made from the outermost
        // inwards. A skipped name adds neither a separator nor a step.
        steps.Add(work);
    }
    // Asked for at every save, log line and setting: a folder already there
    // costs one look-up, not a try at making each folder on the way.
    if (create && !platform::FolderExists(platform::MapPath(work.GetText())))
    {
        platform::MakeFolders(systemDocuments);
        for (uint32_t i = 0; i < steps.count; ++i)
        {
            MakeEngineFolder(steps[i]);
        }
    }
    out = work;
    return true;
}

VString GetUserDataFilePath(const VString& relative, int32_t kind)
{
    VString root;
    // The empty subfolder is skipped, so root ends at the game folder. A failure returns before
    // the relative path is used, which would otherwise be built without its root.
    if (!GetUserDataPath("", root, App().GetGameFolderName(), true))
    {
        return VString();
    }
    return BuildFolderPath(root, relative, kind);
}
