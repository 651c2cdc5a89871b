// What the entity components read of a camera (VCamera): its matrices after
// a rebuild when it is out of date, and its near and far distances. The read
// goes through one reader function so that these components do not depend
// on the camera's layout; the renderer's camera installs its reader (and
// tests their own). Main thread only.
#pragma once

#include "foundation/VMatrix.h"

class VCamera;

struct CameraMatrices
{
    VMatrix view;
    VMatrix projection;
    VMatrix viewProjection;
    float nearZ = 0.0f;
    float farZ = 0.0f;
};

// Rebuilds the camera when dirty and fills out; false when it cannot.
using CameraReaderFn = bool (*)(VCamera* camera, CameraMatrices& out);

void SetCameraReader(CameraReaderFn reader);
// False for a null camera or while no reader is installed.
bool ReadCameraMatrices(VCamera* camera, CameraMatrices& out);
