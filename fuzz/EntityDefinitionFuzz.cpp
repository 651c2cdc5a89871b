// Fuzz target: an entity definition document, spawned, fired at, stepped,
// saved, respawned from its own record and destroyed.
#include "entities/ComponentMessages.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VControllerComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VRNGComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Script words the definitions may use: respawn, kill and deferral.
bool Words(const HashedString* word, const VArray<VString>& tokens, Handle context, Handle other)
{
    if (*word == HashedString::FromText("respawn"))
    {
        // The cast gives null when the context is another kind of object, and that null is passed
        // on to Respawn.
        VRespawnComponent::Respawn(ObjectCast<VRespawnComponent>(context));
        return true;
    }
    if (*word == HashedString::FromText("kill"))
    {
        if (VDeleteComponent* del = ObjectCast<VDeleteComponent>(context))
        {
            // The word itself is token 0, so "kill" passes false and "kill x" passes true.
            del->Kill(tokens.count > 1);
        }
        return true;
    }
    if (*word == HashedString::FromText("again") && tokens.count > 1)
    {
        // Queues the second token as a command of its own: "again kill" runs "kill" at the next
        // RunDeferredScriptCommands, with the same context and other.
        QueueDeferredCommand(tokens[1], context, other);
        return true;
    }
    return false;
}

std::string& Folder()
{
    static std::string folder;
    return folder;
}

void SetUpOnce()
{
    // The folder name doubles as the set-up mark: once it is filled in, later inputs skip the
    // registrations.
    if (!Folder().empty())
    {
        return;
    }
    Folder() = (std::filesystem::temp_directory_path() / "vost-fuzz-entity-definition").string();
    std::filesystem::create_directories(Folder());
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    CommandHandlerList::Register(&Words);
}

void DestroyAllLive()
{
    // The keys are gathered first, because destroying entities during the walk could change the
    // map under the iterator.
    VArray<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.Add(it.node->key);
    }
    for (VEntity* entity : live)
    {
        DestroyEntity(entity);
    }
}

void Poke(VEntity* entity)
{
    VArray<VComponent*> components;
    CollectComponents(entity, components);
    for (VComponent* component : components)
    {
        // This check is what makes the static_cast below valid.
        if (!component->IsA(VDefinedComponent::StaticTypeId()))
        {
            continue;
        }
        auto* defined = static_cast<VDefinedComponent*>(component);
        // The event names are copied before any is fired, since a fired script could change the
        // bindings being walked.
        VArray<HashedString> events;
        for (auto it = defined->GetEventBindings().Begin(); it.IsValid(); it.Next())
        {
            events.Add(it.node->key);
        }
        for (HashedString id : events)
        {
            FireComponentEvent(defined, id, defined->GetHandle(), entity->GetHandle());
        }
    }
    if (VScriptComponent* script = entity->GetComponent<VScriptComponent>())
    {
        // The name is fixed, so a definition gets a direct call only if its script has a function
        // called "Fuzz".
        VScriptComponent::CallFunction(script, "Fuzz", entity->GetHandle(), Handle());
    }
    if (VRNGComponent* rng = entity->GetComponent<VRNGComponent>())
    {
        for (auto it = rng->GetStreams().Begin(); it.IsValid(); it.Next())
        {
            rng->RandomInt(it.node->key, 7);
            rng->RandomFloat(it.node->key);
            rng->RandomFloatOpenZero(it.node->key);
        }
    }
    if (VControllerComponent* controller = entity->GetComponent<VControllerComponent>())
    {
        controller->IsActionPressed(HashedString::FromText("Player"), HashedString::FromText("Jump"));
    }
}

// Fixed steps and frames of the tick manager, as the run loop drives them
// (timers and lifetimes count, kill and deliver their messages).
void Step(float dt)
{
    VTickMgr* ticks = VTickMgr::GetInstance();
    // Both passes get the same dt, mask 2 before mask 4.
    for (uint8_t mask : {uint8_t{2}, uint8_t{4}})
    {
        ticks->RunPass(dt, mask);
    }
}
} // namespace

// Each input becomes a file that the stream manager serves, so the entity goes through the normal
// loading path. Two entities are spawned from it, poked and stepped, then their states are saved
// and a third is spawned under the same id. The singletons are torn down at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    {
        // The block closes the stream, so the bytes are on file before anything loads them.
        // Truncating keeps the tail of a longer earlier input out.
        std::ofstream out(Folder() + "/definition.vdd", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string source = Folder();
    // The source path is given with backslashes: "/tmp/a" becomes "\tmp\a".
    for (char& c : source)
    {
        c = c == '/' ? '\\' : c;
    }
    VStreamMgr::GetInstance()->AddFolderSource(source.c_str());
    const HashedString id = HashedString::FromText("definition.vdd");

    VEntity* first = SpawnEntity<VEntity>(id);
    // The second spawn also passes a handle, empty if the first spawn failed, and a fixed number.
    VEntity* second = SpawnEntity<VEntity>(id, first != nullptr ? first->GetHandle() : Handle(), 0xC0000005u);
    for (VEntity* entity : {first, second})
    {
        // Scripts run while spawning or poking may destroy either entity, so a pointer is looked
        // up in the live map before it is used.
        if (entity != nullptr && LiveEntityMap::Contains(entity))
        {
            Poke(entity);
        }
    }
    RunDeferredScriptCommands();
    // The steps grow from a quarter of a second to 100, so short timers and long ones get to run
    // out. Commands they defer are run after each step.
    for (float dt : {0.25f, 1.0f, 100.0f})
    {
        Step(dt);
        RunDeferredScriptCommands();
    }
    // Must come before the entities are destroyed, as the later spawn is meant to find these
    // records.
    SaveAllEntityStates();
    if (first != nullptr && LiveEntityMap::Contains(first))
    {
        VRespawnComponent::Respawn(first->GetComponent<VRespawnComponent>());
    }
    RunDeferredScriptCommands();
    DestroyAllLive();
    // Spawned again from the records just written.
    if (VEntity* again = SpawnEntity<VEntity>(id))
    {
        Poke(again);
    }
    RunDeferredScriptCommands();
    DestroyAllLive();
    GetDeferredCommandQueue().Clear();

    // The id is the same for each input, so a data tree or save record kept from this one could be
    // used in place of the next file.
    VDataTreeCache::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VSaveMgr::DestroyInstance();
    VTickMgr::DestroyInstance();
    VCoreApp::DestroyInstance();
    return 0;
}
