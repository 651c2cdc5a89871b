// The command word table and its dispatch.
#include "game/flow/GameCommandWords.h"

#include "foundation/VMap.h"
#include "game/flow/GameWordSupport.h"

namespace
{
// Maps hashed command words to handler functions and runs the one a script asks for. The rows are
// the source; FillTable copies them into a map on first use, and Dispatch looks words up there.
// Dispatch, GetWordCount and GetWords each fill the map themselves, so no set-up call is needed.
struct WordRow
{
    // A row with a single word leaves the second pointer null, which FillTable skips. A third
    // alias would need a larger array.
    const char* words[2];
    gamewords::CommandFn handler;
};

// Rows in the order the table is filled; words on one row share a handler.
const WordRow kRows[] = {
    {{"teleport"}, &gamewords::Teleport},
    {{"groupset"}, &gamewords::GroupSet},
    {{"groupget"}, &gamewords::GroupGet},
    {{"playsound"}, &gamewords::PlaySound},
    {{"playfx"}, &gamewords::PlayFx},
    {{"shake"}, &gamewords::Shake},
    {{"setgrav"}, &gamewords::SetGrav},
    {{"killvel"}, &gamewords::KillVel},
    {{"setvel"}, &gamewords::SetVel},
    {{"setacc"}, &gamewords::SetAcc},
    {{"fakedelete"}, &gamewords::FakeDelete},
    {{"reprop"}, &gamewords::Reprop},
    {{"blowup", "explode"}, &gamewords::Blowup},
    {{"equip"}, &gamewords::Equip},
    {{"unequip"}, &gamewords::Unequip},
    {{"droploot"}, &gamewords::DropLoot},
    {{"setattackrate"}, &gamewords::SetAttackRate},
    {{"crawl"}, &gamewords::Crawl},
    {{"zip"}, &gamewords::Zip},
    {{"fly"}, &gamewords::Fly},
    {{"initflying"}, &gamewords::InitFlying},
    {{"eventlock"}, &gamewords::EventLock},
    {{"setnextthrow", "setnextatt"}, &gamewords::SetNextThrow},
    {{"setdeftarget"}, &gamewords::SetDefTarget},
    {{"setbgmusicoverride", "setbgmusic"}, &gamewords::SetBgMusic},
    {{"oneup"}, &gamewords::OneUp},
    {{"bossintro", "playbossintro"}, &gamewords::BossIntro},
    {{"sethudvis"}, &gamewords::SetHudVis},
    {{"buy"}, &gamewords::Buy},
    {{"sell"}, &gamewords::Sell},
    {{"addtoinv"}, &gamewords::AddToInv},
    {{"remfrominv"}, &gamewords::RemFromInv},
    {{"orbishack"}, &gamewords::OrbisHack},
    {{"dmgmod"}, &gamewords::DmgMod},
    {{"trysecweapswap"}, &gamewords::TrySecWeapSwap},
    {{"contact"}, &gamewords::Contact},
    {{"incngp"}, &gamewords::IncNgp},
    {{"marksplit"}, &gamewords::MarkSplit},
    {{"initsplits"}, &gamewords::InitSplits},
};

VMap<HashedString, gamewords::CommandFn>& Table()
{
    // Built on the first call, so it does not depend on the order in which other files' globals
    // are set up.
    static VMap<HashedString, gamewords::CommandFn> table;
    return table;
}

void FillTable()
{
    // A table with entries counts as filled, so the rows are copied only once.
    if (!Table().IsEmpty())
    {
        return;
    }
    for (const WordRow& row : kRows)
    {
        for (const char* word : row.words)
        {
            if (word != nullptr)
            {
                Table().Set(HashedString::FromText(word), row.handler);
            }
        }
    }
}
} // namespace

bool GameCommandWords::Dispatch(const HashedString* word, const VArray<VString>& tokens, Handle self,
                                Handle other)
{
    // Comes before the null check, so even a call without a word fills the table.
    FillTable();
    if (word == nullptr)
    {
        return false;
    }
    const auto* entry = Table().Find(*word);
    if (entry == nullptr || entry->value == nullptr)
    {
        return false;
    }
    // Handlers return nothing, so the answer true says only that the word is known. "explode" and
    // "blowup" both end up in Blowup here.
    entry->value(tokens, self, other);
    return true;
}

bool GameCommandWords::IsTableFilled()
{
    // Does not fill the table, unlike the other queries, so it can report that no call has done so
    // yet.
    return !Table().IsEmpty();
}

int32_t GameCommandWords::GetWordCount()
{
    FillTable();
    // The 39 rows with their 4 second words give 43. kWordCount is a separate constant and must be
    // changed by hand when a word is added.
    return Table().GetCount();
}

void GameCommandWords::GetWords(VArray<HashedString>& out)
{
    FillTable();
    // Whatever the caller had in the array is dropped first.
    out.RemoveAll();
    for (auto it = Table().Begin(); it.IsValid(); it.Next())
    {
        out.Add(it.node->key);
    }
}
