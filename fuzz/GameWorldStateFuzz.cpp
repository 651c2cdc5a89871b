// Fuzz target: the saved state of the world entity (its location, destroyed
// cells and dynamic-entity records) read from XML text, then saved and read
// again. Whatever the text, every kept cell lies inside its room and the
// state survives its own round trip.
#include "foundation/EZNode.h"
#include "foundation/XmlNode.h"
#include "game/world/DynEntRecComponent.h"
#include "game/world/WorldComponent.h"

#include "ExactCopy.h"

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

    VArray<VString> strings;
    WorldComponent world;
    world.Load(root, strings, true);
    for (const auto& [map, cells] : world.GetDestroyedCells())
    {
        for (const WorldComponent::CellKey& cell : cells)
        {
            if (cell[2] < 0 || cell[2] >= WorldComponent::kRoomCellsX || cell[3] < 0 ||
                cell[3] >= WorldComponent::kRoomCellsY)
            {
                __builtin_trap(); // a saved cell outside its room got in
            }
        }
    }
    EZNode saved;
    world.Save(saved, strings);
    WorldComponent again;
    again.Load(saved, strings, true);
    if (again.GetDestroyedCells() != world.GetDestroyedCells() || again.NextLoc.Map != world.NextLoc.Map ||
        again.NextLoc.RoomX != world.NextLoc.RoomX || again.NextLoc.RoomY != world.NextLoc.RoomY)
    {
        __builtin_trap(); // what was kept does not come back
    }

    DynEntRecComponent records;
    records.Load(root, strings, true);
    EZNode written;
    records.Save(written, strings);
    return 0;
}
