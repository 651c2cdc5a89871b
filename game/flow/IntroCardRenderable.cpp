// The intro card's quad.
#include "game/flow/IntroCardRenderable.h"

// Lists the corners counter-clockwise from the lower left, with v running against y; the
// horizontal shift is 0.5 / 256 = 0.001953125.
IntroCardRenderable::IntroCardRenderable()
{
    static const float kPositions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    static const float kUvs[8] = {0.001953125f, 1.0020833f, 1.001953125f, 1.0020833f,
                                  1.001953125f, 0.0020833f, 0.001953125f, 0.0020833f};
    BuildCorners(kPositions, kUvs);
}
