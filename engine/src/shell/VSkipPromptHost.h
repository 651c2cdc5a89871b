// VSkipPromptHost: what a timed sequence's skip test and prompt need from the
// game, the input actions and the prompt font. The game installs one; without
// one nothing is ever pressed, no menu is modal and no prompt is drawn.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"

class VLocStringRef;

class VSkipPromptHost
{
public:
    virtual ~VSkipPromptHost();

    // A menu is on the stack or queued to open, or the game is modal.
    virtual bool IsMenuModal() = 0;
    // The action's value reached the threshold this tick and not the tick before.
    virtual bool IsPressed(HashedString actionSet, HashedString action, float threshold) = 0;
    // Either Alt key is held.
    virtual bool IsAltHeld() = 0;
    // The display text of the reference's binding; changed is set when the
    // binding differs from the reference's cached one (the reference is updated).
    virtual VString GetBindingText(VLocStringRef& ref, bool& changed) = 0;

    // The prompt font's line height in pixels; 0 or less: no font, no prompt.
    virtual float GetPromptFontHeight() = 0;
    virtual void MeasurePromptText(const VString& text, float scale, float& width, float& height) = 0;
    // White, with a shadow offset by (2, 2), in the 1024 x 768 menu space.
    virtual void QueuePromptText(const VString& text, float x, float y, float scale) = 0;

    // The installed host, or null. Not owned.
    static VSkipPromptHost* Get();
    static void Set(VSkipPromptHost* host);
};
