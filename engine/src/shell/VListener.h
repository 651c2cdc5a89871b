// VListener: an object that must hear of game-resolution changes (cameras,
// render targets, menu layers).
//
// Constructing the listener part registers the object with the base game
// object's resolution listeners; destroying it unregisters it. After each
// video-mode update the base game calls OnResize on every listener in
// registration order. Without a base game object nothing is registered.
// Main thread only.
#pragma once

#include <cstdint>

class VListener
{
public:
    VListener();
    virtual ~VListener();
    VListener(const VListener&) = delete;
    VListener& operator=(const VListener&) = delete;

    // The new game resolution (after rotation and the pixel-size division).
    virtual void OnResize(int32_t width, int32_t height) = 0;
};
