// Test campaigns built by the content tools.
#include "CampaignBuild.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace worldtest
{
namespace
{
// The text must be longer than the ending, so a file named just ".xml" is no match and cutting the
// ending never leaves an empty name.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs a tool; its errors go to a file read back on failure.
bool Run(const char* tool, const std::vector<std::string>& args, const std::string& errorFile, std::string& errors)
{
    // Each part is quoted so that the shell keeps a path with spaces as one argument.
    std::string line = std::string("\"") + tool + "\"";
    for (const std::string& arg : args)
    {
        line += " \"" + arg + "\"";
    }
    line += " 2>\"" + errorFile + "\"";
    const int status = std::system(line.c_str());
    // std::system gives a wait status, not an exit code, so a tool ended by a signal has to be
    // told apart before the code is read.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    {
        return true;
    }
    std::ifstream in(errorFile, std::ios::binary);
    errors = std::string(tool) + ": " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return false;
}
} // namespace

bool BuildCampaign(const std::vector<std::string>& sourceFolders, const std::string& work, std::string& errors)
{
    namespace fs = std::filesystem;
    const fs::path sources = fs::path(work) / "src";
    const fs::path served = fs::path(work) / "game";
    fs::create_directories(sources);
    fs::create_directories(served);
    for (const std::string& folder : sourceFolders)
    {
        fs::copy(folder, sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Copied after the folders, so it replaces a "pal.palette" of theirs.
    fs::copy_file(VOST_SOURCE_DIR "/data/engine/nes_palette_w_trans.pal.palette", sources / "pal.palette",
                  fs::copy_options::overwrite_existing);
    const std::string errorFile = (fs::path(work) / "tool-errors.txt").string();
    // Looks at the top level only: files in subfolders are copied but not built, and a name with
    // none of the three endings is passed over without an error.
    for (const auto& entry : fs::directory_iterator(sources))
    {
        const std::string file = entry.path().filename().string();
        const std::string in = entry.path().string();
        bool built = true;
        if (EndsWith(file, ".xml"))
        {
            built = Run(VOST_VDD_TOOL, {"to-vdd", in, (served / file.substr(0, file.size() - 4)).string()}, errorFile,
                        errors);
        }
        else if (EndsWith(file, ".map.txt"))
        {
            // Four characters go, as for ".xml": "a.map.txt" becomes "a.map", while "a.swatch"
            // loses all seven and becomes "a".
            built = Run(VOST_MAP_TOOL, {in, (served / file.substr(0, file.size() - 4)).string()}, errorFile, errors);
        }
        else if (EndsWith(file, ".swatch"))
        {
            built = Run(VOST_SWATCH_TOOL, {in, (served / file.substr(0, file.size() - 7)).string()}, errorFile, errors);
        }
        if (!built)
        {
            return false;
        }
    }
    return true;
}
} // namespace worldtest
