// Hands an engine matrix to an effect parameter's matrix setter (both are
// row-major for row vectors, so the values go across unchanged).
#pragma once

#include "foundation/VMatrix.h"

class VEffectParam;

void SetEffectMatrix(VEffectParam* binding, const VMatrix& matrix);
