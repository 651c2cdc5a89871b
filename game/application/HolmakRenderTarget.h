// HolmakRenderTarget: the game's low-resolution picture, the game width
// (256) by 240 lines whatever the window's size. The game's render-path hook
// makes one for each "holtarget" element.
#pragma once

#include "renderer/VRenderTarget.h"

class EZNode;
class VRenderPathAsset;

class HolmakRenderTarget : public VRenderTarget
{
public:
    static constexpr int32_t kLines = 240;

    HolmakRenderTarget(HashedString name, int32_t gameWidth, int32_t format, bool mips, bool depthStencil);
    void OnResize(int32_t width, int32_t height) override;
};

// The game's render-path hook: "holtarget" (keys "Name", "Format", "Mips",
// "DepthStencil"); no other word.
VRenderPathAsset* HolmakRenderPathHook(HashedString word, const EZNode& element);
