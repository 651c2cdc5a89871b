// The dialog panes on the null device, with a font of 16-unit lines whose
// every glyph advances 8: pane sizes from text and options, the opening,
// page-change and closing transitions, what is drawn while panes move, the
// input prompt, paging, and panes too small for their text.
#include "DialogTestSupport.h"

#include "behaviours/VDialogNode.h"
#include "entities/VDialogBackdrop.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VTickMgr.h"
#include "renderer/GlyphFile.h"
#include "renderer/VFont.h"
#include "renderer/VRenderer.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace dialogtest;

namespace
{
// Pane heights in the tests follow from this: n lines need n * 16, plus 16 above and below, so two
// lines make 64.
constexpr float kL = 16.0f;

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
    {
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
}

// Printable ASCII and the marker's "»", each 7 wide with one unit after.
std::vector<uint8_t> EightWideFont()
{
    std::vector<uint16_t> codes;
    for (uint16_t c = 32; c < 127; ++c)
    {
        codes.push_back(c);
    }
    codes.push_back(0x00BB);
    std::vector<uint8_t> out = {'f', 'o', 'n', 't'};
    Put32(out, 1);
    Put32(out, static_cast<uint32_t>(codes.size()));
    Put32(out, static_cast<uint32_t>(kL));
    // The line height just written is the first 4 bytes of the metrics block, so the padding is 4
    // short of the block's size; the rest of the block stays zero.
    out.resize(out.size() + kGlyphMetricsBytes - 4, 0);
    for (uint16_t code : codes)
    {
        // Each record is 30 bytes: the code in two, low byte first, then seven 32-bit words. The
        // width 7 and the closing 1 add up to the advance of 8 that the tests count with.
        out.push_back(static_cast<uint8_t>(code));
        out.push_back(static_cast<uint8_t>(code >> 8));
        Put32(out, 7);
        for (int k = 0; k < 4; ++k)
        {
            Put32(out, 0);
        }
        Put32(out, 0);
        Put32(out, 1);
    }
    return out;
}

struct Drawn
{
    std::string text;
    float x, y, boxWidth, boxHeight;
};

// The text goes into the XML unescaped between single quotes, so it must hold no apostrophe,
// ampersand or less-than sign. A "\\n" in a test reaches the attribute as a backslash and an n,
// and the dialog turns it into a line break.
std::string Page(const std::string& text, const std::string& inner = "")
{
    return "<Dialog NoLoc='True' Text='" + text + "'>" + inner + "</Dialog>";
}

std::string Options(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
    {
        out += "<Option NoLoc='True' Text='o" + std::to_string(i) + "'>" +
               Page("chose " + std::to_string(i)) + "</Option>";
    }
    return out;
}

// An empty format leaves out the Format element altogether, so the provider's default panels
// apply.
std::string ProviderXml(const std::string& tree, const std::string& format = "")
{
    return "<DialogProvider>" + (format.empty() ? "" : "<Format>" + format + "</Format>") + "<Tree>" + tree +
           "</Tree></DialogProvider>";
}

// The rectangle the backdrop was given, back in layout units.
VDialogPaneRect Given(VDialogBackdrop& backdrop, const char* pane)
{
    // For the default pane, 0.9375 * 256 = 240. The braces fill W, H, X and Y in that order, so
    // Left and Top come last.
    const VDialogBackdrop::PaneRect r = backdrop.PaneRects[Id(pane)];
    return {r.Width * 256.0f, r.Height * 208.0f, r.Left * 256.0f, r.Top * 208.0f};
}

void ExpectRect(const VDialogPaneRect& r, float w, float h, float x, float y)
{
    EXPECT_NEAR(r.W, w, 1e-3f);
    EXPECT_NEAR(r.H, h, 1e-3f);
    EXPECT_NEAR(r.X, x, 1e-3f);
    EXPECT_NEAR(r.Y, y, 1e-3f);
}

class DialogPaneTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        font = std::make_unique<VFont>();
        const std::vector<uint8_t> file = EightWideFont();
        std::string error;
        ASSERT_TRUE(font->LoadFromBytes(file.data(), file.size(), error)) << error;
        game->font = font.get();
        backdrop = std::make_unique<VDialogBackdrop>();
        backdrop->SetupPanes(Id("HUD Backdrop Group"));
        game->GetNamedObjects().Set(Id(VDialogBackdrop::kEntityName), backdrop.get());
    }

    // The base fixture goes first, while the font and backdrop that the game points at still
    // exist; the managers are destroyed after both are gone.
    void TearDown() override
    {
        DialogTest::TearDown();
        backdrop.reset();
        font.reset();
        VShaderMgr::DestroyInstance();
        VTextureMgr::DestroyInstance();
        VRenderer::DestroyInstance();
        VTickMgr::DestroyInstance();
    }

    // Starts a dialog without a single tick, so a test can watch its opening from the first
    // moment. The provider is made before the consumer, and one test relies on its entity being
    // the front of `entities`. After a second call Tick drives the new consumer.
    VDialogConsumerComponent* Open(const std::string& xml)
    {
        provider = MakeProvider(xml);
        consumer = MakeConsumer();
        Start(provider, consumer);
        return consumer;
    }

    // One tick; what it queued stays in `drawn`.
    void Tick(float dt = 1.0f / 60.0f)
    {
        // Emptying the queue first means `drawn` gets this tick's texts alone. Time is passed in
        // through UpdateTalky; a test that wants a frame at a chosen moment calls Update without
        // it.
        font->ResetFrame();
        consumer->UpdateTalky(dt);
        consumer->Update();
        drawn.clear();
        for (const VTextEntry& e : font->GetEntries())
        {
            drawn.push_back(
                {std::string(e.text, static_cast<size_t>(e.length)), e.x, e.y, e.boxWidth, e.boxHeight});
        }
    }

    void SettleAll()
    {
        // Stops after 2000 ticks, about 33 seconds of game time, so a dialog that does not settle
        // ends in failed expectations and not in a hang.
        for (int i = 0; i < 2000 && (consumer->TransitionRemaining > 0.0f ||
                                     consumer->TypedCount < consumer->GetVisibleCharCount() ||
                                     consumer->InputCooldown >= 0.0f);
             ++i)
        {
            Tick();
        }
        // If the dialog had already settled, the loop ran no tick at all; this one brings `drawn`
        // up to the settled state.
        Tick();
    }

    // Matches the whole text exactly and gives null if nothing does. The pointer leads into
    // `drawn`, which the next Tick clears, so a test has to look the text up again after ticking.
    const Drawn* Find(const std::string& text) const
    {
        for (const Drawn& d : drawn)
        {
            if (d.text == text)
            {
                return &d;
            }
        }
        return nullptr;
    }

    VRenderableInterface* Pane(const char* name) { return backdrop->FindPane(Id(name)); }

    std::unique_ptr<VFont> font;
    std::unique_ptr<VDialogBackdrop> backdrop;
    VDialogProviderComponent* provider = nullptr;
    VDialogConsumerComponent* consumer = nullptr;
    std::vector<Drawn> drawn;
};
} // namespace

