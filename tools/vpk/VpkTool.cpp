// The package tool's operations.
#include "vpk/VpkTool.h"

#include "foundation/VPackage.h"
#include "platform/Files.h"
#include "platform/null/NullSystem.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace vpktool
{

namespace
{

// The package's own complaint (the box the reader showed), when there is one.
std::string OpenFailure(const std::string& packagePath, size_t boxesBefore)
{
    std::string error = "cannot open package " + packagePath;
    if (platform::NullSystem* boxes = platform::NullSystem::GetNull())
    {
        // Only a box added since boxesBefore belongs to this failure; an older one would give a
        // misleading reason.
        const auto shown = boxes->GetMessageBoxes();
        if (shown.size() > boxesBefore)
        {
            error += ": " + shown.back().text;
        }
    }
    return error;
}

// Without the null backend there are no recorded boxes and the count is 0; OpenFailure then gives
// just the path.
size_t BoxCount()
{
    platform::NullSystem* boxes = platform::NullSystem::GetNull();
    return boxes != nullptr ? boxes->GetMessageBoxes().size() : 0;
}

bool OpenPackage(VPackage& package, const std::string& packagePath, std::string& error)
{
    // Counted before Open, so that OpenFailure can tell a box shown by this call from earlier
    // ones.
    const size_t before = BoxCount();
    if (!package.Open(packagePath.c_str()))
    {
        error = OpenFailure(packagePath, before);
        return false;
    }
    return true;
}

// The error_code overload returns false where the other would throw. PackFolder relies on this
// when the output does not exist yet, as no walked file can then be the output.
bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The relative system path of an entry, or empty when the name would leave the folder.
std::string ContainedPath(const std::string& name)
{
    if (name.empty())
    {
        return std::string();
    }
    std::string result;
    size_t start = 0;
    // The test is <= so that a trailing separator still yields a last, empty part: for "a\" start
    // becomes 2, equal to the size, and the name is refused. Without one, start ends at size + 1
    // and the loop stops.
    while (start <= name.size())
    {
        // Both separators split on every platform, so "maps\a.bin" and "maps/a.bin" both become
        // "maps/a.bin".
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
        {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        // A leading separator gives an empty first part, which refuses absolute names, and the
        // colon test refuses drive names such as "C:".  A ".." is refused wherever it stands, even
        // where the path would come back inside the folder.
        if (part.empty() || part == "." || part == ".." || part == "~" || part.find(':') != std::string::npos)
        {
            return std::string();
        }
        if (!result.empty())
        {
            result += '/';
        }
        result += part;
        start = end + 1;
    }
    return result;
}

} // namespace

bool PackFolder(const std::string& folder, const std::string& packagePath, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        error = "not a folder: " + folder;
        return false;
    }
    const fs::path root(folder);
    const fs::path output(packagePath);
    // A file of this name is kept out of the package just like the package itself.
    const fs::path outputNew(packagePath + ".writing");
    std::vector<std::pair<std::string, fs::path>> files;
    fs::recursive_directory_iterator walk(root, ec);
    // A failing increment sets ec and ends the loop, so the test after the loop tells a broken
    // walk from a finished one.
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec))
    {
        if (!walk->is_regular_file(ec) || SameFile(walk->path(), output) || SameFile(walk->path(), outputNew))
        {
            continue;
        }
        const std::string relative = walk->path().lexically_relative(root).generic_string();
        // Where the system allows a backslash in file names, a file "a\b" would get the same entry
        // name as file b in folder a.
        if (relative.find('\\') != std::string::npos)
        {
            error = "a file name holds a backslash: " + relative;
            return false;
        }
        std::string name = relative;
        std::replace(name.begin(), name.end(), '/', '\\');
        files.emplace_back(name, walk->path());
    }
    if (ec)
    {
        error = "cannot read the folder " + folder + ": " + ec.message();
        return false;
    }
    // The walk's order is unspecified, so the sort is what makes the output repeatable. It runs on
    // the finished names, and that matters: "a\x" comes after "a0", while "a/x" would come before
    // it.
    std::sort(files.begin(), files.end());

    VPackage package;
    // Called only after the whole folder has been listed, so a folder that cannot be walked fails
    // before the package is started.
    if (!package.Create(packagePath.c_str()))
    {
        error = "cannot start the package " + packagePath;
        return false;
    }
    for (const auto& [name, path] : files)
    {
        // The name is handed on as a C string, so kNameSize - 1 bytes is the limit and one is left
        // for the terminator.
        if (name.size() >= VPackageEntry::kNameSize)
        {
            error = "name longer than " + std::to_string(VPackageEntry::kNameSize - 1) + " bytes: " + name;
            return false;
        }
        std::vector<std::uint8_t> bytes;
        if (!platform::ReadWholeFile(path.string(), bytes))
        {
            error = "cannot read " + path.string();
            return false;
        }
        // The size is tested before the cast, which would wrap: 0x100000001 bytes would be passed
        // on as 1.
        if (bytes.size() > 0xFFFFFFFFu ||
            !package.AddEntry(name.c_str(), bytes.data(), uint32_t(bytes.size())))
        {
            error = "the package cannot hold " + name + " (4 GiB at most, names unique ignoring case)";
            return false;
        }
    }
    // Comes last, once every entry has been added; each failure above returns without reaching it.
    if (!package.WriteDirectory())
    {
        error = "cannot write the package " + packagePath;
        return false;
    }
    return true;
}

