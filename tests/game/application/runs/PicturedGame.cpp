/*
 * Steps the shipped game with a test's hooks around each frame: the pump counts the frame and
 * calls BeforeFrame before the clock moves, and Render either draws and calls AfterRender or
 * discards the draw.
 */
#include "PicturedGame.h"

#include "PictureSettings.h"
#include "PictureWindow.h"

#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"

namespace gametest
{
PicturedGame::PicturedGame(std::string folderFirst, int framesPerSecond)
    : ShippedGame(framesPerSecond, std::move(folderFirst))
{
}

void PicturedGame::registerConfigVars()
{
    HolmakGame::registerConfigVars();
    shelltest::UsePictureWindow();
}

bool PicturedGame::PumpMessages()
{
    ++frame;
    BeforeFrame();
    return ShippedGame::PumpMessages();
}

void PicturedGame::Render()
{
    if (!DrawsFrame())
    {
        if (VRenderer* renderer = VRenderer::GetInstance())
        {
            renderer->DiscardFrame();
        }
        // Returning here skips AfterRender, so a test does not read a picture that was not drawn.
        return;
    }
    HolmakGame::Render();
    AfterRender();
}

void PicturedGame::EndRun()
{
    if (!mEnded)
    {
        mEnded = true;
        platform::PostNullQuit();
    }
}

bool PicturedGame::ReadPicture(VImage& out)
{
    return framecheck::ReadPicture(out);
}
} // namespace gametest
