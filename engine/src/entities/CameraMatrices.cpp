// The camera reader the entity components use.
#include "entities/CameraMatrices.h"

namespace
{
CameraReaderFn gReader = nullptr;
} // namespace

void SetCameraReader(CameraReaderFn reader)
{
    gReader = reader;
}

bool ReadCameraMatrices(VCamera* camera, CameraMatrices& out)
{
    return camera != nullptr && gReader != nullptr && gReader(camera, out);
}
