// Shared set-up of the entity tests: test doubles for the components and
// entity classes of later subsystems, a command hook that records what the
// scripts run, and a fixture that serves the built definitions and clears
// every process-wide list between tests.
#pragma once

#include "entities/VActorEntity.h"
#include "entities/VEntity.h"
#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "shell/VBaseGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace entitytest
{

inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Declares the type id of a double under a registry name of its own choice
// (the name of the class it stands in for).
#define ENTITYTEST_RTTI(Class, Name, Base) VOST_RTTI_NAMED(Class, Base, Name)

// "Saver": a component that saves one typed int ("Value") and, while `once`
// is set, a plain value "Once"; a stand-in for the spatial component.
class SaverComponent : public VSerialComponent
{
    ENTITYTEST_RTTI(SaverComponent, "SaverComponent", VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override { return Id("Saver"); }
    void Save(EZNode& node, VArray<VString>& strings) override;
    void PostSpawn(Handle spawner, bool restored) override;

    int32_t value = 0;
    bool once = false;
    int32_t loads = 0;
    int32_t restores = 0;
    int32_t postSpawns = 0;
    std::vector<std::string>* order = nullptr;
};

// Stands in for the physics component (and a class derived from it).
class PhysicsDouble : public VSerialComponent
{
    ENTITYTEST_RTTI(PhysicsDouble, "VPhysicsComponent", VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override { return Id("Physics"); }
    void Save(EZNode&, VArray<VString>&) override {}

    std::vector<std::string> loaded;
};

class DerivedPhysicsDouble : public PhysicsDouble
{
    ENTITYTEST_RTTI(DerivedPhysicsDouble, "TestDerivedPhysicsComponent", PhysicsDouble)
};

// A base class and a class derived from it, as the controllers are (under
// names of their own: the real controllers share the test program).
class ControllerDouble : public VSerialComponent
{
    ENTITYTEST_RTTI(ControllerDouble, "TestControllerComponent", VSerialComponent)

public:
    ~ControllerDouble() override { ++destroyed; }
    HashedString GetDataName() const override { return Id("Controller"); }
    void Save(EZNode&, VArray<VString>&) override {}
    void OnAttached() override { ++attached; }

    static int destroyed;
    static int attached;
};

class PlayerControllerDouble : public ControllerDouble
{
    ENTITYTEST_RTTI(PlayerControllerDouble, "TestPlayerControllerComponent", ControllerDouble)

public:
    HashedString GetDataName() const override { return Id("PlayerController"); }
};

// Sorts first, as the random-number component does (order key -100).
class RngDouble : public VSerialComponent
{
    ENTITYTEST_RTTI(RngDouble, "TestRNGComponent", VSerialComponent)

public:
    RngDouble() { orderKey = -100; }
    HashedString GetDataName() const override { return Id("RNG"); }
    void Save(EZNode& node, VArray<VString>&) override;
    void PostSpawn(Handle, bool) override;

    std::vector<std::string>* order = nullptr;
};

// Entity classes of other subsystems.
class PlainEntityDouble : public VActorEntity
{
    ENTITYTEST_RTTI(PlainEntityDouble, "TestPlainEntity", VActorEntity)

public:
    ~PlainEntityDouble() override { ++destroyed; }
    void Tick(float, uint8_t) override {}
    void PostTick(float, uint8_t) override {}
    void Call() override {}

    static int destroyed;
};

class BackdropDouble : public VEntity
{
    ENTITYTEST_RTTI(BackdropDouble, "TestBackdrop", VEntity)
};

// A collision shape owned by a component.
class ShapeDouble : public VRTTIBase
{
    ENTITYTEST_RTTI(ShapeDouble, "TestShape", VRTTIBase)

public:
    VRTTIBase* ownerObject = nullptr;
};

// What the scripts ran: "note X" records X with its handles.
struct Note
{
    std::string text;
    Handle context;
    Handle other;
};
std::vector<Note>& Notes();
std::vector<std::string> NoteTexts();

// A game that records the entity hooks and orders saves by an int of a
// Saver (higher first).
class RecordingGame : public VBaseGame
{
public:
    void OnEntityStateSynced(VEntity* entity) override;
    void OnEntityStateSaving(VEntity* entity, bool staysAlive) override;
    int32_t CompareEntities(Handle a, Handle b) const override;
    void OnEntityEvent(VEntity* entity, const EZNode& record) override;
    Handle GetPlayerHandle() const override { return player; }

    Handle player;

    std::vector<std::string> calls;
};

class EntityTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a folder source holding a file with these bytes.
    void AddFile(const std::string& name, const std::string& bytes);

    // Stores a RecordingGame as the application object for this test.
    RecordingGame& UseGame();

    std::string mExtraFolder;
    bool mGame = false;
};

} // namespace entitytest
