// The instance documents of a map: every instance record that names a
// definition (a template) gets "<prefix>EntInst_<id, 8 hex digits>.vdd", the
// template's built document made self-contained for that instance: its
// "Class" first, then "GUID" (the instance id, for a template without a class
// or a GUID of its own: the pickups, posts, doors and people whose state must
// survive rooms and saves; foes have a class and return when their room is
// entered again), "EntInst" with the template's name, then the template's
// other children in order, its "Spatial" placed at the record's position.
#pragma once

#include <string>

namespace maptool
{

// Reads the map's text form and the templates "<definition>.vdd" from the
// built folder, and writes the instance documents there. False with a
// message (the map's line or the template missing) when one cannot be made.
bool WriteInstanceDocuments(const std::string& source, const std::string& builtFolder, const std::string& prefix,
                            std::string& error);

} // namespace maptool
