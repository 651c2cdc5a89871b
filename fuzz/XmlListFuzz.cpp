// Fuzz target: the element list reader, given an exact length.
#include "foundation/XmlNode.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Parses the text into a list of elements under an owner node, then frees them through the list.
// DestroyList runs while the owner is still alive, since the elements were parsed with its
// address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode owner("owner");
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), &owner);
    XmlNode::DestroyList(list);
    return 0;
}
