// Builds a test campaign's text sources (".xml" documents, ".map.txt" maps,
// ".swatch" swatches) with the content tools into a folder the game serves.
// The test program defines VOST_VDD_TOOL, VOST_MAP_TOOL, VOST_SWATCH_TOOL and
// VOST_SOURCE_DIR.
#pragma once

#include <string>
#include <vector>

namespace worldtest
{
// Copies every file of the source folders (later ones win) and the engine's
// palette as "pal.palette" into work/src, then builds them into work/game.
// False with the failing tool's errors in errors.
bool BuildCampaign(const std::vector<std::string>& sourceFolders, const std::string& work, std::string& errors);
} // namespace worldtest
