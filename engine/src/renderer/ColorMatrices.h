// The colour-vision filters of the final pass: per colour-blind type (0 none,
// 1 protanopia, 2 deuteranopia, 3 tritanopia, 4 achromatopsia) a simulation
// matrix (how a deficient viewer sees the picture) and a correction matrix
// (moving the colours such a viewer confuses apart). Both tables are stored
// transposed, as the effect takes them, and are filled once at start-up by
// InitColorMatrices; before that every entry is the identity.
#pragma once

#include "foundation/VMatrix.h"

#include <cstdint>

void InitColorMatrices();

// The stored (transposed) matrices; a type outside 0 to 4 reads as 0.
const VMatrix& GetSimulationMatrix(int32_t type);
const VMatrix& GetCorrectionMatrix(int32_t type);

// The correction for a simulation matrix in row form (one row per output
// channel), also in row form: the channel whose row overlaps the other two
// least is spread onto the two it is confused with; ties give the identity.
VMatrix& BuildCorrectionMatrix(VMatrix& out, const VMatrix& simulation);
