// The text field element.
#include "screens/VMenuTextField.h"

#include "foundation/TableSin.h"
#include "foundation/Timer.h"
#include "input/VInputHandler.h"
#include "menus/VMenu.h"
#include "renderer/VFont.h"
#include "shell/VBaseGame.h"

#include <algorithm>

namespace
{
// Lets the player edit one line in place, with the edit buffer holding the working text, the base
// class the shown text and committed the one Cancel returns to. Frame commands feed keys to the
// buffer and copy the result to the shown text; Accept and Cancel bring all three back in step
// through SetText and then send Released to the owner. Layout, MeasureText and Draw count the
// brackets and the caret space in the same way, so a change to one concerns the others.
constexpr int32_t kAllCharacters = 0x7FFFFFFF;
constexpr float kHalfPi = 1.57079632679f;

float TextWidth(VFont* font, const char* text, int32_t length, float scale)
{
    float w = 0.0f;
    float h = 0.0f;
    if (font != nullptr && length > 0)
    {
        font->MeasureText(text, length, kAllCharacters, w, h, scale, scale);
    }
    return w;
}

float TextWidth(VFont* font, const VString& text, float scale)
{
    return TextWidth(font, text.GetText(), text.GetLength(), scale);
}
} // namespace

VMenuTextField::VMenuTextField()
{
    edit.Reset(VEditBuffer::kDefaultCapacity);
}

VMenuTextField::~VMenuTextField() = default;

float VMenuTextField::Now() const
{
    return gTimer.GetTime();
}

// Equals the cosine of 8t, so it starts at 1 and the caret is on right after an edit. It goes off
// after about 0.2 seconds and comes back at about 0.59.
float VMenuTextField::CaretPhase(float sinceEdit)
{
    return TableSin(8.0f * sinceEdit + kHalfPi);
}

void VMenuTextField::SetText(const VString& value)
{
    // The argument may be this field's own text or committed, as in HandleCommand, so it is read
    // here before either is overwritten. What the buffer then holds is what gets committed and
    // shown.
    edit.Assign(value, Now());
    committed = edit.ToString();
    VMenuElement::SetText(committed);
}

VString VMenuTextField::GetDisplayText() const
{
    return text.IsEmpty() && !pressed ? placeholder : text;
}

void VMenuTextField::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    // Compares by value, so the order of the MenuCommand codes matters: those up to Pointer are
    // not passed on to the owner.
    if (static_cast<int32_t>(command.code) > static_cast<int32_t>(MenuCommand::Pointer) && owner != nullptr)
    {
        owner->HandleCommand(command, pointer);
    }
    switch (command.code)
    {
    case MenuCommand::Accept:
        SetText(text);
        if (owner != nullptr)
        {
            owner->HandleCommand(VMenuCommand(MenuCommand::Released), nullptr);
        }
        break;
    case MenuCommand::Cancel:
        SetText(committed);
        if (owner != nullptr)
        {
            owner->HandleCommand(VMenuCommand(MenuCommand::Released), nullptr);
        }
        break;
    case MenuCommand::Frame:
    {
        const VBaseGame* game = VBaseGame::GetInstance();
        VInputHandler* input = VInputHandler::GetExisting();
        // HandleKeys stands last so that the buffer takes no keys while the console is open or no
        // menu is up. The base SetText is used below because this class's own would commit the
        // typing and leave Cancel nothing to restore.
        if (game != nullptr && input != nullptr && game->IsModalUIActive() && !game->IsConsoleOpen() &&
            edit.HandleKeys(*input, Now()))
        {
            VMenuElement::SetText(edit.ToString());
        }
        break;
    }
    case MenuCommand::Activated:
        VMenuElement::SetText(edit.ToString());
        break;
    default:
        break;
    }
}

void VMenuTextField::MeasureText(float& outWidth, float& outHeight, float atScale) const
{
    outWidth = 0.0f;
    outHeight = 0.0f;
    if (font == nullptr)
    {
        return;
    }
    const VString shown = GetDisplayText();
    float h = 0.0f;
    if (shown.GetLength() > 0)
    {
        font->MeasureText(shown.GetText(), shown.GetLength(), kAllCharacters, outWidth, h, atScale, atScale);
    }
    outHeight = h;
    outWidth += TextWidth(font, "[ ", 2, atScale) + TextWidth(font, " ]", 2, atScale);
    if (pressed)
    {
        outWidth += TextWidth(font, "_", 1, atScale);
    }
}

void VMenuTextField::Layout()
{
    float w = 0.0f;
    float h = 0.0f;
    MeasureText(w, h, scale);
    // Shrinks by the ratio: at scale 0.65 a width of 1280 against 1024 gives 0.65 * 0.8 = 0.52.
    if (w > maxWidth && w > 0.0f)
    {
        scale *= maxWidth / w;
    }
    VMenuElement::Layout();
}

void VMenuTextField::Draw(uint32_t colour, uint32_t altColour, bool useAlt)
{
    if (font == nullptr)
    {
        return;
    }
    const VString shown = GetDisplayText();
    const float open = TextWidth(font, "[ ", 2, scale);
    const float underscore = TextWidth(font, "_", 1, scale);
    const float full = TextWidth(font, shown, scale);
    QueueMenuText(VString("[ "), left, top, colour, altColour, useAlt);
    QueueMenuText(shown, left + open, top, colour, altColour, useAlt);
    float close = left + open + full;
    if (pressed)
    {
        // The shown text can be shorter than the buffer, so the cursor is held to its length
        // before measuring.
        const int32_t before = std::min(edit.GetCursor(), shown.GetLength());
        const float caretX = left + open + TextWidth(font, shown.GetText(), before, scale);
        const bool caretOn = CaretPhase(Now() - edit.GetLastEditTime()) > 0.0f;
        QueueMenuText(VString(caretOn ? "_" : " "), caretX, top, colour, altColour, useAlt);
        // Added in both blink states, so the closing bracket stays still.
        close += underscore;
    }
    QueueMenuText(VString(" ]"), close, top, colour, altColour, useAlt);
}
