// The component tests' shared set-up.
#include "ComponentsTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/VCameraComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "physics/VCollisionComponent.h"
#include "physics/VFacingComponent.h"
#include "physics/VPlainEntity.h"
#include "renderer/VCamera.h"

#include <algorithm>

namespace componenttest
{
namespace
{
// Prepares and clears the process-wide state the component tests share. SetUp registers the
// factories and script handlers once per process, then gives each test empty notes, empty saves
// and the definitions folder; TearDown destroys the entities before the cameras and managers they
// may still use. Scripts report back through the note command, whose text and handles are stored
// in a list that tests read or count.
std::string Rest(const VArray<VString>& tokens)
{
    std::string text;
    // Token 0 is the command word, so the line note a b is kept as a b, joined by single spaces
    // whatever the spacing was.
    for (uint32_t i = 1; i < tokens.count; ++i)
    {
        if (!text.empty())
        {
            text += ' ';
        }
        text += tokens[i].GetText() != nullptr ? tokens[i].GetText() : "";
    }
    return text;
}

bool NoteCommand(const HashedString* word, const VArray<VString>& tokens, Handle context, Handle other)
{
    if (*word == Id("note"))
    {
        Notes().push_back(Note{Rest(tokens), context, other});
        return true;
    }
    // False leaves the word to the other registered handlers.
    return false;
}

std::string EngineForm(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void RegisterOnce()
{
    // SetUp runs for every test but TearDown does not empty these lists, so the flag keeps the
    // registrations from being repeated.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ObjectFactoryList::Register(&CreatePhysicsObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    CommandHandlerList::Register(&DispatchEngineCommand);
    ConditionHandlerList::Register(&DispatchEngineCondition);
    CommandHandlerList::Register(&NoteCommand);
}

std::vector<std::unique_ptr<VCamera>>& Cameras()
{
    // Held by pointer so that a camera keeps its address when the list grows; camera components
    // store that raw address.
    static std::vector<std::unique_ptr<VCamera>> cameras;
    return cameras;
}
} // namespace

std::vector<Note>& Notes()
{
    static std::vector<Note> notes;
    return notes;
}

int CountNotes(const char* text)
{
    int n = 0;
    for (const Note& note : Notes())
    {
        n += note.text == text ? 1 : 0;
    }
    return n;
}

VString TestGame::ResolveTemplatePath(const VString& path) const
{
    const char* text = path.GetText() != nullptr ? path.GetText() : "";
    // The method is const but has to log the request, hence the cast. The path is logged as asked
    // for, before the prefix.
    const_cast<TestGame*>(this)->resolved.push_back(text);
    return VString((templatePrefix + text).c_str());
}

void SetFacing(VEntity* entity, int32_t facing)
{
    entity->GetOrAddComponent<VFacingComponent>()->Facing = facing;
}

void SetEye(VEntity* entity, const VVec3& eye)
{
    Cameras().push_back(std::make_unique<VCamera>(60.0f, 1.0f, 1.0f, 100.0f));
    Cameras().back()->SetEye(eye);
    entity->GetOrAddComponent<VCameraComponent>()->Camera = Cameras().back().get();
}

void ClearEye(VEntity* entity)
{
    if (VCameraComponent* camera = entity->GetComponent<VCameraComponent>())
    {
        camera->Camera = nullptr;
    }
}

void ComponentFixture::SetUp()
{
    CollisionFixture::SetUp();
    RegisterOnce();
    RegisterPhysicsComponents();
    Notes().clear();
    VStreamMgr::GetInstance()->AddFolderSource(EngineForm(VOST_PHYSICS_DEFS).c_str());
    VSaveMgr::GetInstance()->Clear();
}

void ComponentFixture::DestroyAll()
{
    VArray<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        // The keys are copied first, so no entity is destroyed while the iterator stands on the
        // map.
        live.Add(it.node->key);
    }
    for (VEntity* entity : live)
    {
        DestroyEntity(entity);
    }
    // A test that stored no game gets null here and skips the step.
    if (auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->GetEntities().Clear();
    }
}

void ComponentFixture::TearDown()
{
    DestroyAll();
    GetDeferredCommandQueue().RemoveAll();
    Cameras().clear();
    VCoreApp::DestroyInstance();
    VTickMgr::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VSaveMgr::DestroyInstance();
    CollisionFixture::TearDown();
}

TestGame& ComponentFixture::UseGame()
{
    auto* game = new TestGame();
    // The application object is not deleted here; the returned reference holds until TearDown
    // calls DestroyInstance.
    VCoreApp::SetStored(game);
    return *game;
}

VEntity* ComponentFixture::SpawnDef(const char* name)
{
    return SpawnEntity<VEntity>(Id((std::string(name) + ".vdd").c_str()));
}
} // namespace componenttest
