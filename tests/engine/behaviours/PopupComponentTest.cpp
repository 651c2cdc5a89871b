// Popups on the null device: the fade of one message over its life, the
// queue's order and count-down, the layout in the 4:3 column at several
// back-buffer sizes with what the font was asked to draw, the box's size,
// visibility and "BackdropOpacity", and the backdrop link over the
// component's life.
#include "DialogTestSupport.h"

#include "behaviours/PopupRegistration.h"
#include "behaviours/VPopupComponent.h"
#include "entities/ComponentRegistry.h"
#include "entities/VDepthBackdrop.h"
#include "foundation/SaveRecord.h"
#include "foundation/VTickMgr.h"
#include "renderer/GlyphFile.h"
#include "renderer/VEffectParam.h"
#include "renderer/VFont.h"
#include "renderer/VPopupBackdropMaterial.h"
#include "renderer/VRenderableInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using dialogtest::Id;

namespace
{
// At scale 0.5 a line, and the margin that is derived from it, come to 16 pixels.
constexpr int32_t kLineHeight = 32;

// Appends the lowest byte first, whatever the byte order of the machine: 95 becomes 5F 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
    {
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
}

void PutFloat(std::vector<uint8_t>& out, float f)
{
    // The float's bits are copied unchanged into an integer, so both kinds of value share one byte
    // order in the file.
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, bits);
}

// A ".uv" file with a 32-pixel line: printable ASCII 10 wide with 2 pixels
// after (advance 12), the space 4 wide.
std::vector<uint8_t> TestFontFile()
{
    std::vector<uint8_t> out = {'f', 'o', 'n', 't'};
    Put32(out, 1);
    // The number of glyphs, 95, which has to match the loop below over the codes 32 to 126.
    Put32(out, 127 - 32);
    Put32(out, kLineHeight);
    // Fills the rest of the metrics block with zeros. The 4 is taken off because the line height
    // just written is already part of that block.
    out.resize(out.size() + kGlyphMetricsBytes - 4, 0);
    for (uint16_t c = 32; c < 127; ++c)
    {
        // The character code takes two bytes, low byte first; for ASCII the high byte is 0.
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(0);
        Put32(out, c == ' ' ? 4 : 10);
        PutFloat(out, 0.0f);
        PutFloat(out, 0.0f);
        PutFloat(out, 1.0f);
        PutFloat(out, 1.0f);
        Put32(out, 0);
        // The space has nothing after it, so it advances 4 where other characters advance 12. The
        // wrapping test relies on this: eight letters and a space make 8 x 12 + 4 = 100, or 50
        // pixels at scale 0.5.
        Put32(out, c == ' ' ? 0 : 2);
    }
    return out;
}

// Records the float a provider sets.
class FloatParam : public VEffectParam
{
public:
    explicit FloatParam(const char* name)
        : VEffectParam(platform::EffectHandle(), Id(name), kFloat, 1, nullptr)
    {
    }
    void SetFloat(float v) override
    {
        value = v;
        ++sets;
    }
    // Starts outside the range of an opacity, so a value that was never set cannot pass for 0.
    float value = -1.0f;
    // Counts the calls, so a test can tell that a parameter was left alone and not merely given
    // the value it already had.
    int sets = 0;
};

std::string EntryText(const VTextEntry& entry)
{
    // Built from the stored length, so the check does not depend on a terminator after the text.
    return std::string(entry.text, static_cast<size_t>(entry.length));
}

