// sfx: renders a sound recipe to a 16-bit PCM WAVE file.
//   sfx <recipe.sfx> <out.wav>
#include "sfx/SfxRecipe.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: sfx <recipe.sfx> <out.wav>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "sfx: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sfx::Recipe recipe;
    std::string error;
    if (!sfx::ParseRecipe(text, recipe, error))
    {
        std::fprintf(stderr, "sfx: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string wave = sfx::MakeWave(sfx::Render(recipe), recipe.rate);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(wave.data(), static_cast<std::streamsize>(wave.size()));
    if (!out)
    {
        std::fprintf(stderr, "sfx: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
