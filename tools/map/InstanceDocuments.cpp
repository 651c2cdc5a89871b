// The map tool's instance documents.
#include "map/InstanceDocuments.h"

#include "worldfiles/MapFile.h"
#include "worldtext/WorldText.h"

#include "foundation/EZNode.h"
#include "foundation/HashedString.h"
#include "platform/Files.h"

#include <cstdio>
#include <filesystem>

namespace maptool
{

namespace
{
// Makes the instance documents from a built map file by editing a loaded copy of the template.
// WriteInstanceDocuments reads the map with MapFile::Read, takes the output prefix from the file's
// name, and for an instance with a definition loads the template, lets Place set its position,
// names the template in "EntInst", fills in a placeholder GUID and writes the result beside the
// templates. Children that are not touched keep what the template gave them.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::string Text(const VString& text)
{
    return std::string(text.GetText() != nullptr ? text.GetText() : "", static_cast<size_t>(text.GetLength()));
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The template's one "Spatial" placed at x, y (z stays 0).
void Place(EZNode& document, float x, float y)
{
    EZNode& spatial = document.FindChild(0, Id("Spatial"));
    // A template without "Spatial" has no place to set; it is written without one, not refused.
    if (spatial.IsNull())
    {
        return;
    }
    EZNode& position = spatial.GetOrAddChild(Id("Position"));
    EZNode& vector = position.GetOrAddChild(Id("Vector"));
    vector.SetText(Id("X"), Number(x).c_str());
    vector.SetText(Id("Y"), Number(y).c_str());
    vector.SetText(Id("Z"), "0");
}
} // namespace

bool WriteInstanceDocuments(const std::string& mapFile, const std::string& folder, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(mapFile, bytes))
    {
        error = "map: cannot read " + mapFile;
        return false;
    }
    MapFileContents map;
    std::string reason;
    if (!MapFile::Read(bytes.data(), bytes.size(), map, reason))
    {
        error = mapFile + ": " + reason;
        return false;
    }
    const std::string name = std::filesystem::path(mapFile).filename().string();
    const size_t underscore = name.find('_');
    // The underscore is part of the prefix, hence the + 1: "HM_Lane_2.map" gives "HM_", and a name
    // with no underscore gives an empty prefix.
    const std::string prefix = underscore == std::string::npos ? std::string() : name.substr(0, underscore + 1);
    for (const MapFileInstance& instance : map.Instances)
    {
        const std::string definition = Text(instance.Definition);
        if (definition.empty())
        {
            continue;
        }
        char id[16];
        std::snprintf(id, sizeof id, "%08x", static_cast<uint32_t>(instance.Id));
        const std::string where = mapFile + ": instance " + id + " (" + definition + ")";
        std::string source = (std::filesystem::path(folder) / definition).string();
        // The name is tried as written first, so a definition that already carries its extension
        // works; otherwise ".vdd" is added and the check below tests that path.
        if (!std::filesystem::is_regular_file(source))
        {
            source += ".vdd";
        }
        EZNode document;
        std::vector<uint8_t> templateBytes;
        if (!std::filesystem::is_regular_file(source) || !platform::ReadWholeFile(source, templateBytes) ||
            !EZNode::ReadDocument(templateBytes.data(), templateBytes.size(), document))
        {
            error = where + ": no built template " + definition + " in " + folder;
            return false;
        }
        Place(document, instance.X, instance.Y);
        document.GetOrAddChild(Id("EntInst")).SetText(Id("Template"), definition.c_str());
        EZNode& guid = document.FindChild(0, Id("GUID"));
        // Only the word "Instance", in upper or lower case, asks for the instance's id. A template
        // with another GUID keeps it, and one without a GUID gets none.
        if (!guid.IsNull() && guid.HasValue(Id("GUID")) && guid.GetValue(Id("GUID")).EqualsNoCase("Instance"))
        {
            guid.SetText(Id("GUID"), id);
        }
        std::string out;
        if (!EZNode::WriteDocument(out, document))
        {
            error = where + ": the document cannot be written";
            return false;
        }
        const std::string target = (std::filesystem::path(folder) / (prefix + "EntInst_" + id + ".vdd")).string();
        if (!worldtext::WriteOutput(target, out, reason))
        {
            error = "map: " + reason;
            return false;
        }
    }
    return true;
}

} // namespace maptool
