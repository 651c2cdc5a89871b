// Plain OpenGL loops that do the graphics benchmark's work without the
// device, so that the device's cost shows beside them in the same run.
#pragma once

#include <cstdint>
#include <memory>

namespace platform
{

class PlainGlLoop
{
public:
    virtual ~PlainGlLoop() = default;
    // `count` draws of one textured quad into a small target, a uniform
    // changed before each, then a wait for the GPU.
    virtual void SmallDraws(int count) = 0;
    // One textured quad over the whole target, then a wait for the GPU.
    virtual void FullScreenPass() = 0;
    // One upload of a width x height B, G, R, A picture into a texture, then
    // a wait for the GPU.
    virtual void UploadTexture(const uint8_t* bgra, int width, int height) = 0;
};

// Its own hidden window and context on the real backend; null when no GL
// context can be had or the build has no SDL.
std::unique_ptr<PlainGlLoop> CreatePlainGlLoop(int width, int height);

} // namespace platform
