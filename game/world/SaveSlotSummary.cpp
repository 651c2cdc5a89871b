// SaveSlotSummary: reading a slot's checkpoints into its card's values.
#include "game/world/SaveSlotSummary.h"

#include "foundation/EZNode.h"
#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/SavedValues.h"

#include <string>

namespace
{
// Turns the player and world records of a checkpoint package into the plain values a slot's card
// shows. BuildSaveSlotSummary finds the slot's two packages, ReadSaveSummary fetches the records
// of one, and SummaryFromRecords walks their node trees, passing counters, equipment and world
// data to the local helpers. A block that is absent is skipped, so its fields keep the defaults of
// the struct. The choice between the two checkpoints rests on the lives count worked out along the
// way.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

const EZNode& Child(const EZNode& node, const char* name)
{
    return node.FindChild(0, Id(name));
}

void ReadDatum(SaveSlotSummary& out, const EZNode& datum)
{
    struct Field
    {
        const char* name;
        int32_t SaveSlotSummary::*field;
    };
    // Ties a datum's name to the field it fills, so a new counter needs only a row here. A datum
    // whose name matches no row is ignored.
    static const Field fields[] = {
        {"Keys", &SaveSlotSummary::Keys},       {"Bombs", &SaveSlotSummary::Bombs},
        {"Ammo", &SaveSlotSummary::Ammo},       {"Coins", &SaveSlotSummary::Coins},
        {"KeysCap", &SaveSlotSummary::KeysCap}, {"BombsCap", &SaveSlotSummary::BombsCap},
        {"AmmoCap", &SaveSlotSummary::AmmoCap}, {"CoinsCap", &SaveSlotSummary::CoinsCap},
    };
    const HashedString name = datum.GetValue(Id("Name")).ToHashedId();
    for (const Field& field : fields)
    {
        if (name == Id(field.name))
        {
            int32_t value = 0;
            // The value sits on the datum itself and not in an "EZNode" child, so ReadInt cannot
            // fetch it. Calling ParseInt directly also means that a refused value leaves the
            // default without a log line.
            if (SavedValues::ParseInt(datum.GetValue(Id("Value")), value))
            {
                out.*field.field = value;
            }
        }
    }
}

void ReadEquipment(SaveSlotSummary& out, const EZNode& equipment)
{
    static const HashedString location = Id("Location");
    static const HashedString item = Id("Equipment");
    static const HashedString name = Id("Name");
    static const HashedString capacity = Id("Capacity");
    static const HashedString definition = Id("Definition");
    for (EZNode::ChildIterator it(location, equipment); it.IsValid(); it.Next())
    {
        const EZNode& place = it.Get();
        // Only a location named "Secondary" that also states a capacity is looked into.
        if (!place.HasValue(name) || !place.HasValue(capacity) || place.GetValue(name).ToHashedId() != Id("Secondary"))
        {
            continue;
        }
        for (EZNode::ChildIterator held(item, place); held.IsValid(); held.Next())
        {
            if (held.Get().HasValue(definition))
            {
                // When several held items carry a definition, the last one wins.
                out.SecondaryDefinition = held.Get().GetValue(definition);
            }
        }
    }
}

void ReadWorld(SaveSlotSummary& out, const EZNode& world)
{
    const EZNode& values = Child(world, "EZNode");
    if (values.IsNull())
    {
        return;
    }
    out.NextMap = values.GetValue(Id("NextLoc.Map")).ToHashedId();
    // The campaign's texts file: the part of its name before the first "_".
    const char* campaign = values.GetValue(Id("NextLoc.Campaign")).GetText();
    // A std::string must not be built from a null pointer, so a null text becomes an empty one.
    std::string first = campaign != nullptr ? campaign : "";
    // Without an underscore find returns npos and the whole name is kept: "main_two" and "main"
    // both lead to "main_Strings".
    first = first.substr(0, first.find('_'));
    out.CampaignStrings = Id((first + "_Strings").c_str());
}
} // namespace

