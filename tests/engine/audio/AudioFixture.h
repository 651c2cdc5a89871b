// Audio tests: a folder of sound files made at test time (by Python's wave
// module, oggenc and sox where the test says so), the stream manager looking
// into it, and the audio manager on the null sound device without a music
// thread, so each test runs the thread's lap itself.
#pragma once

#include "engine/platform/TempFolder.h"

#include "audio/VAudioMgr.h"
#include "foundation/HashedString.h"
#include "foundation/Timer.h"
#include "foundation/VStreamMgr.h"
#include "platform/null/NullSound.h"
#include "platform/null/NullSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest
{

inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A test signal: a slow ramp mixed with a tone, different per channel.
inline std::vector<int16_t> Signal(int frames, int channels, int seed = 0)
{
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const double v = 9000.0 * std::sin((i + seed) * (0.031 + 0.017 * c)) + ((i * 7 + c * 1000) % 3000) - 1500;
            out.push_back(static_cast<int16_t>(v));
        }
    }
    return out;
}

// A smooth signal the Vorbis codec keeps closely.
inline std::vector<int16_t> Tone(int frames, int channels, int rate)
{
    std::vector<int16_t> out;
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            out.push_back(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * (330.0 + 110.0 * c) * i / rate)));
        }
    }
    return out;
}

inline void WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class AudioFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::NullSystem::GetNull()->Reset();
        VStreamMgr::GetInstance()->AddFolderSource(EngineForm(folder.Path()).c_str());
        StartTimer();
    }

    void TearDown() override
    {
        VAudioMgr::DestroyInstance();
        VStreamMgr::DestroyInstance();
        platform::SetNullSoundRate(44100);
        platform::NullSystem::GetNull()->Reset();
    }

    // The manager on a null device at the rate; no music thread.
    VAudioMgr* OpenAudio(int rate = 44100, float streamLength = 0.5f)
    {
        platform::SetNullSoundRate(rate);
        VAudioMgr* audio = VAudioMgr::GetInstance();
        audio->startMusicThread = false;
        audio->streamLength = streamLength;
        audio->streamUpdateFraction = 0.25f;
        EXPECT_TRUE(audio->InitDevice(nullptr));
        device = platform::GetNullSoundDevice();
        return audio;
    }

    static std::string EngineForm(std::string path)
    {
        for (char& c : path)
        {
            c = c == '/' ? '\\' : c;
        }
        return path;
    }

    std::string PathOf(const std::string& name) const { return folder.Path() + "/" + name; }

    // A 16-bit PCM WAVE written by Python's wave module.
    void WritePythonWave(const std::string& name, int channels, int rate, const std::vector<int16_t>& samples)
    {
        const std::string raw = PathOf(name + ".raw");
        WriteBytes(raw, samples.data(), samples.size() * 2);
        const std::string script = "import wave,sys; w=wave.open(sys.argv[2],'wb'); w.setnchannels(" +
                                   std::to_string(channels) + "); w.setsampwidth(2); w.setframerate(" +
                                   std::to_string(rate) + "); w.writeframes(open(sys.argv[1],'rb').read()); w.close()";
        ASSERT_TRUE(RunCommand(std::string(VOST_TEST_PYTHON3) + " -c \"" + script + "\" '" + raw + "' '" + PathOf(name) + "'")) << name;
    }

    // An Ogg Vorbis file made by oggenc from the samples.
    bool WriteOggenc(const std::string& name, int channels, int rate, const std::vector<int16_t>& samples)
    {
        const std::string raw = PathOf(name + ".raw");
        WriteBytes(raw, samples.data(), samples.size() * 2);
        return RunCommand(std::string(VOST_TEST_OGGENC) + " -Q -r -B 16 -C " + std::to_string(channels) + " -R " +
                   std::to_string(rate) + " -q 8 -o '" + PathOf(name) + "' '" + raw + "'");
    }

    // Runs the music thread's lap and mixes the frames, in steps.
    void Play(VAudioMgr* audio, uint32_t frames, uint32_t step = 1024)
    {
        for (uint32_t done = 0; done < frames; done += step)
        {
            audio->RunMusicStep();
            device->Advance(std::min(step, frames - done));
        }
    }

    std::vector<int16_t> Output() const { return device->GetOutput(); }

    // The output's channel (0 left, 1 right).
    std::vector<int16_t> Side(int channel) const
    {
        std::vector<int16_t> out;
        const auto all = Output();
        for (size_t i = static_cast<size_t>(channel); i < all.size(); i += 2)
        {
            out.push_back(all[i]);
        }
        return out;
    }

    // Moves the engine's frame timer on by the seconds.
    static void AdvanceTimer(double seconds)
    {
        gTimer.lastCount += static_cast<int64_t>(seconds / gTimer.secondsPerCount);
    }

    static void StartTimer()
    {
        gTimer.startCount = 0;
        gTimer.lastCount = 0;
        gTimer.secondsPerCount = 1e-6;
        gTimer.delta = 0.0;
    }

    platformtest::TempFolder folder;
    platform::NullSoundDevice* device = nullptr;
};

} // namespace audiotest