class PopupTest : public dialogtest::DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        RegisterPopupComponents();
        font = std::make_unique<VFont>();
        const std::vector<uint8_t> file = TestFontFile();
        std::string error;
        ASSERT_TRUE(font->LoadFromBytes(file.data(), file.size(), error)) << error;
    }

    void TearDown() override
    {
        // The popups go first, because a popup's destruction hides the backdrop's quad and unlinks
        // itself from its material. If the backdrop were deleted before them, they would reach
        // into freed memory.
        entities.clear();
        font.reset();
        if (backdrop != nullptr)
        {
            // The name is erased before the entity is deleted, so the game's table does not hold a
            // dangling pointer.
            game->GetNamedObjects().Erase(Id(VPopupComponent::kBackdropName));
            delete backdrop;
            backdrop = nullptr;
        }
        DialogTest::TearDown();
        VTickMgr::DestroyInstance();
    }

    // The backdrop entity under its name, as the game would hold it.
    void MakeBackdrop()
    {
        // Call this before MakePopup: a popup links itself to the backdrop when it is created, and
        // one made earlier has no box to size or hide.
        backdrop = new VPopupBackdrop();
        game->GetNamedObjects().Set(Id(VPopupComponent::kBackdropName), backdrop);
    }
    VRenderableInterface* Quad() { return backdrop->GetQuad(); }
    // The cast is unchecked and rests on the backdrop giving its quad this material class.
    VPopupBackdropMaterial* Material() { return static_cast<VPopupBackdropMaterial*>(Quad()->material); }

    VPopupComponent* MakePopup() { return MakeEntity()->GetOrAddComponent<VPopupComponent>(); }

    // One frame at the given back buffer: the font's queue starts empty.
    VPopupComponent::Layout Frame(VPopupComponent* popup, int32_t width, int32_t height)
    {
        // Without the reset, entries of an earlier frame would still be counted. Drawing goes
        // through Update alone; tests that need time to pass call Advance or write TimeLeft.
        font->ResetFrame();
        return popup->Update(width, height, font.get());
    }

    std::unique_ptr<VFont> font;
    VPopupBackdrop* backdrop = nullptr;
};

TEST_F(PopupTest, AFiveSecondMessageFadesInHoldsFadesOutAndGoesWhenItsTimeIsBelowZero)
{
    VPopupComponent* popup = MakePopup();
    EXPECT_EQ(popup->GetAlpha(), 0.0f) << "empty queue";
    popup->AddMessage(VString("Hello"));
    ASSERT_EQ(popup->PopupMessages.count, 1u);
    EXPECT_EQ(popup->PopupMessages[0].TimeLeft, 5.0f);
    // Counted down in quarter seconds: exact in binary.
    struct Point
    {
        float time;
        float alpha;
    };
    // The alpha rises over the first half second and falls over the last one: at 4.75 it is (5 -
    // 4.75) / 0.5 = 0.5, and at 0.25 it is 0.25 / 0.5 = 0.5. In between it stays at 1.
    const Point curve[] = {{5.0f, 0.0f}, {4.75f, 0.5f}, {4.5f, 1.0f},  {4.25f, 1.0f},
                           {2.5f, 1.0f}, {0.5f, 1.0f},  {0.25f, 0.5f}, {0.0f, 0.0f}};
    size_t next = 0;
    // The 21 rounds check the times 5 down to 0. The last Advance takes the time from 0 to -0.25,
    // which is what removes the message.
    for (int step = 0; step <= 20; ++step)
    {
        ASSERT_EQ(popup->PopupMessages.count, 1u) << "still shown at " << 5.0f - 0.25f * step;
        const float t = popup->PopupMessages[0].TimeLeft;
        EXPECT_EQ(t, 5.0f - 0.25f * static_cast<float>(step));
        // The points are listed in falling order of time, so one index is enough to walk through
        // them as the message counts down.
        if (next < std::size(curve) && t == curve[next].time)
        {
            EXPECT_FLOAT_EQ(popup->GetAlpha(), curve[next].alpha) << "at " << t;
            ++next;
        }
        popup->Advance(0.25f);
    }
    // Makes sure that every point of the curve was reached; a time the loop skipped would
    // otherwise go unchecked.
    EXPECT_EQ(next, std::size(curve));
    EXPECT_EQ(popup->PopupMessages.count, 0u) << "removed once its time fell below 0";
    EXPECT_EQ(popup->GetAlpha(), 0.0f);
}