SaveSlotSummary ReadSaveSummary(HashedString package, HashedString slot, bool fromGameOver)
{
    SaveRecord player;
    SaveRecord world;
    // Without a save manager both records stay default-constructed, and the summary is still built
    // from them.
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        const HashedString save = Id(HolmakGame::kDefaultSaveName);
        if (!saves->ReadRecord(player, kPlayerRecordGuid, slot, save, package))
        {
            // Drops whatever a failed read may have left behind, so a half-filled record cannot
            // reach the card.
            player = SaveRecord();
        }
        if (!saves->ReadRecord(world, kWorldRecordGuid, slot, save, package))
        {
            world = SaveRecord();
        }
    }
    return SummaryFromRecords(player, world, fromGameOver);
}

SaveSlotSummary SummaryFromRecords(const SaveRecord& player, const SaveRecord& world, bool fromGameOver)
{
    SaveSlotSummary out;
    // Set whatever the records turn out to hold; HasData stays 0 only in the default summary that
    // BuildSaveSlotSummary returns when it finds no checkpoints.
    out.HasData = 1;
    const EZNode& p = player.node;
    if (const EZNode& health = Child(p, "Health"); !health.IsNull())
    {
        SavedValues::ReadFloat(health, "Health", out.Health);
        SavedValues::ReadFloat(health, "MaxHealth", out.MaxHealth);
    }
    if (const EZNode& time = Child(p, "PlayTime"); !time.IsNull())
    {
        SavedValues::ReadFloat(time, "PlayTime", out.PlayTime);
    }
    if (const EZNode& data = Child(p, "Data"); !data.IsNull())
    {
        for (EZNode::ChildIterator it(Id("Datum"), data); it.IsValid(); it.Next())
        {
            ReadDatum(out, it.Get());
        }
    }
    if (const EZNode& equipment = Child(p, "Equipment"); !equipment.IsNull())
    {
        ReadEquipment(out, equipment);
    }
    if (const EZNode& lives = Child(p, "Lives"); !lives.IsNull())
    {
        int32_t left = 0;
        int32_t starting = 0;
        SavedValues::ReadInt(lives, "Lives", left);
        SavedValues::ReadInt(lives, "StartingLives", starting);
        // The saved count leaves out the life being played, so the card adds it: 2 saved shows as
        // 3, and -1 shows as 0. The INT32_MAX test keeps that addition from overflowing. A
        // game-over package shows its starting count unchanged.
        out.Lives = fromGameOver ? starting : (left < INT32_MAX ? left + 1 : left);
    }
    if (const EZNode& plus = Child(p, "NewGamePlus"); !plus.IsNull())
    {
        SavedValues::ReadInt(plus, "ActualLevel", out.NewGamePlusLevel);
    }
    if (const EZNode& w = Child(world.node, "World"); !w.IsNull())
    {
        ReadWorld(out, w);
    }
    if (const EZNode& splits = Child(p, "Splits"); !splits.IsNull())
    {
        // A missing or refused flag leaves this false, so the card then shows the speedrun timer
        // as off.
        bool enabled = false;
        SavedValues::ReadBool(splits, "bEnabled", enabled);
        out.SpeedrunEnabled = enabled ? 1 : 0;
    }
    out.FromGameOver = fromGameOver ? 1 : 0;
    return out;
}

SaveSlotSummary BuildSaveSlotSummary(const HolmakGame& game, HashedString slot)
{
    HashedString gameOver;
    HashedString death;
    if (!game.FindCheckpointSaves(slot, gameOver, death))
    {
        return SaveSlotSummary();
    }
    SaveSlotSummary a = ReadSaveSummary(gameOver, slot, true);
    const SaveSlotSummary b = ReadSaveSummary(death, slot, false);
    // Lives already includes the life being played, so 0 or less means a saved count of -1 or
    // below. A death checkpoint with no "Lives" block also ends up here, because its field stays
    // at the default 0.
    if (b.Lives <= 0)
    {
        a.PlayTime = b.PlayTime;
        return a;
    }
    return b;
}
