// Tilda's stall in the shipped campaign's Market Row, through the game's run
// loop on the null platform and an input recording: the player stands
// beside her with five coins and presses Interact. Her greeting offers "Buy",
// "Sell" and "Goodbye"; "Buy" lists her wares; the herb (4 coins) is bought,
// and a second herb is refused for want of coins. The keys are chosen while
// recording from what the dialog shows, then played back twice alike.
#include "SceneRun.h"

#include "engine/platform/TempFolder.h"
#include "game/application/HolmakGame.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/ItemsRegistration.h"
#include "game/items/VendorComponent.h"

#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "physics/VSpatialComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace playertest;

namespace
{
// Plays one shopping scene three times through RunScene, first recording it and then playing it
// back twice, and checks what the dialog, the purse and the stock showed. RunStall builds the same
// script for each run; its Shopper reads the current StallView to choose the next key, and View
// notes the state of a frame into the trace. The test folds the first playback's trace into pages
// and looks through them in order for the greeting, the wares, the purchase and the refusal. The
// recording run has to come first and share its folder with the playbacks, which need its
// stall.vir.
constexpr int kStallFrames = 600;
// A press is held two frames; the dialog takes a moment between pages.
constexpr int kPressGap = 24;

HashedString StallId(const char* text)
{
    return HashedString::FromText(text);
}

std::string Str(const VString& text)
{
    return std::string(text.GetText() != nullptr ? text.GetText() : "", static_cast<size_t>(text.GetLength()));
}

VEntity* Player()
{
    // The cast gives null both when no application is stored and when it is another kind, so
    // callers test one pointer for "no player yet".
    auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
    return game != nullptr ? game->GetPlayerEntity() : nullptr;
}

struct StallView
{
    bool busy = false;
    std::string text;                 // the page, lines joined by spaces
    std::vector<std::string> options; // up to their first double space (the listing's price column)
    int32_t selection = -1;
    int32_t coins = -1;
    int32_t herbs = 0; // carried
    int32_t herbStock = 0;

    // All seven fields count, selection and stock included, so the comparison of the two playbacks
    // also fails when the cursor merely moves a frame later in one of them.
    bool operator==(const StallView& other) const
    {
        return busy == other.busy && text == other.text && options == other.options &&
               selection == other.selection && coins == other.coins && herbs == other.herbs &&
               herbStock == other.herbStock;
    }
};

// The player must not be null and must carry the dialog, data and equipment components, as these
// are used without a test. Callers check Player() first.
StallView View(VEntity* player)
{
    StallView v;
    VDialogConsumerComponent* dialog = player->GetComponent<VDialogConsumerComponent>();
    v.busy = dialog->IsBusy();
    v.text = Str(dialog->Text);
    std::replace(v.text.begin(), v.text.end(), '\n', ' ');
    for (const VDialogOption& option : dialog->GetOptionList())
    {
        const std::string text = Str(option.text);
        // When there is no double space, find gives npos and substr keeps the whole text. Single
        // spaces stay, so a name followed by its count remains one option.
        v.options.push_back(text.substr(0, text.find("  ")));
    }
    v.selection = dialog->Selection;
    VDatum coins;
    // Without a "Coins" datum the field stays -1, which keeps "never set" apart from an empty
    // purse.
    if (player->GetComponent<VDataComponent>()->GetDatum(StallId("Coins"), coins))
    {
        v.coins = coins.AsInt();
    }
    v.herbs = player->GetComponent<EquipmentComponent>()->CountItem(VString("Herb"));
    // The stall's keeper is found by her component, not by name. If several vendors stocked herbs,
    // the last one visited would set the figure.
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        if (const VendorComponent* vendor = it.node->key->GetComponent<VendorComponent>())
        {
            if (const ListingEntry* herb = vendor->FindStock(VString("Herb")))
            {
                v.herbStock = herb->count;
            }
        }
    }
    return v;
}

int32_t IndexOf(const std::vector<std::string>& options, const char* text)
{
    const auto at = std::find(options.begin(), options.end(), text);
    return at != options.end() ? static_cast<int32_t>(at - options.begin()) : -1;
}

// The recording's player: opens the dialog, takes "Buy", walks the list to
// the herb and buys it twice.
struct Shopper
{
    int lastPress = -1000;
    int herbsAsked = 0;
    uint8_t key = 0;

    // Answers for one key on one frame. The first call on a deciding frame chooses the key and
    // sets lastPress, so further calls on that frame fall into the first branch and are just
    // compared with the choice; without this the choice would be made again for each key asked
    // about.
    bool Held(int frame, uint8_t asked)
    {
        // This test precedes the one on herbsAsked so that the second herb's press is still held
        // for its two frames. A press decided on frame 54 is held on 54 and 55, and the next
        // decision can come on 78.
        if (frame - lastPress < 2)
        {
            return asked == key;
        }
        if (frame - lastPress < kPressGap || herbsAsked >= 2)
        {
            return false;
        }
        VEntity* player = Player();
        if (player == nullptr || frame < 30)
        {
            return false;
        }
        const StallView v = View(player);
        const int32_t herb = IndexOf(v.options, "Herb");
        // Interact serves while no herb is listed, which opens the dialog and takes the greeting's
        // selected choice. Once the herb is listed, Down is pressed until the selection reaches
        // it: from selection 0 to a herb at 2 takes two presses of Down, then Interact buys.
        key = kKeyInteract;
        if (herb >= 0 && v.selection != herb)
        {
            key = kKeyDown;
        }
        else if (herb >= 0)
        {
            ++herbsAsked;
        }
        lastPress = frame;
        return asked == key;
    }
};

