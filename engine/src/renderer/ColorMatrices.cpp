// The colour-vision filter tables.
#include "renderer/ColorMatrices.h"

#include "renderer/RendererSettings.h"

namespace
{
// Fills one simulation and one correction matrix per type and hands out references to them.
// InitColorMatrices works in row form first, because BuildCorrectionMatrix compares the rows of a
// simulation matrix, and transposes both tables as its last step. The getters read the same static
// tables, so a reference taken before the fill sees the new values afterwards.
constexpr int32_t kTypes = 5;

// Identities until the tables are filled, so an early frame shows the plain picture.
struct Table
{
    Table()
    {
        for (VMatrix& m : entries)
        {
            VMatrix::Identity(m);
        }
    }
    VMatrix entries[kTypes];
};

Table gSimulationTable;
Table gCorrectionTable;
VMatrix (&gSimulation)[kTypes] = gSimulationTable.entries;
VMatrix (&gCorrection)[kTypes] = gCorrectionTable.entries;

struct Rows
{
    float r[3][3];
};

// Weights of input R, G and B per output channel.
const Rows kSimulationRows[kTypes] = {
    {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}},
    {{{0.567f, 0.433f, 0.0f}, {0.558f, 0.442f, 0.0f}, {0.0f, 0.242f, 0.758f}}},
    {{{0.625f, 0.375f, 0.0f}, {0.7f, 0.3f, 0.0f}, {0.0f, 0.3f, 0.7f}}},
    {{{0.95f, 0.05f, 0.0f}, {0.0f, 0.433f, 0.567f}, {0.0f, 0.475f, 0.525f}}},
    {{{0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}, {0.299f, 0.587f, 0.114f}}},
};

VMatrix& FromRows(VMatrix& out, const Rows& rows)
{
    // Sets the fourth row and column, which Rows does not hold; the loop then replaces the upper
    // 3x3 part.
    VMatrix::Identity(out);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            out.m[r][c] = rows.r[r][c];
        }
    }
    return out;
}

float Dot(const VMatrix& m, int a, int b)
{
    return m.m[a][0] * m.m[b][0] + m.m[a][1] * m.m[b][1] + m.m[a][2] * m.m[b][2];
}
} // namespace

VMatrix& BuildCorrectionMatrix(VMatrix& out, const VMatrix& s)
{
    // The sums below measure one row's overlap with the other two. For type 1 the dots are about
    // 0.508, 0.105 and 0.107, so t0 is 0.613, t1 0.615 and t2 0.212, and the third branch is
    // taken. Type 0 gives three zero sums, which the strict comparisons leave at the identity.
    const float d01 = Dot(s, 0, 1);
    const float d02 = Dot(s, 0, 2);
    const float d12 = Dot(s, 1, 2);
    const float t0 = d01 + d02;
    const float t1 = d01 + d12;
    const float t2 = d02 + d12;
    Rows rows = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    if (t0 < t1 && t0 < t2)
    {
        rows = {{{0.7239709f, 0.0f, 0.2760291f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}};
    }
    else if (t1 < t0 && t1 < t2)
    {
        rows = {{{0.0f, 0.0f, 1.0f}, {0.3374718f, 0.6625282f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    }
    else if (t2 < t0 && t2 < t1)
    {
        rows = {{{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.8373752f, 0.1626248f}}};
    }
    return FromRows(out, rows);
}

void InitColorMatrices()
{
    for (int32_t type = 0; type < kTypes; ++type)
    {
        FromRows(gSimulation[type], kSimulationRows[type]);
        if (type < kTypes - 1)
        {
            BuildCorrectionMatrix(gCorrection[type], gSimulation[type]);
        }
        else
        {
            VMatrix::Identity(gCorrection[type]);
        }
    }
    // Runs after the first loop because the corrections are built from untransposed simulations. A
    // repeated call starts from the row constants again, so nothing is transposed twice.
    for (int32_t type = 0; type < kTypes; ++type)
    {
        VMatrix::Transpose(gSimulation[type], gSimulation[type]);
        VMatrix::Transpose(gCorrection[type], gCorrection[type]);
    }
}

const VMatrix& GetSimulationMatrix(int32_t type)
{
    return gSimulation[BoundedIndex(type, kTypes)];
}

const VMatrix& GetCorrectionMatrix(int32_t type)
{
    return gCorrection[BoundedIndex(type, kTypes)];
}