TEST_F(DialogPaneTest, TheDialogPaneFollowsItsTextAndOptions)
{
    struct Case
    {
        const char* what;
        std::string tree;
        float paneHeight;
        const char* firstText; // drawn at the text's place, (24, 56)
    };
    // One text line, one empty line and four options make 6 lines, so 6 * 16 + 32 = 128. A blank
    // page brings neither text nor gap, so two options make 2 lines. The sentence wraps at 26
    // because its box is 240 - 32 = 208 wide and a glyph takes 8: "the quick brown fox jumps" is
    // 25 characters, and " over" would make it 30.
    const Case cases[] = {
        {"two lines", Page("first line\\nsecond line"), 2 * kL + 32, "first line\nsecond line"},
        {"a sentence wrapped at 26 characters", Page("the quick brown fox jumps over the lazy dog"),
         2 * kL + 32, "the quick brown fox jumps\nover the lazy dog"},
        {"one line and four options", Options(4) + Page("pick one"), 6 * kL + 32, "pick one"},
        {"a blank page and two options", Options(2) + "<Dialog/>", 2 * kL + 32, "o0"},
    };
    for (const Case& c : cases)
    {
        Open(ProviderXml(c.tree));
        SettleAll();
        ExpectRect(Given(*backdrop, "Dialog"), 240, c.paneHeight, 8, 8);
        EXPECT_FLOAT_EQ(backdrop->PaneRects[Id("Dialog")].Width, 0.9375f) << c.what;
        EXPECT_FLOAT_EQ(backdrop->PaneRects[Id("Dialog")].Height, c.paneHeight / 208.0f) << c.what;
        EXPECT_FLOAT_EQ(backdrop->PaneRects[Id("Dialog")].Left, 0.03125f) << c.what;
        EXPECT_FLOAT_EQ(backdrop->PaneRects[Id("Dialog")].Top, 8.0f / 208.0f) << c.what;
        EXPECT_TRUE(Pane("Dialog")->visible) << c.what;
        EXPECT_TRUE(consumer->OverflowText.IsEmpty()) << c.what;
        bool atTextPlace = false;
        for (const Drawn& d : drawn)
        {
            // Text is placed in window units, 32 below the pane's own: 8 + 16 + 32 = 56. On the
            // blank page the selection marker stands at this place, with "o0" 16 to its right, so
            // either text is accepted.
            if (d.x == 24.0f && d.y == 56.0f && (d.text == c.firstText || d.text == std::string("\xC2\xBB ")))
            {
                atTextPlace = true;
            }
        }
        EXPECT_TRUE(atTextPlace) << c.what;
        EXPECT_NE(Find(c.firstText), nullptr) << c.what;
    }
    // The page text's box is the pane less 16 on every side.
    Open(ProviderXml(Page("first line\\nsecond line")));
    SettleAll();
    const Drawn* text = Find("first line\nsecond line");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->boxWidth, 208.0f);
    EXPECT_EQ(text->boxHeight, 2 * kL);
}

