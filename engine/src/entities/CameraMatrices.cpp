// The camera reading of the entity components.
#include "entities/CameraMatrices.h"

#include "renderer/VCamera.h"

// Brings a camera up to date and copies its matrices and distances out; the rebuild comes first,
// or the copies could be stale.
bool ReadCameraMatrices(VCamera* camera, CameraMatrices& out)
{
    if (camera == nullptr)
    {
        return false;
    }
    camera->Rebuild();
    out.view = camera->view;
    out.projection = camera->projection;
    out.viewProjection = camera->viewProjection;
    out.nearZ = camera->nearZ;
    out.farZ = camera->farZ;
    return true;
}
