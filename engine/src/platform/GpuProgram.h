// A linked vertex and fragment program of a device, as effects use it.
// Setters act on the program the device has in use (GraphicsDevice::SetProgram).
#pragma once

#include <string>

namespace platform
{

class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    // Location of a uniform by its GLSL name, -1 when the program has none.
    virtual int FindUniform(const std::string& name) = 0;
    // `count` elements of `components` floats (1-4) each.
    virtual void SetFloats(int location, int components, int count, const float* values) = 0;
    // `count` elements of `components` ints (1-4) each; bools and samplers too.
    virtual void SetInts(int location, int components, int count, const int* values) = 0;
    // `count` matrices of rows x columns floats, each stored row by row.
    virtual void SetMatrices(int location, int rows, int columns, int count, const float* values) = 0;
};

} // namespace platform
