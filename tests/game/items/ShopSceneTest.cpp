// A purchase through the run loop on the null platform: the player's keys,
// held by the null input, talk to a vendor built from definitions, buy a
// lamp from the shop list (coins and stock go down, the lamp is carried),
// find a second lamp refused for want of coins, and leave; the player's and
// the vendor's saved state bring the lamp and the stock back.
#include "ItemsTestSupport.h"

#include "audio/VAudioMgr.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "engine/foundation/UserFolder.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/ScriptCommands.h"
#include "entities/VDataComponent.h"
#include "entities/VDialogBackdrop.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/ItemsRegistration.h"
#include "game/items/VendorComponent.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <fstream>
#include <memory>
#include <string>

using namespace itemstest;

namespace
{
// Clock ticks in one second. Frame multiplies by it and truncates, so a frame of 1/60 s moves the
// clock by 16666666 ticks.
constexpr int64_t kTicks = 1000000000;
constexpr uint8_t kEnter = 28;
constexpr uint8_t kDown = 208;

// The shop: a welcome, then the goods list, built again each time it is reached.
const char kVendor[] =
    "<Entity><GUID GUID='00000061'/>"
    "<DialogProvider><Tree>"
    "<TempSrc Name='Shop'><Callback Name='VendorInventory' Dynamic='true'><List Name='buy'/></Callback></TempSrc>"
    "<Dialog NoLoc='True' Text='Welcome.'/>"
    "<TempDest Name='Shop'/>"
    "</Tree></DialogProvider>"
    "<Vendor><Inventory><Item Entity='Lamp' Stock='2'/></Inventory></Vendor></Entity>";
// Ten coins against a lamp of base value 6 pay for one lamp and leave 4, too few for a second. The
// map comes from the definition, so the restore at the end has something it could wrongly carry
// twice.
const char kHero[] = "<Entity><GUID GUID='00000062'/><DialogConsumer/>"
                     "<Data><Datum Name='Coins' Type='Int' Value='10'/></Data>"
                     "<Equipment><Unequipped><Equipment Definition='Map'/></Unequipped></Equipment></Entity>";
// The title is looked up as Lamp in the Items section of the Strings.txt that SetUp writes.
const char kLamp[] = "<Entity><Salable Salable='true' BaseValue='6'/><Title Section='Items' Text='Lamp'/></Entity>";
// Buy and NoBuy both end in a TempDest back to Shop, so the goods list is reached and built again
// after a purchase and after a refusal. The Leave option has no destination, so choosing it ends
// the talk. The bracketed tokens in the buy line are filled with the item's name and its price
// when the list is built.
const char kShopTemplate[] =
    "<Vendor>"
    "<Listing><Option/></Listing>"
    "<Description><OptDesc NoLoc='true' Text='%desc'/></Description>"
    "<Buy><Action Text='buy [ItemEntName] [ActItemCost]'/><TempDest Name='Shop'/></Buy>"
    "<NoBuy><Dialog NoLoc='true' Text='Not enough coins.'/><TempDest Name='Shop'/></NoBuy>"
    "<EndOfList><Option NoLoc='true' Text='Leave'/><Dialog NoLoc='true' Text='What will it be?'/></EndOfList>"
    "<Empty><Dialog NoLoc='true' Text='Sold out.'/></Empty>"
    "</Vendor>";

class ShopGame : public VBaseGame
{
};

// Runs a whole game object without a window or real time. SetUp brings up the managers and writes
// the definitions to a temporary folder, the helpers drive frames and keys, and TearDown takes the
// singletons down again so that the next test starts from new ones. The test body has to set
// consumer before it calls PlayerFrame, Wait or Press, since those use it unchecked.
class ShopSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOnce();
        RegisterGameItemsComponents();
        // The exiting flag is static and outlives a test, so it is cleared here and again in
        // TearDown.
        VCoreApp::SetExiting(false);
        // The clock is frozen before the timer starts, so game time moves by what Frame adds and
        // not by how fast the machine runs.
        platform::FreezeClock();
        gTimer.Start();
        // The game is handed to VCoreApp as the stored application. The fixture keeps a plain
        // pointer for BeginFrame and does not delete it; TearDown goes through
        // VCoreApp::DestroyInstance.
        game = new ShopGame();
        VCoreApp::SetStored(game);
        platform::NullInput::Get().Reset();
        VStreamMgr::GetInstance()->AddPackageSource(
            foundationtest::EngineForm(std::string(VOST_GAME_DIR) + "/Engine.vpk").c_str());
        Frame(6.0);
        game->init();
        backdrop = std::make_unique<VDialogBackdrop>();
        backdrop->SetupPanes(Id("HUD Backdrop Group"));
        // The game's named objects get a plain pointer, while the fixture's unique_ptr stays the
        // owner. The backdrop therefore has to outlive the entities that talk through it.
        game->GetNamedObjects().Set(Id(VDialogBackdrop::kEntityName), backdrop.get());
        Write("shopkeeper.vdd", kVendor);
        Write("hero.vdd", kHero);
        Write("Lamp.vdd", kLamp);
        Write("Vendor.vdd", kShopTemplate);
        std::ofstream(folder.Path("Strings.txt"), std::ios::binary) << "[Items]\r\nLamp: Lamp\r\n";
        // The folder becomes a source before AddFile names Strings.txt by its bare name, because
        // the file exists nowhere but in this temporary folder.
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(folder.Path()).c_str());
        VLocMgr::GetInstance()->AddFile(VString("Strings.txt"));
        VLocMgr::GetInstance()->SetDefaultPath(false);
        // As the campaign's preload list registers its entities.
        VDataTreeCache::GetInstance()->GetAliasMap().Set(Id("Lamp"), Id("Lamp.vdd"));
        // State left by an earlier test would otherwise be open to the entities spawned here,
        // which share fixed GUIDs, and the first checks count on the definition's 10 coins and 2
        // lamps.
        VSaveMgr::GetInstance()->Clear();
    }

    void TearDown() override
    {
        // Entities go first, while the managers and the backdrop they may still use exist. The
        // clock is thawed last, after everything that was started on frozen time.
        DestroyAll();
        backdrop.reset();
        platform::NullInput::Get().Reset();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        VSequenceMgr::DestroyInstance();
        VLocMgr::DestroyInstance();
        VMenuMgr::DestroyInstance();
        VRenderer::DestroyInstance();
        VInputActionMgr::DestroyInstance();
        VInputHandler::DestroyInstance();
        VInputRecorder::DestroyInstance();
        VAudioMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        VDataTreeCache::DestroyInstance();
        VStreamMgr::DestroyInstance();
        VSaveMgr::DestroyInstance();
        TempStringPool::DestroyInstance();
        HolmakComponentHooks::Reset();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        platform::ThawClock();
    }

    // The keys are copied out before the first entity is destroyed, so no iterator into the live
    // map is in use while DestroyEntity runs.
    void DestroyAll()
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
    }

    // The XML is parsed and written through EZNode::WriteDocument, so the file holds the engine's
    // document form and not the XML text. Binary mode keeps line-end translation away from those
    // bytes. A failed assertion here leaves Write alone; SetUp goes on to its next line.
    void Write(const char* name, const char* xml)
    {
        std::string bytes;
        ASSERT_TRUE(EZNode::WriteDocument(bytes, Xml(xml)));
        std::ofstream out(folder.Path(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The clock has to move before BeginFrame, or the frame would see no time pass.
    void Frame(double seconds)
    {
        platform::AdvanceClock(static_cast<int64_t>(seconds * static_cast<double>(kTicks)));
        game->BeginFrame();
    }

    // One frame of the player: its dialog input while busy, then the ticks.
    void PlayerFrame()
    {
        Frame(1.0 / 60.0);
        VInputActionMgr* input = VInputActionMgr::GetInstance();
        // Keys are read for the dialog while the consumer is busy and not otherwise. Down is
        // handled before Accept, so if both came in one frame the newly selected option would be
        // the one confirmed. CanContinue holds Accept back while the dialog is not ready to go on.
        if (consumer->IsBusy())
        {
            if (input->IsPressed(Id("Menus"), Id("NavDown"), 0.5f))
            {
                consumer->MoveSelection(1);
            }
            if (input->IsPressed(Id("Menus"), Id("Accept"), 0.5f) && consumer->CanContinue())
            {
                consumer->Continue(true);
            }
        }
        consumer->UpdateTalky();
        consumer->Update();
    }

    // Runs whole frames at 60 a second, rounding down: 0.5 gives 30 frames, and anything under
    // 1/60 gives none.
    void Wait(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i)
        {
            PlayerFrame();
        }
    }

    // The key is down for one frame and up for the next, so a second Press of the same key counts
    // as a new press. The half second after it lets the dialog move on before the caller reads its
    // text; one Press takes 32 frames.
    void Press(uint8_t key)
    {
        platform::NullInput::Get().SetKey(key, true);
        PlayerFrame();
        platform::NullInput::Get().SetKey(key, false);
        PlayerFrame();
        Wait(0.5);
    }

    // Reads the amount from the entity's data component, which the entity must have. The hero's
    // definition supplies it.
    int Coins(VEntity* entity)
    {
        VDatum coins;
        ObjectCast<VDataComponent>(entity)->GetDatum(Id("Coins"), coins);
        return coins.AsInt();
    }

    // Joins the unequipped names in list order, so a comparison with "Map,Lamp" checks order and
    // duplicates as well as presence.
    std::string Carried(VEntity* entity)
    {
        std::string out;
        for (const VString& item : entity->GetComponent<EquipmentComponent>()->Unequipped)
        {
            out += (out.empty() ? "" : ",") + Str(item);
        }
        return out;
    }

    foundationtest::UserFolder userFolder;
    platformtest::TempFolder folder;
    ShopGame* game = nullptr;
    // Points into the hero entity and is not owned. It is set once the hero has spawned and
    // cleared before the hero is destroyed.
    VDialogConsumerComponent* consumer = nullptr;
    std::unique_ptr<VDialogBackdrop> backdrop;
};
} // namespace

