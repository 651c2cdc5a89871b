// vdd: converts a data-tree document between its XML form and ".vdd".
//
//   vdd to-vdd <in.xml> <out.vdd>
//   vdd to-xml <in.vdd> <out.xml>
//   vdd check-refs <in.xml> <folder>...
//   vdd --help
//
// The conversion uses the engine's own ".vdd" reader and writer and its
// element list reader, behind a strict check of the XML. A failed conversion
// writes nothing, and the output never replaces the input. check-refs reads
// a definition's XML and fails, with "file:line: reason" for each, when it
// names a sprite sheet or tune that none of the folders holds.
#include "AssetRefs.h"
#include "DataTreeXml.h"
#include "StrictXml.h"

#include "common/ToolFiles.h"

#include "foundation/EZNode.h"

#include "platform/Files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const char kUsage[] = "usage: vdd to-vdd <in.xml> <out.vdd>\n"
                      "       vdd to-xml <in.vdd> <out.xml>\n"
                      "       vdd check-refs <in.xml> <folder>...\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int Fail(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "vdd: %s: %s\n", path.c_str(), why.c_str());
    return 1;
}

bool ReadInput(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    return platform::ReadWholeFile(path, bytes);
}

bool WriteOutput(const std::string& path, const std::string& bytes)
{
    // Written beside the target and moved over it, so a failure leaves the old file.
    const std::string temporary = path + ".part";
    if (!platform::WriteWholeFile(temporary, bytes.data(), bytes.size()))
    {
        platform::DeleteFile(temporary);
        return false;
    }
    if (!platform::ReplaceFile(temporary, path))
    {
        platform::DeleteFile(temporary);
        return false;
    }
    return true;
}

int CheckRefs(const std::string& in, const std::vector<std::string>& folders)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadInput(in, bytes))
    {
        return Fail(in, "cannot be read");
    }
    const std::string text(bytes.begin(), bytes.end());
    std::string error;
    if (!vddtool::CheckWellFormed(text, error))
    {
        return Fail(in, error);
    }
    for (const std::string& folder : folders)
    {
        if (!toolfiles::IsFolder(folder))
        {
            return Fail(folder, "is not a folder");
        }
    }
    const std::vector<std::string> missing = vddtool::FindMissingAssets(text, in, folders);
    for (const std::string& line : missing)
    {
        std::fprintf(stderr, "vdd: %s\n", line.c_str());
    }
    return missing.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "check-refs") == 0)
    {
        return CheckRefs(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    if (argc != 4)
    {
        return Usage();
    }
    const std::string command = argv[1];
    const std::string in = argv[2];
    const std::string out = argv[3];
    const std::string refusal = toolfiles::RefuseOverwrite(out, {in});
    if ((command == "to-vdd" || command == "to-xml") && !refusal.empty())
    {
        std::fprintf(stderr, "vdd: %s\n", refusal.c_str());
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    if ((command == "to-vdd" || command == "to-xml") && !ReadInput(in, bytes))
    {
        return Fail(in, "cannot be read");
    }
    std::string result;
    if (command == "to-vdd")
    {
        EZNode root;
        std::string error;
        if (!vddtool::FromXml(std::string(bytes.begin(), bytes.end()), root, error))
        {
            return Fail(in, error);
        }
        if (!EZNode::WriteDocument(result, root))
        {
            return Fail(in,
                        "a name, key or value is longer than 1023 bytes, or the tree is nested too deeply");
        }
    }
    else if (command == "to-xml")
    {
        EZNode root;
        if (!EZNode::ReadDocument(bytes.data(), bytes.size(), root))
        {
            return Fail(in, "damaged data-tree document");
        }
        result = vddtool::ToXml(root);
    }
    else
    {
        return Usage();
    }
    if (!WriteOutput(out, result))
    {
        return Fail(out, "cannot be written");
    }
    return 0;
}
