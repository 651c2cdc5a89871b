// Console listing of XML replies.
#include "shell/WebReply.h"

#include "shell/VConsole.h"

#include <string>

namespace
{

// Walks an XML element depth first and sends each item through PrintLine, which indents and cuts
// it. The cut counts the indent, so at depth 2 the 8 spaces leave 247 bytes for the text.
void PrintLine(VConsole& console, int32_t depth, const std::string& text)
{
    // A negative depth counts as 0; cast to size_t it would ask for an enormous string.
    std::string line(static_cast<size_t>(depth > 0 ? depth : 0) * 4, ' ');
    line += text;
    if (line.size() > 255)
    {
        line.resize(255);
    }
    console.Print(line.c_str());
}

} // namespace

void PrintWebReply(VConsole& console, const XmlElement& element, int32_t depth)
{
    for (auto it = element.attributes.Begin(); it.IsValid(); it.Next())
    {
        PrintLine(console, depth, std::string(it.node->key.GetText()) + ": " + it.node->value.GetText());
    }
    if (!element.text.IsEmpty())
    {
        PrintLine(console, depth, element.text.GetText());
    }
    const VMap<VString, XmlElement*>& children = element.GetChildren();
    for (auto it = children.Begin(); it.IsValid(); it.Next())
    {
        PrintLine(console, depth, "[" + std::string(it.node->key.GetText()) + "]");
        // A null child still has its name line, with nothing below it.
        if (it.node->value != nullptr)
        {
            PrintWebReply(console, *it.node->value, depth + 1);
        }
    }
}
