// Fuzz target: the ".vdd" document reader, then a write and read back.
#include "foundation/EZNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EZNode node;
    if (!EZNode::ReadDocument(data, size, node))
    {
        return 0;
    }
    // What was read must write and read back to the same tree.
    std::string bytes;
    if (!EZNode::WriteDocument(bytes, node))
    {
        std::abort();
    }
    EZNode back;
    if (!EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), back) || back != node)
    {
        std::abort();
    }
    return 0;
}
