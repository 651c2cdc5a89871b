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
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/ComponentHooks.h"
#include "physics/VCollisionComponent.h"
#include "physics/VPlainEntity.h"

#include <algorithm>

namespace componenttest
{
namespace
{
std::string Rest(const VArray<VString>& tokens)
{
    std::string text;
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
    return false;
}

std::string EngineForm(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void RegisterOnce()
{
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

void InstallHooks()
{
    ComponentHooks& h = GetComponentHooks();
    h = ComponentHooks();
    h.GetFacing = [](VEntity* e, int32_t& out)
    {
        auto it = Stand().facing.find(e);
        if (it == Stand().facing.end())
        {
            return false;
        }
        out = it->second;
        return true;
    };
    h.SetFacing = [](VEntity* e, int32_t f) { Stand().facing[e] = f; };
    h.GetFacingVector = [](VEntity* e, VVec3& out)
    {
        auto it = Stand().facing.find(e);
        if (it == Stand().facing.end())
        {
            return false;
        }
        out = VVec3(it->second == 1 ? -1.0f : (it->second == 2 ? 1.0f : 0.0f), 0.0f, 0.0f);
        return true;
    };
    h.GetCameraEye = [](VEntity* e, VVec3& out)
    {
        auto it = Stand().eye.find(e);
        if (it == Stand().eye.end())
        {
            return false;
        }
        out = it->second;
        return true;
    };
    h.SpawnGrounded = [](VEntity*, float up, float down)
    { Stand().grounded.push_back(std::to_string(static_cast<int>(up)) + "/" + std::to_string(static_cast<int>(down))); };
    h.HasBasing = [](VEntity* e) { return Stand().hard.count(e) != 0; };
    h.AttachCarried = [](VEntity* carrier, VEntity* carried, const VVec3& offset)
    {
        Stand().base[carried] = carrier->GetHandle();
        auto& list = Stand().carried[carrier];
        if (std::find(list.begin(), list.end(), carried->GetHandle()) == list.end())
        {
            list.push_back(carried->GetHandle());
        }
        Stand().hard[carried] = true;
        Stand().offset[carried] = offset;
        return true;
    };
    h.DisablePhysics = [](VEntity* e) { Stand().physicsDisabled[e] = true; };
    h.UnlockShadow = [](VEntity* e) { Stand().shadowUnlocked[e] = true; };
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

StandIns& Stand()
{
    static StandIns stand;
    return stand;
}

VString TestGame::ResolveTemplatePath(const VString& path) const
{
    const char* text = path.GetText() != nullptr ? path.GetText() : "";
    const_cast<TestGame*>(this)->resolved.push_back(text);
    return VString((templatePrefix + text).c_str());
}

void SetFacing(VEntity* entity, int32_t facing)
{
    Stand().facing[entity] = facing;
}

void ComponentFixture::SetUp()
{
    CollisionFixture::SetUp();
    RegisterOnce();
    RegisterPhysicsComponents();
    InstallHooks();
    GetCollisionEntityHooks().GetMirrorScale = [](VEntity* e, VVec3& out)
    {
        auto it = Stand().facing.find(e);
        if (it == Stand().facing.end())
        {
            return false;
        }
        out = VVec3(it->second == 1 ? -1.0f : 1.0f, 1.0f, 1.0f);
        return true;
    };
    Stand() = StandIns();
    Notes().clear();
    VStreamMgr::GetInstance()->AddFolderSource(EngineForm(VOST_PHYSICS_DEFS).c_str());
    VSaveMgr::GetInstance()->Clear();
}

void ComponentFixture::DestroyAll()
{
    VArray<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.Add(it.node->key);
    }
    for (VEntity* entity : live)
    {
        DestroyEntity(entity);
    }
    if (auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored()))
    {
        game->GetEntities().Clear();
    }
}

void ComponentFixture::TearDown()
{
    DestroyAll();
    GetDeferredCommandQueue().RemoveAll();
    GetComponentHooks() = ComponentHooks();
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
    VCoreApp::SetStored(game);
    return *game;
}

VEntity* ComponentFixture::SpawnDef(const char* name)
{
    return SpawnEntity<VEntity>(Id((std::string(name) + ".vdd").c_str()));
}
} // namespace componenttest
