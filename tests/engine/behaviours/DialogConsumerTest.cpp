// The dialog consumer: typing and its cues, the input cooldown, selection
// and scrolling, cancel, paging by overflow, the speaker's name, the close
// with its deferred actions, and the time stop.
#include "DialogTestSupport.h"

#include "behaviours/VDialogNode.h"
#include "entities/VDataComponent.h"

#include <algorithm>
#include <cmath>

using namespace dialogtest;

namespace
{
// Drives a dialog consumer against a provider built from XML, tick by tick, and checks what the
// player would see: typed text, options, selection, paging and closing. Open makes both sides and
// starts the talk, Tick advances it by a sixtieth of a second unless told otherwise, and Settle is
// called where a page must be ready for input. Cues and the time scale are read from the game, the
// rest mostly from the consumer's fields.
constexpr float kTick = 1.0f / 60.0f;

// The text goes into a single-quoted attribute as it is, so it must hold no apostrophe and no
// markup characters.
std::string Page(const std::string& text, const char* extra = "")
{
    return "<Dialog NoLoc='True' Text='" + text + "' " + extra + "/>";
}

// Option i leads to a page reading "chose i", which shows a test which one was taken. With
// hiddenLast the last of the n is hidden and n - 1 stay visible.
std::string Options(int n, bool hiddenLast = false)
{
    std::string out;
    for (int i = 0; i < n; ++i)
    {
        const bool hidden = hiddenLast && i == n - 1;
        out += "<Option NoLoc='True' Text='o" + std::to_string(i) + "'" + (hidden ? " Hidden='True'" : "") + ">" +
               Page("chose " + std::to_string(i)) + "</Option>";
    }
    return out;
}

std::string ProviderXml(const std::string& tree, const std::string& rest = "")
{
    return "<DialogProvider>" + rest + "<Tree>" + tree + "</Tree></DialogProvider>";
}

class DialogConsumerTest : public DialogTest
{
protected:
    // Each call makes a new pair, and the members then refer to the latest one. The provider is
    // made before the consumer, so in a test with one Open its entity is the first in the list.
    VDialogConsumerComponent* Open(const std::string& xml)
    {
        provider = MakeProvider(xml);
        consumer = MakeConsumer();
        Start(provider, consumer);
        return consumer;
    }
    void Tick(float dt = kTick)
    {
        consumer->UpdateTalky(dt);
        consumer->Update();
    }

    VDialogProviderComponent* provider = nullptr;
    VDialogConsumerComponent* consumer = nullptr;
};
} // namespace

TEST_F(DialogConsumerTest, AHundredCharacterPageTypesInAboutOnePointSixSeconds)
{
    Open(ProviderXml(Page(std::string(100, 'a'))));
    // The opening transition ends on the tick after the first (no panes).
    Tick();
    game->cues.clear();
    int ticks = 0;
    while (consumer->TypedCount < 100 && ticks < 1000)
    {
        Tick();
        ++ticks;
    }
    // At 64 characters a second, 100 take 1.5625 seconds or 93.75 ticks, so about 94; the margin
    // is two ticks. Each tick gives one cue, 5 while typing and 6 when the text is complete.
    EXPECT_NEAR(ticks * kTick, 100.0f / 64.0f, 2 * kTick);
    ASSERT_EQ(game->cues.size(), static_cast<size_t>(ticks));
    EXPECT_TRUE(std::all_of(game->cues.begin(), game->cues.end() - 1, [](int32_t c) { return c == 5; }));
    EXPECT_EQ(game->cues.back(), 6);
    EXPECT_FALSE(consumer->CanContinue()); // the 0.1 s cooldown
}

TEST_F(DialogConsumerTest, AnAcceptWhileTypingCompletesTheTextAndASecondOneWaits)
{
    Open(ProviderXml(Page("first page") + Page("second page")));
    Tick();
    Tick();
    ASSERT_GT(consumer->TypedCount, 0);
    ASSERT_LT(consumer->TypedCount, 10);
    ASSERT_TRUE(consumer->CanContinue());
    game->cues.clear();
    // The first accept fills in all ten characters and starts the cooldown of 0.1 seconds. After
    // 0.05 it still holds; 0.05 + 0.06 = 0.11 is enough, and the second accept turns the page.
    EXPECT_TRUE(consumer->Continue(true));
    EXPECT_EQ(consumer->TypedCount, 10);
    EXPECT_EQ(Str(consumer->Text), "first page");
    EXPECT_EQ(game->cues, std::vector<int32_t>{6});
    Tick(0.05f);
    EXPECT_FALSE(consumer->CanContinue());
    Tick(0.06f);
    ASSERT_TRUE(consumer->CanContinue());
    EXPECT_TRUE(consumer->Continue(true));
    EXPECT_EQ(Str(consumer->Text), "second page");
}

