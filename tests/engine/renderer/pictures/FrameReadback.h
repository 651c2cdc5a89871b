// Picture tests on the GL backend: the back buffer read into an image and
// compared with a reference picture kept beside the tests.
#pragma once

#include <cstdint>
#include <string>

class VImage;

namespace framecheck
{
// The back buffer of width x height at 1/scale size (each pixel the mean of its
// scale x scale block), 24-bit; false when there is no device or no picture.
bool ReadBackBuffer(VImage& out, int32_t width, int32_t height, int32_t scale);

// Compares with folder/name (VOST_UPDATE_REFERENCES=1 writes it instead,
// VOST_RENDER_DUMP=<folder> also saves the frame there). At most 1% of the
// pixels may differ by more than 8 in a channel and 0.25% by more than 48,
// as another GL build rounds differently.
void CompareWithReference(const VImage& frame, const std::string& folder, const char* name);
} // namespace framecheck
