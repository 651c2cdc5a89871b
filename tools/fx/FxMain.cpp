// fx: the effect tool's command line.
#include "fx/FxTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string err;
    const int code = fxtool::RunFx(std::vector<std::string>(argv + 1, argv + argc), err);
    std::cerr << err;
    return code;
}