std::vector<StallView> RunStall(const std::string& folder, bool record, bool& ok)
{
    std::vector<StallView> trace;
    Shopper shopper;
    SceneScript script;
    script.start = "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 1 0";
    script.recordFrames = kStallFrames;
    script.recordLeadIn = true;
    script.registrations = {&RegisterGameItemsComponents};
    script.installs = {&RegisterGameScripting};
    script.held = [&shopper](int frame, uint8_t key) { return shopper.Held(frame, key); };
    script.onFrame = [&trace](int frame) {
        VEntity* player = Player();
        if (player == nullptr)
        {
            return;
        }
        // The script is the same in each run, so place and purse are set on the same frame when
        // recording and when playing back. Recorded keys would otherwise meet a different scene.
        if (frame == 1)
        {
            // Beside Tilda (at 80), as the level starts: no step taken yet.
            VSpatialComponent* spatial = player->GetComponent<VSpatialComponent>();
            spatial->Current.position.x = 64.0f;
            spatial->ResetHistory();
            player->GetComponent<VDataComponent>()->SetDatum(StallId("Coins"), VDatum(5));
        }
        trace.push_back(View(player));
    };
    ok = RunScene(script, folder, folder + "/stall.vir", record);
    return trace;
}

TEST(VendorSceneTest, InteractBesideTildaOpensHerShopWhereTheHerbCostsFourAndASecondIsRefused)
{
    platformtest::TempFolder folder;
    bool ok = false;
    RunStall(folder.Path(), true, ok);
    ASSERT_TRUE(ok) << "the recording was saved";
    const std::vector<StallView> first = RunStall(folder.Path(), false, ok);
    ASSERT_TRUE(ok) << "the recording was read";
    ASSERT_FALSE(first.empty());

    // The pages in the order they showed, each once.
    std::vector<StallView> shown;
    for (const StallView& v : first)
    {
        // Only neighbouring frames are compared, and only by text, options and coins. A moving
        // selection therefore adds no entry, and an entry holds the values of the first frame that
        // showed it.
        if (shown.empty() || !(shown.back().text == v.text && shown.back().options == v.options &&
                               shown.back().coins == v.coins))
        {
            shown.push_back(v);
        }
    }
    std::string pages;
    for (const StallView& v : shown)
    {
        pages += std::to_string(v.busy) + " sel " + std::to_string(v.selection) + " coins " + std::to_string(v.coins) +
                 " herbs " + std::to_string(v.herbs) + ": " + v.text + " |";
        for (const std::string& o : v.options)
        {
            pages += " [" + o + "]";
        }
        pages += "\n";
    }
    SCOPED_TRACE(pages);
    const auto greeting = std::find_if(shown.begin(), shown.end(), [](const StallView& v) {
        return v.busy && v.options == std::vector<std::string>{"Buy", "Sell", "Goodbye"};
    });
    ASSERT_NE(greeting, shown.end()) << "Interact beside her opens her greeting with its choices";
    EXPECT_NE(greeting->text.find("Lamps are dark"), std::string::npos) << greeting->text;
    EXPECT_EQ(greeting->coins, 5);

    // Each search starts where the one before it ended, so the pages must come in this order and
    // not merely exist somewhere in the run.
    const auto list = std::find_if(greeting, shown.end(), [](const StallView& v) { return IndexOf(v.options, "Herb") >= 0; });
    ASSERT_NE(list, shown.end()) << "\"Buy\" lists her wares";
    // The literal is split because a hex escape takes in every hex digit after it, and the 1 would
    // otherwise become part of \x97.
    EXPECT_GE(IndexOf(list->options, "Knife \xC3\x97" "1"), 0) << "the one knife, with its count";
    EXPECT_GE(IndexOf(list->options, "Leave"), 0);
    EXPECT_EQ(list->herbs, 0);

    const auto bought = std::find_if(list, shown.end(), [](const StallView& v) { return v.herbs > 0; });
    ASSERT_NE(bought, shown.end()) << "the herb was bought";
    EXPECT_EQ(bought->coins, 1) << "for four of the five coins";
    EXPECT_EQ(bought->herbs, 1);
    EXPECT_EQ(bought->herbStock, -1) << "her herbs never run out";

    const auto refused = std::find_if(bought, shown.end(), [](const StallView& v) {
        return v.text.find("You cannot pay for that.") != std::string::npos;
    });
    ASSERT_NE(refused, shown.end()) << "a second herb for one coin is refused";
    EXPECT_EQ(refused->coins, 1);
    // The last frame of the unfolded trace is used here, so coins spent at any time after the
    // refusal would show.
    EXPECT_EQ(first.back().coins, 1) << "nothing was spent after the refusal";
    EXPECT_EQ(first.back().herbs, 1) << "one herb carried";

    const std::vector<StallView> second = RunStall(folder.Path(), false, ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(second == first) << "two playbacks saw the same frames";
}
} // namespace