TEST_F(PopupTest, LongerMessagesStayInvisibleUntilFiveSecondsAreLeft)
{
    VPopupComponent* popup = MakePopup();
    popup->AddMessage(VString("Later"), 8.0f);
    const struct
    {
        float time;
        float alpha;
    } cases[] = {{8.0f, 0.0f}, {6.0f, 0.0f}, {5.0f, 0.0f}, {4.9f, 0.2f}, {4.5f, 1.0f}};
    for (const auto& c : cases)
    {
        popup->PopupMessages[0].TimeLeft = c.time;
        // Compared with a tolerance because 4.9 has no exact float. The expected value is (5 -
        // 4.9) / 0.5 = 0.2, and times above 5 give 0 instead of a negative alpha.
        EXPECT_NEAR(popup->GetAlpha(), c.alpha, 1e-5f) << c.time;
    }
    // Fully transparent text is still queued; the box stays hidden.
    MakeBackdrop();
    VPopupComponent* shown = MakePopup();
    shown->AddMessage(VString("Later"), 8.0f);
    Frame(shown, 1024, 768);
    // One message makes two entries, the shadow at index 0 and the text at index 1. The text's
    // colour below is white with its alpha byte at 0.
    ASSERT_EQ(font->GetEntries().count, 2u);
    EXPECT_EQ(font->GetEntries()[1].topColour, 0x00FFFFFFu);
    EXPECT_FALSE(Quad()->visible);
}

TEST_F(PopupTest, OnlyTheFirstMessageCountsDownAndTheNextIsDrawnInTheFrameTheFirstGoes)
{
    VPopupComponent* popup = MakePopup();
    popup->AddMessage(VString("first"), 0.5f);
    popup->AddMessage(VString("second"));
    popup->AddMessage(VString("third"), 2.0f);
    popup->Advance(0.25f);
    EXPECT_EQ(popup->PopupMessages[0].TimeLeft, 0.25f);
    EXPECT_EQ(popup->PopupMessages[1].TimeLeft, 5.0f);
    EXPECT_EQ(popup->PopupMessages[2].TimeLeft, 2.0f);
    popup->Advance(0.25f);
    ASSERT_EQ(popup->PopupMessages.count, 3u) << "a time of exactly 0 stays for the frame";
    EXPECT_EQ(popup->GetAlpha(), 0.0f);

    // The frame in which the first goes draws the second at its full time.
    popup->PopupMessages[0].TimeLeft = 0.01f;
    // Through the driver, with the game's back buffer unset nothing is drawn;
    // the queue moves all the same.
    popup->Advance(0.02f);
    // 0.01 minus 0.02 is below 0, so the first message goes. The 0.01 second left over is not
    // charged to the second one, which still has its full 5.
    ASSERT_EQ(popup->PopupMessages.count, 2u);
    EXPECT_EQ(dialogtest::Str(popup->PopupMessages[0].MessageText), "second");
    EXPECT_EQ(popup->PopupMessages[0].TimeLeft, 5.0f);
    EXPECT_EQ(dialogtest::Str(popup->PopupMessages[1].MessageText), "third");
    Frame(popup, 1024, 768);
    ASSERT_EQ(font->GetEntries().count, 2u);
    EXPECT_EQ(EntryText(font->GetEntries()[1]), "second");

    // The queue shrinks by the array rule as it drains.
    for (int i = 0; i < 30; ++i)
    {
        // A time of 0 is accepted as given, and such a message stays until an Advance takes it
        // below 0. Thirty of them make the array grow well past what it needs when drained.
        popup->AddMessage(VString("more"), 0.0f);
    }
    const uint32_t full = popup->PopupMessages.capacity;
    while (popup->PopupMessages.count > 0)
    {
        // Six seconds is more than any time in this queue, so each call removes the message at the
        // front and the loop ends.
        popup->Advance(6.0f);
    }
    EXPECT_LT(popup->PopupMessages.capacity, full);
    popup->PopupMessages.RemoveFirst(); // empty: nothing
    EXPECT_EQ(popup->PopupMessages.count, 0u);
}

TEST_F(PopupTest, TimesThatAreNotNumbersStillDrain)
{
    VPopupComponent* popup = MakePopup();
    popup->AddMessage(VString("nan"), std::nanf(""));
    EXPECT_EQ(popup->PopupMessages[0].TimeLeft, VPopupComponent::kDefaultTime);
    popup->AddMessage(VString("inf"), INFINITY);
    EXPECT_EQ(popup->PopupMessages[1].TimeLeft, VPopupComponent::kMaxTime);
    // A time written into the queue directly, and a delta that is not a number.
    popup->PopupMessages[0].TimeLeft = std::nanf("");
    // Neither the time nor the delta is a number here, and the message must survive the call. The
    // Advance of 0 that follows removes it: a comparison with NaN is false, so a plain test for a
    // time below 0 would keep it at the front for good and block the queue.
    popup->Advance(std::nanf(""));
    ASSERT_EQ(popup->PopupMessages.count, 2u) << "a delta that is not a number counts nothing";
    popup->Advance(0.0f);
    ASSERT_EQ(popup->PopupMessages.count, 1u);
    EXPECT_EQ(dialogtest::Str(popup->PopupMessages[0].MessageText), "inf");
    // The longest time still counts down by a frame's delta.
    popup->Advance(1.0f / 60.0f);
    // The limit has to be small enough for a float to register one frame. Near a million seconds
    // neighbouring floats are 0.0625 apart, so taking away 1/60 would change nothing.
    EXPECT_LT(popup->PopupMessages[0].TimeLeft, VPopupComponent::kMaxTime);
}

