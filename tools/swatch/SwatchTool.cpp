// The swatch tool's command line.
#include "swatch/SwatchTool.h"

#include "pix/PixTool.h"
#include "swatch/SwatchText.h"
#include "worldfiles/SwatchFile.h"
#include "worldtext/WorldText.h"

#include "common/ToolFiles.h"
#include "platform/Files.h"

#include <filesystem>
#include <utility>

namespace swatchtool
{

// Compiles one swatch source into its output files, with all parsing, checking and encoding done
// in memory first. RunSwatch parses the source, loads the sheet if one is named and fits the
// swatch to it, has SwatchFile produce the companion files, and collects each result as a pair of
// path and content. Writing starts only when every pair is ready and has passed the overwrite
// check. The exit code is 2 for wrong arguments, 1 for a failure on the way and 0 for success.
const char* Usage()
{
    return "usage: swatch <source> <output stem>\n"
           "Compiles a swatch's text form to <stem>.bmp (the tile sheet, when the source\n"
           "names one), <stem>.col, <stem>.cus and <stem>.ani. The form:\n"
           "  sheet <file.pix>               a pix source with \"bits 8\", sides in 8-pixel tiles\n"
           "  collision                      a line per tile row, a kind (0-255 or .) per column\n"
           "  end\n"
           "  animation <name> <period> [random]\n"
           "    frame <column> <row>\n"
           "  end\n"
           "  custom <name>\n"
           "    data <xml>                   the entry's properties\n"
           "    variant <name> <column> <row>\n"
           "    data <xml>                   the variant's properties\n"
           "  end\n";
}

namespace
{

// Success is reported through ok because an empty file also gives an empty string.
std::string ReadText(const std::string& path, bool& ok)
{
    std::vector<uint8_t> bytes;
    ok = platform::ReadWholeFile(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

int RunSwatch(const std::vector<std::string>& args, std::string& err)
{
    if (args.size() != 2 || args[0].empty() || args[0][0] == '-' || args[1].empty())
    {
        err = Usage();
        return 2;
    }
    if (toolfiles::IsFolder(args[0]))
    {
        err = args[0] + ": is a folder\n" + Usage();
        return 2;
    }
    const std::string& sourcePath = args[0];
    const std::string& stem = args[1];
    bool read = false;
    const std::string text = ReadText(sourcePath, read);
    if (!read)
    {
        err = "swatch: cannot read " + sourcePath + "\n";
        return 1;
    }
    SwatchSource source;
    std::string error;
    if (!ParseSwatchText(text, sourcePath, source, error))
    {
        err = error + "\n";
        return 1;
    }

    std::vector<std::pair<std::string, std::string>> outputs;
    // Each file read is listed here, so that the overwrite check below can compare the outputs
    // with it.
    std::vector<std::string> inputs = {sourcePath};
    if (!source.sheet.empty())
    {
        // Resolved against the source's folder, not the working directory: "a/b/x" naming
        // "../t.pix" gives "a/t.pix". An absolute sheet path replaces the folder.
        const std::string sheetPath =
            (std::filesystem::path(sourcePath).parent_path() / source.sheet).lexically_normal().string();
        inputs.push_back(sheetPath);
        const std::string at = sourcePath + ":" + std::to_string(source.sheetLine) + ": ";
        const std::string sheetText = ReadText(sheetPath, read);
        if (!read)
        {
            err = at + "cannot read the sheet " + sheetPath + "\n";
            return 1;
        }
        pixtool::Picture picture;
        std::vector<uint8_t> bmp;
        if (!pixtool::ParsePicture(sheetText, sheetPath, picture, error))
        {
            err = error + "\n";
            return 1;
        }
        // Checked before the divisions below, which are then exact: a width of 24 gives 3 columns,
        // while 20 is refused.
        if (picture.bits != 8 || picture.width % 8 != 0 || picture.height % 8 != 0)
        {
            err = at + "the sheet must be an 8-bit picture (\"bits 8\") of whole 8-pixel tiles, not " +
                  std::to_string(picture.width) + " x " + std::to_string(picture.height) + " at " +
                  std::to_string(picture.bits) + " bits\n";
            return 1;
        }
        // FitToSheet must run before WriteCollision, as it gives an absent grid its size. If it
        // fails, the picture is not encoded.
        if (!FitToSheet(source, sourcePath, picture.width / 8, picture.height / 8, error) ||
            !pixtool::EncodePicture(picture, stem + ".bmp", bmp, error))
        {
            err = error + "\n";
            return 1;
        }
        outputs.emplace_back(stem + ".bmp", std::string(bmp.begin(), bmp.end()));
    }
    std::string collision;
    std::string customs;
    std::string animations;
    if (!SwatchFile::WriteCollision(source.swatch, collision, error) ||
        !SwatchFile::WriteCustoms(source.swatch, customs, error) ||
        !SwatchFile::WriteAnimations(source.swatch, animations, error))
    {
        err = sourcePath + ": " + error + "\n";
        return 1;
    }
    outputs.emplace_back(stem + ".col", std::move(collision));
    outputs.emplace_back(stem + ".cus", std::move(customs));
    outputs.emplace_back(stem + ".ani", std::move(animations));
    // A loop of its own, so that a refusal of any output comes before the first file is written.
    for (const auto& output : outputs)
    {
        const std::string refusal = toolfiles::RefuseOverwrite(output.first, inputs);
        if (!refusal.empty())
        {
            err = "swatch: " + refusal + "\n";
            return 1;
        }
    }
    // Writes in the order collected, the sheet first if there is one, and stops at the first
    // failure.
    for (const auto& output : outputs)
    {
        if (!worldtext::WriteOutput(output.first, output.second, error))
        {
            err = "swatch: " + error + "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace swatchtool
