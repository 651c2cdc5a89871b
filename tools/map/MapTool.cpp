// The map tool's command line.
#include "map/MapTool.h"

#include "map/CampaignCheck.h"
#include "map/InstanceDocs.h"
#include "map/MapText.h"
#include "worldfiles/MapFile.h"
#include "worldtext/WorldText.h"

#include "common/ToolFiles.h"
#include "platform/Files.h"

namespace maptool
{

// Runs the map tool's command line, choosing between compiling, dumping, checking a campaign and
// writing instance documents by the first argument. RunMap returns 0 on success, 1 when the work
// itself fails and 2 when the arguments do not fit, and then the usage text is part of the
// message. Checking and instance writing return early, while compiling and dumping share the steps
// that read the input file. Nothing is printed here: the text is handed back through out and err.
const char* Usage()
{
    return "usage: map <source> <output.map>\n"
           "       map --dump <file.map>\n"
           "       map --check <campaign.hdd.xml> <built folder>\n"
           "       map --instances <source> <built folder> <prefix>\n"
           "Compiles a map's text form to a map file (version 4.4 unless the source's\n"
           "\"map <major>.<minor>\" says otherwise), or prints a map file of any version\n"
           "back in that form, or checks a campaign document's source: every map, swatch\n"
           "and palette it names is defined and built, and its maps' exits and cells name\n"
           "only its maps and swatches, or writes the map's instance documents\n"
           "<prefix>EntInst_<id>.vdd from the templates built in the folder. The form:\n"
           "  map 4.4\n"
           "  room <x> <y>\n"
           "    layer <0|1|2>            26 rows of 32 cell codes, then end\n"
           "    exit north|south|west|east [kind=<n>] [room=<x>,<y>] [map=<name>]\n"
           "         [entry=<name>] [offset=<x>,<y>] [options=<digits 1-4>]\n"
           "    instance <id> <x> <y> [name=<text>] [definition=<text>] [text=<text>]\n"
           "         [reserved=<16 hex digits>]\n"
           "  end\n"
           "  region <x> <y> <w> <h> [color=<b0>,<b1>,<b2>,<b3>] [colorflag=<n>]\n"
           "    data <xml>\n"
           "  end\n"
           "  remap <a> <b>\n"
           "  legend <char> <code> [<code> <code> <code>]\n"
           "                             a char for \"layer <n> chars\" (26 lines \"<row> <32 chars>\")\n"
           "                             or \"layer <n> blocks\" (13 lines \"<row> <16 chars>\", each\n"
           "                             char a 2 x 2 block: one code, or four from the top left)\n"
           "A cell code is . (no tile) or [a|c|e|m<mode>:]<column>,<row>[@<swatch>][/<subpalette>].\n";
}

int RunMap(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    if (!args.empty() && args[0] == "--check")
    {
        // The document must not be a folder and the built path must be one, so swapped arguments
        // end in the usage text.
        if (args.size() != 3 || toolfiles::IsFolder(args[1]) || !toolfiles::IsFolder(args[2]))
        {
            err = Usage();
            return 2;
        }
        std::string error;
        if (!CheckCampaign(args[1], args[2], error))
        {
            err = error + "\n";
            return 1;
        }
        return 0;
    }
    if (!args.empty() && args[0] == "--instances")
    {
        // An empty prefix is refused here as well, before any document is written.
        if (args.size() != 4 || toolfiles::IsFolder(args[1]) || !toolfiles::IsFolder(args[2]) || args[3].empty())
        {
            err = Usage();
            return 2;
        }
        std::string error;
        if (!WriteInstanceDocuments(args[1], args[2], args[3], error))
        {
            err = error + "\n";
            return 1;
        }
        return 0;
    }
    // A first word that starts with a dash and is not --dump is refused, so a mistyped option is
    // not taken for a source file.
    if (args.size() != 2 || (args[0] != "--dump" && (args[0].empty() || args[0][0] == '-')))
    {
        err = Usage();
        return 2;
    }
    const bool dump = args[0] == "--dump";
    // The input is the second word for a dump and the first for a compile; the reference makes no
    // copy.
    const std::string& input = dump ? args[1] : args[0];
    if (toolfiles::IsFolder(input))
    {
        err = input + ": is a folder\n" + Usage();
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(input, bytes))
    {
        err = "map: cannot read " + input + "\n";
        return 1;
    }
    if (dump)
    {
        MapFileContents map;
        std::string error;
        // out is filled only after the whole file was read, so a failed dump leaves it untouched.
        if (!MapFile::Read(bytes.data(), bytes.size(), map, error))
        {
            err = input + ": " + error + "\n";
            return 1;
        }
        out = PrintMapText(map);
        return 0;
    }
    // A non-empty answer is the reason for refusal. Asking before the parse means a refused output
    // path ends the run before anything is compiled.
    const std::string refusal = toolfiles::RefuseOverwrite(args[1], {args[0]});
    if (!refusal.empty())
    {
        err = "map: " + refusal + "\n";
        return 1;
    }
    MapFileContents map;
    std::string error;
    std::string file;
    // The parser is given the input name and its error is passed on as it stands, while the errors
    // of MapFile::Write below get the name put in front here.
    if (!ParseMapText(std::string(bytes.begin(), bytes.end()), input, map, error))
    {
        err = error + "\n";
        return 1;
    }
    if (!MapFile::Write(map, file, error))
    {
        err = input + ": " + error + "\n";
        return 1;
    }
    // The file is built in memory first, so a source that fails to parse or to convert never
    // reaches the output path.
    if (!worldtext::WriteOutput(args[1], file, error))
    {
        err = "map: " + error + "\n";
        return 1;
    }
    return 0;
}

} // namespace maptool
