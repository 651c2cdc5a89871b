/*
 * Gives the game its packages and its time: start-up adds the stream sources, and a pump moves the
 * clock before the game's own pump runs.
 */
#include "ShippedGame.h"

#include "foundation/VStreamMgr.h"
#include "platform/Clock.h"

namespace gametest
{
void AddShippedPackages(const std::string& folderFirst)
{
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr)
    {
        return;
    }
    // An empty folder adds no source, which leaves the two packages alone.
    if (!folderFirst.empty())
    {
        streams->AddFolderSource(folderFirst.c_str());
    }
    streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
    streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
}

ShippedGame::ShippedGame(int framesPerSecond, std::string folderFirst)
    : mFramesPerSecond(framesPerSecond), mFolderFirst(std::move(folderFirst))
{
}

void ShippedGame::addStreamSources()
{
    AddShippedPackages(mFolderFirst);
}

bool ShippedGame::PumpMessages()
{
    // The frame rate divides here, so it must not be zero.
    platform::AdvanceClock(platform::kClockTicksPerSecond / mFramesPerSecond);
    return HolmakGame::PumpMessages();
}
} // namespace gametest
