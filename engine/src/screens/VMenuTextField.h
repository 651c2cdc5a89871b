// VMenuTextField: a menu element for typing a short line of text.
//
// It shows its text between brackets. Accept on the selected field makes it
// the menu's active element (editing): it then takes the keyboard each frame
// while a menu is up and the console is closed, and blinks a caret at the
// cursor, shown at once after every edit or move. Accept commits the text,
// Cancel puts back the last committed one; both give the focus back.
// Navigation and the pointer are ignored while editing. A text wider than
// maxWidth shrinks the field's scale, never clips it.
#pragma once

#include "foundation/VString.h"
#include "menus/VMenuElement.h"
#include "screens/VEditBuffer.h"

class VMenuTextField : public VMenuElement
{
public:
    VMenuTextField();
    ~VMenuTextField() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    // Replaces the edited and the committed text.
    void SetText(const VString& value) override;
    bool CapturesInput() const override { return selectable; }
    void Draw(uint32_t colour, uint32_t altColour, bool useAlt) override;
    void Layout() override;
    void MeasureText(float& outWidth, float& outHeight, float atScale) const override;
    void SetPlaceholder(const VString& value) { placeholder = value; }
    // The text, or the placeholder while empty and not being edited.
    VString GetDisplayText() const;

    // The caret shows while this is above 0: sin(8 (now - lastEdit) + pi/2).
    static float CaretPhase(float sinceEdit);

    VEditBuffer edit;
    VString placeholder;
    VString committed;
    float maxWidth = 1024.0f;

protected:
    // Engine seconds, for the caret and the edit stamps.
    virtual float Now() const;
};
