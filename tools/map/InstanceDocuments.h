// The instance documents of a built map: each placed instance that names a
// template becomes "<prefix>EntInst_<id as 8 hex digits>.vdd", the template's
// document standing where the map places it. The game spawns a room's
// instances from these documents only, so without them every room is empty.
#pragma once

#include <string>

namespace maptool
{

// Reads the built map file and, for each instance with a definition, the
// built template "<definition>" or "<definition>.vdd" in folder, and writes
// the instance documents into folder. The prefix is the map file's name up
// to its first "_" (the campaign's prefix, "HM_" for "HM_Lane.map"). Each
// document is the template with its "Spatial" placed at the instance's x and
// y, an "EntInst" naming the template and, where the template's "GUID" says
// "Instance", the instance id as its GUID (state that outlives the room).
// False with a reason naming the map and the instance.
bool WriteInstanceDocuments(const std::string& mapFile, const std::string& folder, std::string& error);

} // namespace maptool
