// Shared set-up of the basing, attachment, facing, shadow and melee tests:
// the real components registered with their hooks, a script word that notes
// the events they fire, and entities built from element nodes.
#pragma once

#include "SpatialTestSupport.h"
#include "entities/EntityHookLists.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "physics/VBasingComponent.h"
#include "physics/WorldComponents.h"

#include <string>
#include <vector>

namespace worldtest
{
using spatialtest::Id;

// "worldnote X" in an event's "Action" records X with the event's other.
struct EventNote
{
    std::string text;
    Handle other;
};

inline std::vector<EventNote>& EventNotes()
{
    static std::vector<EventNote> notes;
    return notes;
}

// Where "worldrebase" bases the event's other entity.
inline Handle& RebaseTarget()
{
    static Handle target;
    return target;
}

inline bool NoteCommand(const HashedString* word, const VArray<VString>& tokens, Handle, Handle other)
{
    if (word != nullptr && *word == Id("worldrebase"))
    {
        if (VBasingComponent* basing = ObjectCast<VBasingComponent>(other))
        {
            basing->BaseOn(RebaseTarget());
        }
        return true;
    }
    if (word == nullptr || *word != Id("worldnote"))
    {
        return false;
    }
    EventNotes().push_back(EventNote{tokens.count > 1 ? tokens[1].GetText() : "", other});
    return true;
}

inline int CountNotes(const std::string& text)
{
    int n = 0;
    for (const EventNote& note : EventNotes())
    {
        n += note.text == text ? 1 : 0;
    }
    return n;
}

// An element with plain values and, for each event name, an "Event" child
// whose "Action" notes the event's name.
inline EZNode Element(const char* name, std::vector<std::pair<const char*, const char*>> values,
                      std::vector<const char*> events = {})
{
    EZNode node;
    node.SetName(Id(name));
    for (const auto& [key, value] : values)
    {
        node.SetText(Id(key), value);
    }
    for (const char* event : events)
    {
        EZNode binding;
        binding.SetName(Id("Event"));
        binding.SetText(Id("Name"), event);
        EZNode action;
        action.SetName(Id("Action"));
        action.SetText(Id("Text"), (std::string("worldnote ") + event).c_str());
        binding.AddChild(action);
        node.AddChild(binding);
    }
    return node;
}

template <typename T>
T* AddLoaded(VEntity* entity, const EZNode& node)
{
    T* component = entity->GetOrAddComponent<T>();
    VArray<VString> strings;
    component->Load(node, strings, false);
    return component;
}

// An entity with a spatial component and a basing component of the role
// that notes "OnBased" and "OnUnbased".
inline spatialtest::Actor BasingActor(VVec3 at, const char* role, const EZNode* collision = nullptr)
{
    spatialtest::Actor a = spatialtest::MakeActor(at, collision);
    AddLoaded<VBasingComponent>(a.entity.get(),
                                Element("Basing", {{"Role", role}}, {"OnBased", "OnUnbased"}));
    return a;
}

inline VBasingComponent* Basing(const spatialtest::Actor& a)
{
    return a.entity->GetComponent<VBasingComponent>();
}

class WorldFixture : public collisiontest::CollisionFixture
{
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        static bool registered = false;
        if (!registered)
        {
            CommandHandlerList::Register(&NoteCommand);
            registered = true;
        }
        GetSpatialEntityHooks() = SpatialEntityHooks();
        RegisterWorldComponents();
        EventNotes().clear();
    }
    void TearDown() override
    {
        GetSpatialEntityHooks() = SpatialEntityHooks();
        GetDeferredCommandQueue().RemoveAll();
        VCoreApp::DestroyInstance();
        VTickMgr::DestroyInstance();
        CollisionFixture::TearDown();
    }
};
} // namespace worldtest
