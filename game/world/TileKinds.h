// Tile kinds: the numbers a swatch's collision grid stores, and the surface
// each one gives the collision world.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

constexpr int32_t kTileNone = 0;
constexpr int32_t kTileSolid = 1;
constexpr int32_t kTileDeadly = 2;
constexpr int32_t kTileLedge = 3;
constexpr int32_t kTileWater = 4;
constexpr int32_t kTileIce = 5;
constexpr int32_t kTileToxic = 6;
constexpr int32_t kTileNoClimb = 7;
constexpr int32_t kTileNoEffects = 8;
constexpr int32_t kTileLadder = 9;
constexpr int32_t kTileSoft = 10;
constexpr int32_t kTileHard = 11;
constexpr int32_t kTileVKill = 12;
constexpr int32_t kTileHKill = 13;
constexpr int32_t kTileCrumbling = 14;
constexpr int32_t kTileWaterExit = 129;
constexpr int32_t kTileHintEdge = 130;
constexpr int32_t kTileHintWall = 131;
constexpr int32_t kTileVoidSolid = 132;

// The surface id of a kind; the none id for numbers that are no kind.
HashedString TileKindToSurfaceId(int32_t kind);
