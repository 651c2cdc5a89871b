// A teleporter's destinations from its definition, as the "teleport" word
// reads them through the component hooks.
#include "PlayerTestSupport.h"

#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/player/TeleportComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Loads a teleporter from key and value pairs, then asks the teleportEntry hook for a destination
// by name. Each case gets a fresh entity, so entries cannot carry over from one to the next. A
// null text turns into the none id, which serves both as the name of the unnamed entry and as the
// expected value of a field that was not given.
HashedString Id(const char* text)
{
    return text != nullptr ? HashedString::FromText(text) : HashedString();
}

using TeleportComponentTest = playertest::PlayerTest;

TEST_F(TeleportComponentTest, EachDefinitionFillsItsNamedEntryAndTheRoomNeedsBothCoordinates)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> keys;
        const char* asked; // null: the unnamed entry
        const char* map;
        int32_t x;
        int32_t y;
        const char* entity;
    };
    const Case cases[] = {
        {"everything", {{"Name", "Cave"}, {"Map", "HT_Cave"}, {"MapX", "3"}, {"MapY", "1"}, {"Entity", "Mouth"}},
         "Cave", "HT_Cave", 3, 1, "Mouth"},
        {"no name: the unnamed entry", {{"Map", "HT_Town"}, {"Entity", "Gate"}}, nullptr, "HT_Town", 0, 0, "Gate"},
        {"MapX without MapY keeps room 0 0", {{"Map", "HT_Town"}, {"MapX", "4"}}, nullptr, "HT_Town", 0, 0, nullptr},
        {"a room that is not a number keeps 0 0", {{"Map", "A"}, {"MapX", "2x"}, {"MapY", "1"}}, nullptr, "A", 0, 0,
         nullptr},
        {"a name no definition gave", {{"Name", "Cave"}, {"Map", "HT_Cave"}}, "Lake", nullptr, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto entity = std::make_unique<VEntity>();
        auto* teleport = entity->GetOrAddComponent<TeleportComponent>();
        EZNode definition;
        for (const auto& [key, value] : c.keys)
        {
            definition.SetText(Id(key), value);
        }
        VArray<VString> strings;
        teleport->Load(definition, strings, false);

        // Counted after the load and before the question, because asking can itself add an entry.
        const int32_t before = teleport->Entries.GetCount();
        HolmakTeleportTarget target;
        ASSERT_NE(HolmakComponentHooks::Get().teleportEntry, nullptr);
        // The hook answers true even for a name it does not know; the target then has no map.
        ASSERT_TRUE(HolmakComponentHooks::Get().teleportEntry(*entity, Id(c.asked), target));
        EXPECT_EQ(target.map, Id(c.map));
        // The room is taken only when both coordinates are whole numbers: MapX 4 alone leaves 0 0,
        // and "2x" is refused rather than read as 2.
        EXPECT_EQ(target.roomX, c.x);
        EXPECT_EQ(target.roomY, c.y);
        EXPECT_EQ(target.entry, Id(c.entity));
        // Asking for a missing name adds an empty entry for it.
        EXPECT_EQ(teleport->Entries.GetCount(), before + (c.map == nullptr ? 1 : 0));
    }
    VEntity bare;
    HolmakTeleportTarget target;
    // Without a teleport component there is nothing to ask, and the hook returns false.
    EXPECT_FALSE(HolmakComponentHooks::Get().teleportEntry(bare, HashedString(), target));
}
} // namespace
