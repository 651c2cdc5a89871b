// The content step's check of a campaign document's source before it ships:
// every map, swatch and palette it names must exist, in the document and in
// the built files, and so must every map its maps' exits lead to and every
// swatch number their cells use. The game would load such a campaign with
// empty maps or blank tiles and say little; the build says where.
#pragma once

#include <string>

namespace maptool
{

// Checks the campaign's XML source (its "Campaign" element, with a "Kernel"
// it names by "Cooked" read from "<Cooked>.xml" beside it when that is
// there) against the built files in folder. A map's text source is
// "<Src>.txt" beside the campaign's; without one its exits and cells are not
// checked. False with one "file:line: reason" line per fault in error.
bool CheckCampaign(const std::string& campaignSource, const std::string& folder, std::string& error);

} // namespace maptool
