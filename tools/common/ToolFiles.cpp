// The content tools' shared command-line checks.
#include "common/ToolFiles.h"

#include <filesystem>
#include <system_error>

namespace toolfiles
{

bool SameFile(const std::string& a, const std::string& b)
{
    // equivalent() follows links and compares device and inode; a name that
    // does not exist yet is another file.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string RefuseOverwrite(const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs)
    {
        if (output == input || SameFile(output, input))
        {
            return output + ": is the input; the output must be another file";
        }
    }
    return std::string();
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool AsksForHelp(const std::vector<std::string>& args)
{
    return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

} // namespace toolfiles
