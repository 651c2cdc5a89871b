// The game of a GL picture test: the shipped game in the picture window, 64
// frames a second, counting its frames, with a step before each frame and
// one after each Render where the test acts and reads the back buffer.
#pragma once

#include "ShippedGame.h"

class VImage;

namespace gametest
{
class PicturedGame : public ShippedGame
{
public:
    static constexpr int kFramesPerSecond = 64;

    explicit PicturedGame(std::string folderFirst = std::string());

    void registerConfigVars() override;
    bool PumpMessages() final;
    void Render() final;

protected:
    // `frame` is the frame about to run, from 1.
    virtual void BeforeFrame() {}
    // The frame is in the back buffer.
    virtual void AfterRender() {}

    // Ends the run at the next pump; once, however often it is asked.
    void EndRun();
    static bool ReadPicture(VImage& out);

    int frame = 0;

private:
    bool mEnded = false;
};
} // namespace gametest
