// tune: compiles a tune text to a ".vm2" synthesiser tune, or renders a
// preview WAVE through the engine's own synthesiser.
//   tune <in.tune> <out.vm2>
//   tune --wav [--rate <hz>] [--seconds <s>] [--effect <word>]... <in.tune> <out.wav>
// The preview plays the tune once through (a looping tune for as long as
// its frames last, unless --seconds says otherwise) at the synthesiser rate
// the engine would choose for <hz> (44100 by default). Effect words are the
// voice's (reverb, filters, DC removal), as the game sends them.
#include "common/ToolFiles.h"
#include "sfx/SfxRecipe.h"
#include "tune/TuneText.h"

#include "audio/VMultiSynthSource.h"
#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthTune.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const char kUsage[] = "usage: tune <in.tune> <out.vm2>\n"
                      "       tune --wav [--rate <hz>] [--seconds <s>] [--effect <word>]... <in.tune> <out.wav>\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

bool WriteFile(const char* path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (toolfiles::AsksForHelp(std::vector<std::string>(argv + 1, argv + argc)))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    bool wav = false;
    int rate = 44100;
    double seconds = -1.0;
    std::vector<uint32_t> effectWords;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        char* end = nullptr;
        if (arg == "--wav")
        {
            wav = true;
        }
        else if (arg == "--rate" && i + 1 < argc)
        {
            const char* text = argv[++i];
            const long value = std::strtol(text, &end, 10);
            if (end == text || *end != 0 || value < 1 || value > 1000000)
            {
                return Usage();
            }
            rate = static_cast<int>(value);
        }
        else if (arg == "--seconds" && i + 1 < argc)
        {
            const char* text = argv[++i];
            seconds = std::strtod(text, &end);
            if (end == text || *end != 0 || !(seconds >= 0.0 && seconds <= 600.0))
            {
                return Usage();
            }
        }
        else if (arg == "--effect" && i + 1 < argc)
        {
            const char* text = argv[++i];
            const unsigned long long value = std::strtoull(text, &end, 0);
            if (end == text || *end != 0 || text[0] == '-' || value > 0xFFFFFFFFull)
            {
                return Usage();
            }
            effectWords.push_back(static_cast<uint32_t>(value));
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            return Usage();
        }
        else
        {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2)
    {
        return Usage();
    }
    if (toolfiles::IsFolder(files[0]))
    {
        std::fprintf(stderr, "tune: %s: is a folder, not a tune text\n", files[0]);
        return Usage();
    }
    const std::string refusal = toolfiles::RefuseOverwrite(files[1], {files[0]});
    if (!refusal.empty())
    {
        std::fprintf(stderr, "tune: %s\n", refusal.c_str());
        return 1;
    }
    std::ifstream in(files[0], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "tune: cannot read %s\n", files[0]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tune::CompiledTune compiled;
    std::string error;
    if (!tune::CompileTune(text, files[0], compiled, error))
    {
        std::fprintf(stderr, "tune: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> vm2 = tune::MakeVm2(compiled);
    if (!wav)
    {
        if (!WriteFile(files[1], vm2.data(), vm2.size()))
        {
            std::fprintf(stderr, "tune: cannot write %s\n", files[1]);
            return 1;
        }
        return 0;
    }
    // The preview goes through the engine's reader too, so it hears what the game loads.
    VSynthTune synthTune;
    if (!synthTune.Read(vm2.data(), vm2.size(), files[0]))
    {
        std::fprintf(stderr, "tune: %s: the engine refuses the tune\n", files[0]);
        return 1;
    }
    const int32_t outputRate = VMultiSynthSource::ChooseRate(rate);
    VMultiSynthVoice voice(outputRate, 0);
    voice.tunes.RemoveAll();
    voice.PlayTune(synthTune, HashedString::None(), 0);
    for (uint32_t word : effectWords)
    {
        voice.ApplyEffectWord(word);
    }
    if (seconds < 0.0)
    {
        seconds = static_cast<double>(synthTune.frames.count) * VSynthTune::kFrameTime;
    }
    std::vector<int16_t> samples(static_cast<size_t>(std::ceil(seconds * outputRate)));
    voice.RenderOffline(samples.data(), static_cast<uint32_t>(samples.size()));
    const std::string wave = sfx::MakeWave(samples, outputRate);
    if (!WriteFile(files[1], wave.data(), wave.size()))
    {
        std::fprintf(stderr, "tune: cannot write %s\n", files[1]);
        return 1;
    }
    return 0;
}
