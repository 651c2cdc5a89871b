// VBindingsMenu: waits for the next input and makes it a binding of one
// action. Escape leaves the action as it was, Backspace leaves it with no
// binding, any other newly pressed key, button or axis (a mouse axis that
// moved more than 10 counts in a frame too) becomes its newest binding,
// stored as the standard input it stands for on the selected device; an
// input another action of the group held moves here unless the two may
// share it. The Cancel key does not close it, and the console key can be
// bound while it is open. It closes after the first answer and ignores
// input until it is gone.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "menus/VMenu.h"

class VBindingsMenu : public VMenu
{
public:
    VBindingsMenu(HashedString group, HashedString action);
    ~VBindingsMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    // The localised instruction with the action's name put in for its "%s"
    // (the text comes from data and is never a format).
    static VString HowToText(const VString& howTo, const VString& actionName);

    HashedString groupId;
    HashedString actionId;
    bool done = false;

private:
    void Finish();
};