TEST_F(DialogConsumerTest, EightOptionsScrollAndWrap)
{
    Open(ProviderXml(Options(8) + Page("pick")));
    Settle(consumer);
    ASSERT_EQ(consumer->GetVisibleOptionCount(), 8);
    EXPECT_EQ(consumer->Selection, 0);
    struct Step
    {
        int32_t delta;
        int32_t selection;
        int32_t firstRow;
    };
    // Each step starts where the one before ended. -1 from 0 wraps to 7, and +1 wraps back to 0.
    // -13 from 4 is -9, which two rounds of 8 bring to 7.
    for (const Step& s : {Step{-1, 7, 3}, Step{+1, 0, 0}, Step{+4, 4, 2}, Step{-13, 7, 3}})
    {
        EXPECT_TRUE(consumer->MoveSelection(s.delta));
        EXPECT_EQ(consumer->Selection, s.selection) << s.delta;
        EXPECT_EQ(consumer->FirstVisibleRow, s.firstRow) << s.delta;
    }
}

TEST_F(DialogConsumerTest, ABlankPageCountsAsTypedAndShowsItsOptions)
{
    Open(ProviderXml(Options(2) + "<Dialog/>"));
    EXPECT_EQ(Str(consumer->Text), " ");
    // The empty page becomes a single space that is already typed, so the selection can move at
    // once, with no Settle before it.
    EXPECT_EQ(consumer->TypedCount, 1);
    EXPECT_TRUE(consumer->MoveSelection(1));
}

TEST_F(DialogConsumerTest, CancelChoosesAHiddenLastOptionClosesOrIsRefused)
{
    Open(ProviderXml(Options(3, true) + Page("menu")));
    Settle(consumer);
    EXPECT_EQ(consumer->GetVisibleOptionCount(), 2);
    ASSERT_TRUE(consumer->CanCancel());
    // Option 2 is hidden and not among the two counted, yet cancel chooses it and the talk goes
    // on. The pages opened below have no options: the plain one closes, and NoClose refuses the
    // cancel.
    consumer->Cancel();
    EXPECT_EQ(Str(consumer->Text), "chose 2");
    EXPECT_FALSE(consumer->Closing);

    Open(ProviderXml(Page("plain")));
    Settle(consumer);
    consumer->Cancel();
    EXPECT_TRUE(consumer->Closing);

    Open(ProviderXml(Page("stay", "NoClose='True'")));
    Settle(consumer);
    EXPECT_FALSE(consumer->CanCancel());
}

TEST_F(DialogConsumerTest, ALongPageIsShownInPartsBeforeItsOptions)
{
    // Stands in for the pane layout: ten characters fit.
    VDialogConsumerComponent::GetPresentationHooks().PaneStep = [](VDialogConsumerComponent& c,
                                                                     VDialogProviderComponent&)
    {
        c.SetOverflowText(c.Text.GetLength() > 10 ? c.Text.Mid(10, c.Text.GetLength() - 10) : VString());
        // A duration still below zero becomes zero with nothing remaining, so no transition time
        // holds the page back.
        if (c.TransitionDuration < 0.0f)
        {
            c.TransitionDuration = 0.0f;
            c.TransitionRemaining = 0.0f;
        }
    };
    Open(ProviderXml(Options(2) + Page("0123456789abcdefghij")));
    Tick();
    Settle(consumer);
    // Of the twenty characters, ten are shown and "abcdefghij" is left over. There are no options
    // while a rest remains; the second part is just ten long, leaves no rest, and so brings them
    // up.
    EXPECT_EQ(consumer->TypedCount, 10);
    EXPECT_FALSE(consumer->HasOptions());
    EXPECT_FALSE(consumer->MoveSelection(1));
    // The player's cancel while a rest remains continues to it.
    ASSERT_LT(consumer->TypedCount, consumer->Text.GetCharCount());
    ASSERT_TRUE(consumer->CanContinue());
    EXPECT_TRUE(consumer->Continue(false));
    EXPECT_EQ(Str(consumer->Text), "abcdefghij");
    Tick();
    Settle(consumer);
    EXPECT_TRUE(consumer->HasOptions());
    EXPECT_TRUE(consumer->MoveSelection(1));
}

