// Tile types and the tile world's decision table.
#include "physics/TileTypes.h"

#include "physics/CollisionEntityHooks.h"

// Turns tile cell codes into interned ids and answers four yes or no questions about a contact
// with such a tile. One table drives both: TileTypeOfCode searches it by code, and TileTypeAnswer
// searches it by id, picks the column for the decision and lets Evaluate settle it for the mover.
// The ids below are filled in by InitTileTypes, which both lookups call first. Code that reads an
// id directly needs that call to have happened before.
HashedString PM_HTT_None;
HashedString PM_HTT_Solid;
HashedString PM_HTT_Deadly;
HashedString PM_HTT_Ledge;
HashedString PM_HTT_Water;
HashedString PM_HTT_Ice;
HashedString PM_HTT_Toxic;
HashedString PM_HTT_NoClimb;
HashedString PM_HTT_NoEffects;
HashedString PM_HTT_Ladder;
HashedString PM_HTT_Soft;
HashedString PM_HTT_Hard;
HashedString PM_HTT_VKill;
HashedString PM_HTT_HKill;
HashedString PM_HTT_Crumbling;
HashedString PM_HTT_Reserved;
HashedString PM_HTT_Water_Exit;
HashedString PM_HTT_HintEdge;
HashedString PM_HTT_HintWall;
HashedString PM_HTT_VoidSolid;
HashedString PM_HTT_Custom;

namespace
{
// How one column of the table answers.
enum class Rule : uint8_t
{
    No,
    Yes,
    NotPlayer, // yes for a mover whose entity is not the player
    Drop,      // yes unless the mover is dropping through platforms
    HintEdge,
    HintWall,
};

// One tile type. The id is a pointer to the global above, so InitTileTypes fills the global
// through the row and the lookups compare against that same value.
struct TileRow
{
    const char* name;
    int32_t code;
    HashedString* id;
    Rule reports;
    Rule blocks;
    Rule blocksContact;
    Rule canRehit;
};

constexpr Rule N = Rule::No;
constexpr Rule Y = Rule::Yes;

// Rows are found by comparing, not by index, so the gaps in the codes (14 to 128, 132 to 255) do
// no harm. PM_HTT_Water reads Y, N, N, Y: reported, never blocking, and open to being hit again in
// the same trace.
TileRow gRows[] = {
    {"PM_HTT_None", 0, &PM_HTT_None, N, N, N, N},
    {"PM_HTT_Solid", 1, &PM_HTT_Solid, Y, Y, Y, N},
    {"PM_HTT_Deadly", 2, &PM_HTT_Deadly, Rule::NotPlayer, Rule::NotPlayer, Y, N},
    {"PM_HTT_Ledge", 3, &PM_HTT_Ledge, Rule::Drop, Rule::Drop, Rule::Drop, N},
    {"PM_HTT_Water", 4, &PM_HTT_Water, Y, N, N, Y},
    {"PM_HTT_Ice", 5, &PM_HTT_Ice, Y, Y, Y, N},
    {"PM_HTT_Toxic", 6, &PM_HTT_Toxic, Y, N, N, Y},
    {"PM_HTT_NoClimb", 7, &PM_HTT_NoClimb, Y, Y, Y, N},
    {"PM_HTT_NoEffects", 8, &PM_HTT_NoEffects, Y, Y, Y, N},
    {"PM_HTT_Ladder", 9, &PM_HTT_Ladder, Rule::Drop, Rule::Drop, Rule::Drop, N},
    {"PM_HTT_Soft", 10, &PM_HTT_Soft, Y, Y, Y, N},
    {"PM_HTT_Hard", 11, &PM_HTT_Hard, Y, Y, Y, N},
    {"PM_HTT_VKill", 12, &PM_HTT_VKill, Y, N, N, N},
    {"PM_HTT_HKill", 13, &PM_HTT_HKill, Y, N, N, N},
    {"PM_HTT_Crumbling", 14, &PM_HTT_Crumbling, Y, Y, Y, N},
    {"PM_HTT_Reserved", 128, &PM_HTT_Reserved, N, N, N, N},
    {"PM_HTT_Water_Exit", 129, &PM_HTT_Water_Exit, Y, N, N, Y},
    {"PM_HTT_HintEdge", 130, &PM_HTT_HintEdge, Rule::HintEdge, Rule::HintEdge, Rule::HintEdge, N},
    {"PM_HTT_HintWall", 131, &PM_HTT_HintWall, Rule::HintWall, Rule::HintWall, Rule::HintWall, N},
    {"PM_HTT_VoidSolid", 132, &PM_HTT_VoidSolid, Y, Y, Y, N},
    {"PM_HTT_Custom", 255, &PM_HTT_Custom, N, N, N, N},
};

bool Evaluate(Rule rule, VEntity* mover)
{
    switch (rule)
    {
        case Rule::Yes:
            return true;
        case Rule::NotPlayer:
            // A mover without an entity gets no here. For PM_HTT_Deadly that means it is neither
            // reported nor blocking in general, though its blocksContact column still says yes.
            return mover != nullptr && !collisionentity::IsPlayer(mover);
        case Rule::Drop:
            return !collisionentity::IsDroppingThrough(mover);
        case Rule::HintEdge:
            return collisionentity::HintEdgeBlocks(mover);
        case Rule::HintWall:
            return collisionentity::HintWallBlocks(mover);
        case Rule::No:
            break;
    }
    return false;
}
} // namespace

void InitTileTypes()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    for (TileRow& row : gRows)
    {
        *row.id = HashedString::FromText(row.name);
    }
}

HashedString TileTypeOfCode(int32_t code)
{
    InitTileTypes();
    for (const TileRow& row : gRows)
    {
        if (row.code == code)
        {
            return *row.id;
        }
    }
    // Code 0 has a row and yields the PM_HTT_None id, while a code without a row, such as 15, ends
    // here.
    return HashedString::None();
}

bool TileTypeAnswer(HashedString surface, TileDecision decision, VEntity* mover)
{
    InitTileTypes();
    // Leaves early for a surface without an id, which has no row to find.
    if (surface.IsNone())
    {
        return false;
    }
    for (const TileRow& row : gRows)
    {
        if (*row.id != surface)
        {
            continue;
        }
        switch (decision)
        {
            case TileDecision::ReportsContact:
                return Evaluate(row.reports, mover);
            case TileDecision::Blocks:
                return Evaluate(row.blocks, mover);
            case TileDecision::BlocksContact:
                return Evaluate(row.blocksContact, mover);
            case TileDecision::CanRehit:
                return Evaluate(row.canRehit, mover);
        }
    }
    return false;
}
