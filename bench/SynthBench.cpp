// The synthesiser: one minute of the engine's test tune rendered at each
// output rate, with and without the game's effect chain (reverb of 200 and
// 40 ms, filters, DC remover), reported as a real-time factor (seconds of
// tune per second of one core). The reverb chain's share is the drop from
// the plain run to the one with effects, and the chain alone is measured too. Beside them, a plain peer: one
// naive square wave written sample by sample, the floor of any synthesis.
#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthEffect.h"
#include "audio/VSynthTune.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr double kSeconds = 60.0;

const VSynthTune& TestTune()
{
    static const VSynthTune tune = []
    {
        std::ifstream in(VOST_BENCH_TEST_TUNE, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        VSynthTune t;
        t.Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), VOST_BENCH_TEST_TUNE);
        return t;
    }();
    return tune;
}

void RenderMinute(benchmark::State& state, bool effects)
{
    const auto rate = static_cast<int32_t>(state.range(0));
    if (TestTune().frames.count < 2)
    {
        state.SkipWithError("the test tune was not built");
        return;
    }
    std::vector<int16_t> out(static_cast<size_t>(kSeconds * rate));
    for (auto _ : state)
    {
        VMultiSynthVoice voice(rate, 0);
        if (effects)
        {
            voice.ApplyEffectWord(200u << 20 | 40u << 12 | 15u << 8 | 6u << 4 | 2u);
            voice.ApplyEffectWord(1u << 30 | 1);
            voice.ApplyEffectWord(2u << 30 | 1);
        }
        voice.PlayTune(TestTune(), HashedString::None(), 0);
        voice.RenderOffline(out.data(), static_cast<uint32_t>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void SynthTestTune(benchmark::State& state)
{
    RenderMinute(state, false);
}

void SynthTestTuneWithEffects(benchmark::State& state)
{
    RenderMinute(state, true);
}

// The effect chain alone over one minute of a rendered signal: the reverb's share directly.
void SynthEffectChain(benchmark::State& state)
{
    const auto rate = static_cast<int32_t>(state.range(0));
    VMultiSynthVoice voice(rate, 0);
    voice.ApplyEffectWord(200u << 20 | 40u << 12 | 15u << 8 | 6u << 4 | 2u);
    voice.ApplyEffectWord(1u << 30 | 1);
    voice.ApplyEffectWord(2u << 30 | 1);
    std::vector<float> signal(static_cast<size_t>(kSeconds * rate));
    for (size_t i = 0; i < signal.size(); ++i)
    {
        signal[i] = (i / 50) % 2 == 0 ? 0.3f : 0.0f;
    }
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float x : signal)
        {
            for (uint32_t e = 0; e < voice.GetEffectCount(); ++e)
            {
                voice.GetEffect(e)->Process(&x, 0);
            }
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The plain peer: a square wave, one multiply-free branch per sample.
void PlainSquareWave(benchmark::State& state)
{
    const auto rate = static_cast<int32_t>(state.range(0));
    std::vector<int16_t> out(static_cast<size_t>(kSeconds * rate));
    for (auto _ : state)
    {
        float phase = 0.0f;
        const float step = 440.0f / static_cast<float>(rate);
        for (int16_t& s : out)
        {
            phase += step;
            phase -= phase >= 1.0f ? 1.0f : 0.0f;
            s = phase >= 0.5f ? 8000 : -8000;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(SynthTestTune)->Arg(11025)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);
BENCHMARK(SynthTestTuneWithEffects)->Arg(11025)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);
BENCHMARK(SynthEffectChain)->Arg(11025)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSquareWave)->Arg(44100)->Unit(benchmark::kMillisecond);
