// Shared set-up of the entity tests.
#include "EntityTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/VRespawnComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"

#include "engine/foundation/UserFolder.h"

#include <filesystem>
#include <fstream>

namespace entitytest
{

// These counts are shared by all instances, so a test can read them after the object is gone.
// SetUp sets them back to zero.
int ControllerDouble::destroyed = 0;
int ControllerDouble::attached = 0;
int PlainEntityDouble::destroyed = 0;

// A save and a definition hold Value in different forms: Save writes a typed int, which only the
// fromSave branch reads back, while a definition holds text that is converted. loads counts both
// kinds, restores only the first.
void SaverComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    ++loads;
    if (fromSave)
    {
        ++restores;
        EZNodeReadInt(node, Id("Value"), value);
    }
    else if (node.HasValue(Id("Value")))
    {
        // Without a Value in the definition the current number stays, so a later load can leave it
        // out.
        value = node.GetValue(Id("Value")).ToInt();
    }
}

void SaverComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteInt(node, Id("Value"), value);
    if (once)
    {
        // Written only while the flag is set, so a test can save twice and see whether an old
        // plain value lingers in the node.
        node.SetText(Id("Once"), "yes");
    }
}

void SaverComponent::PostSpawn(Handle, bool)
{
    ++postSpawns;
    if (order != nullptr)
    {
        // Tests can point this component and RngDouble at the same vector; the names in it then
        // show which of them ran first.
        order->push_back("saver");
    }
}

void PhysicsDouble::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    // Keeps one entry per load, which shows both how many nodes arrived and in what sequence.
    loaded.push_back(node.GetValue(Id("Order")).GetText());
}

void RngDouble::Save(EZNode&, VArray<VString>&)
{
    if (order != nullptr)
    {
        order->push_back("rng");
    }
}

void RngDouble::PostSpawn(Handle, bool)
{
    if (order != nullptr)
    {
        order->push_back("rng");
    }
}

std::vector<Note>& Notes()
{
    // Built on first use and kept for the whole process, so SetUp must clear it or notes would
    // leak from one test into the next.
    static std::vector<Note> notes;
    return notes;
}

std::vector<std::string> NoteTexts()
{
    std::vector<std::string> texts;
    for (const Note& n : Notes())
    {
        texts.push_back(n.text);
    }
    return texts;
}

void RecordingGame::OnEntityStateSynced(VEntity*)
{
    calls.push_back("synced");
}

void RecordingGame::OnEntityStateSaving(VEntity*, bool staysAlive)
{
    calls.push_back(staysAlive ? "saving-alive" : "saving-destroyed");
}

void RecordingGame::OnEntityEvent(VEntity*, const EZNode& record)
{
    // Stores the number of children with the word, for example "record 2" for a record with two.
    calls.push_back(std::string("record ") + std::to_string(record.GetChildCount()));
}

int32_t RecordingGame::CompareEntities(Handle a, Handle b) const
{
    auto* x = CheckedCast<VEntity>(a.Resolve());
    auto* y = CheckedCast<VEntity>(b.Resolve());
    const SaverComponent* sx = x != nullptr ? x->GetComponent<SaverComponent>() : nullptr;
    const SaverComponent* sy = y != nullptr ? y->GetComponent<SaverComponent>() : nullptr;
    if (sx == nullptr || sy == nullptr)
    {
        return 0;
    }
    // A negative result puts a first: with 5 in a and 3 in b this gives 3 - 5 = -2, so the higher
    // value leads. Entities without a Saver compare as equal.
    return sy->value - sx->value;
}

