// vpk: the package tool's command line.
#include "vpk/VpkTool.h"

#include "platform/Backend.h"

#include <iostream>

int main(int argc, char** argv)
{
    // A command-line tool shows no boxes; their texts are printed instead.
    platform::SetBackendKind(platform::BackendKind::Null);
    std::vector<std::string> args(argv + 1, argv + argc);
    return vpktool::RunVpk(args, std::cout, std::cerr);
}