bool ListPackage(const std::string& packagePath, std::vector<ListedEntry>& out, std::string& error)
{
    VPackage package;
    if (!OpenPackage(package, packagePath, error))
    {
        return false;
    }
    // Entries are appended to out, which is not cleared first. A package that does not open leaves
    // it as it was.
    for (uint32_t i = 0; i < package.GetEntryCount(); ++i)
    {
        const VPackageEntry& entry = package.GetEntry(i);
        out.push_back({entry.name, entry.offset, entry.size});
    }
    return true;
}

bool ExtractPackage(const std::string& packagePath, const std::string& folder, std::string& error)
{
    VPackage package;
    if (!OpenPackage(package, packagePath, error))
    {
        return false;
    }
    // One hostile name makes the whole package suspect: every name is
    // checked before the first file is written.
    bool ok = true;
    for (uint32_t i = 0; i < package.GetEntryCount(); ++i)
    {
        const std::string name = package.GetEntry(i).name;
        if (ContainedPath(name).empty())
        {
            // The loop goes on after a bad name, so error lists all refused names, one to a line.
            error += (error.empty() ? "" : "\n") + std::string("refused the entry name ") + name;
            ok = false;
        }
    }
    if (!ok)
    {
        error += "\nnothing was extracted";
        return false;
    }
    // Unlike a refused name, an entry that cannot be read or written does not stop the others: its
    // message is added, ok turns false and the loop continues. A false result can therefore leave
    // files behind.
    for (uint32_t i = 0; i < package.GetEntryCount(); ++i)
    {
        const std::string name = package.GetEntry(i).name;
        // Not empty here, since the first loop has put every name through the same check.
        const std::string relative = ContainedPath(name);
        const fs::path target = fs::path(folder) / relative;
        char* buffer = nullptr;
        int64_t size = 0;
        if (!package.ReadEntry(name.c_str(), &buffer, &size))
        {
            error += (error.empty() ? "" : "\n") + std::string("cannot read the entry ") + name;
            ok = false;
            continue;
        }
        // The folders must exist before the file is written; && skips the write when they cannot
        // be made.
        const bool written = platform::MakeFolders(target.parent_path().string()) &&
                             platform::WriteWholeFile(target.string(), buffer, size_t(size));
        // Freed before written is looked at, so both outcomes release the buffer that ReadEntry
        // handed over.
        delete[] buffer;
        if (!written)
        {
            error += (error.empty() ? "" : "\n") + std::string("cannot write ") + target.string();
            ok = false;
        }
    }
    return ok;
}

int RunVpk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::string command = args.empty() ? std::string() : args[0];
    std::string error;
    // A known command with the wrong number of arguments matches no branch and ends at the usage
    // text with exit code 2, as does an empty command line.
    if (command == "pack" && args.size() == 3)
    {
        if (!PackFolder(args[1], args[2], error))
        {
            err << "vpk: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "list" && args.size() == 2)
    {
        std::vector<ListedEntry> entries;
        if (!ListPackage(args[1], entries, error))
        {
            err << "vpk: " << error << "\n";
            return 1;
        }
        for (const ListedEntry& entry : entries)
        {
            // Size first, then a tab, so a name with spaces stays one field.
            out << entry.size << "\t" << entry.name << "\n";
        }
        return 0;
    }
    if (command == "extract" && args.size() == 3)
    {
        if (!ExtractPackage(args[1], args[2], error))
        {
            err << "vpk: " << error << "\n";
            return 1;
        }
        return 0;
    }
    const char* usage = "usage: vpk pack <folder> <package>\n"
                        "       vpk list <package>\n"
                        "       vpk extract <package> <folder>\n";
    // Asked for, the usage is the answer; otherwise it explains a refusal.
    if ((command == "--help" || command == "-h") && args.size() == 1)
    {
        out << usage;
        return 0;
    }
    err << usage;
    return 2;
}

} // namespace vpktool
