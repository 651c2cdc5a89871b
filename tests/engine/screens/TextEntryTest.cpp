// The text field and the text entry menu on a started game, typed into with
// the null keyboard through the real frame loop: editing by whole
// characters, the key repeat, the clipboard's first line filtered to
// printable characters, commit and revert, the caret, and what Cancel does
// to the menu.
#include "ScreensFixture.h"

#include "foundation/Timer.h"
#include "menus/VMenuLabel.h"
#include "platform/System.h"
#include "screens/VEditBuffer.h"
#include "screens/VMenuTextField.h"
#include "screens/VTextEntryMenu.h"
#include "shell/Clipboard.h"

#include <string>
#include <vector>

using namespace screentest;

namespace
{
// Scan codes as the null keyboard takes them. The extended keys carry the high bit: Delete is 0x53
// + 0x80 = 0xD3, Home 0x47 + 0x80 = 0xC7. The order of the values matters too, since the test with
// two letters in one frame relies on A (0x1E) lying below D (0x20).
constexpr int kKeyA = 0x1E;
constexpr int kKeyB = 0x30;
constexpr int kKeyC = 0x2E;
constexpr int kKeyD = 0x20;
constexpr int kKeyV = 0x2F;
constexpr int kKeyBackspace = 0x0E;
constexpr int kKeyDelete = 0xD3;
constexpr int kKeyHome = 0xC7;
constexpr int kKeyEnd = 0xCF;
constexpr int kKeyLeftCtrl = 0x1D;
// Position of the text field in the menu's element list. It serves both as the selection that
// Enter acts on and as the value of active while the field is being edited; active is -1
// otherwise.
constexpr int kFieldIndex = 3;

// Built from pointer and length instead of up to the first zero byte, so a wrong length or a stray
// zero inside the edit buffer shows up in the comparisons.
std::string Text(const VMenuTextField& field)
{
    return std::string(field.edit.GetText(), static_cast<size_t>(field.edit.GetLength()));
}

// Lets the engine expand a token, so the cases need not spell out the resulting bytes. The cursor
// case for Right relies on this code being 13 bytes long; another token here may need another
// number there.
std::string ImageCode()
{
    const VString code = VString("<img>xbox:a<img>").ExpandImageTokens();
    return std::string(code.GetText(), static_cast<size_t>(code.GetLength()));
}

class TextEntryTest : public ScreensFixture
{
protected:
    // Opens the menu with the field holding the text and starts editing it.
    VTextEntryMenu* OpenEditing(const std::string& start, bool withCancel = true)
    {
        // Once passed to Open the menu is not deleted by the tests; they close it through the menu
        // manager. A menu that is never opened has to be deleted by its test.
        auto* menu = new VTextEntryMenu(withCancel);
        menu->field->SetText(VString(start.c_str(), static_cast<int32_t>(start.size())));
        Open(menu);
        // The menu opens with Accept selected, so without this line the Enter below would press
        // Accept and close the menu instead of starting the edit.
        menu->selected = kFieldIndex;
        Tap(kKeyEnter);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions can be used only in
        // functions that return void, and this one returns the menu.
        EXPECT_TRUE(menu->field->pressed) << "Accept on the field starts editing";
        EXPECT_EQ(menu->active, kFieldIndex);
        return menu;
    }
    // The modifier goes down one frame ahead of the key and comes up after it, so the key's press
    // is seen with the modifier already held. The last frame lets the release take effect before
    // the next tap.
    void Chord(int modifier, int key)
    {
        platform::NullInput::Get().SetKey(modifier, true);
        RunFrame();
        Tap(key);
        platform::NullInput::Get().SetKey(modifier, false);
        RunFrame();
    }
};

TEST_F(TextEntryTest, KeysEditByWholeCharactersAtTheCursor)
{
    struct Case
    {
        const char* name;
        std::string start;
        std::vector<int> keys;
        std::string text;
        // A byte offset, not a character count: after the two-byte character is deleted from
        // "a\xC3\xA9" it is 1, and after Right over the image code it is 13.
        int32_t cursor;
    };
    const std::string image = ImageCode();
    // Editing starts with the cursor behind the text. In the first case Left moves it from 2 to 1,
    // b gives "abd" with the cursor at 2, and c gives "abcd" with the cursor at 3. In the last
    // case 23 bytes leave room for the a, and the b is refused at 24.
    const Case cases[] = {
        {"bc typed after the a of ad", "ad", {kKeyLeft, kKeyB, kKeyC}, "abcd", 3},
        {"Backspace at the start", "ad", {kKeyHome, kKeyBackspace}, "ad", 0},
        {"Delete at the end", "ad", {kKeyDelete}, "ad", 2},
        {"Home then Delete", "ad", {kKeyHome, kKeyDelete}, "d", 0},
        {"Backspace takes a two-byte character whole", "a\xC3\xA9", {kKeyBackspace}, "a", 1},
        {"Delete takes a three-byte character whole", "\xE2\x82\xAC" "b", {kKeyHome, kKeyDelete}, "b", 0},
        {"Left steps over a character whole", "\xC3\xA9", {kKeyLeft, kKeyA}, "a\xC3\xA9", 1},
        {"Backspace takes an image code whole", "x" + image, {kKeyBackspace}, "x", 1},
        {"Right steps over an image code", image + "x", {kKeyHome, kKeyRight, kKeyDelete}, image, 13},
        {"End after Home", "ad", {kKeyHome, kKeyEnd, kKeyB}, "adb", 3},
        {"typing stops at 24 bytes", std::string(23, 'x'), {kKeyA, kKeyB}, std::string(23, 'x') + "a", 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VTextEntryMenu* menu = OpenEditing(c.start);
        for (int key : c.keys)
        {
            Tap(key);
        }
        EXPECT_EQ(Text(*menu->field), c.text);
        EXPECT_EQ(menu->field->edit.GetCursor(), c.cursor);
        // Reads the element's own text, which is separate from the edit buffer checked above; the
        // two have to agree after each edit. Both sides are compared as zero-terminated strings.
        EXPECT_EQ(std::string(menu->field->GetText().GetText()), std::string(c.text.c_str()))
            << "the element shows the edited text";
        // Closes this case's menu and lets the closing finish, so the next case does not open its
        // menu on top of this one.
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(TextEntryTest, TwoLettersInOneFrameTypeOnlyTheFirstInScanCodeOrder)
{
    VTextEntryMenu* menu = OpenEditing("");
    // Both keys are down before the frame runs, so the order of these two calls cannot decide the
    // result. D is set first on purpose: the expected "a" then follows from the scan codes, not
    // from the order of pressing.
    platform::NullInput::Get().SetKey(kKeyD, true);
    platform::NullInput::Get().SetKey(kKeyA, true);
    RunFrame();
    platform::NullInput::Get().SetKey(kKeyD, false);
    platform::NullInput::Get().SetKey(kKeyA, false);
    // Runs a frame after the release as well, which would reveal a D that had merely been put off
    // to the next frame.
    RunFrame();
    EXPECT_EQ(Text(*menu->field), "a");
}

TEST_F(TextEntryTest, TheSystemsTypedTextGoesInWholeAndInOrderWithoutControlBytes)
{
    struct Case
    {
        const char* name;
        std::string typed;
        std::string text;
    };
    // Each case starts from "ad" with the cursor at the end, so the accepted characters follow it.
    // The capacity counts bytes: 24 - 2 leaves room for 22 of the 30 letters.
    const Case cases[] = {
        {"several characters of one frame", "abc", "adabc"},
        {"UTF-8 characters whole", "\xC3\xA9\xE2\x82\xAC", "ad\xC3\xA9\xE2\x82\xAC"},
        {"control bytes and the image-code lead dropped", "x\x7F\x08y\r", "adxy"},
        {"the console key's character dropped", "`z", "adz"},
        {"up to the capacity", std::string(30, 'q'), "ad" + std::string(22, 'q')},
    };
    // Switches the null keyboard to delivering characters as text. Key presses keep working beside
    // it, as the Enter tapped in OpenEditing still has to start the edit in this mode.
    platform::NullInput::Get().SetReportsTypedText(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VTextEntryMenu* menu = OpenEditing("ad");
        // The whole string is handed over before a single frame runs, so one frame must take
        // several characters, unlike letters typed as keys, of which one frame takes one.
        platform::NullInput::Get().TypeText(c.typed);
        RunFrame();
        EXPECT_EQ(Text(*menu->field), c.text);
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(TextEntryTest, AHeldKeyRepeatsAfterAQuarterSecondThenEveryTwentiethOfASecond)
{
    VTextEntryMenu* menu = OpenEditing("");
    // Frames of 1/64 s from the press: the repeat delay ends at 16 frames,
    // each later repeat after 4 more (3.2 frames rounded up).
    struct Point
    {
        int frames;
        size_t count;
    };
    // The press itself types at frame 1. At frame 16 the key has been held for 15/64 s, at frame
    // 17 for 16/64 = 0.25 s, so the second letter comes there. The next ones follow 4 frames
    // apart, at 21 and 25. A frame of 1/64 s is exact in binary, so no rounding shifts these
    // limits.
    const Point points[] = {{1, 1}, {15, 1}, {16, 1}, {17, 2}, {20, 2}, {21, 3}, {25, 4}};
    platform::NullInput::Get().SetKey(kKeyA, true);
    int ran = 0;
    for (const Point& p : points)
    {
        // The count of frames carries over from point to point: the key stays down for the whole
        // table, so the points must be listed in rising order.
        while (ran < p.frames)
        {
            RunFrame();
            ++ran;
        }
        EXPECT_EQ(Text(*menu->field).size(), p.count) << "after " << p.frames << " frames";
    }
    platform::NullInput::Get().SetKey(kKeyA, false);
    RunFrame();
}

TEST_F(TextEntryTest, PasteTakesTheFirstNonEmptyLineOfPrintableCharacters)
{
    struct Case
    {
        const char* name;
        std::string start;
        std::string clipboard;
        std::string text;
    };
    // Paste stops at a character that does not fit instead of skipping it: 22 bytes plus a make
    // 23, the two-byte character would need 25, and the b behind it is left out although it would
    // fit in 24. An image code is dropped with its whole body, not just its lead byte.
    const Case cases[] = {
        {"line break, foo, line break, bar", "", "\nfoo\nbar", "foo"},
        {"a line ended by CR LF", "", "foo\r\nbar", "foo"},
        {"image-code lead byte dropped", "", "a\x7F" "b", "ab"},
        {"a whole image code cannot be pasted", "", ImageCode() + "z", "z"},
        {"control bytes dropped", "", "x\x01\ty\x1B", "xy"},
        {"a cut-off UTF-8 sequence dropped", "", "a\xC3" "b", "ab"},
        {"Latin-1 bytes dropped", "", "\xE9t\xE9", "t"},
        {"an overlong form dropped", "", "\xC0\xAFok", "ok"},
        {"a surrogate dropped", "", "\xED\xA0\x80s", "s"},
        {"valid UTF-8 kept", "", "\xC3\xA9t\xE2\x82\xAC", "\xC3\xA9t\xE2\x82\xAC"},
        {"stops at the first character that does not fit", std::string(22, 'x'), "a\xC3\xA9" "b",
         std::string(22, 'x') + "a"},
        {"pasted at the cursor", "ad", "bc", "adbc"},
        {"an empty clipboard changes nothing", "ad", "", "ad"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VTextEntryMenu* menu = OpenEditing(c.start);
        // The length is passed explicitly, so the clipboard gets exactly the bytes of the case.
        SetClipboardText(VString(c.clipboard.c_str(), static_cast<int32_t>(c.clipboard.size())));
        Chord(kKeyLeftCtrl, kKeyV);
        EXPECT_EQ(Text(*menu->field), c.text);
        EXPECT_LE(menu->field->edit.GetLength(), 24);
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(TextEntryTest, CtrlCCopiesTheWholeTextAndTypesNothing)
{
    VTextEntryMenu* menu = OpenEditing("abc");
    // Moves the cursor to the start, to show that the copy takes the whole text wherever the
    // cursor stands.
    Tap(kKeyHome);
    Chord(kKeyLeftCtrl, kKeyC);
    EXPECT_EQ(std::string(GetClipboardText().GetText()), "abc");
    EXPECT_EQ(Text(*menu->field), "abc") << "Ctrl+C types no c";
}

TEST_F(TextEntryTest, AcceptCommitsAndCancelRevertsToTheLastAcceptedText)
{
    VTextEntryMenu* menu = OpenEditing("ad");
    Tap(kKeyB);
    Tap(kKeyEnter);
    EXPECT_FALSE(menu->field->pressed);
    EXPECT_EQ(menu->active, -1);
    EXPECT_EQ(std::string(menu->field->committed.GetText()), "adb");

    Tap(kKeyEnter); // editing again
    ASSERT_TRUE(menu->field->pressed);
    Tap(kKeyC);
    EXPECT_EQ(Text(*menu->field), "adbc");
    // By now the buffer holds "adbc", the last accepted text is "adb" and the text at opening was
    // "ad". Reverting has to give the middle one, so each Accept moves the point that Cancel
    // returns to.
    Tap(kKeyEscape);
    EXPECT_FALSE(menu->field->pressed) << "Cancel leaves edit mode";
    EXPECT_EQ(menu->active, -1);
    EXPECT_EQ(Text(*menu->field), "adb");
    EXPECT_EQ(std::string(menu->field->GetText().GetText()), "adb");
    EXPECT_EQ(mgr->GetTopMenu(), menu) << "the Cancel went to the field, not the menu";
}

TEST_F(TextEntryTest, KeysDoNothingWhileTheFieldIsNotBeingEdited)
{
    auto* menu = new VTextEntryMenu(true);
    Open(menu);
    menu->selected = kFieldIndex;
    Tap(kKeyA);
    // The field is selected but not pressed, so the A is ignored and the menu's initial text
    // stays.
    EXPECT_EQ(Text(*menu->field), "Text Entry");
}

TEST_F(TextEntryTest, AnEmptyIdleFieldShowsItsPlaceholderAndAnEditedOneItsBrackets)
{
    VTextEntryMenu* menu = OpenEditing("");
    VMenuTextField* field = menu->field;
    // Set while the field is empty and in edit mode, so the same placeholder is first expected to
    // be hidden and then, once Enter has ended the edit, to be shown.
    field->SetPlaceholder(VString("name"));
    EXPECT_EQ(std::string(field->GetDisplayText().GetText()), "") << "editing shows no placeholder";
    float editingWidth = 0.0f;
    float h = 0.0f;
    field->MeasureText(editingWidth, h, field->scale);
    EXPECT_GT(editingWidth, 0.0f) << "brackets and the caret";
    Tap(kKeyEnter);
    ASSERT_FALSE(field->pressed);
    EXPECT_EQ(std::string(field->GetDisplayText().GetText()), "name");
    float idleWidth = 0.0f;
    field->MeasureText(idleWidth, h, field->scale);
    // Holds because "name" is wider than the brackets and the caret; a much shorter placeholder
    // could fail here without an error in the measuring.
    EXPECT_GT(idleWidth, editingWidth) << "the placeholder is measured";
}

TEST_F(TextEntryTest, TheCaretShowsAtOnceAfterAnEditAndBlinksAboutEveryThreeQuartersOfASecond)
{
    struct Case
    {
        float since;
        bool shown;
    };
    // sin(8 t + pi/2) = cos(8 t): shown for |t| < pi/16, hidden to 3 pi/16.
    const Case cases[] = {{0.0f, true}, {0.15f, true}, {0.25f, false}, {0.5f, false}, {0.7f, true}, {0.8f, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VMenuTextField::CaretPhase(c.since) > 0.0f, c.shown) << c.since;
    }
}

TEST_F(TextEntryTest, AWideTextShrinksTheFieldToItsMaximumWidth)
{
    auto* menu = new VTextEntryMenu(true);
    VMenuTextField* field = menu->field;
    const float before = field->scale;
    // Must come before SetText: the scale is read right after that call with no frame in between,
    // so the fitting has to happen inside it.
    field->maxWidth = 100.0f;
    field->SetText(VString("WWWWWWWWWWWWWWWWWWWW"));
    EXPECT_LT(field->scale, before);
    // Allows one unit above the maximum of 100 for rounding in the fitted scale.
    EXPECT_LE(field->width, 101.0f);
    EXPECT_EQ(Text(*field), "WWWWWWWWWWWWWWWWWWWW") << "shrunk, not clipped";
    delete menu;
}

TEST_F(TextEntryTest, CancelClosesTheMenuOnlyWhenItHasACancelButton)
{
    struct Case
    {
        bool withCancel;
        int key;
        bool closes;
    };
    // Escape depends on the Cancel button, Enter does not: the menu opens on Accept, so Enter
    // closes it in both forms.
    const Case cases[] = {
        {false, kKeyEscape, false}, {true, kKeyEscape, true}, {false, kKeyEnter, true}, {true, kKeyEnter, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.withCancel ? "with" : "without") + " Cancel, key " + std::to_string(c.key));
        auto* menu = new VTextEntryMenu(c.withCancel);
        Open(menu);
        EXPECT_EQ(menu->selected, 0) << "opens on Accept";
        Tap(c.key);
        Settle();
        EXPECT_EQ(mgr->GetTopMenu() == nullptr, c.closes);
        if (!c.closes)
        {
            // A menu that ignored Escape is still open and has to be closed by hand, or the next
            // case would find it below its own menu.
            mgr->CloseMenu();
            Settle();
        }
    }
}

TEST_F(TextEntryTest, TheMenuLaysOutItsButtonsPromptAndFieldAndDoesNotDimTheGame)
{
    struct Case
    {
        bool withCancel;
        float acceptX;
        uint32_t count;
    };
    // The Cancel button accounts for the one element of difference, and Accept moves from 256 to
    // 512 when it has no neighbour.
    for (const Case& c : {Case{true, 256.0f, 8u}, Case{false, 512.0f, 7u}})
    {
        VTextEntryMenu menu(c.withCancel);
        EXPECT_EQ(menu.elements.count, c.count);
        EXPECT_EQ(menu.elements[0]->anchorX, c.acceptX);
        EXPECT_EQ(menu.elements[0]->anchorY, 440.0f);
        EXPECT_EQ(menu.prompt->anchorY, 216.0f);
        EXPECT_EQ(menu.field->anchorY, 328.0f);
        EXPECT_EQ(std::string(menu.field->committed.GetText()), "Text Entry");
        EXPECT_TRUE(menu.cancelLocked);
        menu.SetText(VString("Test Menu"));
        EXPECT_EQ(std::string(menu.prompt->GetText().GetText()), "Test Menu");
        // Starts at 1 so that the expected 0 can come only from the call.
        float opacity = 1.0f;
        menu.ModifyPauseOpacity(opacity, false);
        EXPECT_EQ(opacity, 0.0f);
    }
}
} // namespace
