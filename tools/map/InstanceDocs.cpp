// Instance documents from a map's records and their templates.
#include "map/InstanceDocs.h"

#include "map/MapText.h"
#include "worldfiles/MapFile.h"
#include "worldtext/WorldText.h"

#include "foundation/EZNode.h"
#include "platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace maptool
{
namespace
{
// Builds a self-contained document for each map instance that names a template, working from the
// map's text source. WriteInstanceDocuments parses the source with ParseMapText, then reads the
// built template for such an instance, takes the children out of a copy and adds them back in a
// fixed order around the instance's own values. The small helpers turn names, texts and numbers
// into the forms EZNode takes. The first failure ends the run with a message, and documents
// written before it stay in the folder.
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
    // %g keeps six significant digits and drops trailing zeros, so 12.50 is written as "12.5" and
    // 3.0 as "3".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
} // namespace

bool WriteInstanceDocuments(const std::string& source, const std::string& builtFolder, const std::string& prefix,
                            std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(source, bytes))
    {
        error = "map: cannot read " + source;
        return false;
    }
    MapFileContents map;
    if (!ParseMapText(std::string(bytes.begin(), bytes.end()), source, map, error))
    {
        return false;
    }
    const HashedString classKey = Id("Class");
    const HashedString guidKey = Id("GUID");
    const HashedString entInstKey = Id("EntInst");
    const HashedString spatialKey = Id("Spatial");
    const HashedString positionKey = Id("Position");
    for (const MapFileInstance& instance : map.Instances)
    {
        const std::string definition = Text(instance.Definition);
        if (definition.empty())
        {
            continue;
        }
        char number[16];
        // The cast makes a negative id print as its 32 bits: 26 gives "0000001a" and -1 gives
        // "ffffffff".
        std::snprintf(number, sizeof number, "%08x", static_cast<uint32_t>(instance.Id));
        const std::filesystem::path templatePath = std::filesystem::path(builtFolder) / (definition + ".vdd");
        std::vector<uint8_t> templateBytes;
        EZNode root;
        if (!platform::ReadWholeFile(templatePath.string(), templateBytes) ||
            !EZNode::ReadDocument(templateBytes.data(), templateBytes.size(), root))
        {
            error = source + ": instance " + number + " names the template \"" + definition +
                    "\", which is not built (" + templatePath.string() + ")";
            return false;
        }
        // The root's own values stay; its children are put in order below.
        EZNode out = root;
        // Names are read from root while the children leave out, because the steps below still
        // need root's children to add them back.
        for (uint32_t i = 0; i < root.GetChildCount(); ++i)
        {
            out.RemoveChildren(root.GetChild(i).GetName());
        }
        const EZNode& cls = root.FindChild(0, classKey);
        const EZNode& ownGuid = root.FindChild(0, guidKey);
        if (!cls.IsNull())
        {
            out.AddChild(cls);
        }
        // A GUID in the template is kept as it is. Only a template with neither GUID nor class
        // gets the instance id; one with a class but no GUID stays without.
        if (!ownGuid.IsNull())
        {
            out.AddChild(ownGuid);
        }
        else if (cls.IsNull())
        {
            EZNode guid;
            guid.SetName(guidKey);
            guid.SetText(guidKey, number);
            out.AddChild(guid);
        }
        EZNode entInst;
        entInst.SetName(entInstKey);
        entInst.SetText(Id("Template"), definition.c_str());
        out.AddChild(entInst);
        for (uint32_t i = 0; i < root.GetChildCount(); ++i)
        {
            const EZNode& child = root.GetChild(i);
            // Class and GUID were dealt with above, and an "EntInst" in the template is dropped in
            // favour of the one just made for this instance.
            if (child.GetName() != classKey && child.GetName() != guidKey && child.GetName() != entInstKey)
            {
                EZNode& added = out.AddChild(child);
                if (child.GetName() == spatialKey)
                {
                    // The entity stands where the map places it.
                    added.RemoveChildren(positionKey);
                    // The position is built anew, so nothing of the template's own, its z
                    // included, carries over. A template without "Spatial" gets no position at
                    // all.
                    EZNode vector;
                    vector.SetName(Id("Vector"));
                    vector.SetText(Id("X"), Number(instance.X).c_str());
                    vector.SetText(Id("Y"), Number(instance.Y).c_str());
                    vector.SetText(Id("Z"), "0");
                    EZNode position;
                    position.SetName(positionKey);
                    position.AddChild(vector);
                    added.AddChild(position);
                }
            }
        }
        std::string document;
        if (!EZNode::WriteDocument(document, out))
        {
            error = source + ": instance " + number + ": the document cannot be written";
            return false;
        }
        const std::string name = prefix + "EntInst_" + number + ".vdd";
        if (!worldtext::WriteOutput((std::filesystem::path(builtFolder) / name).string(), document, error))
        {
            error = "map: " + error;
            return false;
        }
    }
    return true;
}

} // namespace maptool
