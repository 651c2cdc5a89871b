// LowResCamera: a camera of the low-resolution game screen (256 x 208 at
// start). It looks with a vertical field of view of 90 degrees between 0.1
// and 100, and keeps the screen's aspect whatever size the window takes: a
// resolution change only resets its aspect to the low-resolution width / 208.
// It hears of changes from the moment it is made until it is destroyed.
#pragma once

#include "renderer/VCamera.h"
#include "shell/VListener.h"

class LowResCamera : public VCamera, public VListener
{
public:
    LowResCamera();
    ~LowResCamera() override;

    // The window's size does not matter here.
    void OnResize(int32_t width, int32_t height) override;

    // The low-resolution width / height, from the game (256 before its
    // viewport is set).
    static float ScreenAspect();
};
