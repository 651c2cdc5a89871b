// Fuzz target: a device translations document through the ".vdd" reader,
// then the XML export, whose attribute text must stay inside its quotes.
#include "foundation/EZNode.h"
#include "input/VDeviceTranslations.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EZNode root;
    if (!EZNode::ReadDocument(data, size, root))
    {
        return 0;
    }
    VDeviceTranslations* t = VDeviceTranslations::GetInstance();
    t->Clear();
    t->Load(root);
    const std::string xml = t->BuildXml();
    // Every line holds an even number of quotes and one element.
    std::size_t start = 0;
    while (start < xml.size())
    {
        const std::size_t end = xml.find("\r\n", start);
        if (end == std::string::npos)
        {
            std::abort();
        }
        const std::string line = xml.substr(start, end - start);
        std::size_t quotes = 0;
        std::size_t opens = 0;
        for (char c : line)
        {
            quotes += c == '"' ? 1 : 0;
            opens += c == '<' ? 1 : 0;
        }
        if (quotes % 2 != 0 || opens != 1 || line.find('\n') != std::string::npos)
        {
            std::abort();
        }
        start = end + 2;
    }
    return 0;
}