TEST_F(ShopSceneTest, ThePlayerBuysALampOnceAndKeepsItOverASave)
{
    VEntity* vendor = SpawnEntity<VEntity>(Id("shopkeeper.vdd"));
    VEntity* hero = SpawnEntity<VEntity>(Id("hero.vdd"));
    ASSERT_NE(vendor, nullptr);
    ASSERT_NE(hero, nullptr);
    consumer = ObjectCast<VDialogConsumerComponent>(hero);
    ASSERT_NE(consumer, nullptr);
    ASSERT_NE(vendor->GetComponent<VendorComponent>(), nullptr);

    // The vendor is passed first and the hero second, the same order in which the buy lines of the
    // dialog tests are run.
    ExecuteScriptCommand(VString("initdialog"), vendor->GetHandle(), hero->GetHandle());
    EXPECT_EQ(Str(consumer->Text), "Welcome.");
    Wait(0.5);
    // Enter moves past the welcome to the Shop destination, where the goods list is built for the
    // first time.
    Press(kEnter);
    EXPECT_EQ(Str(consumer->Text), "What will it be?");
    // The two options are the lamp and the Leave entry from EndOfList.
    ASSERT_EQ(consumer->GetVisibleOptionCount(), 2);

    // The lamp is the first option.
    Press(kEnter);
    // 10 coins less the price of 6 leave 4, and the stock of 2 falls to 1.
    EXPECT_EQ(Coins(hero), 4);
    EXPECT_EQ(vendor->GetComponent<VendorComponent>()->Stock[0].count, 1);
    EXPECT_EQ(Carried(hero), "Map,Lamp");
    EXPECT_EQ(Str(consumer->Text), "What will it be?") << "the list is built again";
    ASSERT_EQ(consumer->GetVisibleOptionCount(), 2);

    // Four coins do not pay for a second lamp.
    Press(kEnter);
    EXPECT_EQ(Str(consumer->Text), "Not enough coins.");
    EXPECT_EQ(Coins(hero), 4);
    EXPECT_EQ(vendor->GetComponent<VendorComponent>()->Stock[0].count, 1);
    EXPECT_EQ(Carried(hero), "Map,Lamp");
    // The refusal is a line of its own, so it takes one more Enter to come back to the list.
    Press(kEnter);
    EXPECT_EQ(Str(consumer->Text), "What will it be?");
    // The rebuilt list starts on the lamp; one step down selects Leave, and the next Enter
    // confirms it.
    Press(kDown);
    Press(kEnter);
    Wait(0.5);
    EXPECT_FALSE(consumer->IsBusy());

    // Saved and built again from the definitions: the lamp and the stock come back, the map is not doubled.
    SaveEntityState(hero);
    SaveEntityState(vendor);
    consumer = nullptr;
    // Both entities must be gone before they are spawned again under the same GUIDs, so that what
    // is checked below comes from the saved state and not from live objects.
    DestroyAll();
    VEntity* heroAgain = SpawnEntity<VEntity>(Id("hero.vdd"));
    VEntity* vendorAgain = SpawnEntity<VEntity>(Id("shopkeeper.vdd"));
    ASSERT_NE(heroAgain, nullptr);
    ASSERT_NE(vendorAgain, nullptr);
    EXPECT_EQ(Carried(heroAgain), "Map,Lamp");
    // The definitions alone would give 10 coins and a stock of 2, so 4 here and 1 below can come
    // from nothing but the saved state.
    EXPECT_EQ(Coins(heroAgain), 4);
    EXPECT_EQ(vendorAgain->GetComponent<VendorComponent>()->Stock[0].count, 1);
}