TEST_F(DialogConsumerTest, TheSpeakerNameLeadsOnlyTheFirstPage)
{
    Open(ProviderXml(Page("hello") + Page("again"),
                     "<Format><Character Section='People' Text='Nob'/></Format>"));
    EXPECT_EQ(Str(consumer->Text), "People.Nob:\nhello");
    Settle(consumer);
    ASSERT_TRUE(consumer->Continue(true));
    EXPECT_EQ(Str(consumer->Text), "again");
}

TEST_F(DialogConsumerTest, DeferredActionsRunAfterOnClosedInTheirOrder)
{
    Open(ProviderXml("<Action Defer='True' Text='mul Self Order 10'/><Action Defer='True' Text='add Self Order 2'/>" +
                         Page("bye"),
                     "<Event Name='OnClosed'><Action Text='set Self Order 1'/></Event>"));
    VDataComponent* data = provider->GetOwner()->GetOrAddComponent<VDataComponent>();
    data->AddDatum(Id("Order"));
    data->SetDatum(Id("Order"), VDatum(int32_t(0)));
    // Static, so the lambda can count without a capture. It is set to 0 below because the value
    // outlives one run of the test.
    static int closes = 0;
    closes = 0;
    consumer->CloseCallbacks.Add([](VEntity*, bool, bool, bool, bool) { return ++closes > 0; });
    Settle(consumer);
    EXPECT_EQ(consumer->DeferredActions.count, 2u);
    EXPECT_FALSE(consumer->Continue(true));
    EXPECT_TRUE(consumer->Closing);
    Tick();
    Tick();
    EXPECT_FALSE(consumer->IsBusy());
    VDatum order;
    ASSERT_TRUE(data->GetDatum(Id("Order"), order));
    // The number shows the order: set to 1, times 10, plus 2 makes 12. Adding before multiplying
    // would give 30, and running OnClosed last would leave 1.
    EXPECT_EQ(order.AsInt(), 12);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(provider->Consumer.IsNull());
}

TEST_F(DialogConsumerTest, GameTimeStandsStillWhileADialogIsShown)
{
    Open(ProviderXml(Page("hi")));
    Tick();
    EXPECT_EQ(game->GetTimeScale(), 0.0f);
    Settle(consumer);
    consumer->Continue(true);
    // Continuing from the last page starts the close, and game time runs again after the ticks
    // that finish it.
    for (int i = 0; i < 3; ++i)
    {
        Tick();
    }
    EXPECT_EQ(game->GetTimeScale(), 1.0f);
}

TEST_F(DialogConsumerTest, WithItsProviderGoneADialogClosesAtOnce)
{
    Open(ProviderXml(Page("hi")));
    Settle(consumer);
    // With the provider gone, this waiting entry has to be cleared by the close. The limit of
    // three ticks below keeps a close that never finishes from hanging the test.
    consumer->DeferredActions.Add("x");
    entities.front().reset(); // the provider's entity
    EXPECT_EQ(consumer->GetVisibleOptionCount(), 0);
    EXPECT_FALSE(consumer->Continue(true));
    ASSERT_TRUE(consumer->Closing);
    for (int i = 0; i < 3 && consumer->IsBusy(); ++i)
    {
        Tick();
    }
    EXPECT_FALSE(consumer->IsBusy());
    EXPECT_EQ(consumer->DeferredActions.count, 0u);
    Tick();
    EXPECT_EQ(game->GetTimeScale(), 1.0f);
}

TEST_F(DialogConsumerTest, AReturnToFewerOptionsPullsTheSelectionBack)
{
    Open(ProviderXml("<TempSrc Name='M'>" + Options(4) + Page("menu") + "</TempSrc>" + Page("start")));
    Settle(consumer);
    VDialogReturnPoint point;
    // The point refers to the template M, so continuing from the start page returns to its menu
    // instead of closing. The saved selection of 6 is beyond the four options, whose indexes end
    // at 3, so it becomes 3, and the row goes from 4 to 1.
    point.node = new VDialogNode(VDialogNode::kTemplateRef);
    point.node->Name = "M";
    point.resumable = true;
    point.scrollRow = 4;
    point.selection = 6;
    provider->ReturnStack.Add(point);
    ASSERT_TRUE(consumer->Continue(false));
    EXPECT_EQ(Str(consumer->Text), "menu");
    EXPECT_EQ(consumer->Selection, 3);
    EXPECT_EQ(consumer->FirstVisibleRow, 1);
}