namespace
{
// Null means the id is not one of ours. The shape is made on purpose for an id that does not name
// an entity class, so tests can meet an object that fails the cast to VEntity.
VRTTIBase* TestObjectFactory(uint32_t classTypeId)
{
    if (classTypeId == PlainEntityDouble::StaticTypeId())
    {
        return new PlainEntityDouble();
    }
    if (classTypeId == BackdropDouble::StaticTypeId())
    {
        return new BackdropDouble();
    }
    if (classTypeId == Id("TestNotAnEntity").GetId())
    {
        return new ShapeDouble();
    }
    return nullptr;
}

VComponent* TestComponentFactory(VEntity* entity, HashedString name)
{
    if (name == Id("Saver"))
    {
        return entity->GetOrAddComponent<SaverComponent>();
    }
    return nullptr;
}

// The tokens after the word, joined: the lexer cuts "died-one" into
// died, -, one, and the notes hold no blanks.
std::string Rest(const VArray<VString>& tokens)
{
    std::string rest;
    for (uint32_t i = 1; i < tokens.count; ++i)
    {
        rest += tokens[i].GetText();
    }
    return rest;
}

// Returning true claims the word; false leaves it to the handlers registered after this one.
bool TestCommands(const HashedString* word, const VArray<VString>& tokens, Handle context, Handle other)
{
    if (*word == Id("note"))
    {
        Notes().push_back(Note{Rest(tokens), context, other});
        return true;
    }
    if (*word == Id("respawn"))
    {
        VRespawnComponent::Respawn(ObjectCast<VRespawnComponent>(context));
        return true;
    }
    if (*word == Id("redefer"))
    {
        Notes().push_back(Note{"redefer", context, other});
        // Queues itself again on each run, so a queue that kept going until it was empty would
        // never finish.
        QueueDeferredCommand("redefer", context, other);
        return true;
    }
    if (*word == Id("ping") || *word == Id("pong"))
    {
        Notes().push_back(Note{tokens[0].GetText(), context, other});
        // Each word queues the other, which makes the same endless chain out of two different
        // commands.
        QueueDeferredCommand(*word == Id("ping") ? "pong" : "ping", context, other);
        return true;
    }
    if (*word == Id("spam"))
    {
        // Enough appends to move the queue's storage while it runs.
        for (int i = 0; i < 64; ++i)
        {
            QueueDeferredCommand("note spammed", context, other);
        }
        return true;
    }
    return false;
}

bool TestConditions(bool* result, const HashedString* word, const VArray<VString>&, Handle, Handle)
{
    if (*word == Id("truth") || *word == Id("falsity"))
    {
        *result = *word == Id("truth");
        return true;
    }
    return false;
}

VRTTIBase* ShapeOwner(VRTTIBase* object)
{
    ShapeDouble* shape = CheckedCast<ShapeDouble>(object);
    return shape != nullptr ? shape->ownerObject : nullptr;
}

// The lists are process-wide and TearDown leaves them alone, so a second pass would enter each
// handler twice. The flag limits the work to the first test.
void RegisterOnce()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    // As the base game's preinit does, then the "game's" entries.
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    ObjectFactoryList::Register(&TestObjectFactory);
    ComponentFactoryList::Register(&TestComponentFactory);
    CommandHandlerList::Register(&TestCommands);
    ConditionHandlerList::Register(&TestConditions);
    // The engine's words after the tests' own, so the tests' "respawn" stays theirs.
    CommandHandlerList::Register(&DispatchEngineCommand);
    ConditionHandlerList::Register(&DispatchEngineCondition);
    RegisterComponentClass<PhysicsDouble>();
    // Lets a cast that starts from a shape reach the object that owns it.
    objectcast::SetShapeOwnerResolver(&ShapeOwner);
}

// Folder sources are given to VStreamMgr with backslashes, so "a/b" becomes "a\b".
std::string EngineForm(std::string path)
{
    for (char& c : path)
    {
        if (c == '/')
        {
            c = '\\';
        }
    }
    return path;
}
} // namespace

void EntityTest::SetUp()
{
    RegisterOnce();
    // TearDown destroys the stream manager, so the definitions folder has to be added again for
    // each test.
    VStreamMgr::GetInstance()->AddFolderSource(EngineForm(VOST_ENTITY_DEFS).c_str());
    VSaveMgr::GetInstance()->Clear();
    Notes().clear();
    ControllerDouble::destroyed = 0;
    ControllerDouble::attached = 0;
    PlainEntityDouble::destroyed = 0;
}

void EntityTest::TearDown()
{
    // Runs before the live entities are gathered, so that any entity a pending respawn creates is
    // destroyed with the rest.
    VRespawnComponent::RunPendingRespawns();
    // The entities are copied out first because destroying one changes the map that the iterator
    // is walking.
    VArray<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.Add(it.node->key);
    }
    for (VEntity* entity : live)
    {
        DestroyEntity(entity);
    }
    // Deferred commands carry entity handles, and those left over must not run in the next test.
    GetDeferredCommandQueue().RemoveAll();
    GetDeferredCommandQueue().Clear();
    // Also the one a log line may have made.
    VCoreApp::DestroyInstance();
    VTickMgr::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VSaveMgr::DestroyInstance();
    if (!mExtraFolder.empty())
    {
        // The folder goes last, after the stream manager that served files from it.
        std::filesystem::remove_all(mExtraFolder);
    }
}

void EntityTest::AddFile(const std::string& name, const std::string& bytes)
{
    // The folder is made and registered on the first call only; later calls add files to it. The
    // seed and the fixture's address in its name keep it apart from folders of other runs.
    if (mExtraFolder.empty())
    {
        mExtraFolder =
            (std::filesystem::temp_directory_path() /
             ("vost-entities-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              std::to_string(reinterpret_cast<uintptr_t>(this))))
                .string();
        std::filesystem::create_directories(mExtraFolder);
        VStreamMgr::GetInstance()->AddFolderSource(EngineForm(mExtraFolder).c_str());
    }
    // Binary mode writes the bytes unchanged, with no newline translation, and an existing file of
    // that name is replaced.
    std::ofstream out(mExtraFolder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

RecordingGame& EntityTest::UseGame()
{
    auto* game = new RecordingGame();
    // The application object is owned by VCoreApp from here on; the returned reference is good
    // until TearDown destroys it.
    VCoreApp::SetStored(game);
    mGame = true;
    return *game;
}

} // namespace entitytest
