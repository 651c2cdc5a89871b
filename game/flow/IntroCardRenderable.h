// IntroCardRenderable: the intro card's full-screen quad (corners -1..1),
// its texture coordinates shifted by half a texel of the 256 x 240 picture.
#pragma once

#include "game/application/ScreenSimQuad.h"

class IntroCardRenderable : public ScreenSimQuad
{
    VOST_RTTI(IntroCardRenderable, ScreenSimQuad)
public:
    IntroCardRenderable();
};
