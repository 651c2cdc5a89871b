// The engine's test tune through the synthesiser voice and the null mixer,
// sample for sample against a stored rendering, before and after the voice
// is made again at another rate with its tunes carried over (as the game
// does when its synth rate changes).
//
// The stored rendering keeps, per part, the sample count, a 64-bit FNV-1a
// hash of every sample and every 61st sample. After a deliberate change of
// the synthesis, write it again with VOST_WRITE_SYNTH_GOLDEN=<path> and
// listen to the tune (tools/tune --wav) before committing it.
#include "SynthFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace audiotest;
using namespace synthtest;

namespace
{

constexpr size_t kStride = 61;

struct Rendering
{
    size_t count = 0;
    uint64_t hash = 0;
    std::vector<int16_t> excerpt;
};

Rendering Summarise(const std::vector<int16_t>& samples)
{
    Rendering r;
    r.count = samples.size();
    r.hash = 1469598103934665603ull;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto u = static_cast<uint16_t>(samples[i]);
        for (uint8_t byte : {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)})
        {
            r.hash = (r.hash ^ byte) * 1099511628211ull;
        }
        if (i % kStride == 0)
        {
            r.excerpt.push_back(samples[i]);
        }
    }
    return r;
}

std::string Format(const Rendering& r)
{
    std::ostringstream out;
    out << r.count << " " << std::hex << r.hash << std::dec;
    for (size_t i = 0; i < r.excerpt.size(); ++i)
    {
        out << (i % 20 == 0 ? "\n" : " ") << r.excerpt[i];
    }
    out << "\n";
    return out.str();
}

bool Parse(std::istream& in, Rendering& r)
{
    if (!(in >> r.count >> std::hex >> r.hash >> std::dec))
    {
        return false;
    }
    r.excerpt.resize((r.count + kStride - 1) / kStride);
    for (int16_t& s : r.excerpt)
    {
        if (!(in >> s))
        {
            return false;
        }
    }
    return true;
}

void ExpectSame(const Rendering& got, const Rendering& want, const char* part)
{
    EXPECT_EQ(got.count, want.count) << part;
    for (size_t i = 0; i < std::min(got.excerpt.size(), want.excerpt.size()); ++i)
    {
        if (got.excerpt[i] != want.excerpt[i])
        {
            ADD_FAILURE() << part << ": sample " << i * kStride << " is " << got.excerpt[i] << ", stored "
                          << want.excerpt[i];
            return;
        }
    }
    EXPECT_EQ(got.hash, want.hash) << part << ": a sample between the stored ones differs";
}

class SynthGoldenTest : public AudioFixture
{
protected:
    VMultiSynthVoice* Load(VAudioMgr* audio, int32_t synthRate)
    {
        audio->synthRate = synthRate;
        auto* voice = dynamic_cast<VMultiSynthVoice*>(
            audio->LoadSound(nullptr, Id("MultiSynth"), HashedString::None(), true));
        if (voice != nullptr)
        {
            voice->Play(true);
            // Reverb as the game sends it (200 and 40 ms), the filters and the DC remover.
            voice->SendEffect(200u << 20 | 40u << 12 | 15u << 8 | 6u << 4 | 2u);
            voice->SendEffect(1u << 30 | 1);
            voice->SendEffect(2u << 30 | 1);
        }
        return voice;
    }
};

} // namespace

TEST_F(SynthGoldenTest, TestTuneMatchesTheStoredRendering)
{
    const std::string vm2 = ReadBytes(std::string(VOST_TEST_ENGINE_SOUNDS) + "/testtune.vm2");
    ASSERT_FALSE(vm2.empty());
    WriteBytes(PathOf("testtune.vm2"), vm2.data(), vm2.size());
    const VSynthTune tune("testtune.vm2");
    ASSERT_GT(tune.frames.count, 100u);

    VAudioMgr* audio = OpenAudio(44100, 0.5f);
    audio->streamWriteDelay = 0.05f;
    VMultiSynthVoice* voice = Load(audio, 44100);
    ASSERT_NE(voice, nullptr);
    voice->PlayTune(tune, Id("TestTune"), 0);
    Play(audio, 66150, 1024);
    const Rendering first = Summarise(Side(0));

    VArray<VSynthTunePlay> playing;
    voice->GetTunes(playing);
    audio->ReleaseSound(Id("MultiSynth"));
    audio->RunMusicStep();
    voice = Load(audio, 22050);
    ASSERT_NE(voice, nullptr);
    voice->SetTunes(playing);
    device->ClearOutput();
    Play(audio, 66150, 1024);
    const Rendering second = Summarise(Side(0));

    // The tune sounds in both parts.
    int loud[2] = {0, 0};
    for (int part = 0; part < 2; ++part)
    {
        for (int16_t s : (part == 0 ? first : second).excerpt)
        {
            loud[part] += s > 2000 || s < -2000 ? 1 : 0;
        }
        EXPECT_GT(loud[part], 100) << part;
    }

    if (const char* path = std::getenv("VOST_WRITE_SYNTH_GOLDEN"))
    {
        std::ofstream(path, std::ios::binary) << Format(first) << Format(second);
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(VOST_TEST_SYNTH_GOLDEN);
    Rendering wantFirst;
    Rendering wantSecond;
    ASSERT_TRUE(Parse(in, wantFirst) && Parse(in, wantSecond)) << VOST_TEST_SYNTH_GOLDEN;
    ExpectSame(first, wantFirst, "at 44100 Hz");
    ExpectSame(second, wantSecond, "after the change to 22050 Hz");
}
