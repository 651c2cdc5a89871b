// Shared set-up of the items tests.
#include "ItemsTestSupport.h"

#include "behaviours/EngineRegistration.h"
#include "behaviours/VDialogNode.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptCommands.h"
#include "foundation/TempStringPool.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "foundation/XmlNode.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <cstring>
#include <fstream>

namespace itemstest
{
namespace
{
// Gives the items tests a fresh game over a temporary folder and the helpers to fill and inspect
// it. SetUp registers the handlers, creates the game and mounts the folder; tests then write
// strings and documents into it and spawn entities from them. Script lines starting with "note"
// end up in a shared list, and dialog trees are flattened to lists of texts. TearDown takes
// entities and singletons down again, so each test starts anew.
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

// Returning false leaves a word to the other handlers; true claims it. Token 0 is the word itself,
// so "note use Herb" is recorded as "use Herb".
bool NoteWord(const HashedString* word, const VArray<VString>& tokens, Handle, Handle)
{
    if (*word != Id("note"))
    {
        return false;
    }
    std::string line;
    for (uint32_t i = 1; i < tokens.count; ++i)
    {
        line += (i > 1 ? " " : "") + Str(tokens[i]);
    }
    Notes().push_back(line);
    return true;
}

// Gathers options in tree order without descending into an option, so options nested in another
// option's pages are not reported. CollectActions has no such stop.
void CollectOptions(const VDialogNode* node, std::vector<std::string>& out)
{
    if (node == nullptr)
    {
        return;
    }
    if (node->GetKind() == VDialogNode::kOption)
    {
        out.push_back(Str(node->Text));
    }
    for (const VDialogNode* child : node->children)
    {
        if (node->GetKind() != VDialogNode::kOption)
        {
            CollectOptions(child, out);
        }
    }
}

void CollectActions(const VDialogNode* node, std::vector<std::string>& out)
{
    if (node == nullptr)
    {
        return;
    }
    if (node->GetKind() == VDialogNode::kAction)
    {
        out.push_back(Str(node->Text));
    }
    for (const VDialogNode* child : node->children)
    {
        CollectActions(child, out);
    }
}
} // namespace

// Returns the first top-level element and ignores further ones; text that yields no element gives
// an empty node.
EZNode Xml(const std::string& text)
{
    VArray<XmlNode*> list;
    XmlNode::ParseText(list, text.c_str(), static_cast<int32_t>(text.size()), nullptr);
    EZNode root;
    EZNode::FromXml(root, list);
    return root.GetChildCount() > 0 ? root.GetChild(0) : EZNode();
}

// The handler lists outlive a single test, so a second run would enter the same handlers again.
void RegisterOnce()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    // As the program's start and the game's preinit do: the engine's entries, then the game's.
    RegisterEngineComponents();
    RegisterGameScripting();
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    ComponentFactoryList::Register(hooks.componentFactory);
    CommandHandlerList::Register(hooks.commandHandler);
    ConditionHandlerList::Register(hooks.conditionHandler);
    CommandHandlerList::Register(&NoteWord);
}

// One list for the whole process, shared by NoteWord and the tests; SetUp clears it.
std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

std::vector<std::string> OptionTexts(const VDialogNode* node)
{
    std::vector<std::string> out;
    CollectOptions(node, out);
    return out;
}

std::vector<std::string> ActionTexts(const VDialogNode* node)
{
    std::vector<std::string> out;
    CollectActions(node, out);
    return out;
}

void ItemsTest::SetUp()
{
    RegisterOnce();
    // Unlike RegisterOnce this runs for every test, because TearDown resets the component hooks.
    RegisterGameItemsComponents();
    Notes().clear();
    VCoreApp::SetExiting(false);
    game = new HolmakGame();
    VCoreApp::SetStored(game);
    // The folder has to be mounted before WriteStrings, which loads Strings.txt by its bare name.
    VStreamMgr::GetInstance()->AddFolderSource(EngineForm(folder.Path()).c_str());
    VSaveMgr::GetInstance()->Clear();
    WriteStrings("");
}

void ItemsTest::TearDown()
{
    VSequenceMgr::DestroyInstance();
    game->SetPlayerEntity(nullptr);
    game->GetEntities().Clear();
    // The first entry is fetched anew each round because destroying an entity alters the map. The
    // loop ends only because DestroyEntity takes the entity out of it.
    while (LiveEntityMap::GetCount() > 0)
    {
        DestroyEntity(LiveEntityMap::Get().Begin().node->key);
    }
    GetDeferredCommandQueue().RemoveAll();
    VCoreApp::DestroyInstance();
    // The game was handed to VCoreApp in SetUp, so the fixture only drops its pointer and never
    // deletes it.
    game = nullptr;
    VTickMgr::DestroyInstance();
    VLocMgr::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VSaveMgr::DestroyInstance();
    TempStringPool::DestroyInstance();
    HolmakComponentHooks::Reset();
    VCoreApp::DestroyInstance();
    // Leaves the exiting flag cleared for whatever test runs next.
    VCoreApp::SetExiting(false);
}

// Replaces all strings rather than adding to them: the file is truncated and the localisation
// manager rebuilt, so a test must pass every section it needs in one call.
void ItemsTest::WriteStrings(const std::string& ini)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // AddFile reads it.
    std::ofstream(folder.Path("Strings.txt"), std::ios::binary | std::ios::trunc) << ini;
    VLocMgr::DestroyInstance();
    VLocMgr* loc = VLocMgr::GetInstance();
    loc->AddFile(VString("Strings.txt"));
    loc->SetDefaultPath(false);
}

// Stores the XML in the engine's own document form. A failed assertion leaves only this helper;
// the calling test carries on.
void ItemsTest::WriteDocument(const std::string& fileName, const std::string& xml)
{
    std::string bytes;
    ASSERT_TRUE(EZNode::WriteDocument(bytes, Xml(xml)));
    std::ofstream out(folder.Path(fileName), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ItemsTest::DefineItem(const std::string& name, const std::string& xml)
{
    WriteDocument(name + ".vdd", xml);
    // Lets the bare item name stand for its document: "Sword" leads to "Sword.vdd".
    VDataTreeCache::GetInstance()->GetAliasMap().Set(Id(name.c_str()), Id((name + ".vdd").c_str()));
}

// The caller doesn't own the entity; it lives until TearDown. Tests check the result for null
// before using it.
VEntity* ItemsTest::Spawn(const std::string& fileName, const std::string& xml)
{
    WriteDocument(fileName, xml);
    return SpawnEntity<VEntity>(Id(fileName.c_str()));
}
} // namespace itemstest
