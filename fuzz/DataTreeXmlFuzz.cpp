// Fuzz target: an element list made into a data tree (EZNode::FromXml), then
// the tree written as a document and read back.
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    if (list.count != 0)
    {
        std::abort();
    }
    std::string bytes;
    if (EZNode::WriteDocument(bytes, root))
    {
        EZNode back;
        std::string again;
        if (!EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), back) ||
            !EZNode::WriteDocument(again, back) || again != bytes)
        {
            std::abort();
        }
    }
    return 0;
}
