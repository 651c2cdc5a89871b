// VScreenQuad: the full-screen renderable that post-processing passes draw
// into targets, sized as a fraction (scale X, scale Y) of the screen or, for
// the scaled kind, of the back buffer.
//
// The renderer sits below the shell and cannot hear its resolution
// listeners; a resize reaches the quad the way it reaches render targets,
// through the device reset that follows every resize (the quad is one of the
// renderer's dynamic resources and rebuilds itself at Renew). Its geometry
// lives in the managed pool, so Release keeps it.
#pragma once

#include "renderer/VRenderableInterface.h"

#include <cstdint>

class VScreenQuad : public VRenderableInterface
{
    VOST_RTTI(VScreenQuad, VRenderableInterface)
public:
    // Scale 1 x 1 of the application's screen size.
    VScreenQuad();
    ~VScreenQuad() override;

    // The scaled kind: scale X x scale Y of the back buffer.
    VScreenQuad(float scaleX, float scaleY);

    // Rebuilds the quad for width x scale X by height x scale Y; the back
    // buffer's size replaces the arguments when following it.
    void Resize(int32_t width, int32_t height);

    void Release() override {}
    void Renew() override;

    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    bool FollowsBackBuffer() const { return mFollowBackBuffer; }
    // The target size the quad was last built for.
    int32_t GetBuiltWidth() const { return mBuiltWidth; }
    int32_t GetBuiltHeight() const { return mBuiltHeight; }

private:
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    bool mFollowBackBuffer = false;
    int32_t mBuiltWidth = 0;
    int32_t mBuiltHeight = 0;
};
