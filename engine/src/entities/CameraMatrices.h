// What the entity components read of a camera (VCamera): its matrices after
// a rebuild when it is out of date, and its near and far distances. Main
// thread only.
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

// Rebuilds the camera when dirty and fills out; false for a null camera.
bool ReadCameraMatrices(VCamera* camera, CameraMatrices& out);
