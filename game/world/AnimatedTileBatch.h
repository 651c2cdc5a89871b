// AnimatedTileBatch: the animated tiles of one layer, rewritten every frame
// into one dynamic buffer set of 128 quads and drawn in batches of up to
// 128 tiles over a shared static index buffer.
//
// Each tile shows the frame its animation has reached at the game's time;
// an animation with random phase starts each tile at a phase of its own
// from a table of 128 drawn when the buffers are made (again after a lost
// device). An animation without frames or without a positive period is not
// drawn. The buffers come with the device (a batch made before it makes
// them at its first draw); the batch is one of the renderer's dynamic
// resources. Main thread only.
#pragma once

#include "renderer/VRenderableInterface.h"
#include "worldfiles/SwatchAnimation.h"

#include <cstdint>
#include <vector>

struct AnimatedTile
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    SwatchAnimation Animation;
    float ScaleU = 0.0f;
    float ScaleV = 0.0f;
    float AtlasU = 0.0f;
    float AtlasV = 0.0f;
    int32_t Subpalette = 0;
};

class AnimatedTileBatch : public VRenderableInterface
{
    VOST_RTTI(AnimatedTileBatch, VRenderableInterface)

public:
    static constexpr int32_t kMaxQuads = 128;
    static constexpr int32_t kMaxVertices = kMaxQuads * 4;
    static constexpr int32_t kIndexCount = kMaxQuads * 6;
    static constexpr int32_t kPhaseCount = 128;

    AnimatedTileBatch();
    ~AnimatedTileBatch() override;

    // Writes and draws every tile at the game's time.
    void Draw(VRenderer* renderer, VRenderableInterface* instance) override;
    void Release() override;
    void Renew() override;

    // The frame tile i shows at a time (seconds): -1 when it is not drawn.
    int32_t FrameOf(uint32_t i, float time) const;
    // In 0..1.
    float GetPhase(int32_t i) const { return mPhases[static_cast<uint32_t>(i) % kPhaseCount]; }
    // For tests: a known phase table.
    void SetPhase(int32_t i, float phase) { mPhases[static_cast<uint32_t>(i) % kPhaseCount] = phase; }
    // The time the next Draw uses in place of the game's; negative: the game's.
    void SetTimeOverride(float seconds) { mTimeOverride = seconds; }

    std::vector<AnimatedTile> Tiles;

private:
    void CreateBuffers();
    void DrawPhases();

    float mPhases[kPhaseCount] = {};
    float mTimeOverride = -1.0f;
    bool mRegistered = false;
    // Between a lost device and its reset: no buffers are made.
    bool mReleased = false;
};
