// The game as a whole-program test runs it: the build's packages as its
// stream sources, and the frozen clock moved by one frame's time at every
// message pump, so a run depends on frame counts only.
#pragma once

#include "game/application/HolmakGame.h"

#include <string>

namespace gametest
{
// The build's packages as the game's stream sources. A test's own folder,
// when given, comes first, so a test campaign that takes the shipped one's
// name is the one served.
void AddShippedPackages(const std::string& folderFirst = std::string());

class ShippedGame : public HolmakGame
{
public:
    explicit ShippedGame(int framesPerSecond, std::string folderFirst = std::string());

    void addStreamSources() override;
    // Subclasses do their frame's work, then call this.
    bool PumpMessages() override;

private:
    int mFramesPerSecond;
    std::string mFolderFirst;
};
} // namespace gametest
