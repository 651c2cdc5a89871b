// VNoticeMenu: a message with one "OK" button; accepting or cancelling
// closes it and then calls its callback (when the callback and the user data
// are set).
#pragma once

#include "menus/VMenu.h"

class VMenuLabel;

class VNoticeMenu : public VMenu
{
public:
    using Callback = void (*)(void* userData);

    VNoticeMenu();
    ~VNoticeMenu() override;

    void SetPrompt(const VString& text);
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    Callback onClose = nullptr;
    void* userData = nullptr;
    VMenuLabel* prompt = nullptr;
};
