// The software mixer with 32 playing voices, reported as a real-time factor
// (seconds of audio mixed per second of one core), and Ogg Vorbis decoding
// through our callbacks beside oggdec decoding the same file.
#include "audio/VOggSource.h"
#include "platform/null/NullSound.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Voices are built and started before the clock starts, so the factor covers mixing alone. A rise
// in the voice count adds resampling and stereo work as well as more of the same, since the
// formats cycle with i.
void MixerWithVoices(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    platform::NullSoundDevice device(44100, 2);
    // Declared after the device, so the buffers are destroyed before the device that made them.
    std::vector<std::unique_ptr<platform::SoundBuffer>> buffers;
    for (int i = 0; i < voices; ++i)
    {
        platform::SoundBufferDesc desc;
        // Half at the mixer's rate, half resampled; mono and stereo.
        desc.format = {1 + i % 2, i % 4 < 2 ? 44100 : 22050, 16};
        // Voices 0 and 1 are mono and stereo at 44100, voices 2 and 3 the same at 22050, then the
        // cycle repeats. With one voice nothing is resampled. 44100 frames last one second at the
        // higher rate and two at the lower.
        desc.bytes = 44100 * static_cast<uint32_t>(desc.format.BlockAlign());
        auto buffer = device.CreateBuffer(desc);
        platform::SoundRegion region;
        buffer->Lock(0, 0, true, region);
        auto* samples = static_cast<int16_t*>(region.part1);
        for (uint32_t s = 0; s < region.bytes1 / 2; ++s)
        {
            samples[s] = static_cast<int16_t>(3000.0 * std::sin(s * 0.01 * (i + 1)));
        }
        buffer->Unlock(region);
        buffer->SetVolume(-600);
        // Spreads the voices across the pan range: voice 0 gets -4800, voice 16 gets 0 and voice
        // 31 gets 4500.
        buffer->SetPan(i * 300 - 4800);
        buffer->Play(true);
        buffers.push_back(std::move(buffer));
    }
    constexpr uint32_t kBlock = 1024;
    std::vector<int16_t> out(kBlock * 2);
    double mixedSeconds = 0.0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        device.Advance(kBlock);
        device.ClearOutput();
        // Each pass adds 1024 / 44100, about 0.0232 seconds of audio.
        mixedSeconds += static_cast<double>(kBlock) / 44100.0;
    }
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // For example, 1000 passes mix about 23.2 seconds; if they take 0.1 seconds the factor is
    // about 232. A zero elapsed time gives 0 instead of a division by zero.
    state.counters["realtime_factor"] = spent > 0.0 ? mixedSeconds / spent : 0.0;
}
BENCHMARK(MixerWithVoices)->Arg(1)->Arg(32);

// A 20-second stereo tone encoded once by oggenc.
struct OggFile
{
    fs::path folder;
    std::string path;
    bool ok = false;

    OggFile()
    {
        std::random_device seed;
        folder = fs::temp_directory_path() / ("vost-bench-audio-" + std::to_string(seed()));
        fs::create_directories(folder);
        const std::string raw = (folder / "tone.raw").string();
        path = (folder / "tone.ogg").string();
        std::vector<int16_t> samples(44100 * 20 * 2);
        for (size_t i = 0; i < samples.size(); ++i)
        {
            // i / 2 is the frame number, as the channels are interleaved. Even samples (left) step
            // 0.07 radians a frame, about 491 Hz, and odd ones (right) 0.05, about 351 Hz.
            samples[i] = static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i / 2) * (i % 2 ? 0.05 : 0.07)));
        }
        // The temporary stream closes at the end of this statement, so the raw file is complete
        // before oggenc opens it.
        std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()),
                                                   static_cast<std::streamsize>(samples.size() * 2));
        // Raw input has no header, so the bits, channels and rate given here must match the
        // samples above. A missing or failing oggenc leaves ok false, and both decode benchmarks
        // then skip.
        ok = std::system(("oggenc -Q -r -B 16 -C 2 -R 44100 -q 5 -o '" + path + "' '" + raw + "'").c_str()) == 0;
    }
    ~OggFile()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Encoding happens at the first call, ahead of either timed loop, and both decoders read the same
// file.
OggFile& SharedOgg()
{
    static OggFile file;
    return file;
}

void OggDecodeOurs(benchmark::State& state)
{
    OggFile& ogg = SharedOgg();
    if (!ogg.ok)
    {
        state.SkipWithError("oggenc is not installed");
        return;
    }
    std::vector<uint8_t> block(64 * 1024);
    for (auto _ : state)
    {
        // A new source for each pass makes opening the stream part of the measured time.
        VOggSource source;
        source.containerPath = ogg.path;
        source.entryOffset = 0;
        source.entrySize = static_cast<int64_t>(fs::file_size(ogg.path));
        source.OpenStream();
        while (!source.ReadOggSamples(block.data(), static_cast<uint32_t>(block.size()), true))
        {
        }
        benchmark::DoNotOptimize(block.data());
    }
    // Must match the 20 seconds generated in OggFile.
    state.counters["audio_seconds_per_run"] = 20.0;
}
BENCHMARK(OggDecodeOurs)->Unit(benchmark::kMillisecond);

void OggDecodeOggdec(benchmark::State& state)
{
    OggFile& ogg = SharedOgg();
    if (!ogg.ok)
    {
        state.SkipWithError("oggenc is not installed");
        return;
    }
    // Each pass starts a shell and oggdec, so process start-up is included, and the decoding
    // itself shows in wall time, not in this process's CPU time.
    const std::string command = "oggdec -Q -R -o /dev/null '" + ogg.path + "'";
    for (auto _ : state)
    {
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("oggdec failed");
            return;
        }
    }
    state.counters["audio_seconds_per_run"] = 20.0;
}
BENCHMARK(OggDecodeOggdec)->Unit(benchmark::kMillisecond);

} // namespace
