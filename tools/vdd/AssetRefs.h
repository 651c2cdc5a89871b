// The vdd tool's check that a definition's sources name only files the
// package holds: the sheet of every "Sprite", the picture of every story
// "Scene", the tune of every "BGMusic" and of the script words that start one
// ("playsound", "setbgmusicoverride").
// A missing file would only show when the entity is spawned in the game, as
// a sprite that never draws or a silent tune.
#pragma once

#include <string>
#include <vector>

namespace vddtool
{

// One "file:line: reason" per missing file named by the XML text (which must
// already be well formed); empty when every file is found in one of the
// folders. Names match ignoring letter case, as the engine finds them.
std::vector<std::string> FindMissingAssets(const std::string& text, const std::string& fileName,
                                           const std::vector<std::string>& folders);

} // namespace vddtool