TEST_F(DialogPaneTest, OptionRowsStartAfterOneEmptyLineWithTheMarkerOnTheSelection)
{
    Open(ProviderXml(Options(4) + Page("pick one")));
    SettleAll();
    ASSERT_TRUE(consumer->MoveSelection(2));
    Tick();
    // The string is UTF-8 for the marker and a space: three bytes but two glyphs, so it is 2 * 8 =
    // 16 wide and the option texts begin at 24 + 16 = 40.
    const Drawn* marker = Find("\xC2\xBB ");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->x, 24.0f);
    // The text's line at 56, one empty line, then rows 16 apart: the third is at 56 + 16 * 4.
    EXPECT_EQ(marker->y, 56.0f + 4 * kL);
    for (int i = 0; i < 4; ++i)
    {
        const Drawn* row = Find("o" + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->x, 24.0f + 16.0f) << "after the marker's width";
        EXPECT_EQ(row->y, 56.0f + (i + 2) * kL) << i;
        EXPECT_EQ(row->boxWidth, 240.0f);
        EXPECT_EQ(row->boxHeight, 1.5f * kL);
    }
}

TEST_F(DialogPaneTest, AnEmptyTextStillHoldsOneLine)
{
    // Closing, the text is gone but the measure of nothing is one line: the
    // pane is L + 32 high, 3L for this font.
    Open(ProviderXml(Page("bye")));
    SettleAll();
    consumer->BeginClose();
    const VDialogPanel& panel = provider->Panels[Id("Dialog")];
    // Starting values of -1 cannot be taken for a result, so the check on h shows that
    // ComputePaneSize wrote it.
    float w = -1.0f;
    float h = -1.0f;
    EXPECT_EQ(consumer->ComputePaneSize(panel, w, h), kL);
    EXPECT_EQ(h, kL);
    const VDialogPaneRect rect = consumer->LayoutPane(*provider, panel);
    ExpectRect(rect, 240, 3 * kL, 8, 8);
    EXPECT_FLOAT_EQ(rect.H / 208.0f, 3 * kL / 208.0f);
}

TEST_F(DialogPaneTest, ALonePaneGrowsOutOfItsCentreAtTwoHundredFortyUnitsASecond)
{
    // Three lines: the pane is {240, 80, 8, 8}; it grows from {160, 0, 48,
    // 48}, every edge moving 40 units.
    Open(ProviderXml(Page("one\\ntwo\\nthree")));
    Tick();
    // The pane's top at 8 and bottom at 88 both start from the middle at 48, so each travels 40
    // units, which takes 1/6 second. The first Tick has already used 1/60 of it.
    EXPECT_FLOAT_EQ(consumer->TransitionDuration, 40.0f / 240.0f);
    EXPECT_NEAR(consumer->TransitionRemaining, 40.0f / 240.0f - 1.0f / 60.0f, 1e-4f);
    ExpectRect(consumer->PaneTargets[Id("Dialog")], 240, 80, 8, 8);
    EXPECT_TRUE(Pane("Dialog")->visible);
    EXPECT_FALSE(Pane("ItemDesc")->visible) << "not a panel of this provider";
    EXPECT_TRUE(drawn.empty()) << "no text while the pane moves";

    // Half-way: x = snap(28) = 32, right = snap(228) = 232, y = 32, bottom = snap(68) = 72.
    consumer->TransitionRemaining = consumer->TransitionDuration * 0.5f;
    font->ResetFrame();
    consumer->Update();
    // The edges are snapped to multiples of 8, halves going up, and the size follows from them:
    // the right edge at 208 + 20 = 228 becomes 232, and 232 - 32 gives the width of 200.
    ExpectRect(Given(*backdrop, "Dialog"), 200, 40, 32, 32);
    EXPECT_EQ(consumer->TypedCount, 0);

    // Half of 1/6 second is left, so a tick of 1/12 ends the transition and types in the same
    // call. A line break counts as a character: "one", the break and "t" make five.
    Tick(1.0f / 12.0f);
    ExpectRect(Given(*backdrop, "Dialog"), 240, 80, 8, 8);
    EXPECT_EQ(consumer->TypedCount, 5);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "one\nt");
}

