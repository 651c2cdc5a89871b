// Smooth two-dimensional noise along closed paths.
#include "foundation/VNoise.h"

#include "foundation/VCubicCurve.h"
#include "foundation/VTickMgr.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Yields a smoothly wandering 2D value by summing octaves that travel round one closed loop of
// points. Init picks random start positions and the normaliser, Tick moves each octave's segment
// index and phase, and Sample reads them without changing anything. The segment index must stay
// within the loop, because Sample uses it unchecked.
const VVec2 kPath[32] = {
    {0.032832f, -0.966995f},  {-0.598084f, 0.738534f},  {0.158727f, 0.853432f},   {0.441035f, 0.85566f},
    {0.794373f, -0.501538f},  {0.037485f, -0.754179f},  {0.165503f, -0.162422f},  {0.035394f, -0.936538f},
    {-0.929435f, -0.180989f}, {0.280416f, 0.696548f},   {0.431718f, -0.262603f},  {0.220918f, 0.229557f},
    {0.524335f, 0.116688f},   {0.925003f, 0.127618f},   {0.077406f, 0.038536f},   {-0.139131f, -0.489941f},
    {-0.187347f, -0.612942f}, {-0.236656f, -0.23566f},  {-0.495722f, 0.790523f},  {-0.197163f, 0.654019f},
    {-0.828477f, -0.490973f}, {-0.916552f, -0.338094f}, {-0.22349f, -0.314122f},  {-0.706839f, -0.526964f},
    {0.443113f, 0.110904f},   {-0.606089f, 0.55721f},   {-0.062365f, 0.917354f},  {-0.516632f, 0.729098f},
    {0.70275f, -0.597089f},   {0.691724f, 0.601793f},   {-0.279386f, -0.818231f}, {0.634867f, 0.159026f},
};

// The C library's rand in the 15-bit range the start positions are scaled
// for (RAND_MAX is larger on this platform).
int Rand15()
{
    return std::rand() & 0x7FFF;
}

} // namespace

VNoise::VNoise()
{
    groupMask = 1;
    if (VTickMgr* mgr = VTickMgr::GetInstance())
    {
        mgr->CreateTickable(this, groupMask);
    }
    Init();
}

VNoise::~VNoise() = default;

void VNoise::Init()
{
    speed = 1.0f;
    scale = 1.0f;
    octaveCount = 3;
    sampleCount = 32;
    samples.assign(kPath, kPath + 32);
    octaves.assign(static_cast<std::size_t>(octaveCount), Octave());
    for (Octave& octave : octaves)
    {
        const int r1 = Rand15();
        const int r2 = Rand15();
        // The half step centres the draw: r1 = 0 gives 0.0005 and index 0, r1 = 32767 gives
        // 31.9995 and index 31, so the index stays below sampleCount.
        octave.sampleIndex =
            static_cast<std::int32_t>((r1 + 0.5f) / 32768.0f * static_cast<float>(sampleCount));
        octave.phase = static_cast<float>(r2) / 32768.0f;
    }
    float sum = 0.0f;
    float weight = 1.0f;
    for (std::int32_t i = 0; i < octaveCount; ++i)
    {
        sum += weight;
        weight *= persistence;
    }
    // With persistence 0.618034 the weights are 1, 0.618 and 0.382, so sum is about 2 and the
    // normaliser about 0.5.
    normaliser = 1.0f / sum;
}

void VNoise::Tick(float dt, uint8_t)
{
    float rate = 1.0f;
    for (Octave& octave : octaves)
    {
        const float phase = octave.phase + rate * dt * scale * speed;
        // Stepped before the finite check, so a skipped octave does not change the rate of the
        // next one.
        rate /= persistence;
        if (!std::isfinite(phase))
        {
            continue;
        }
        // Whole units at once: stepping one at a time never ends for a phase
        // too large to change by 1.
        const float whole = std::floor(phase);
        octave.phase = phase - whole;
        if (whole >= 1.0f)
        {
            // Reduced before the cast, since converting a float too large for int32 is undefined.
            // For example, whole = 70 leaves 6 steps on a loop of 32.
            const float steps = std::fmod(whole, static_cast<float>(sampleCount));
            octave.sampleIndex = (octave.sampleIndex + static_cast<std::int32_t>(steps)) % sampleCount;
        }
    }
}

VVec2 VNoise::Sample() const
{
    const std::int32_t n = sampleCount;
    VVec2 sum;
    float weight = 1.0f;
    for (const Octave& octave : octaves)
    {
        const std::int32_t k = octave.sampleIndex;
        const VVec2& p = samples[static_cast<std::size_t>(k)];
        const VVec2& next = samples[static_cast<std::size_t>((k + 1) % n)];
        // Adding n keeps the index from going negative: k = 0 gives 31.
        const VVec2& before = samples[static_cast<std::size_t>((k + n - 1) % n)];
        const VVec2& after = samples[static_cast<std::size_t>((k + 2) % n)];
        // Half the distance between a point's two neighbours. Both segments that meet at a point
        // derive the same tangent there, so the path has no corner when an octave passes from one
        // to the next.
        const VVec2 t0((next.x - before.x) * 0.5f, (next.y - before.y) * 0.5f);
        const VVec2 t1((after.x - p.x) * 0.5f, (after.y - p.y) * 0.5f);
        VCubicCurve curve;
        curve.Build(VVec3(p.x, p.y, 0.0f), VVec3(p.x + t0.x, p.y + t0.y, 0.0f),
                    VVec3(next.x - t1.x, next.y - t1.y, 0.0f), VVec3(next.x, next.y, 0.0f));
        const VVec3 at = curve.Evaluate(octave.phase);
        sum.x += at.x * weight;
        sum.y += at.y * weight;
        weight *= persistence;
    }
    return VVec2(sum.x * normaliser, sum.y * normaliser);
}
