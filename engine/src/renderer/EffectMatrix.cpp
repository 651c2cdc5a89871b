// The matrix handover to effect parameters.
#include "renderer/EffectMatrix.h"

#include "renderer/VEffectParam.h"

// Copies the 4x4 values into a flat array, row r and column c going to r * 4 + c; a null binding
// is ignored.
void SetEffectMatrix(VEffectParam* binding, const VMatrix& matrix)
{
    if (binding == nullptr)
    {
        return;
    }
    platform::Matrix4 out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            out.m[r * 4 + c] = matrix.m[r][c];
        }
    }
    binding->SetMatrix(out);
}