TEST_F(DialogPaneTest, ClosingShrinksThePaneIntoItsCentreAndHidesIt)
{
    game->prompt = "[A]";
    Open(ProviderXml(Page("bye")));
    SettleAll();
    ASSERT_FALSE(consumer->Continue(true));
    ASSERT_TRUE(consumer->Closing);
    // {240, 48, 8, 8} shrinks by 48 to {192, 0, 32, 32}: 24 units, 0.1 s.
    // A quarter of the way: x = snap(14) = 16, right = snap(242) = 240,
    // y = 16, bottom = snap(50) = 48.
    Tick(0.025f);
    EXPECT_FLOAT_EQ(consumer->TransitionDuration, 0.1f);
    ExpectRect(Given(*backdrop, "Dialog"), 224, 32, 16, 16);
    EXPECT_TRUE(Pane("Dialog")->visible);
    EXPECT_TRUE(drawn.empty()) << "neither text nor prompt";
    // Together 0.025 and 0.08 pass the 0.1 second of the closing, so this tick ends it.
    Tick(0.08f);
    EXPECT_FALSE(consumer->IsBusy());
    EXPECT_FALSE(Pane("Dialog")->visible);
    EXPECT_EQ(game->GetTimeScale(), 1.0f);
}

TEST_F(DialogPaneTest, APageChangeThatMovesNothingEndsOnTheNextTick)
{
    Open(ProviderXml(Page("first") + Page("other")));
    SettleAll();
    ASSERT_TRUE(consumer->Continue(true));
    Tick();
    // Both pages are one line high, so no edge has any way to go and the duration is 0. The old
    // text is gone at once, while the new page gets its first letter on the following tick.
    EXPECT_EQ(consumer->TransitionDuration, 0.0f);
    EXPECT_LE(consumer->TransitionRemaining, 0.0f);
    EXPECT_EQ(Find("first"), nullptr);
    Tick();
    EXPECT_GT(consumer->TypedCount, 0);
    EXPECT_NE(Find("o"), nullptr);
}

TEST_F(DialogPaneTest, TheDescriptionStaysThroughAPageChangeWhileThePageTextWaits)
{
    const std::string desc = "<OptDesc NoLoc='True' Text='same'/>";
    Open(ProviderXml(Page("one line", desc) + Page("two\\nlines", desc),
                     "<Panel Name='ItemDesc' UsageHint='ItemDesc' W='240' H='48' X='8' Y='150'/>"));
    SettleAll();
    ExpectRect(Given(*backdrop, "ItemDesc"), 240, 48, 8, 150);
    const Drawn* shown = Find("same");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->x, 24.0f);
    EXPECT_EQ(shown->y, 150.0f + 16.0f + 32.0f);
    EXPECT_EQ(shown->boxHeight, 16.0f);
    ASSERT_TRUE(consumer->Continue(true));
    int moving = 0;
    // The i == 0 test forces a first tick, whatever TransitionRemaining holds right after
    // Continue. Growing from 48 to 64 moves the bottom edge 16 units, and 16 / 240 second is about
    // four ticks, hence the check for more than two.
    for (int i = 0; i < 60 && (i == 0 || consumer->TransitionRemaining > 0.0f); ++i)
    {
        Tick();
        ++moving;
        EXPECT_NE(Find("same"), nullptr) << i;
        EXPECT_TRUE(Find("two\nlines") == nullptr && Find("one line") == nullptr) << i;
    }
    EXPECT_GT(moving, 2) << "the dialog pane grows by a line";
    SettleAll();
    EXPECT_NE(Find("two\nlines"), nullptr);
    EXPECT_NE(Find("same"), nullptr);
}

