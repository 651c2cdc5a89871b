// Fuzz target: script lines (one per input line) lexed, run as commands,
// evaluated as conditions and value tokens against a small world: a hero
// with datums, a tag and a script function, and a goblin it points at.
#include "entities/EntityHookLists.h"
#include "entities/ExpressionLexer.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/VDataComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VScriptComponent.h"
#include "entities/VTagComponent.h"

#include <cstddef>
#include <cstdint>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Both entities are made once and kept for the whole run; nothing here deletes them.
struct World
{
    VEntity* hero = nullptr;
    VEntity* goblin = nullptr;
};

EZNode Child(const char* name)
{
    EZNode node;
    node.SetName(Id(name));
    return node;
}

// Builds one entity with data, delete, tag and script components, and enters it in the live map
// under its guid once they are loaded. The two callers pass different guids, which keeps the
// entities apart.
VEntity* MakeEntity(const char* tag, uint32_t guid)
{
    auto* entity = new VEntity();
    entity->GetOrAddComponent<VDataComponent>();
    entity->GetOrAddComponent<VDeleteComponent>();
    VArray<VString> strings;
    EZNode tags;
    EZNode t = Child("Tag");
    t.SetText(Id("Name"), tag);
    tags.AddChild(t);
    entity->GetOrAddComponent<VTagComponent>()->Load(tags, strings, false);
    // A function that changes data and asks a condition, but calls no function.
    EZNode script;
    // Since F calls no function, an input line that runs it cannot start an endless recursion.
    // Reset puts Coins at 4, above the 3 the query compares with.
    EZNode function = Child("Function");
    function.SetText(Id("Name"), "F");
    EZNode action = Child("Action");
    action.SetText(Id("Text"), "add Self Coins 1");
    function.AddChild(action);
    EZNode query = Child("Query");
    query.SetText(Id("Text"), "Coins gt 3");
    function.AddChild(query);
    script.AddChild(function);
    entity->GetOrAddComponent<VScriptComponent>()->Load(script, strings, false);
    LiveEntityMap::Insert(entity, guid);
    return entity;
}

World& GetWorld()
{
    static World world;
    // The null check also keeps the two dispatchers from being registered again on later inputs.
    if (world.hero == nullptr)
    {
        CommandHandlerList::Register(&DispatchEngineCommand);
        ConditionHandlerList::Register(&DispatchEngineCondition);
        world.hero = MakeEntity("hero", 0x10);
        world.goblin = MakeEntity("goblin", 0x11);
    }
    return world;
}

// The entities outlive an input, so the datums and delete flags that earlier lines may have
// changed are put back here. Other state that a command can change would need its own reset.
void Reset(World& world)
{
    for (VEntity* entity : {world.hero, world.goblin})
    {
        VDataComponent* data = entity->GetComponent<VDataComponent>();
        // Clearing first drops datums that earlier lines added. The four set below cover an
        // integer, a float, a string and a handle.
        data->ClearDatums();
        data->AddDatum(Id("Coins"));
        data->SetDatum(Id("Coins"), VDatum(4));
        data->AddDatum(Id("Rate"));
        data->SetDatum(Id("Rate"), VDatum(0.5f));
        data->AddDatum(Id("Name"));
        data->SetDatum(Id("Name"), VDatum(VString("Bob")));
        data->AddDatum(Id("Foe"));
        // Both entities get the goblin as Foe, so the goblin's points at itself.
        data->SetDatum(Id("Foe"), VDatum(world.goblin->GetHandle()));
        VDeleteComponent* del = entity->GetComponent<VDeleteComponent>();
        del->Dead = false;
        del->Permanent = false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = GetWorld();
    Reset(world);
    // Self is a component's handle and other an entity's, so the script code has to resolve both
    // kinds.
    const Handle self = world.hero->GetComponent<VDataComponent>()->GetHandle();
    const Handle other = world.goblin->GetHandle();
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t start = 0;
    // With <= an empty input still gives one empty line, and so does a trailing newline: "a\n" is
    // read as "a" and then "".
    while (start <= size)
    {
        size_t end = start;
        while (end < size && bytes[end] != '\n')
        {
            ++end;
        }
        const VString line = VString::FromOutside(bytes + start, end - start);
        VArray<VString> tokens;
        ExpressionLexer::Tokenize(line, tokens);
        // Each token is evaluated alone before the line runs, so it sees the data as the earlier
        // lines left it. The values are dropped.
        for (const VString& token : tokens)
        {
            VDatum value;
            EvaluateCondition(self, other, token, value);
        }
        ExecuteScriptCommand(line, self, other);
        // Asked after the command, so the conditions see its effects; the second call swaps the
        // two roles.
        EvaluateScriptCondition(line, self, other);
        EvaluateScriptCondition(line, other, self);
        // Steps over the newline. On the last line end equals size, so start becomes size + 1 and
        // the loop ends.
        start = end + 1;
    }
    return 0;
}
