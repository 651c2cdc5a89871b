// The engine's own sounds, built by the sfx tool: they load and play, on the
// null device and through SDL's disk audio driver.
#include "AudioFixture.h"

#include "audio/VSound.h"
#include "platform/Backend.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace audiotest;

namespace
{

// The samples of a 16-bit mono WAVE this tool wrote (a 44-byte header).
std::vector<int16_t> WaveSamples(const std::string& bytes)
{
    std::vector<int16_t> out((bytes.size() - 44) / 2);
    std::memcpy(out.data(), bytes.data() + 44, out.size() * 2);
    return out;
}

} // namespace

class EngineSoundTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        VStreamMgr::GetInstance()->AddFolderSource(EngineForm(VOST_TEST_ENGINE_SOUNDS).c_str());
        stinger = WaveSamples(ReadBytes(std::string(VOST_TEST_ENGINE_SOUNDS) + "/fts3.wav"));
    }
    std::vector<int16_t> stinger;
};

TEST_F(EngineSoundTest, TheStingerLoadsAndPlaysExactly)
{
    ASSERT_GT(stinger.size(), 44100u);
    int loud = 0;
    for (int16_t s : stinger)
    {
        loud += std::abs(s) > 1000 ? 1 : 0;
    }
    EXPECT_GT(loud, 10000) << "it is a sound, not silence";
    VAudioMgr* audio = OpenAudio();
    ASSERT_NE(audio->LoadSound("fts3.wav", Id("Stinger"), Id("__VOST_AudioGroup_SFX"), false), nullptr);
    ASSERT_NE(audio->PlaySound(Id("Stinger")), nullptr);
    device->Advance(static_cast<uint32_t>(stinger.size()));
    const auto left = Side(0);
    for (size_t i = 0; i < stinger.size(); ++i)
    {
        ASSERT_EQ(left[i], stinger[i]) << i;
    }
}

#if defined(VOST_TEST_HAVE_SDL)
TEST_F(EngineSoundTest, TheStingerReachesSdlsDiskDriver)
{
    const std::string out = PathOf("disk.raw");
    const std::string oldDriver = std::getenv("SDL_AUDIODRIVER") != nullptr ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    platform::SetBackendKind(platform::BackendKind::Real);
    VAudioMgr* audio = VAudioMgr::GetInstance();
    audio->startMusicThread = false;
    const bool opened = audio->InitDevice(nullptr);
    platform::SetBackendKind(platform::BackendKind::Null);
    setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
    ASSERT_TRUE(opened);
    VSound* sound = audio->LoadSound("fts3.wav", Id("Stinger"), HashedString::None(), false);
    ASSERT_NE(sound, nullptr);
    // The disk driver writes as fast as it can; wait until the file holds
    // what it had when the play started, the stinger and then some.
    std::error_code noFile;
    const uintmax_t before = std::filesystem::file_size(out, noFile);
    ASSERT_NE(audio->PlaySound(Id("Stinger")), nullptr);
    const uintmax_t wanted = (noFile ? 0 : before) + stinger.size() * 4 + 44100 * 4;
    for (int i = 0; i < 3000; ++i)
    {
        std::error_code ignored;
        if (std::filesystem::file_size(out, ignored) > wanted && !ignored)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    VAudioMgr::DestroyInstance(); // closes the device, flushing the file
    const std::string bytes = ReadBytes(out);
    std::vector<int16_t> written(bytes.size() / 2);
    std::memcpy(written.data(), bytes.data(), written.size() * 2);
    // The stinger starts somewhere after the device opened; find its first sample.
    size_t start = 0;
    while (start < written.size() && written[start] == 0)
    {
        ++start;
    }
    ASSERT_LT(start + stinger.size() * 2, written.size() + 1) << "the whole stinger was written";
    size_t first = 0;
    while (first < stinger.size() && stinger[first] == 0)
    {
        ++first;
    }
    ASSERT_EQ(start % 2, 0u) << "left side first";
    for (size_t i = first; i < stinger.size(); ++i)
    {
        ASSERT_EQ(written[start + (i - first) * 2], stinger[i]) << i;
        ASSERT_EQ(written[start + (i - first) * 2 + 1], stinger[i]) << i;
    }
}
#endif