TEST_F(DialogPaneTest, TheInputPromptWaitsForAPaneThatChangesHeight)
{
    // Three option menus on blank pages (typed from the start): 2 rows, 2
    // rows again, then 4 rows.
    game->prompt = "[A]";
    // The menus are nested: choosing "a" opens the one with x and y, and choosing "x" opens the
    // one with four options. With blank pages the panes are 64, 64 and 4 * 16 + 32 = 96 high.
    const std::string four = Options(4) + "<Dialog/>";
    const std::string second =
        "<Option NoLoc='True' Text='x'>" + four + "</Option><Option NoLoc='True' Text='y'/>";
    Open(ProviderXml("<Option NoLoc='True' Text='a'>" + second +
                     "<Dialog/></Option><Option NoLoc='True' Text='b'/>"
                     "<Dialog/>"));
    SettleAll();
    const Drawn* prompt = Find("[A]");
    ASSERT_NE(prompt, nullptr);
    // The bottom-right corner of {240, 64, 8, 8}, 4 inside: 248 - 24 - 4, 72 - 16 - 4 + 32.
    EXPECT_EQ(prompt->x, 220.0f);
    EXPECT_EQ(prompt->y, 84.0f);

    ASSERT_TRUE(consumer->Continue(true));
    Tick();
    EXPECT_NE(Find("[A]"), nullptr) << "same height: the prompt stays";
    SettleAll();

    ASSERT_TRUE(consumer->Continue(true));
    ASSERT_EQ(consumer->GetVisibleOptionCount(), 4);
    Tick();
    EXPECT_EQ(Find("[A]"), nullptr);
    while (consumer->TransitionRemaining > 0.0f)
    {
        EXPECT_EQ(Find("[A]"), nullptr);
        Tick();
    }
    Tick();
    prompt = Find("[A]");
    ASSERT_NE(prompt, nullptr);
    // The pane's bottom is at 8 + 96 = 104; less the prompt's line of 16 and the margin of 4 that
    // is 84, and the 32 rows above the view make it 116.
    EXPECT_EQ(prompt->y, 8.0f + 4 * kL + 32.0f - 20.0f + 32.0f);
}

TEST_F(DialogPaneTest, AnOverlongPageIsShownFiveLinesAtATime)
{
    Open(ProviderXml(Page("l1\\nl2\\nl3\\nl4\\nl5\\nl6\\nl7")));
    SettleAll();
    // The cut falls right after a line break: the shown part keeps its closing "\n" and the rest
    // starts at "l6", so the two joined give the page back.
    EXPECT_EQ(Str(consumer->OverflowText), "l6\nl7");
    EXPECT_NE(Find("l1\nl2\nl3\nl4\nl5\n"), nullptr);
    // The default height is five and a half lines: five fit.
    ExpectRect(Given(*backdrop, "Dialog"), 240, 5 * kL + 32, 8, 8);
    // Continue first brings up the text left over from this page. Once that has been shown and no
    // other page follows, the next call returns false.
    ASSERT_TRUE(consumer->Continue(true));
    EXPECT_EQ(Str(consumer->Text), "l6\nl7");
    SettleAll();
    EXPECT_NE(Find("l6\nl7"), nullptr);
    ExpectRect(Given(*backdrop, "Dialog"), 240, 2 * kL + 32, 8, 8);
    EXPECT_FALSE(consumer->Continue(true));
}

TEST_F(DialogPaneTest, APaneTooSmallForItsFirstWordShowsTheTextWholeAndMovesOn)
{
    // Narrower than one word, or lower than one line: nothing would ever fit.
    for (const char* panel : {"<Panel Name='Dialog' W='40'/>", "<Panel Name='Dialog' H='40'/>"})
    {
        // Either value leaves 40 - 32 = 8 units inside, one glyph across or half a line down.
        // Paging by what fits would make no progress, so the page is typed whole, all ten
        // characters.
        Open(ProviderXml(Page("wordy text") + Page("next"), panel));
        SettleAll();
        EXPECT_TRUE(consumer->OverflowText.IsEmpty()) << panel;
        EXPECT_EQ(consumer->TypedCount, 10) << panel;
        ASSERT_TRUE(consumer->Continue(true)) << panel;
        EXPECT_EQ(Str(consumer->Text), "next") << panel;
    }
}

