// Fuzz target: the swatch collision-grid reader.
#include "SwatchFilesFuzz.h"

// Runs the collision reader and writer through FuzzSwatchFile. Rows and columns are compared as
// well as cells, so a 2 by 3 grid differs from a 3 by 2 one with the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSwatchFile(data, size, &SwatchFile::ReadCollision, &SwatchFile::WriteCollision,
                   [](const SwatchInfo& a, const SwatchInfo& b)
                   {
                       return a.CollisionRows == b.CollisionRows && a.CollisionColumns == b.CollisionColumns &&
                              a.Collision == b.Collision;
                   });
    return 0;
}
