// pal: the palette tool's command line.
#include "pal/PalTool.h"

#include "platform/Backend.h"

#include <iostream>

// Selects the null platform backend before RunPal touches files, then prints both of its texts and
// returns its exit code.
int main(int argc, char** argv)
{
    platform::SetBackendKind(platform::BackendKind::Null);
    std::string out, err;
    const int code = paltool::RunPal(std::vector<std::string>(argv + 1, argv + argc), out, err);
    std::cout << out;
    std::cerr << err;
    return code;
}