TEST_F(DialogPaneTest, AScrollRowRestoredPastTheListDrawsOnlyTheRowsThatExist)
{
    Open(ProviderXml("<TempSrc Name='M'>" + Options(4) + Page("menu") + "</TempSrc>" + Page("start")));
    SettleAll();
    VDialogReturnPoint point;
    point.node = new VDialogNode(VDialogNode::kTemplateRef);
    point.node->Name = "M";
    point.resumable = true;
    // Four options have indices 0 to 3, so this row and the selection of 6 both lie past the list.
    // The resumed menu has to start at row 1 and put the marker on the last option, "o3".
    point.scrollRow = 4;
    point.selection = 6;
    provider->ReturnStack.Add(point);
    ASSERT_TRUE(consumer->Continue(false));
    ASSERT_EQ(consumer->FirstVisibleRow, 1);
    SettleAll();
    EXPECT_EQ(Find("o0"), nullptr);
    for (const char* row : {"o1", "o2", "o3"})
    {
        EXPECT_NE(Find(row), nullptr) << row;
    }
    const Drawn* marker = Find("\xC2\xBB ");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->y, Find("o3")->y);
}

TEST_F(DialogPaneTest, PanesTheBackdropLacksAreLeftOut)
{
    Open(ProviderXml(Page("hello"), "<Panel Name='Nowhere' UsageHint='ItemDesc' W='100' H='100'/>"));
    SettleAll();
    EXPECT_EQ(backdrop->PaneRects.Find(Id("Nowhere")), nullptr);
    EXPECT_NE(backdrop->PaneRects.Find(Id("Dialog")), nullptr);

    // Without a backdrop nothing is laid out: no transition, no paging.
    game->GetNamedObjects().Erase(Id(VDialogBackdrop::kEntityName));
    // Erasing takes away only the name; the fixture still owns the backdrop. With a backdrop these
    // seven lines would leave "l6\nl7" over, so an empty OverflowText shows that no paging took
    // place.
    Open(ProviderXml(Page("l1\\nl2\\nl3\\nl4\\nl5\\nl6\\nl7")));
    Tick();
    EXPECT_LE(consumer->TransitionRemaining, 0.0f);
    SettleAll();
    EXPECT_TRUE(consumer->OverflowText.IsEmpty());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(DialogPaneTest, WithItsProviderGoneAnOpeningPaneStopsAtOnce)
{
    Open(ProviderXml(Page("one\\ntwo\\nthree")));
    Tick();
    // The opening takes 1/6 second and one tick is 1/60, so the provider goes away in the middle
    // of it. From the reset on, the fixture's `provider` pointer must not be used.
    ASSERT_GT(consumer->TransitionDuration, 0.0f);
    ASSERT_GT(consumer->TransitionRemaining, 0.0f);
    entities.front().reset(); // the provider's entity
    Tick();
    EXPECT_LE(consumer->TransitionRemaining, 0.0f);
    // Pages are passed until Continue refuses or the dialog is over. The closing then gets three
    // ticks at most, 0.05 second, which is less than an animated closing of this pane would need.
    while (consumer->IsBusy() && consumer->Continue(true))
    {
        Tick();
    }
    for (int i = 0; i < 3 && consumer->IsBusy(); ++i)
    {
        Tick();
    }
    EXPECT_FALSE(consumer->IsBusy());
    EXPECT_FALSE(Pane("Dialog")->visible);
    EXPECT_EQ(game->GetTimeScale(), 1.0f);
}

TEST_F(DialogPaneTest, APanelValueThatIsNoNumberKeepsTheEarlierOne)
{
    // Such a pane would move for ever (or never be drawn), holding the game still.
    Open(ProviderXml(Page("hello"), "<Panel Name='Dialog' W='inf' X='nan' Y='1e99' H='-nan'/>"));
    // "1e99" is a number, but beyond a float's largest value of about 3.4e38, so it is refused
    // like inf and nan. H keeps its 0, with which the height follows the text: 16 + 32 = 48.
    const VDialogPanel& panel = provider->Panels[Id("Dialog")];
    EXPECT_EQ(panel.W, 240.0f);
    EXPECT_EQ(panel.H, 0.0f);
    EXPECT_EQ(panel.X, 8.0f);
    EXPECT_EQ(panel.Y, 8.0f);
    SettleAll();
    EXPECT_EQ(consumer->TypedCount, 5);
    ExpectRect(Given(*backdrop, "Dialog"), 240, kL + 32, 8, 8);
    EXPECT_NE(Find("hello"), nullptr);
}
