// Fuzz target: the M3D mesh reader with its tangent pass.
#include "ExactCopy.h"

#include "platform/Backend.h"
#include "renderer/MeshBuilders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 22)
    {
        return 0;
    }
    // The old-version box goes to the null system.
    platform::SetBackendKind(platform::BackendKind::Null);
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    M3DMesh mesh;
    std::string error;
    if (ParseM3D(reinterpret_cast<const uint8_t*>(bytes.get()), size, mesh, error))
    {
        for (uint16_t index : mesh.indices)
        {
            if (index >= mesh.vertexCount)
            {
                __builtin_trap();
            }
        }
    }
    return 0;
}
