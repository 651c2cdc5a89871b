// swatch: the swatch tool's command line.
#include "swatch/SwatchTool.h"

#include "platform/Backend.h"

#include "common/ToolFiles.h"

#include <iostream>

// Passes the arguments after the program name to RunSwatch, prints its messages on stderr and
// exits with its code; a help request prints the usage on stdout and exits 0.
int main(int argc, char** argv)
{
    platform::SetBackendKind(platform::BackendKind::Null);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (toolfiles::AsksForHelp(args))
    {
        std::cout << swatchtool::Usage();
        return 0;
    }
    std::string err;
    const int code = swatchtool::RunSwatch(args, err);
    std::cerr << err;
    return code;
}