TEST_F(PopupTest, TheTextAndTheBoxSitInTheCentredFourByThreeColumn)
{
    MakeBackdrop();
    VPopupComponent* popup = MakePopup();
    popup->AddMessage(VString("Hello"));
    // Two seconds left is in the part where the alpha is 1, so the colours below are fully opaque.
    popup->PopupMessages[0].TimeLeft = 2.0f;
    struct Case
    {
        int32_t width, height;
        float scale, column;
    };
    // The scale is half the height over 768, and the column is 4/3 of the height but no wider than
    // the screen. For 1920 x 1080 that gives 0.703125 and 1440; for 1280 x 1024 the column would
    // be about 1365 and is cut to 1280.
    const Case cases[] = {
        {1024, 768, 0.5f, 1024.0f},
        {1920, 1080, 0.703125f, 1440.0f},
        {1280, 1024, 1024.0f / 768.0f * 0.5f, 1280.0f}, // narrower than 4:3
        {800, 600, 600.0f / 768.0f * 0.5f, 800.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto w = static_cast<float>(c.width);
        const auto h = static_cast<float>(c.height);
        const VPopupComponent::Layout out = Frame(popup, c.width, c.height);
        const float margin = kLineHeight * c.scale;
        EXPECT_FLOAT_EQ(out.scale, c.scale);
        EXPECT_FLOAT_EQ(out.margin, margin);
        EXPECT_FLOAT_EQ(out.column, c.column);
        EXPECT_FLOAT_EQ(out.textX, (w - c.column) / 2.0f + margin);
        EXPECT_FLOAT_EQ(out.textHeight, margin) << "one line";
        // The text's top lies one margin and one line above the bottom edge. With a single line
        // both are the same length, hence twice the margin.
        EXPECT_FLOAT_EQ(out.textY, h - 2.0f * margin);

        // The shadow 2 pixels right and down in black, then the white text;
        // both point at one copy of the text.
        const VArray<VTextEntry>& entries = font->GetEntries();
        ASSERT_EQ(entries.count, 2u);
        const VTextEntry& shadow = entries[0];
        const VTextEntry& text = entries[1];
        EXPECT_EQ(EntryText(text), "Hello");
        // This compares the addresses, not the characters.
        EXPECT_EQ(shadow.text, text.text);
        EXPECT_FLOAT_EQ(text.x, out.textX);
        EXPECT_FLOAT_EQ(text.y, out.textY);
        // The shadow's offset stays at 2 pixels at every size; it is not multiplied by the scale.
        EXPECT_FLOAT_EQ(shadow.x, out.textX + 2.0f);
        EXPECT_FLOAT_EQ(shadow.y, out.textY + 2.0f);
        EXPECT_FLOAT_EQ(text.scaleX, c.scale);
        EXPECT_FLOAT_EQ(text.scaleY, c.scale);
        // The text may use the column less a margin on each side.
        EXPECT_FLOAT_EQ(text.boxWidth, c.column - 2.0f * margin);
        EXPECT_FLOAT_EQ(text.boxHeight, h);
        EXPECT_EQ(text.topColour, 0xFFFFFFFFu);
        EXPECT_EQ(text.bottomColour, 0xFFFFFFFFu);
        EXPECT_EQ(shadow.topColour, 0xFF000000u);
        EXPECT_EQ(shadow.bottomColour, 0xFF000000u);

        EXPECT_TRUE(Quad()->visible);
        EXPECT_FLOAT_EQ(Material()->width, c.column / w);
        // The material takes fractions of the screen. The height is the line of text with a margin
        // above and below it, so three margins in all.
        EXPECT_FLOAT_EQ(Material()->height, 3.0f * margin / h);
    }
    // 1920 x 1080: the text starts 240 pixels plus the margin in.
    const VPopupComponent::Layout wide = Frame(popup, 1920, 1080);
    EXPECT_FLOAT_EQ(wide.textX, 240.0f + 22.5f);
    EXPECT_FLOAT_EQ(Material()->width, 0.75f);
}

TEST_F(PopupTest, LongTextWrapsInsideTheColumnAndTheBoxGrowsWithIt)
{
    MakeBackdrop();
    VPopupComponent* popup = MakePopup();
    // 45 words of 8 letters: 50 pixels each with its space at scale 0.5, 19
    // to the 992-pixel line, so three lines.
    std::string text;
    for (int i = 0; i < 45; ++i)
    {
        text += i == 0 ? "abcdefgh" : " abcdefgh";
    }
    // Three seconds is short of the 5 at which fading in starts, so the text is fully visible from
    // its first frame.
    popup->AddMessage(VString(text.c_str()), 3.0f);
    const VPopupComponent::Layout out = Frame(popup, 1024, 768);
    // Three lines of 16 pixels. Nineteen words fit on a line, so the 45 split into 19, 19 and 7; a
    // twentieth would end at 998, past the limit of 992.
    EXPECT_FLOAT_EQ(out.textHeight, 48.0f);
    EXPECT_FLOAT_EQ(out.textY, 768.0f - 16.0f - 48.0f);
    EXPECT_FLOAT_EQ(Material()->height, (48.0f + 32.0f) / 768.0f);
    EXPECT_EQ(EntryText(font->GetEntries()[1]), text) << "the queued text keeps its spaces";
}

TEST_F(PopupTest, AnEmptyQueueDrawsNothingHidesTheBoxAndStillSizesIt)
{
    MakeBackdrop();
    VPopupComponent* popup = MakePopup();
    EXPECT_TRUE(Quad()->visible) << "shown by the construction";
    Frame(popup, 1920, 1080);
    EXPECT_EQ(font->GetEntries().count, 0u);
    EXPECT_FALSE(Quad()->visible);
    EXPECT_FLOAT_EQ(Material()->width, 0.75f);
    // With no text only the two margins remain: 45 of 1080 pixels.
    EXPECT_FLOAT_EQ(Material()->height, 2.0f * 22.5f / 1080.0f);

    // An empty text measures one line and draws nothing.
    popup->AddMessage(VString(""), 2.0f);
    Frame(popup, 1024, 768);
    EXPECT_EQ(font->GetEntries().count, 0u);
    EXPECT_TRUE(Quad()->visible);
    EXPECT_FLOAT_EQ(Material()->height, 3.0f * 16.0f / 768.0f);

    // No back buffer yet, or no font: nothing drawn, no division by zero.
    popup->AddMessage(VString("x"), 2.0f);
    // Drops the empty message and leaves "x" at the front. With something to draw in the queue, an
    // empty frame below must come from the missing back buffer and not from a missing text.
    popup->PopupMessages.RemoveFirst();
    // Zero in both sizes and in each one alone, since width and height each serve as a divisor for
    // the box.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{1024, 0}, std::pair{0, 768}})
    {
        Frame(popup, w, h);
        EXPECT_EQ(font->GetEntries().count, 0u);
        EXPECT_FALSE(Quad()->visible);
        EXPECT_TRUE(std::isfinite(Material()->width) && std::isfinite(Material()->height));
    }
    // The box is already hidden after the loop, so it is shown by hand to prove that the call
    // without a font hides it.
    Quad()->visible = true;
    popup->Update(1024, 768, nullptr);
    EXPECT_FALSE(Quad()->visible);
}

TEST_F(PopupTest, TheBoxMaterialAsksThePopupForItsOpacity)
{
    MakeBackdrop();
    VPopupComponent* popup = MakePopup();
    // Creating the popup puts it behind the material in the provider chain, with no Update needed.
    // A parameter the material does not answer itself is passed on to the popup.
    ASSERT_EQ(Material()->GetNext(), popup);
    FloatParam opacity("BackdropOpacity");
    EXPECT_TRUE(Material()->Provide(&opacity, HashedString(), Material()));
    // The queue is empty, and the popup still answers, with an opacity of 0.
    EXPECT_EQ(opacity.value, 0.0f);
    popup->AddMessage(VString("Hi"));
    popup->PopupMessages[0].TimeLeft = 0.25f;
    EXPECT_TRUE(Material()->Provide(&opacity, HashedString(), Material()));
    EXPECT_FLOAT_EQ(opacity.value, 0.5f);
    Frame(popup, 1024, 768);
    EXPECT_EQ(font->GetEntries()[1].topColour, 0x7FFFFFFFu) << "alpha 0.5 x 255 truncated";
    EXPECT_EQ(font->GetEntries()[0].topColour, 0x7F000000u);
    // Other names end the chain unanswered.
    FloatParam other("SomethingElse");
    EXPECT_FALSE(Material()->Provide(&other, HashedString(), Material()));
    EXPECT_EQ(other.sets, 0);
}

TEST_F(PopupTest, DestructionHidesTheBoxAndUnlinksOnlyItself)
{
    MakeBackdrop();
    VEntity* owner = MakeEntity();
    owner->GetOrAddComponent<VPopupComponent>();
    ASSERT_NE(Material()->GetNext(), nullptr);
    // Destroys the owner and with it the popup, while the backdrop lives on to be checked.
    entities.clear();
    EXPECT_FALSE(Quad()->visible);
    EXPECT_EQ(Material()->GetNext(), nullptr);

    // A second popup took the link: the first one's end leaves it.
    auto first = std::make_unique<VEntity>();
    first->GetOrAddComponent<VPopupComponent>();
    VPopupComponent* second = MakePopup();
    ASSERT_EQ(Material()->GetNext(), second);
    first.reset();
    EXPECT_EQ(Material()->GetNext(), second);
}

TEST_F(PopupTest, WithoutABackdropEntityOnlyTheTextIsDrawn)
{
    // Another class under the name is not taken.
    VEntity stranger;
    // A plain entity under the backdrop's name: the popup has to check the class before using it,
    // as a plain entity has no quad or material.
    game->GetNamedObjects().Set(Id(VPopupComponent::kBackdropName), &stranger);
    VPopupComponent* popup = MakePopup();
    popup->AddMessage(VString("alone"), 2.0f);
    Frame(popup, 1024, 768);
    EXPECT_EQ(font->GetEntries().count, 2u);
    // The popup and the name both have to go before the local entity leaves scope. The fixture's
    // tear-down erases the name only when it made a backdrop itself.
    entities.clear();
    game->GetNamedObjects().Erase(Id(VPopupComponent::kBackdropName));
}

TEST_F(PopupTest, TheRegistryNameMakesThePopupAndNothingIsSaved)
{
    VEntity* entity = MakeEntity();
    VComponent* made = AddComponentByName(entity, Id("Popup"));
    ASSERT_NE(made, nullptr);
    // Confirms the type before the unchecked cast on the next line.
    ASSERT_TRUE(made->IsA(VPopupComponent::StaticTypeId()));
    auto* popup = static_cast<VPopupComponent*>(made);
    EXPECT_EQ(entity->GetComponent<VPopupComponent>(), popup);
    EXPECT_TRUE(popup->IsA(VSerialComponent::StaticTypeId()));
    EXPECT_EQ(popup->GetDataName(), Id("Popup"));
    EXPECT_FALSE(popup->SavesWhenDead());

    // Only "Event" bindings are read; other keys change nothing.
    const EZNode node = dialogtest::Xml(
        R"(<Popup Text="ignored" Time="3"><Event Name="OnShown"><Action Text="set x 1"/></Event></Popup>)");
    VArray<VString> strings;
    popup->Load(node, strings, false);
    EXPECT_EQ(popup->PopupMessages.count, 0u);
    EXPECT_EQ(popup->GetEventBindings().GetCount(), 1);

    popup->AddMessage(VString("not saved"));
    SaveRecord record;
    popup->SaveTo(record);
    EXPECT_TRUE(record.IsEmpty()) << "the empty child is dropped";
    // Bindings and queue are separate: loading the same element again, now as saved state, must
    // not clear or refill the messages.
    popup->Load(node, strings, true);
    EXPECT_EQ(popup->PopupMessages.count, 1u) << "loading state keeps the queue";
}
} // namespace
