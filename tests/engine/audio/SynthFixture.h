// Synthesiser tests: ".vm2" bytes made in the test, tunes of held notes, and
// a capture of the log for refused files.
#pragma once

#include "AudioFixture.h"
#include "engine/foundation/UserFolder.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthTune.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "platform/DebugOutput.h"

#include <cstring>
#include <string>
#include <vector>

namespace synthtest
{

struct Vm2
{
    int32_t major = 1;
    int32_t minor = 1;
    int32_t bytesPerFrame = 16;
    int32_t dataBytes = -1; // -1: the frames' own size
    uint8_t loopFlag = 1;
    float loopPoint = 0.0f;
    std::vector<uint32_t> words; // four per frame
    size_t cut = 0;              // bytes dropped from the end

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        const auto put = [&](const void* p, size_t n)
        {
            const auto* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        const int32_t header[6] = {
            0x1234, major,         minor,
            -7,     bytesPerFrame, dataBytes != -1 ? dataBytes : static_cast<int32_t>(words.size() * 4)};
        put(header, sizeof header);
        if (major > 1 || (major == 1 && minor >= 1))
        {
            put(&loopFlag, 1);
        }
        put(&loopPoint, 4);
        put(words.data(), words.size() * 4);
        out.resize(out.size() - std::min(cut, out.size()));
        return out;
    }
};

// A note word: semitone, volume, mode, kind.
inline uint32_t Word(uint32_t semitone, uint32_t volume, uint32_t mode = 2, uint32_t kind = 0,
                     uint32_t fraction = 0)
{
    return fraction | semitone << 16 | volume << 24 | mode << 28 | kind << 30;
}

// n frames, every channel holding the same words.
inline std::vector<uint32_t> Frames(int n, uint32_t p1, uint32_t p2 = 0, uint32_t tri = 0, uint32_t noise = 0)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
    {
        out.insert(out.end(), {p1, p2, tri, noise});
    }
    return out;
}

inline VSynthTune TuneOf(const Vm2& file)
{
    VSynthTune tune;
    const std::vector<uint8_t> bytes = file.Bytes();
    tune.Read(bytes.data(), bytes.size(), "test.vm2");
    return tune;
}

// Logging on, to a scratch user folder, with the debug output captured.
class LogCapture
{
public:
    LogCapture()
    {
        VLog::DestroyInstance();
        previous = VCoreApp::GetStored();
        VCoreApp::SetStored(&app);
        platform::StartDebugCapture();
    }
    ~LogCapture()
    {
        if (!stopped)
        {
            platform::StopDebugCapture();
        }
        VCoreApp::SetStored(previous);
        VLog::DestroyInstance();
    }
    std::string Stop()
    {
        stopped = true;
        return platform::StopDebugCapture();
    }

private:
    class LoggingApp : public VCoreApp
    {
    public:
        bool DoLogging() const override { return true; }
    };
    foundationtest::UserFolder user;
    LoggingApp app;
    VCoreApp* previous = nullptr;
    bool stopped = false;
};

} // namespace synthtest
