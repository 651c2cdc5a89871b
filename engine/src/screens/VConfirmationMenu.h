// VConfirmationMenu: a question with "Yes" and "No" (and optionally
// "Cancel"). It opens on the safe choice. Accepting a choice closes the menu
// and then calls its callback, so a menu the callback opens comes after the
// close; Cancel counts as "No" with two buttons and as nothing with three.
// A callback runs only when it and the user data are set.
#pragma once

#include "menus/VMenu.h"

class VMenuLabel;

class VConfirmationMenu : public VMenu
{
public:
    using Callback = void (*)(void* userData);

    explicit VConfirmationMenu(bool threeButtons);
    ~VConfirmationMenu() override;

    // Sets the question and rebuilds the panel around it.
    void SetPrompt(const VString& text);
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    Callback onYes = nullptr;
    Callback onNo = nullptr;
    void* userData = nullptr;
    VMenuLabel* prompt = nullptr;
    bool threeButtons = false;
};
