// The game of a GL picture test: the shipped game in the picture window, 64
// frames a second unless asked otherwise, counting its frames, with a step
// before each frame and one after each Render where the test acts and reads
// the back buffer. A frame the test does not want drawn is stepped whole and
// its draw discarded, so a long run to a picture costs little more than on
// the null platform.
#pragma once

#include "ShippedGame.h"

class VImage;

namespace gametest
{
class PicturedGame : public ShippedGame
{
public:
    static constexpr int kFramesPerSecond = 64;

    explicit PicturedGame(std::string folderFirst = std::string(), int framesPerSecond = kFramesPerSecond);

    void registerConfigVars() override;
    bool PumpMessages() final;
    void Render() final;

protected:
    // `frame` is the frame about to run, from 1.
    virtual void BeforeFrame() {}
    // The frame is in the back buffer (only for a frame that was drawn).
    virtual void AfterRender() {}
    // Whether this frame is drawn. The CRT's glow carries the last frames
    // drawn into the next, so a picture wants a dozen or so drawn before it.
    virtual bool DrawsFrame() const { return true; }

    // Ends the run at the next pump; once, however often it is asked.
    void EndRun();
    static bool ReadPicture(VImage& out);

    int frame = 0;

private:
    bool mEnded = false;
};
} // namespace gametest
