// Fuzz target: a subpalette layout document (XML text) turned into the
// table of subpalette coordinates the layer meshes write. Whatever the
// text, every coordinate a cell can sample is a finite number.
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "game/world/SubpaletteAtlas.h"

#include "ExactCopy.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::unique_ptr<char[]> text = ExactCopy(data, size);
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.get(), static_cast<int32_t>(size), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    BuildSubpaletteTable(root);
    const int32_t count = static_cast<int32_t>(GetSubpaletteCoordTable().count);
    for (int32_t n = -1; n <= count + 1; ++n)
    {
        const SubpaletteCoord c = SubpaletteCoordOf(n);
        if (!std::isfinite(c.U) || !std::isfinite(c.V))
        {
            __builtin_trap(); // a coordinate no texture can be sampled at
        }
    }
    return 0;
}
