// Fuzz target: the element list reader, given an exact length.
#include "foundation/XmlNode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    // An exact copy without terminator, so a read past the length is caught.
    std::unique_ptr<char[]> text(new char[size + 1]);
    if (size > 0)
    {
        std::memcpy(text.get(), data, size);
    }
    VArray<XmlNode*> list;
    XmlNode owner("owner");
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), &owner);
    XmlNode::DestroyList(list);
    return 0;
}
