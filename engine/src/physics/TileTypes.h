// Tile types: the 21 surface ids that collision geometry carries, and what
// the tile world answers for a contact with each (reported, blocking in
// general, blocking this contact, may be hit again in the same trace).
// Ids are interned at first use; files store tile codes or names, never ids.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

class VEntity;

extern HashedString PM_HTT_None;
extern HashedString PM_HTT_Solid;
extern HashedString PM_HTT_Deadly;
extern HashedString PM_HTT_Ledge;
extern HashedString PM_HTT_Water;
extern HashedString PM_HTT_Ice;
extern HashedString PM_HTT_Toxic;
extern HashedString PM_HTT_NoClimb;
extern HashedString PM_HTT_NoEffects;
extern HashedString PM_HTT_Ladder;
extern HashedString PM_HTT_Soft;
extern HashedString PM_HTT_Hard;
extern HashedString PM_HTT_VKill;
extern HashedString PM_HTT_HKill;
extern HashedString PM_HTT_Crumbling;
extern HashedString PM_HTT_Reserved;
extern HashedString PM_HTT_Water_Exit;
extern HashedString PM_HTT_HintEdge;
extern HashedString PM_HTT_HintWall;
extern HashedString PM_HTT_VoidSolid;
extern HashedString PM_HTT_Custom;

// Interns the names (idempotent); the first use of any function below does it.
void InitTileTypes();

// The type of a tile cell code; the none id ("NULL") for codes without one.
HashedString TileTypeOfCode(int32_t code);

enum class TileDecision
{
    ReportsContact,
    Blocks,
    BlocksContact,
    CanRehit,
};

// The tile world's answer for a contact whose (remapped) surface is the
// given id, for a mover of the given entity (null when it has none). A
// surface that is no tile type answers false.
bool TileTypeAnswer(HashedString surface, TileDecision decision, VEntity* mover);
