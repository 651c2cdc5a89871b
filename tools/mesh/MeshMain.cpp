// mesh: the mesh tool's command line.
#include "mesh/MeshTool.h"

#include "platform/Backend.h"

#include <iostream>

// Runs the mesh tool on the arguments after the program name, under the null backend, with
// messages to stderr.
int main(int argc, char** argv)
{
    platform::SetBackendKind(platform::BackendKind::Null);
    std::string err;
    const int code = meshtool::RunMesh(std::vector<std::string>(argv + 1, argv + argc), err);
    std::cerr << err;
    return code;
}
