// hex: the hex tool's command line.
#include "hex/HexTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string out, err;
    const int code = hextool::RunHex(std::vector<std::string>(argv + 1, argv + argc), out, err);
    std::cout << out;
    std::cerr << err;
    return code;
}
