// The HUD icon sheet's cells.
#include "game/application/HudIconAtlas.h"

namespace
{
// Texture place and size as fractions of the sheet; size in glyph cells.
struct Cell
{
    const char* name;
    // Fractions of a sheet eight cells across and down, so a u of 0.375 is column 3 counted from
    // 0, and a v of 0.5 is row 4.
    float u;
    float v;
    float du;
    float dv;
    float width;
    float height;
};

constexpr float E = 0.125f; // one grid cell
constexpr float Q = 0.25f;  // two grid cells

// Row order is the registration order. "axe" starts at column 0, row 4 and spans Q = 2/8 each way,
// hence its size of 2 x 2 glyph cells. The array takes its length from kCellCount: a row too many
// does not compile, but a count raised without a new row leaves a zeroed cell with a null name.
const Cell kCells[HudIconAtlas::kCellCount] = {
    {"empty", 0.0f, 0.0f, E, E, 1, 1},        {"heart_full", E, 0.0f, E, E, 1, 1},
    {"heart_empty", Q, 0.0f, E, E, 1, 1},     {"heart_half", 0.375f, 0.0f, E, E, 1, 1},
    {"coin", 0.5f, 0.0f, E, E, 1, 1},         {"ammo", 0.625f, 0.0f, E, E, 1, 1},
    {"bomb", 0.5f, E, E, E, 1, 1},            {"key", 0.625f, E, E, E, 1, 1},
    {"bar_8", 0.0f, E, E, E, 1, 1},           {"bar_7", E, E, E, E, 1, 1},
    {"bar_6", Q, E, E, E, 1, 1},              {"bar_5", 0.375f, E, E, E, 1, 1},
    {"bar_4", 0.0f, Q, E, E, 1, 1},           {"bar_3", E, Q, E, E, 1, 1},
    {"bar_2", Q, Q, E, E, 1, 1},              {"bar_1", 0.375f, Q, E, E, 1, 1},
    {"bar_0", 0.625f, Q, E, E, 1, 1},         {"bar_left", 0.5f, Q, E, E, 1, 1},
    {"bar_right", 0.75f, Q, E, E, 1, 1},      {"axe", 0.0f, 0.5f, Q, Q, 2, 2},
    {"knife", Q, 0.5f, Q, Q, 2, 2},           {"threeshot", 0.5f, 0.5f, Q, Q, 2, 2},
    {"spindisc", 0.75f, 0.5f, Q, Q, 2, 2},    {"radial", 0.0f, 0.75f, Q, Q, 2, 2},
    {"lancer", Q, 0.75f, Q, Q, 2, 2},         {"wave", 0.5f, 0.75f, Q, Q, 2, 2},
    {"dual", 0.75f, 0.75f, Q, Q, 2, 2},       {"lives", 0.0f, 0.375f, Q, E, 2, 1},
    {"equipped", Q, 0.375f, E, E, 1, 1},      {"deco", 0.375f, 0.375f, Q, E, 2, 1},
    {"deco_left", 0.625f, 0.375f, E, E, 1, 1}, {"deco_mid", 0.75f, 0.375f, E, E, 1, 1},
    {"deco_right", 0.875f, 0.375f, E, E, 1, 1}, {"speedrun", 0.75f, 0.0f, E, E, 1, 1},
};
} // namespace

const VNamedSpriteRect* HudIconAtlas::GetCells()
{
    // The lambda runs once, on the first call; later calls return the same pointer.
    static const auto cells = []
    {
        // Static, so the array outlives the lambda and the returned pointer stays valid.
        static VNamedSpriteRect out[kCellCount];
        for (int32_t i = 0; i < kCellCount; ++i)
        {
            const Cell& cell = kCells[i];
            out[i].name = cell.name;
            out[i].rect = VSpriteRect{cell.u, cell.v, cell.du, cell.dv, cell.width, cell.height, 0.0f, 0.0f};
        }
        return out;
    }();
    return cells;
}

HudIconAtlas::HudIconAtlas()
{
    const VNamedSpriteRect* cells = GetCells();
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        // Each cell is registered under the hash of its name, so renaming a row changes the key
        // that its users must ask for.
        AddRect(cells[i].rect, HashedString::FromText(cells[i].name));
    }
}

HudIconAtlas::~HudIconAtlas() = default;
