// fx: the effect tool's command line.
#include "fx/FxTool.h"

#include "common/ToolFiles.h"

#include <iostream>

// Hands the arguments to the tool and returns its exit code; a lone help flag prints the usage and
// returns 0.
int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (toolfiles::AsksForHelp(args))
    {
        std::cout << fxtool::Usage();
        return 0;
    }
    std::string err;
    const int code = fxtool::RunFx(args, err);
    std::cerr << err;
    return code;
}
