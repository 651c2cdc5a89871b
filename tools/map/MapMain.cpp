// map: the map tool's command line.
#include "map/MapTool.h"

#include "platform/Backend.h"

#include "common/ToolFiles.h"

#include <iostream>

// Hands the command line to RunMap, after choosing the Null platform backend, then prints the two
// texts it collected and returns its code to the shell.
int main(int argc, char** argv)
{
    platform::SetBackendKind(platform::BackendKind::Null);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (toolfiles::AsksForHelp(args))
    {
        std::cout << maptool::Usage();
        return 0;
    }
    std::string out;
    std::string err;
    const int code = maptool::RunMap(args, out, err);
    std::cout << out;
    std::cerr << err;
    return code;
}
