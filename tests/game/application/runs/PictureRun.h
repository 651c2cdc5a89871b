// A whole-program run on the real backend (Mesa's GL under SDL's offscreen
// driver) inside a test: a user folder of its own, the null clock frozen so
// time moves by frames only, the engine's start-up registrations; and on the
// way out the run's services torn down and the process as it was before.
#pragma once

#include "engine/foundation/UserFolder.h"

#include <filesystem>
#include <string>

class HolmakGame;

namespace gametest
{
class PictureRun
{
public:
    PictureRun();
    ~PictureRun();
    PictureRun(const PictureRun&) = delete;
    PictureRun& operator=(const PictureRun&) = delete;

    // Runs the game, which the run owns from here; false when its start-up
    // failed. The game may be read until the run ends.
    bool Play(HolmakGame* game, const std::string& commandLine = std::string());

private:
    std::filesystem::path mBefore;
    foundationtest::UserFolder mUser;
};
} // namespace gametest
