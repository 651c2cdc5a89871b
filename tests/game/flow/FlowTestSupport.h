// Shared set-up of the flow tests: stand-ins for the game components of the
// world, player and items libraries (registered with the game's component
// factory under the classes' own names, so definitions name them as levels
// do), the component hooks answered from them, a game object with a player
// and a world, and a fixture that serves the built definitions.
#pragma once

#include "entities/VEntity.h"
#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "renderer/VCamera.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class VEntity;
class VSpatialComponent;

namespace flowtest
{
inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A game component stand-in: the values of its definition element, which
// the hooks read and change, and a log of what the hooks did to it.
class FakeGameComponent : public VSerialComponent
{
    VOST_RTTI(FakeGameComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void Save(EZNode&, VArray<VString>&) override {}

    std::string Get(const std::string& key) const;
    int Int(const std::string& key) const;
    void Set(const std::string& key, const std::string& value) { values[key] = value; }
    std::vector<std::string> List(const std::string& key) const;
    void SetList(const std::string& key, const std::vector<std::string>& items);

    std::map<std::string, std::string> values;
    std::vector<std::string> log;
    int loads = 0;
};

#define FLOWTEST_DOUBLE(Class, Name)                                                                         \
    class Class : public FakeGameComponent                                                                   \
    {                                                                                                        \
        VOST_RTTI_NAMED(Class, FakeGameComponent, Name)                                                      \
                                                                                                             \
    public:                                                                                                  \
        HashedString GetDataName() const override { return Id(Name); }                                       \
    };

FLOWTEST_DOUBLE(FlyingDouble, "FlyingComponent")
FLOWTEST_DOUBLE(CrawlDouble, "CrawlComponent")
FLOWTEST_DOUBLE(EquipmentDouble, "EquipmentComponent")
FLOWTEST_DOUBLE(VendorDouble, "VendorComponent")
FLOWTEST_DOUBLE(LootDouble, "LootComponent")
FLOWTEST_DOUBLE(EventLockDouble, "EventLockComponent")
FLOWTEST_DOUBLE(GroupDouble, "GroupComponent")
FLOWTEST_DOUBLE(HudDouble, "HUDComponent")
FLOWTEST_DOUBLE(LivesDouble, "LivesComponent")
FLOWTEST_DOUBLE(NewGamePlusDouble, "NewGamePlusComponent")
FLOWTEST_DOUBLE(SecretDouble, "SecretComponent")
FLOWTEST_DOUBLE(SplitsDouble, "SplitsComponent")
FLOWTEST_DOUBLE(TeleportDouble, "TeleportComponent")
FLOWTEST_DOUBLE(TitleDouble, "TitleComponent")
FLOWTEST_DOUBLE(MusicDouble, "BGMusicComponent")
FLOWTEST_DOUBLE(CombatDouble, "CombatComponent")
FLOWTEST_DOUBLE(InformantDouble, "AttachmentInformantComponent")
FLOWTEST_DOUBLE(DamageDouble, "DamageComponent")
FLOWTEST_DOUBLE(ContactDouble, "ContactComponent")
FLOWTEST_DOUBLE(Cam2DDouble, "Cam2DComponent")
FLOWTEST_DOUBLE(BoundingDouble, "BoundingComponent")
FLOWTEST_DOUBLE(PlayTimeDouble, "PlayTimeComponent")
FLOWTEST_DOUBLE(RolloverDouble, "RolloverComponent")

// What the game-wide hooks were asked (the world's load, its meshes and
// tiles, the player's re-prop), in order.
std::vector<std::string>& WorldLog();
// The items' definitions: "Consumable", "Equippable" and "Salable" item sets.
std::map<std::string, std::vector<std::string>>& SalableInfo();
// Lines run through the tests' "note" command.
std::vector<std::string>& Notes();

// The game with a player, a world entity and a camera of its own.
class FlowGame : public HolmakGame
{
public:
    void UnlockAchievement(HashedString id) override
    {
        const char* text = id.GetText();
        unlocked.push_back(text != nullptr ? text : "?");
    }

    VCamera camera{60.0f, 256.0f / 208.0f, 1.0f, 1000.0f};
    // A second camera, for the scenes that move two.
    VCamera roomCamera{60.0f, 256.0f / 208.0f, 1.0f, 1000.0f};
    std::vector<std::string> unlocked;
};

class FlowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Spawns "<name>.vdd" of the tests' definitions.
    VEntity* Spawn(const char* name);
    // Spawns the definition and makes it the game's player.
    VEntity* SpawnPlayer(const char* name);
    // Runs a command line / condition with the entity as self.
    void Run(const char* line, VEntity* self, VEntity* other = nullptr);
    bool Holds(const char* line, VEntity* self, VEntity* other = nullptr);
    // Calls a script function of the entity (context: the entity).
    void Call(VEntity* entity, const char* function, VEntity* other = nullptr);
    // Writes a definition document (built from the node) into the tests'
    // extra folder under the file name.
    void WriteDefinition(const std::string& fileName, const EZNode& root);
    // Writes raw bytes into the extra folder, a stream source ("source"
    // inside the tests' own folder, so "../x" names the folder above it).
    void WriteFile(const std::string& fileName, const std::string& bytes);

    static VSpatialComponent* SpatialOf(VEntity* entity);
    template <typename T>
    static T* Fake(VEntity* entity)
    {
        return entity != nullptr ? entity->GetComponent<T>() : nullptr;
    }

    FlowGame* game = nullptr;
    std::string mExtraFolder;
};
} // namespace flowtest
