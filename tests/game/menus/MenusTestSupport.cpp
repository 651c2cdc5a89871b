// Shared set-up of the menu tests.
#include "MenusTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "game/application/GameFont.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/FrontEndSupport.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldRegistration.h"
#include "input/VInputActionMgr.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "renderer/VEngineFont.h"
#include "screens/ScreenRegistration.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <fstream>

namespace menustest
{
// Builds a working game around each menu test and removes it again afterwards. SetUp stores a
// MenusGame as the application, then adds stream sources, texts, font and world in that order,
// since later steps read from earlier ones. Menus act on that game, whose overrides count a
// request and pass it on to HolmakGame, except for the options menu, where an empty marker is
// returned. The document writers fill the folder that SetUp serves ahead of the packages. TearDown
// takes things down while the game still exists, then drops the process-wide managers so the next
// test starts anew.
class MarkerMenu : public VMenu
{
};

// Copies by length, so a zero inside the text does not cut it short; a null text gives an empty
// string.
std::string Str(const VString& text)
{
    return text.GetText() != nullptr ? std::string(text.GetText(), static_cast<size_t>(text.GetLength()))
                                     : std::string();
}

VMenu* MenusGame::CreateOptionsMenu()
{
    ++optionsMade;
    return new MarkerMenu();
}

VMenu* MenusGame::CreateTitleMenu()
{
    ++titlesMade;
    return HolmakGame::CreateTitleMenu();
}

bool MenusGame::ResetRunState()
{
    ++runResets;
    // Recorded before the base call, so the list holds the map as the menus left it, whatever the
    // reset does to it.
    mapsAtRunReset.push_back(Str(frontend::ChosenMap()));
    return HolmakGame::ResetRunState();
}

void MenusGame::ResetGameWorld(bool removePlayer)
{
    ++worldResets;
    // Counts just the resets that asked for the player's removal: one call with true and one with
    // false give worldResets 2 and playerRemovals 1.
    playerRemovals += removePlayer ? 1 : 0;
    HolmakGame::ResetGameWorld(removePlayer);
}

namespace
{
void RegisterOnce()
{
    // The flag lasts for the whole process, so later tests' set-ups skip the registrations.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    RegisterGameWorldComponents();
    RegisterEngineScreens();
}
} // namespace

void MenusTest::SetUp()
{
    RegisterOnce();
    VCoreApp::DestroyInstance();
    VCoreApp::SetExiting(false);
    // Reset goes before InstallWorldHooks; the other way round it would take away the hooks just
    // installed.
    HolmakGameHooks::Reset();
    InstallWorldHooks();
    HolmakTitleMenu::ResetAttractRotation();
    // TearDown has no delete for this object: it is handed to VCoreApp here and goes with
    // VCoreApp::DestroyInstance.
    game = new MenusGame();
    VCoreApp::SetStored(game);
    game->registerConfigVars();
    VStreamMgr* streams = VStreamMgr::GetInstance();
    // The test's own documents come before the game's.
    streams->AddFolderSource(folder.Path().c_str());
    streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
    streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
    HideShippedCampaign();
    VLocMgr::GetInstance()->AddFile(VString("HolmakMenus.txt"));
    VLocMgr::GetInstance()->SetDefaultPath(false);
    font = new VEngineFont();
    ASSERT_TRUE(font->Load(GameFont::kStructiaGlyphFile));
    game->SetMenuFont(font);
    VSaveMgr::GetInstance()->Clear();
    HolmakWorld::CreateFor(*game);
    ASSERT_NE(HolmakWorld::Get(), nullptr);
}

void MenusTest::TearDown()
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->DestroyAll();
    }
    VMenuMgr::DestroyInstance();
    VSequenceMgr::DestroyInstance();
    game->DestroyAllEntities(false);
    // The keys are copied out first, so no entity is destroyed while the iterator is still walking
    // the map.
    VArray<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.Add(it.node->key);
    }
    game->SetPlayerEntity(nullptr);
    for (VEntity* entity : live)
    {
        DestroyEntity(entity);
    }
    HolmakWorld::Destroy();
    // The game lets go of the font before it is deleted, so it holds no pointer to freed memory.
    game->SetMenuFont(nullptr);
    delete font;
    HolmakGameHooks::Reset();
    // The game object ends here; the member pointer must not be used after this line.
    VCoreApp::DestroyInstance();
    VCoreApp::SetExiting(false);
    VInputActionMgr::DestroyInstance();
    // The recorder's tickable lives in the tick manager: both go, or the next
    // run's manager never ticks the recorder it finds.
    VInputRecorder::DestroyInstance();
    VTickMgr::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    VSaveMgr::DestroyInstance();
    VLocMgr::DestroyInstance();
    VStreamMgr::DestroyInstance();
    VConfigVarMgr::DestroyInstance();
    TempStringPool::DestroyInstance();
}

void MenusTest::HideShippedCampaign()
{
    // A document of the same name that is no campaign: the registry then
    // counts only the tests' own.
    WriteDocument("HM_Holmak Mirrow.hdd", EZNode());
}

void MenusTest::WriteDocument(const std::string& name, const EZNode& root)
{
    std::string bytes;
    // A failed write ends this function before the file is opened, so no empty document is left in
    // the folder.
    ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
    std::ofstream(folder.Path(name), std::ios::binary) << bytes;
}

void MenusTest::WriteCampaign(const std::string& file, const char* name, const char* entryMap,
                              std::initializer_list<const char*> maps)
{
    EZNode root;
    root.SetName(Id("HDD"));
    EZNode& campaign = root.GetOrAddChild(Id("Campaign"));
    campaign.SetText(Id("Name"), name);
    // A null or empty entry map leaves the campaign without a Metadata node.
    if (entryMap != nullptr && *entryMap != '\0')
    {
        campaign.GetOrAddChild(Id("Metadata")).GetOrAddChild(Id("Entry")).SetText(Id("MapName"), entryMap);
    }
    EZNode& list = campaign.GetOrAddChild(Id("Maps"));
    int32_t x = 0;
    for (const char* map : maps)
    {
        EZNode node;
        node.SetName(Id("Map"));
        node.SetText(Id("Name"), map);
        EZNode& entry = node.GetOrAddChild(Id("Metadata")).GetOrAddChild(Id("Entry"));
        // Maps lie in one row in list order: three maps get MapX 0, 1 and 2.
        entry.SetInt(Id("MapX"), x++);
        entry.SetInt(Id("MapY"), 0);
        list.AddChild(node);
    }
    WriteDocument(file, root);
}

void MenusTest::Settle()
{
    VMenuMgr* menus = VMenuMgr::GetInstance();
    for (int i = 0; i < 8; ++i)
    {
        // The clock is a member and runs on between calls: the first Settle covers times 1 to 8,
        // the second 9 to 16.
        menus->Update(now += 1.0f);
    }
}

std::vector<VMenu*> MenusTest::QueuedPushes() const
{
    std::vector<VMenu*> out;
    // Looks without creating a manager or applying the queue; with no manager the list is empty.
    if (const VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        for (const VMenuMgr::MenuOp& op : menus->opQueue)
        {
            if (op.kind == VMenuMgr::MenuOp::kPush)
            {
                out.push_back(op.menu);
            }
        }
    }
    return out;
}

void MenusTest::SetSwitch(const char* key, bool on)
{
    VConfigVar* var = VConfigVarMgr::GetInstance()->GetVar(HashedString::None(), Id(key));
    ASSERT_NE(var, nullptr) << key;
    var->value.b = on;
}
} // namespace menustest
