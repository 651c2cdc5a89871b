// sfx: renders a sound recipe to a 16-bit PCM WAVE file.
//   sfx <recipe.sfx> <out.wav>
#include "sfx/SfxRecipe.h"

#include "common/ToolFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const char kUsage[] = "usage: sfx <recipe.sfx> <out.wav>\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is tested before the argument count, so a lone help request prints the usage to stdout
    // and exits 0, while a wrong count prints it to stderr and exits 2.
    if (toolfiles::AsksForHelp(args))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() != 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (toolfiles::IsFolder(args[0]))
    {
        std::fprintf(stderr, "sfx: %s: is a folder, not a recipe\n%s", args[0].c_str(), kUsage);
        return 2;
    }
    // This must come before the output is opened, since opening with trunc already empties an
    // existing file.
    const std::string refusal = toolfiles::RefuseOverwrite(args[1], {args[0]});
    if (!refusal.empty())
    {
        std::fprintf(stderr, "sfx: %s\n", refusal.c_str());
        return 1;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "sfx: cannot read %s\n", args[0].c_str());
        return 1;
    }
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sfx::Recipe recipe;
    std::string error;
    if (!sfx::ParseRecipe(text, args[0], recipe, error))
    {
        std::fprintf(stderr, "sfx: %s\n", error.c_str());
        return 1;
    }
    // The sound is complete in memory before the output is touched, so a recipe that fails to
    // parse leaves an older output as it was.
    const std::string wave = sfx::MakeWave(sfx::Render(recipe), recipe.rate);
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    out.write(wave.data(), static_cast<std::streamsize>(wave.size()));
    if (!out)
    {
        std::fprintf(stderr, "sfx: cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}
